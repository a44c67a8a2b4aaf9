// The server's calendar against a plain walk through it, a day at a time,
// with the month lengths and leap years of the civil calendar: every day of
// the years it takes has its name, and each name its day.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "server/utc_date.h"

namespace {

bool leapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : lengths[month - 1];
}

std::string named(int year, int month, int day) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The walk covers every year the server reads; the names are checked for
// the first four centuries (2000 a leap year, 2100 to 2300 none, 2400 one)
// and the last one.
bool checked(int year) { return year <= 2400 || year >= 9900; }

TEST(UtcDateTest, EveryDayHasItsNameAndEachNameItsDay) {
    int64_t number = 0;
    int64_t mismatches = 0;
    for (int year = 1970; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= daysInMonth(year, month); ++day, ++number) {
                if (!checked(year)) continue;
                const std::string text = named(year, month, day);
                int64_t parsed = -1;
                if (dateOfDay(number) != text || !parseDate(text, parsed) || parsed != number) {
                    ADD_FAILURE() << "day " << number << ": expected " << text << ", named "
                                  << dateOfDay(number) << ", read back as " << parsed;
                    if (++mismatches == 10) return;
                }
            }
        }
    }
    // 8030 years of 365 days, and their leap days.
    EXPECT_EQ(number, 8030 * 365 + 1947);
}

TEST(UtcDateTest, ReadsOnlyRealDaysWrittenYYYYMMDD) {
    const struct {
        const char* text;
        bool day;
    } cases[] = {
        {"2000-02-29", true},   {"2032-02-29", true},   {"1970-01-01", true},
        {"9999-12-31", true},   {"2100-02-29", false},  {"2031-02-29", false},
        {"1900-02-29", false},  {"2030-04-31", false},  {"2030-02-30", false},
        {"2030-00-10", false},  {"2030-13-01", false},  {"2030-01-00", false},
        {"2030-01-32", false},  {"1969-12-31", false},  {"0000-01-01", false},
        {"2030-1-01", false},   {"2030-01-1", false},   {"20300-01-01", false},
        {" 2030-01-01", false}, {"2030-01-01 ", false}, {"2030/01/01", false},
        {"2030-01-0a", false},  {"+030-01-01", false},  {"", false},
    };
    for (const auto& c : cases) {
        int64_t day = 0;
        EXPECT_EQ(parseDate(c.text, day), c.day) << '"' << c.text << '"';
    }
}

}  // namespace
