#ifndef KRO1_PLATFORM_H
#define KRO1_PLATFORM_H

// What the board tools take from their environment, in one place. Every path has the
// board's value as default and can be pointed elsewhere through an environment
// variable, so that the tools can run against other files and devices off the board.

// The value of the environment variable envName, or boardDefault when it is unset or empty.
const char* kro1Path(const char* envName, const char* boardDefault);

// A non-negative decimal number from the environment variable envName, or fallback
// when it is unset, empty or not such a number.
long kro1EnvNumber(const char* envName, long fallback);

// Sleeps the given number of microseconds, divided by KRO1_TIME_DIVISOR (default 1).
// The tools' waits stay as long as on the board unless a test asks for shorter ones.
void kro1Sleep(unsigned long microseconds);

// The divisor applied to every wait of the tools (at least 1).
long kro1TimeDivisor();

#endif
