// The window-size file: two lines read the way atoi reads them, and the
// built-in 640 x 480 kept whenever the file gives no usable size.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "files/resolution_file.h"
#include "unit/scratch_dir.h"

namespace {

TEST(ReadResolution, TableOfFiles) {
    const std::string longFirst = "1024" + std::string(61, ' ') + "768\n600\n";
    const struct {
        const char* name;
        std::string text;
        int taken;
        int32_t width, height;
    } cases[] = {
        {"two lines", "1024\n768\n", 1, 1024, 768},
        {"blank and word after the number", "800 blah\n600\n", 1, 800, 600},
        {"leading blanks and plus sign", "  +1280\n\t1024\n", 1, 1280, 1024},
        {"no final line end", "800\n600", 1, 800, 600},
        {"carriage returns", "800\r\n600\r\n", 1, 800, 600},
        // A line longer than 63 characters is read in two pieces; the second
        // piece is the height and the real second line is never read.
        {"long first line", longFirst, 1, 1024, 768},
        {"too big for 32 bits", "99999999999999\n480\n", 1, INT_MAX, 480},
        {"empty file", "", 0, 640, 480},
        {"one line only", "1024\n", 0, 640, 480},
        {"no digits", "wide\n768\n", 0, 640, 480},
        {"zero height", "1024\n0\n", 0, 640, 480},
        {"negative width", "-800\n600\n", 0, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        FILE* file = fmemopen(text.data(), text.size(), "r");
        if (text.empty()) {
            file = fopen("/dev/null", "r");
        }
        ASSERT_NE(file, nullptr);
        int32_t width = 640, height = 480;
        EXPECT_EQ(readResolution(file, width, height), c.taken);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        fclose(file);
    }
}

class LoadResolution : public ScratchDirTest {
protected:
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
};

TEST_F(LoadResolution, ReadsDataResDat) {
    writeFile("data/res.dat", "1024\n768\n");
    loadResolution(screenWidth, screenHeight);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
}

TEST_F(LoadResolution, MissingFileKeepsTheBuiltInSize) {
    loadResolution(screenWidth, screenHeight);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
}

TEST_F(LoadResolution, AnEndlessDeviceKeepsTheBuiltInSize) {
    ASSERT_EQ(symlink("/dev/zero", "data/res.dat"), 0);
    loadResolution(screenWidth, screenHeight);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
}

}  // namespace
