// Days of the UTC calendar, as the world's tables name them: "YYYY-MM-DD",
// counted as whole days since 1970-01-01.
#pragma once
#include <cstdint>
#include <string>

// The day's name, "YYYY-MM-DD".
std::string dateOfDay(int64_t day);
// Reads exactly "YYYY-MM-DD" naming a real day of years 1970 to 9999.
bool parseDate(const std::string& text, int64_t& day);

// Which day it is. The system's clock, unless CUBEWELL_SERVER_TODAY names a
// day: the tests use that to play yesterday's and older pits.
class WorldClock {
public:
    // Throws std::runtime_error when the variable is set to no day.
    WorldClock();
    int64_t today() const;

private:
    bool fixed = false;
    int64_t fixedDay = 0;
};
