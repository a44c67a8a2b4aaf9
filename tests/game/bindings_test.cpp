// The controls file's lines: bindings that replace an action's keys or pad
// inputs on the screens it acts on, and lines that cannot be used, each
// ignored with its reason while the rest applies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/key_names.h"
#include "game/screen_state.h"

namespace {

// Keeps the newline in each line, so "q a\na q\n" gives "q a\n" and "a q\n"; an empty text gives
// no lines. Each line is marked false, that is, not cut short by the reader.
std::vector<ControlsLine> linesOf(const std::string& text) {
    std::vector<ControlsLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's last byte. Left at npos, end + 1 would
        // wrap to 0 and send the loop back to the start.
        if (end == std::string::npos) end = text.size() - 1;
        lines.push_back({text.substr(start, end - start + 1), false});
        start = end + 1;
    }
    return lines;
}

// One file applied to a fresh map. The defaults must come first, since the lines replace only
// parts of a map that is already filled.
struct Applied {
    InputMap map;
    std::vector<ControlsProblem> problems;
    explicit Applied(const std::string& text) {
        defaultInputMap(map);
        problems = applyBindings(linesOf(text), map);
    }
    // A name the lookup does not know fails the expectation and answers NoAction, because EXPECT
    // does not leave the function and -1 would index before the array.
    int16_t on(InputContext context, const char* input) const {
        const int32_t physical = physicalFromName(input);
        EXPECT_GE(physical, 0) << input;
        return physical < 0 ? int16_t{NoAction} : map.action[context][physical];
    }
};

// What a physical input should stand for on a screen after the file.
struct Expect {
    InputContext context;
    const char* input;
    int16_t action;
};

struct Problem {
    int32_t line;
    const char* says;  // a part of the message
};

// The problems must be complete and in the order applyBindings reports them. The expects are
// samples: inputs the lines should change or leave alone.
struct FileCase {
    const char* name;
    const char* text;
    std::vector<Problem> problems;
    std::vector<Expect> expects;
};

const InputContext Play = ContextPlay;
const InputContext Menu = ContextMenu;
const InputContext Name = ContextNameEntry;
const InputContext Help = ContextHelp;
const InputContext Table = ContextTable;

// The first word of a line names the action by its default key, and the rest are the inputs that
// will stand for it. In "q a\na q\nw z\n" the first two lines swap q and a without a conflict,
// because both actions give up their default keys. Then z gives KeyW, and w, which no line takes,
// gives NoAction. A free key such as y stands for its own character until a line takes it.
TEST(Bindings, EachFileAsTheGameTakesIt) {
    const FileCase cases[] = {
        {"empty", "", {}, {{Play, "q", KeyQ}, {Play, "pad_y", KeyQ}}},
        {"AZERTY turns", "# the turn pairs by position\nq a\na q\nw z\n", {},
         {{Play, "a", KeyQ}, {Play, "q", KeyA}, {Play, "z", KeyW}, {Play, "w", NoAction},
          {Play, "s", KeyS},
          // Letters stay text where the name is typed.
          {Name, "a", 'a'}, {Name, "q", 'q'}, {Name, "z", 'z'}, {Name, "w", 'w'},
          // Pad inputs keep their defaults when a line names only keys.
          {Play, "pad_y", KeyQ}, {Play, "pad_x", KeyA}}},
        {"several keys, names in any case, blanks and CRLF",
         "  Space\tSPACE   Left_Shift   \r\n\r\n   \n", {},
         {{Play, "space", KeySpace}, {Play, "left_shift", KeySpace}, {Help, "left_shift", KeySpace},
          {Menu, "left_shift", KeyLeftShift}, {Name, "left_shift", KeyLeftShift}}},
        {"partial: one action, the rest default", "escape p\n", {},
         {{Play, "p", KeyEscape}, {Menu, "p", KeyEscape}, {Table, "p", KeyEscape},
          {Name, "p", 'p'}, {Play, "escape", NoAction}, {Name, "escape", KeyEscape},
          {Play, "pad_start", KeyEscape}, {Play, "up", KeyUp}}},
        {"pad inputs replace pad inputs on every screen of the action", "space pad_b\n", {},
         {{Play, "pad_b", KeySpace}, {Play, "pad_a", NoAction}, {Help, "pad_b", KeySpace},
          {Help, "pad_a", NoAction}, {Menu, "pad_a", KeyReturn}, {Play, "space", KeySpace}}},
        {"keys and pad inputs on one line", "n backspace pad_b\n", {},
         {{Play, "backspace", KeyN}, {Play, "n", NoAction}, {Play, "pad_b", KeyN},
          {Play, "pad_back", NoAction}, {Name, "backspace", KeyBackspace}}},
        {"one key for actions of different screens", "return f5\nn f5\n", {},
         {{Menu, "f5", KeyReturn}, {Name, "f5", KeyReturn}, {Play, "f5", KeyN}}},
        {"a letter, which types itself into a name", "backspace x\n",
         {{1, "\"x\" would stand for both backspace and x on the same screen"}},
         {{Name, "x", 'x'}, {Name, "backspace", KeyBackspace}}},
        // A digit types itself too: Return or Backspace on it would end or
        // shorten the name where the player meant to type the digit.
        {"a digit, which types itself into a name", "return 5\nbackspace 0\n",
         {{1, "\"5\" would stand for both return and 5 on the same screen"},
          {2, "\"0\" would stand for both backspace and 0 on the same screen"}},
         {{Name, "5", '5'}, {Name, "return", KeyReturn}, {Menu, "5", '5'},
          {Name, "0", '0'}, {Name, "backspace", KeyBackspace}}},
        {"a key that stands for another action on the same screen", "q a\n",
         {{1, "\"a\" would stand for both q and a on the same screen"}},
         {{Play, "a", KeyA}, {Play, "q", KeyQ}}},
        {"two lines give one key to two actions of one screen", "n x\nd x\n",
         {{2, "\"x\" would stand for both d and n"}},
         {{Play, "x", KeyN}, {Play, "d", KeyD}}},
        {"a pad input of the pad's own steps", "backspace pad_a\n",
         {{1, "\"pad_a\" would stand for both backspace and adding the letter"}},
         {{Name, "pad_a", AddLetter}, {Name, "pad_b", KeyBackspace}}},
        {"a line ignored leaves its action's defaults, which then meet another line",
         "q a\na q nonsense\n",
         {{1, "\"a\" would stand for both q and a"}, {2, "\"nonsense\" is no key or pad input"}},
         {{Play, "a", KeyA}, {Play, "q", KeyQ}}},
        {"unknown names", "jump space\nq flurb\nf1 x\nq\n",
         {{1, "\"jump\" is no key the controls can bind"},
          {2, "\"flurb\" is no key or pad input"},
          {3, "\"f1\" is no key the controls can bind"},
          {4, "\"q\" needs at least one key or pad input"}},
         {{Play, "q", KeyQ}, {Play, "space", KeySpace}}},
        {"an action bound twice", "q x\nq y\n", {{2, "\"q\" is already bound on line 1"}},
         {{Play, "x", KeyQ}, {Play, "y", 'y'}}},
        {"eight inputs, the most a line may name", "up u i o p j k l pad_guide\n", {},
         {{Play, "u", KeyUp}, {Play, "l", KeyUp}, {Play, "pad_guide", KeyUp},
          {Play, "up", NoAction}, {Menu, "l", KeyUp}}},
        {"too many inputs", "up u i o p j k l m h\n", {{1, "more than 8 keys or pad inputs"}},
         {{Play, "up", KeyUp}, {Play, "u", 'u'}}},
        {"digits watch places on the table only", "1 pad_x\n0 pad_lb\n", {},
         {{Table, "pad_x", '1'}, {Table, "pad_lb", '0'}, {Play, "pad_x", KeyA}}},
        {"a comment only at the start of a line", "# q x\nn #\n", {},
         {{Play, "x", 'x'}, {Play, "#", KeyN}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Applied a(c.text);
        // This has to be an ASSERT, because the loop below indexes both lists up to the expected
        // count. A failure ends the whole test, so later rows are not run.
        ASSERT_EQ(a.problems.size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(a.problems[i].line, c.problems[i].line);
            EXPECT_NE(a.problems[i].what.find(c.problems[i].says), std::string::npos)
                << a.problems[i].what;
        }
        for (const Expect& e : c.expects) {
            EXPECT_EQ(a.on(e.context, e.input), e.action) << e.input << " on screen " << e.context;
        }
    }
}

// The second line would be usable as it stands, so only its flag can get it refused. linesOf marks
// no line as cut, hence the lines are written out here.
TEST(Bindings, ALineCutByTheReaderIsIgnored) {
    InputMap map;
    defaultInputMap(map);
    const std::vector<ControlsProblem> problems =
        applyBindings({{"q x\n", false}, {"a y y y", true}}, map);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].what, "the line is too long");
    EXPECT_EQ(map.action[ContextPlay]['x'], KeyQ);
    EXPECT_EQ(map.action[ContextPlay]['y'], 'y');
}

// The bad word has 102 bytes: two unprintable ones and 100 z's. The message shows the first 32,
// with a question mark for each unprintable byte, so 30 z's remain before the dots.
TEST(Bindings, MessagesShowOnlyPrintableBytesOfAShortWord) {
    InputMap map;
    defaultInputMap(map);
    const std::string garbage = "q \x01\xff" + std::string(100, 'z') + "\n";
    const std::vector<ControlsProblem> problems = applyBindings({{garbage, false}}, map);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "\"??" + std::string(30, 'z') + "...\" is no key or pad input");
}

// shownKey is indexed by the action and holds the first keyboard key of its line. For "a k j" that
// is k; for "escape pad_guide p" the pad input is passed over and p is shown. KeyW, which no line
// names, keeps its default.
TEST(Bindings, TheHelpShowsTheFirstKeyOfALine) {
    Applied a("q pad_b\na k j\nescape pad_guide p\n");
    ASSERT_TRUE(a.problems.empty());
    EXPECT_EQ(a.map.shownKey[KeyQ], KeyQ) << "a line of pad inputs keeps the key shown";
    EXPECT_EQ(a.map.shownKey[KeyA], 'k');
    EXPECT_EQ(a.map.shownKey[KeyEscape], 'p');
    EXPECT_EQ(a.map.shownKey[KeyW], KeyW);
}

// Going from number to name and back also proves the names distinct: if two inputs shared one, the
// lookup could return only one of them.
TEST(KeyNames, EveryPhysicalInputIsFoundByItsName) {
    for (int32_t p = 0; p < PhysicalCount; ++p) {
        const std::string name = physicalName(p);
        // Numbers without a name are passed over, since looking up an empty name gives -1.
        if (name.empty()) continue;
        EXPECT_EQ(physicalFromName(name), p) << name;
    }
    // Case does not matter, but the name must match whole: a blank in place of the underscore, or
    // the bare start of a pad name, gives -1.
    const struct {
        const char* name;
        int32_t physical;
    } cases[] = {
        {"page_up", 280}, {"PAGE_UP", 280}, {"page up", -1}, {"world_95", 255},
        {"[5]", 261}, {";", 59}, {"_", 95}, {"pad_lt", padPhysical(PadLT)},
        {"Pad_Stick_Left", padPhysical(PadStickLeft)}, {"", -1}, {"pad", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(physicalFromName(c.name), c.physical) << c.name;
}

}  // namespace
