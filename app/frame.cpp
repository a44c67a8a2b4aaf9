// Start-up loading, and the frame: the 3D scene, the current screen's work, the swap.
#include "app/frame.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/program_host.h"
#include "app/world_play.h"
#include "files/controls_file.h"
#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "files/replay_file.h"
#include "game/game.h"
#include "game/replay_recorder.h"
#include "game/screen_state.h"
#include "platform/data_path.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "render/font.h"
#include "render/scene.h"
#include "render/texture.h"
#include "screens/help.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "screens/replay_watch.h"

namespace {

// --replay FILE: the replay is watched first, then the menu follows.
void watchReplayArgument() {
    if (replayToWatch == nullptr) return;
    if (startWatching(replayWatch, replayToWatch, MenuScreen, screenState) == 0) {
        Replay replay;
        fprintf(stderr, "cubewell: %s: %s\n", replayToWatch,
                loadReplay(replayToWatch, replay).what.c_str());
    }
}

}  // namespace

void loadResources() {
    // A 3 x 3 x 11 pit at level 9 with the Flat set, not in progress: the
    // scene drawn under the menu until the first new game.
    game = new Game(programHost(), programRandom(), 3, 3, 11, 9, 1);
    // Text in window pixels is placed in the size read from res.dat, which a
    // later resize of the window does not change.
    drawAssets.windowWidth = screenWidth;
    drawAssets.windowHeight = screenHeight;
    // A picture, sound or file that fails to load is reported by its loader
    // and start-up goes on with what it has.
    logWriteFlush(appLog, "Loading Textures....\n");
    loadTexture(drawAssets.fontTexture, "Font.bmp", appLog);
    loadTexture(drawAssets.menuTexture, "MenuTex.bmp", appLog);
    buildFont(drawAssets, appLog);
    logWriteFlush(appLog, "Loading Sounds....\n");
    loadSound(sndBlockHit, "BlockHit.wav");
    loadSound(sndLastRow, "LastRow.wav");
    loadSound(sndRowDone, "RowDone.wav");
    logWriteFlush(appLog, "Loading Menu....\n");
    // The menu sets the game's sound and guide switches: the game exists by now.
    menu.initMenu(*game);
    logWriteFlush(appLog, "Loading High Scores....\n");
    highScoreTable.loadHighScores(dataPath("HiScores.dat").c_str());
    highScoreReplays.loadIndex(highScoreTable);
    removeAbandonedReplayFiles();
    loadControls(dataPath("controls.txt").c_str(), inputLayer.map, stdout);
    screenState = MenuScreen;
    watchReplayArgument();
}

namespace {

// Return on name entry puts the score into the table and shows the table:
// the game's replay is kept with the new entry when it is the whole game.
// The name typed goes to the world with the game, once the table has it.
void nameEntryWithReplay() {
    const Replay* replay = replayRecorder.ended() && replayRecorder.replay().score == game->score
                               ? &replayRecorder.replay()
                               : nullptr;
    const std::string typed = nameInput.nameBuffer;
    nameEntryFrame(nameInput, keys, highScoreTable, game->score, screenState, drawAssets,
                   &highScoreReplays, replay, shownPadLetter(inputLayer));
    if (screenState != NameEntry) worldNameEntered(typed);
}

// The high score screen starts on the local table, except when it comes
// back from watching a replay of the table it showed.
int32_t lastScreen = -1;

}  // namespace

void runScreenWork() {
    const bool entering = lastScreen != HighScores && lastScreen != WatchingReplay;
    lastScreen = screenState;
    switch (screenState) {
    case Playing:
        replayRecorder.playFrame(*game, keys, frameDelta);
        // Tested after the fall step: Escape in the frame a game ends still
        // leads to the menu. The game stays in progress to be resumed.
        if (keyFires(keys, KeyEscape)) {
            screenState = MenuScreen;
            replayRecorder.pause();
        }
        break;
    case MenuScreen:
        worldMenuBefore(menu);
        menu.drawMenu(keys, *game, screenState, quitRequested, drawAssets);
        worldMenuAfter(menu, screenState);
        break;
    case HighScores: highScoreFrame(entering); break;
    case NameEntry:
        nameEntryWithReplay();
        break;
    case Help:
        drawHelp(helpPage, keys, screenState, drawAssets, inputLayer.map.shownKey);
        break;
    case WatchingReplay:
        watchReplayFrame(replayWatch, keys, frameDelta, screenState);
        break;
    default:
        break;  // an unknown screen shows the scene alone
    }
    worldAfterFrame(screenState);
}

// While a replay is watched, its game is the scene, and its pit's grid is
// compiled; the game's own grid comes back when the watching ends.
void renderFrame() {
    drawScene(screenState == WatchingReplay ? replayWatch.scene() : *game, drawAssets, pieceWire);
    const int32_t screenBefore = screenState;
    screenShown(inputLayer, screenState);
    runScreenWork();
    if (screenBefore == WatchingReplay && screenState != WatchingReplay) {
        programHost().compileGrid(game->pit);
    }
    SDL_GL_SwapBuffers();
}
