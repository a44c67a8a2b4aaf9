// The controls file as the program reads it from data/: the defaults when it
// is missing, one message naming the file and the line for each line that
// cannot be used, and files no player would write (binary garbage, a huge
// file, one that never ends) read within the data files' bounds.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/controls_file.h"
#include "game/key_names.h"
#include "platform/line_reader.h"
#include "unit/scratch_dir.h"

namespace {

class ControlsFileTest : public ScratchDirTest {
protected:
    // Loads data/controls.txt; returns what it wrote as messages.
    std::string load(int* found = nullptr) {
        defaultInputMap(map);
        char* text = nullptr;
        size_t size = 0;
        FILE* messages = open_memstream(&text, &size);
        const int result = loadControls("data/controls.txt", map, messages);
        fclose(messages);
        std::string out(text, size);
        free(text);
        if (found != nullptr) *found = result;
        return out;
    }
    int16_t on(InputContext context, const char* name) const {
        return map.action[context][physicalFromName(name)];
    }
    InputMap map;
};

int countLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST_F(ControlsFileTest, EachFileAndWhatTheGameSays) {
    std::string garbage;
    for (int i = 0; i < 4000; ++i) garbage += static_cast<char>((i * 7919) % 256);
    std::string huge;
    while (huge.size() < 3 * MaxFileBytes) huge += "# a comment that only makes the file long\n";
    huge += "q x\n";  // beyond the bound: never read
    const struct {
        const char* name;
        std::string text;
        std::string messages;        // exactly, or
        int messageLines;            // only their number when messages is ""
        const char* input;           // a key that shows the file's effect
        int16_t inPlay;              // what it stands for in play afterwards
    } cases[] = {
        {"good", "# AZERTY\nq a\na q\nw z\n", "", 0, "z", KeyW},
        {"partial", "space b\n", "", 0, "space", NoAction},
        {"conflicting", "space x\nn x\nd c\n",
         "data/controls.txt line 2: \"x\" would stand for both n and space on the same screen; "
         "the line is ignored\n",
         1, "c", KeyD},
        {"unknown names", "q x\nturn y\nw pad_z\n",
         "data/controls.txt line 2: \"turn\" is no key the controls can bind; the line is ignored\n"
         "data/controls.txt line 3: \"pad_z\" is no key or pad input; the line is ignored\n",
         2, "x", KeyQ},
        {"binary garbage", garbage, "", -1, "q", KeyQ},
        {"huge", huge, "", 0, "x", 'x'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("data/controls.txt", c.text);
        int found = 0;
        const std::string messages = load(&found);
        EXPECT_EQ(found, 1);
        if (!c.messages.empty() || c.messageLines == 0) {
            EXPECT_EQ(messages, c.messages);
        } else if (c.messageLines > 0) {
            EXPECT_EQ(countLines(messages), c.messageLines) << messages;
        } else {
            EXPECT_GT(countLines(messages), 0);
            EXPECT_LE(countLines(messages), MaxControlsMessages + 1) << messages;
        }
        // Every message names the file, and a line where it names one.
        size_t start = 0;
        while (start < messages.size()) {
            EXPECT_EQ(messages.compare(start, 18, "data/controls.txt "), 0)
                << messages.substr(start, 80);
            start = messages.find('\n', start) + 1;
        }
        EXPECT_EQ(on(ContextPlay, c.input), c.inPlay);
    }
}

TEST_F(ControlsFileTest, TooManyIgnoredLinesEndWithTheirCount) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "foo bar\n";
    writeFile("data/controls.txt", text);
    const std::string messages = load();
    EXPECT_NE(messages.find("data/controls.txt line 20: \"foo\""), std::string::npos);
    EXPECT_EQ(messages.find("line 21:"), std::string::npos);
    EXPECT_NE(messages.find("data/controls.txt: 10 more lines are ignored\n"), std::string::npos);
}

TEST_F(ControlsFileTest, ALongLineIsIgnoredAndTheNextStillApplies) {
    writeFile("data/controls.txt", "q " + std::string(400, 'x') + " y\nw k\n");
    EXPECT_EQ(load(), "data/controls.txt line 1: the line is too long; the line is ignored\n");
    EXPECT_EQ(on(ContextPlay, "k"), KeyW);
    EXPECT_EQ(on(ContextPlay, "q"), KeyQ);
}

TEST_F(ControlsFileTest, AMissingFileMeansTheDefaultsSilently) {
    int found = -1;
    EXPECT_EQ(load(&found), "");
    EXPECT_EQ(found, 0);
    InputMap defaults;
    defaultInputMap(defaults);
    EXPECT_EQ(memcmp(&defaults, &map, sizeof map), 0);
}

// Zero bytes end the text of a line, so an endless file of them is one empty
// line, read up to the line bound.
TEST_F(ControlsFileTest, AFileThatNeverEndsIsReadNoFurtherThanTheBound) {
    ASSERT_EQ(symlink("/dev/zero", "data/controls.txt"), 0);
    EXPECT_EQ(load(), "");
    InputMap defaults;
    defaultInputMap(defaults);
    EXPECT_EQ(memcmp(&defaults, &map, sizeof map), 0);
}

// The file uses SDL's own key names; sdl12-compat names the semicolon ");",
// which the file writes as ";".
TEST(KeyNames, AreSdlsNames) {
    for (int32_t sym = 0; sym < KeyCount; ++sym) {
        std::string sdl = SDL_GetKeyName(static_cast<SDLKey>(sym));
        if (sdl == "unknown key") sdl = "";
        if (sym == SDLK_SEMICOLON) sdl = ";";
        EXPECT_EQ(keyName(sym), sdl) << "symbol " << sym;
    }
}

}  // namespace
