// The main menu's lines and key handling.
#include "screens/menu.h"

#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/screen_state.h"

void Menu::initMenu(Game& game) {
    initSettings(game);
}

const MenuSetting menuSettings[MenuSettingCount] = {
    {{&Menu::width, &Menu::minWidth, &Menu::maxWidth}, MenuWidth},
    {{&Menu::height, &Menu::minHeight, &Menu::maxHeight}, MenuHeight},
    {{&Menu::depth, &Menu::minDepth, &Menu::maxDepth}, MenuDepth},
    {{&Menu::level, &Menu::minLevel, &Menu::maxLevel}, MenuLevel},
    {{&Menu::blockSet, &Menu::minBlockSet, &Menu::maxBlockSet}, MenuBlockSet},
};

namespace {

// The setting a line changes, or null for the lines that hold none.
const MenuSetting* settingOf(int32_t line) {
    for (const MenuSetting& setting : menuSettings) {
        if (setting.line == line) return &setting;
    }
    return nullptr;
}

// Left (step -1) and Right (step +1): a setting moves within its limits, a
// switch goes off or on.
void changeLine(Menu& menu, Game& game, int32_t step) {
    if (const MenuSetting* setting = settingOf(menu.cursor)) {
        menu.setSetting(*setting, menu.*setting->value + step);
    } else if (menu.cursor == MenuSound) {
        game.soundOn = step > 0 ? 1 : 0;
    } else if (menu.cursor == MenuGuide) {
        game.guideOn = step > 0 ? 1 : 0;
    }
}

void chooseLine(Menu& menu, Game& game, int32_t& screenState, int32_t& quitRequested) {
    switch (menu.cursor) {
    case MenuNewGame:
        startNewGame(game, menu.width, menu.height, menu.depth, menu.level, menu.blockSet);
        screenState = Playing;
        break;
    case MenuHighScores: screenState = HighScores; break;
    case MenuHelp: screenState = Help; break;
    case MenuQuit:
        menu.saveSettings("settings.dat", game);
        quitRequested = 1;
        break;
    case MenuDaily: menu.dailyChosen = 1; break;
    default: break;
    }
}

}  // namespace

// No key ends the call early: a Return that starts a game and an Escape in the
// same frame both act, so all six keys keep their latches in step.
void Menu::menuInput(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested) {
    if (keyFires(keys, KeyReturn)) {
        chooseLine(*this, game, screenState, quitRequested);
    }
    if (keyFires(keys, KeyUp)) moveCursorUp();
    if (keyFires(keys, KeyDown)) moveCursorDown();
    if (keyFires(keys, KeyLeft)) {
        changeLine(*this, game, -1);
    }
    if (keyFires(keys, KeyRight)) {
        changeLine(*this, game, +1);
    }
    if (keyFires(keys, KeyEscape) && game.inProgress != 0) {
        screenState = Playing;
    }
}

// The pit of the day's line stands above New Game, so Up from New Game
// reaches it while it is shown.
void Menu::moveCursorUp() {
    if (cursor == MenuDaily) return;
    if (--cursor < 0) cursor = daily != DailyHidden ? MenuDaily : 0;
}

void Menu::moveCursorDown() {
    if (cursor == MenuDaily) {
        cursor = MenuNewGame;
    } else if (++cursor > MenuQuit) {
        cursor = MenuQuit;
    }
}

namespace {

const char* dailyText(int32_t daily) {
    switch (daily) {
    case DailyLoading: return "Pit of the Day  Loading";
    case DailyOffline: return "Pit of the Day  Offline";
    default: return "Pit of the Day";
    }
}

const char* blockSetText(int32_t blockSet) {
    switch (blockSet) {
    case Flat: return "Set  Flat";
    case Simple: return "Set  Simple";
    case Complex: return "Set  Complex";
    default: return "Set   Error";
    }
}

const char* switchText(int32_t value) {
    return value != 0 ? "ON" : "OFF";
}

}  // namespace

void Menu::menuLineText(const Game& game, int32_t line, char* text, size_t size) const {
    switch (line) {
    case MenuNewGame: snprintf(text, size, "New Game"); break;
    case MenuWidth: snprintf(text, size, "Width %d", width); break;
    case MenuHeight: snprintf(text, size, "Height %d", height); break;
    case MenuDepth: snprintf(text, size, "Depth %d", depth); break;
    case MenuLevel: snprintf(text, size, "Level %d", level); break;
    case MenuBlockSet: snprintf(text, size, "%s", blockSetText(blockSet)); break;
    case MenuSound: snprintf(text, size, "Sound %s", switchText(game.soundOn)); break;
    case MenuGuide: snprintf(text, size, "Help Block %s", switchText(game.guideOn)); break;
    case MenuHighScores: snprintf(text, size, "High Scores"); break;
    case MenuHelp: snprintf(text, size, "Help"); break;
    case MenuQuit: snprintf(text, size, "Quit"); break;
    case MenuDaily: snprintf(text, size, "%s", dailyText(daily)); break;
    default: snprintf(text, size, "%s", ""); break;
    }
}

// Integer division drops the remainder, as the layout of every line expects.
int32_t menuLineX(const char* text) {
    int32_t n = static_cast<int32_t>(strlen(text));
    return 320 - (13 * n) / 2;
}

int32_t menuLineWidth(const char* text) {
    return 13 * (static_cast<int32_t>(strlen(text)) - 1) + 16;
}

float menuLineScale(const char* text) {
    // Lines are centred a little right of x 320, so the left edge is the
    // nearer one: 4 units inside it on either side.
    constexpr int32_t room = 2 * (321 - 215 - 4);
    const int32_t width = menuLineWidth(text);
    return width <= room ? 1.0f : static_cast<float>(room) / static_cast<float>(width);
}

int32_t menuLineY(int32_t line) {
    if (line == MenuDaily) return 368;
    return 336 - 32 * line;
}
