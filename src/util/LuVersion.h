#ifndef LUVERSION_H
#define LUVERSION_H

// The display program's version: the start-up record, the hello to the bus access unit and
// the version list all show this one text.
namespace LuVersion {
constexpr const char* cProgramVersion = "0.1.6 (11)";
}

#endif
