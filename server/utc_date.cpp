// Day numbers and their names, by the civil calendar's rules.
#include "server/utc_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years run from March here, so a leap day comes last; January and February belong to the year
    // before.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years too, where plain division would round towards zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // Counts from 1 March as 0. For 1970-01-01 this is 306 in year 369 of era 4, which makes
    // 719468 in all, and the result 0.
    const int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing: the era's last day, 146096, gives 145999 / 365 =
    // 399, not 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months from March as 0, so 10 and 11 are January and February of the next year.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    d = dayOfYear - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yearOfEra + era * 400 + (m <= 2 ? 1 : 0);
}

// The caller has checked the length. Signs and spaces are refused, which the library's number
// readers would let through.
bool digits(const std::string& text, size_t from, size_t count, int64_t& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string dateOfDay(int64_t day) {
    int64_t y = 0, m = 0, d = 0;
    civilFromDays(day, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

bool parseDate(const std::string& text, int64_t& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int64_t y = 0, m = 0, d = 0;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, m) || !digits(text, 8, 2, d)) return false;
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    // 2023-02-31 becomes 2023-03-03 and so fails the comparison. day is written even then, so it
    // counts only when the answer is true.
    day = daysFromCivil(y, m, d);
    // A 31st of a short month comes back as another day.
    return dateOfDay(day) == text;
}

WorldClock::WorldClock() {
    const char* named = std::getenv("CUBEWELL_SERVER_TODAY");
    if (named == nullptr || *named == '\0') return;
    if (!parseDate(named, fixedDay)) {
        throw std::runtime_error("CUBEWELL_SERVER_TODAY names no day (YYYY-MM-DD)");
    }
    fixed = true;
}

int64_t WorldClock::today() const {
    if (fixed) return fixedDay;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Rounds down before 1970 as well: second -1 gives day -1, not 0.
    return (now >= 0 ? now : now - 86399) / 86400;
}
