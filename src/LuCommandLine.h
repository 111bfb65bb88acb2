#ifndef LUCOMMANDLINE_H
#define LUCOMMANDLINE_H

#include <vector>

// The argument list handed to the framework: the received arguments, "-qws" and
// "-nomouse" appended when missing, and a closing null pointer (not counted). The
// settings directory is taken from the first "-P" argument; the program name counts as
// an argument too.
std::vector<char*> vecCompleteArguments(int argc, char** argv);

#endif
