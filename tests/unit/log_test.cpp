// The start-up log: the banner's format, bounded writes, and a log that
// cannot be created.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "platform/log.h"
#include "unit/scratch_dir.h"

namespace {

// struct tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and 0, and
// the year 987 as -913. The weekday, the day of the year and the daylight saving flag stay 0,
// which is enough for a banner that prints only the six fields set here.
struct tm timeOf(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(Banner, MonthDayYearThenTimePadded) {
    const struct {
        struct tm when;
        const char* text;
    } cases[] = {
        {timeOf(2026, 1, 2, 3, 4, 5), "Logging Started at : 01/02/2026 03:04:05\n*\t*\t*\t\n"},
        {timeOf(1999, 12, 31, 23, 59, 58), "Logging Started at : 12/31/1999 23:59:58\n*\t*\t*\t\n"},
        {timeOf(987, 7, 4, 0, 0, 0), "Logging Started at : 07/04/0987 00:00:00\n*\t*\t*\t\n"},
    };
    for (const auto& c : cases) {
        char buffer[128];
        formatBanner(buffer, sizeof buffer, c.when);
        EXPECT_STREQ(buffer, c.text);
    }
}

// The size passed is 8 although the array has 12 bytes, so seven characters and the terminating
// zero fit. The x at index 8 would change if the banner ran past its bound.
TEST(Banner, IsCutToTheBuffer) {
    char buffer[12];
    memset(buffer, 'x', sizeof buffer);
    formatBanner(buffer, 8, timeOf(2026, 1, 2, 3, 4, 5));
    EXPECT_STREQ(buffer, "Logging");
    EXPECT_EQ(buffer[8], 'x');
}

class LogFile : public ScratchDirTest {};

TEST_F(LogFile, ReplacesTheOldLogAndStartsWithTheBanner) {
    // The old text is far longer than the new log, so any of it left by opening without truncation
    // would show.
    writeFile("log.txt", std::string(5000, 'Q'));
    Log log;
    openLog(log);
    ASSERT_NE(log.file, nullptr);
    EXPECT_EQ(log.path, "log.txt");
    logWriteFlush(log, "Loading %s....\n", "Textures");
    std::string text = readFile("log.txt");
    EXPECT_EQ(text.find('Q'), std::string::npos) << "old contents must be gone";
    // The time in the banner is the current one, so only the text before and after it is compared.
    // Searching backwards from index 0 matches only at the very start.
    EXPECT_EQ(text.rfind("Logging Started at : ", 0), 0u);
    EXPECT_NE(text.find("\n*\t*\t*\t\nLoading Textures....\n"), std::string::npos) << text;
    fclose(log.file);
}

TEST_F(LogFile, WritesAreBoundedLiteralAndSkipANullFormat) {
    Log log;
    log.path = "other.log";
    openLog(log);
    ASSERT_NE(log.file, nullptr);
    std::string banner = readFile("other.log");  // not flushed yet
    EXPECT_EQ(banner, "");
    logWrite(log, "%s", std::string(1000, 'Q').c_str());
    logWrite(log, nullptr);
    // The percent sign arrives as an argument and must come out unchanged. The bar marks where the
    // cut text ended, so anything written for the null format would show before it.
    logWriteFlush(log, "%s", "|100% done");
    std::string text = readFile("other.log");
    size_t start = text.find('Q');
    ASSERT_NE(start, std::string::npos);
    // 255 characters and the terminating zero fill the 256-byte buffer.
    EXPECT_EQ(text.substr(start), std::string(255, 'Q') + "|100% done");
    fclose(log.file);
}

TEST_F(LogFile, LogThatCannotBeCreatedIsSkipped) {
    Log log;
    log.path = "no-such-dir/log.txt";
    openLog(log);
    EXPECT_EQ(log.file, nullptr);
    logWrite(log, "Loading %s....\n", "Sounds");
    logWriteFlush(log, "Font Created\n");
    EXPECT_FALSE(exists("no-such-dir/log.txt"));
}

}  // namespace
