// The settings reader on any file: every setting ends within the menu's
// limits and each switch is 0 or 1, the reading stops within the data files'
// bound, and what a save would write reads back as the same settings.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "fuzz_input_file.h"
#include "game/game.h"
#include "game/quiet_host.h"
#include "game/seeded_random.h"
#include "platform/line_reader.h"
#include "screens/menu.h"

namespace {

QuietHost host;
SeededRandom pieces;

void checkLimits(const Menu& menu, const Game& game) {
    for (const MenuSetting& setting : menuSettings) {
        const int32_t value = menu.*setting.value;
        if (value < menu.*setting.minimum || value > menu.*setting.maximum) {
            fuzzFailure("a setting outside its limits");
        }
    }
    if ((game.soundOn != 0 && game.soundOn != 1) || (game.guideOn != 0 && game.guideOn != 1)) {
        fuzzFailure("a switch neither 0 nor 1");
    }
}

// The menu's defaults and limits, from a directory without a settings file.
Menu freshMenu(Game& game) {
    Menu menu;
    menu.initMenu(game);
    return menu;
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
    Menu menu = freshMenu(game);
    menu.readSettings(input.file, game);
    if (input.given > MaxFileBytes) fuzzFailure("read past the file bound");
    checkLimits(menu, game);

    std::string text = menu.settingsText(game);
    FILE* saved = textFile(text);
    Game again(host, pieces, 3, 3, 11, 9, Flat);
    Menu reread = freshMenu(again);
    reread.readSettings(saved, again);
    fclose(saved);
    for (const MenuSetting& setting : menuSettings) {
        if (reread.*setting.value != menu.*setting.value) fuzzFailure("a setting did not read back");
    }
    if (again.soundOn != game.soundOn || again.guideOn != game.guideOn) {
        fuzzFailure("a switch did not read back");
    }
    return 0;
}
