// The settings file: seven lines, height before width, then the switches.
#include <cstdio>
#include <string>

#include "files/settings.h"
#include "game/game.h"
#include "platform/atomic_file.h"
#include "platform/data_path.h"
#include "platform/line_reader.h"
#include "platform/read_only_file.h"

namespace {

// Reads the next line's number into value; past the end of the file value
// keeps what it held.
void readValue(LineReader& reader, int32_t& value) {
    char line[LineBufferSize];
    if (readLine(reader, line, sizeof line)) {
        value = parseNumber(line);
    }
}

}  // namespace

// A hand-edited file may hold anything. Values are brought into the menu's
// limits here, so the menu and "New Game" never see a pit the rules cannot
// hold; a switch read as any non-zero value is stored as 1, because the menu
// shows it as ON and the drop guide must then be drawn as well.
int Settings::loadSettings(const char* name, Game& game) {
    FILE* file = openReadOnly(dataPath(name).c_str());
    if (file == nullptr) {
        return 0;
    }
    readSettings(file, game);
    fclose(file);
    return 1;
}

void Settings::readSettings(FILE* file, Game& game) {
    LineReader reader(file);
    int32_t* values[] = {&height, &width, &depth, &level, &blockSet,
                         &game.soundOn, &game.guideOn};
    for (int32_t* value : values) {
        readValue(reader, *value);
    }
    for (const SettingField& setting : settingFields) {
        setSetting(setting, this->*setting.value);
    }
    game.soundOn = game.soundOn != 0 ? 1 : 0;
    game.guideOn = game.guideOn != 0 ? 1 : 0;
}

std::string Settings::settingsText(const Game& game) const {
    char text[7 * 16];
    snprintf(text, sizeof text, "%d\n%d\n%d\n%d\n%d\n%d\n%d\n", height, width, depth, level,
             blockSet, game.soundOn, game.guideOn);
    return text;
}

int Settings::saveSettings(const char* name, const Game& game) const {
    if (writeFileAtomically(dataPath(name), settingsText(game)) != AtomicWriteDone) {
        printf("Error saving settings file\n");
        fflush(stdout);
        return 0;
    }
    return 1;
}
