/*
 * Fills a 32-bit number from getrandom, asking again for the missing bytes when a call gives
 * fewer, and throws when one fails.
 */
#include "server/system_random.h"

#include <sys/random.h>

#include <stdexcept>

uint32_t systemRandom() {
    uint32_t value = 0;
    char* at = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = getrandom(at + got, sizeof value - got, 0);
        if (n < 0) throw std::runtime_error("the system's random source failed");
        got += static_cast<size_t>(n);
    }
    return value;
}
