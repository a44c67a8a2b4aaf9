// The table of actions against the pages that tell players about it: the
// controls file's table of actions in docs/playing.md and the manual page's
// list must name every action, each with the screens it acts on, so an
// action added to the table without its documents fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/actions.h"
#include "game/key_names.h"

namespace {

std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(CUBEWELL_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words the documents use for the screens.
const char* const screenWords[ContextCount] = {
    "play", "menu", "high score table", "name entry", "help", "replay",
};

std::set<std::string> screensOf(const Action& action) {
    std::set<std::string> words;
    for (int32_t c = 0; c < ContextCount; ++c) {
        if ((action.screens & contextBit(static_cast<InputContext>(c))) != 0) {
            words.insert(screenWords[c]);
        }
    }
    return words;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
    }
    return parts;
}

// "`1` ... `9`" and "1 to 9" stand for every digit between.
void addDigitRange(std::set<std::string>& names, bool ranged) {
    if (!ranged || names.count("1") == 0 || names.count("9") == 0) return;
    for (char d = '2'; d <= '8'; ++d) names.insert(std::string(1, d));
}

// The controls file's table of actions: action names in backquotes, then
// what they do, then the screens.
std::map<std::string, std::set<std::string>> playingTable() {
    std::map<std::string, std::set<std::string>> screens;
    std::istringstream in(readSource("docs/playing.md"));
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| Action | Does | On |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') break;
        const std::vector<std::string> cells = split(line, '|');
        std::set<std::string> names;
        for (const std::string& quoted : split(cells.at(1), '`')) {
            if (!quoted.empty() && quoted != "," && quoted != "...") names.insert(quoted);
        }
        addDigitRange(names, cells[1].find("...") != std::string::npos);
        const std::vector<std::string> words = split(cells.at(3), ',');
        for (const std::string& name : names) screens[name] = {words.begin(), words.end()};
    }
    return screens;
}

// The bold words of the manual's CONTROLS FILE section: the first word of a
// .B line, and the unquoted words of a .BR line.
std::set<std::string> manualActionWords() {
    const std::string page = readSource("packaging/cubewell.6.in");
    const size_t start = page.find(".SH CONTROLS FILE");
    const size_t end = page.find(".SH", start + 1);
    std::set<std::string> words;
    if (start == std::string::npos) return words;
    std::istringstream in(page.substr(start, end - start));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".BR ", 0) != 0 && line.rfind(".B ", 0) != 0) continue;
        std::set<std::string> bold;
        const std::vector<std::string> parts = split(line.substr(line.find(' ') + 1), '"');
        for (size_t i = 0; i < parts.size(); i += 2) {
            for (std::string word : split(parts[i], ' ')) {
                while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
                if (!word.empty()) bold.insert(word);
            }
        }
        addDigitRange(bold, line.find(" to ") != std::string::npos);
        words.insert(bold.begin(), bold.end());
    }
    return words;
}

TEST(Actions, EachIsNamedInTheControlsFileByItsKey) {
    for (int32_t i = 0; i < actionCount; ++i) {
        SCOPED_TRACE(actions[i].name);
        EXPECT_EQ(physicalFromName(actions[i].name), actions[i].key);
        EXPECT_EQ(actionOfKey(actions[i].key), &actions[i]) << "one action per key";
    }
}

TEST(Actions, ThePlayersPageListsEachWithItsScreensAndNoOther) {
    const std::map<std::string, std::set<std::string>> documented = playingTable();
    ASSERT_FALSE(documented.empty()) << "no table of actions in docs/playing.md";
    std::set<std::string> known;
    for (int32_t i = 0; i < actionCount; ++i) {
        SCOPED_TRACE(actions[i].name);
        known.insert(actions[i].name);
        const auto row = documented.find(actions[i].name);
        ASSERT_TRUE(row != documented.end()) << "docs/playing.md does not list it";
        EXPECT_EQ(row->second, screensOf(actions[i]));
    }
    for (const auto& row : documented) EXPECT_EQ(known.count(row.first), 1u) << row.first;
}

TEST(Actions, TheManualPageNamesEach) {
    const std::set<std::string> words = manualActionWords();
    ASSERT_FALSE(words.empty()) << "no CONTROLS FILE section in the manual page";
    for (int32_t i = 0; i < actionCount; ++i) {
        EXPECT_EQ(words.count(actions[i].name), 1u) << actions[i].name;
    }
}

}  // namespace
