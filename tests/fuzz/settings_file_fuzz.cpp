// The settings reader on any file: every setting ends within the menu's
// limits and each switch is 0 or 1, the reading stops within the data files'
// bound, and what a save would write reads back as the same settings.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "fuzz_input_file.h"
#include "game/game.h"
#include "game/quiet_host.h"
#include "game/seeded_random.h"
#include "platform/line_reader.h"

namespace {

QuietHost host;
SeededRandom pieces;

void checkLimits(const Settings& settings, const Game& game) {
    for (const SettingField& setting : settingFields) {
        const int32_t value = settings.*setting.value;
        if (value < settings.*setting.minimum || value > settings.*setting.maximum) {
            fuzzFailure("a setting outside its limits");
        }
    }
    if ((game.soundOn != 0 && game.soundOn != 1) || (game.guideOn != 0 && game.guideOn != 1)) {
        fuzzFailure("a switch neither 0 nor 1");
    }
}

// The defaults and limits, from a directory without a settings file.
Settings freshSettings(Game& game) {
    Settings settings;
    settings.initSettings(game);
    return settings;
}

char scratch[] = "/tmp/cubewell-fuzz-XXXXXX";

void removeScratch() { rmdir(scratch); }

}  // namespace

// The menu reads data/settings.dat of the working directory when it starts:
// an empty directory gives it none.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) fuzzFailure("no scratch directory");
    atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile input(data, size);
    Game game(host, pieces, 3, 3, 11, 9, Flat);
    Settings settings = freshSettings(game);
    settings.readSettings(input.file, game);
    if (input.given > MaxFileBytes) fuzzFailure("read past the file bound");
    checkLimits(settings, game);

    std::string text = settings.settingsText(game);
    FILE* saved = textFile(text);
    Game again(host, pieces, 3, 3, 11, 9, Flat);
    Settings reread = freshSettings(again);
    reread.readSettings(saved, again);
    fclose(saved);
    for (const SettingField& setting : settingFields) {
        if (reread.*setting.value != settings.*setting.value) fuzzFailure("a setting did not read back");
    }
    if (again.soundOn != game.soundOn || again.guideOn != game.guideOn) {
        fuzzFailure("a switch did not read back");
    }
    return 0;
}
