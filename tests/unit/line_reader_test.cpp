// The line reader's bounds: how far a line and a file are read, and what is
// missing after either is reached.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/line_reader.h"

namespace {

// The lines readLine gives for a text, until it reports a missing line.
std::vector<std::string> linesOf(std::string text) {
    FILE* file = fmemopen(text.data(), text.size(), "r");
    EXPECT_NE(file, nullptr);
    LineReader reader(file);
    std::vector<std::string> lines;
    char line[LineBufferSize];
    while (readLine(reader, line, sizeof line)) lines.push_back(line);
    EXPECT_STREQ(line, "");
    fclose(file);
    return lines;
}

TEST(LineReader, LinesUpToTheBoundsAndNothingAfterThem) {
    const std::string x63(63, 'x');
    const std::string justFits = std::string(MaxLineBytes - 1, 'x') + "\n";
    const std::string tooLong = std::string(MaxLineBytes, 'x');
    // 64 lines of 1,024 bytes fill the file's bound exactly; each line is
    // its number padded with blanks, read as its first 63 characters.
    std::string fullFile;
    std::vector<std::string> fullLines;
    for (int i = 0; i < 64; ++i) {
        const std::string number = std::to_string(i);
        fullFile += number + std::string(1023 - number.size(), ' ') + "\n";
        fullLines.push_back(number + std::string(63 - number.size(), ' '));
    }
    struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"two lines, the last without newline", "a\nb", {"a\n", "b"}},
        {"a long line keeps 63 characters", std::string(100, 'x') + "\nb\n", {x63, "b\n"}},
        {"a line of the bound, newline included, is one line", justFits + "b\n", {x63, "b\n"}},
        {"a line longer than the bound ends the reading", tooLong + "\nb\n", {x63}},
        {"a zero byte does not end a line", std::string("a\0b\nc\n", 6), {"a", "c\n"}},
        {"a file at its bound", fullFile, fullLines},
        {"a line past the file's bound is missing", fullFile + "b\n", fullLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

TEST(LineReader, AnEndlessDeviceGivesOneLineOfTheBound) {
    FILE* zero = fopen("/dev/zero", "r");
    ASSERT_NE(zero, nullptr);
    LineReader reader(zero);
    char line[LineBufferSize];
    EXPECT_EQ(readLine(reader, line, sizeof line), 1);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(readLine(reader, line, sizeof line), 0);
    EXPECT_EQ(reader.bytesLeft, MaxFileBytes - MaxLineBytes);
    fclose(zero);
}

}  // namespace
