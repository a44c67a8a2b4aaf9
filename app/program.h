// The program record: every instance the running program keeps, built by
// gameMain and handed down to the main loop, the frame and the screens.
// Tests build their own, with or without a window.
#pragma once
#include <cstdint>

#include "app/gamepad_watch.h"
#include "app/program_host.h"
#include "app/world_session.h"
#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "game/game.h"
#include "game/input_layer.h"
#include "game/key_table.h"
#include "game/replay_recorder.h"
#include "game/screen_state.h"
#include "game/seeded_random.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/draw_assets.h"
#include "render/draw_caches.h"
#include "render/piece_wire.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "screens/replay_watch.h"
#include "world_link/world_link.h"

struct Program {
    // The command line and res.dat.
    int32_t screenWidth = 640;  // window size from data/res.dat; not updated on resize
    int32_t screenHeight = 480;
    int32_t fullscreen = 1;               // 1 until --nofullscreen is seen
    const char* replayToWatch = nullptr;  // the file after --replay, or null

    Log appLog;
    Audio audio;  // the sound device, closed when the record goes
    Video video;
    Sound sndBlockHit;
    Sound sndLastRow;
    Sound sndRowDone;
    DrawAssets drawAssets;  // fontTexture, menuTexture and the glyph lists
    DrawCaches drawCaches;  // the game's grid list and settled faces
    PieceWire pieceWire;    // the falling piece's wire, kept while it stands still;
                            // released before a new video mode and at exit

    // The event pass and the frame.
    KeyTable keys;          // keyDown / keyLatch
    InputLayer inputLayer;  // keys, pads and the controls file into keys
    PadWatch pads;          // the pads open, and the menu's search for more
    int32_t quitRequested = 0;
    uint32_t lastTicks = 0;     // the tick count at the last frame
    uint32_t frameDelta = 0;    // milliseconds between the last two frames, modulo 2^32
    int32_t screenState = MenuScreen;  // a ScreenState; other values draw no screen
    int32_t lastScreen = -1;    // the screen of the last frame's work

    // The rules. gameMain seeds the generator once from the clock.
    SeededRandom random;
    ProgramHost host{*this};
    Game* game = nullptr;  // constructed by loadResources, never destroyed
    ReplayRecorder replayRecorder;  // the game in play, from its New Game to its end

    // The screens.
    Menu menu;
    HighScoreTable highScoreTable;
    HighScoreReplays highScoreReplays;  // the replays kept with the table's entries
    NameInput nameInput;  // the name typed so far; empty whenever its screen opens
    int32_t helpPage = 1;  // the help page shown, 1..4; back to 1 when Space leaves
    ReplayWatch replayWatch;  // the replay being watched, if any

    // The world table.
    WorldLink worldLink;  // the world table's server, when data/world.txt names one
    WorldSession world;   // what the frame keeps of it (app/world_play.h)
};
