/*
 * Reads paths, numbers and the wait divisor from the environment afresh on each call.
 */
#include "kro1_platform.h"

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

const char* kro1Path(const char* envName, const char* boardDefault)
{
    const char* value = std::getenv(envName);
    return (value != nullptr && value[0] != '\0') ? value : boardDefault;
}

long kro1EnvNumber(const char* envName, long fallback)
{
    const char* value = std::getenv(envName);
    // strtol would accept leading blanks and signs, so the first character must be a digit.
    if (value == nullptr || value[0] < '0' || value[0] > '9')
        return fallback;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it.
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    return (errno == 0 && *end == '\0') ? number : fallback;
}

long kro1TimeDivisor()
{
    const long divisor = kro1EnvNumber("KRO1_TIME_DIVISOR", 1);
    return divisor < 1 ? 1 : divisor;
}

void kro1Sleep(unsigned long microseconds)
{
    // The division truncates: 100000 by a divisor of 300000 gives 0.
    usleep(static_cast<useconds_t>(microseconds / static_cast<unsigned long>(kro1TimeDivisor())));
}
