// Start-up loading, and the frame: the 3D scene, the current screen's work, the swap.
#include "app/frame.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/program.h"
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
void watchReplayArgument(Program& program) {
    const char* path = program.replayToWatch;
    if (path == nullptr) return;
    if (startWatching(program.replayWatch, path, MenuScreen, program.screenState) == 0) {
        Replay replay;
        fprintf(stderr, "cubewell: %s: %s\n", path, loadReplay(path, replay).what.c_str());
    }
}

void loadSounds(Program& program) {
    loadSound(program.sndBlockHit, "BlockHit.wav");
    loadSound(program.sndLastRow, "LastRow.wav");
    loadSound(program.sndRowDone, "RowDone.wav");
}

}  // namespace

void loadResources(Program& program) {
    // A 3 x 3 x 11 pit at level 9 with the Flat set, not in progress: the
    // scene drawn under the menu until the first new game.
    program.game = new Game(program.host, program.random, 3, 3, 11, 9, 1);
    // Text in window pixels is placed in the size read from res.dat, which a
    // later resize of the window does not change.
    DrawAssets& assets = program.drawAssets;
    assets.windowWidth = program.screenWidth;
    assets.windowHeight = program.screenHeight;
    // A picture, sound or file that fails to load is reported by its loader
    // and start-up goes on with what it has.
    Log& log = program.appLog;
    logWriteFlush(log, "Loading Textures....\n");
    loadTexture(assets.fontTexture, "Font.bmp", log);
    loadTexture(assets.menuTexture, "MenuTex.bmp", log);
    buildFont(assets, log);
    logWriteFlush(log, "Loading Sounds....\n");
    loadSounds(program);
    logWriteFlush(log, "Loading Menu....\n");
    // The menu sets the game's sound and guide switches: the game exists by now.
    program.menu.initMenu(*program.game);
    logWriteFlush(log, "Loading High Scores....\n");
    program.highScoreTable.loadHighScores(dataPath("HiScores.dat").c_str());
    program.highScoreReplays.loadIndex(program.highScoreTable);
    removeAbandonedReplayFiles();
    loadControls(dataPath("controls.txt").c_str(), program.inputLayer.map, stdout);
    program.screenState = MenuScreen;
    watchReplayArgument(program);
}

namespace {

// Return on name entry puts the score into the table and shows the table:
// the game's replay is kept with the new entry when it is the whole game.
// The name typed goes to the world with the game, once the table has it.
void nameEntryWithReplay(Program& program) {
    const ReplayRecorder& recorder = program.replayRecorder;
    const Replay* replay = recorder.ended() && recorder.replay().score == program.game->score
                               ? &recorder.replay()
                               : nullptr;
    const std::string typed = program.nameInput.nameBuffer;
    nameEntryFrame(program.nameInput, program.keys, program.highScoreTable, program.game->score,
                   program.screenState, program.drawAssets, &program.highScoreReplays, replay,
                   shownPadLetter(program.inputLayer));
    if (program.screenState != NameEntry) worldNameEntered(program, typed);
}

void playFrame(Program& program) {
    program.replayRecorder.playFrame(*program.game, program.keys, program.frameDelta);
    // Tested after the fall step: Escape in the frame a game ends still
    // leads to the menu. The game stays in progress to be resumed.
    if (keyFires(program.keys, KeyEscape)) {
        program.screenState = MenuScreen;
        program.replayRecorder.pause();
    }
}

void menuFrame(Program& program) {
    worldMenuBefore(program);
    program.menu.drawMenu(program.keys, *program.game, program.screenState,
                          program.quitRequested, program.drawAssets);
    worldMenuAfter(program);
}

}  // namespace

// The high score screen starts on the local table, except when it comes
// back from watching a replay of the table it showed.
void runScreenWork(Program& program) {
    const int32_t last = program.lastScreen;
    const bool entering = last != HighScores && last != WatchingReplay;
    program.lastScreen = program.screenState;
    switch (program.screenState) {
    case Playing: playFrame(program); break;
    case MenuScreen: menuFrame(program); break;
    case HighScores: highScoreFrame(program, entering); break;
    case NameEntry: nameEntryWithReplay(program); break;
    case Help:
        drawHelp(program.helpPage, program.keys, program.screenState, program.drawAssets,
                 program.inputLayer.map.shownKey);
        break;
    case WatchingReplay:
        watchReplayFrame(program.replayWatch, program.keys, program.frameDelta,
                         program.screenState);
        break;
    default:
        break;  // an unknown screen shows the scene alone
    }
    worldAfterFrame(program);
}

// While a replay is watched, its game is the scene, drawn with the watch's
// own grid and faces; the game's stay as they were for when it ends.
void renderFrame(Program& program) {
    if (program.screenState == WatchingReplay) {
        ReplayWatch& watch = program.replayWatch;
        drawScene(watch.scene(), program.drawAssets, watch.caches, program.pieceWire);
    } else {
        drawScene(*program.game, program.drawAssets, program.drawCaches, program.pieceWire);
    }
    screenShown(program.inputLayer, program.screenState);
    runScreenWork(program);
    SDL_GL_SwapBuffers();
}
