// The program-wide instances, all defined together in globals.cpp so a reader
// finds them in one place. Tests build their own records instead of these
// wherever an operation takes its records as arguments.
#pragma once
#include <cstdint>

#include "game/input_layer.h"
#include "game/key_table.h"
#include "render/draw_assets.h"

class Game;
class PieceWire;
struct Menu;
struct HighScoreTable;
struct Sound;
struct Audio;
struct Video;
struct Log;
struct NameInput;
class ReplayRecorder;
struct HighScoreReplays;
struct ReplayWatch;
class WorldLink;

extern int32_t screenWidth;   // window size from data/res.dat; not updated on resize
extern int32_t screenHeight;
extern int32_t fullscreen;    // 1 until --nofullscreen is seen

extern Log appLog;
extern KeyTable keys;          // keyDown / keyLatch
extern InputLayer inputLayer;  // keys, pads and the controls file into keys
extern int32_t quitRequested;
extern uint32_t frameDelta;    // milliseconds between the last two frames, modulo 2^32
extern int32_t screenState;    // a ScreenState; other values draw no screen

extern Game* game;             // constructed by loadResources, never destroyed
extern Menu menu;
extern HighScoreTable highScoreTable;
extern DrawAssets drawAssets;  // fontTexture, menuTexture and the glyph lists
extern PieceWire pieceWire;    // the falling piece's wire, kept while it stands still;
                               // released before a new video mode and at exit
extern Sound sndBlockHit;
extern Sound sndLastRow;
extern Sound sndRowDone;
extern Audio audio;
extern Video video;
extern NameInput nameInput;    // the name typed so far; empty whenever its screen opens
extern int32_t helpPage;
extern ReplayRecorder replayRecorder;      // the game in play, from its New Game to its end
extern HighScoreReplays highScoreReplays;  // the replays kept with the table's entries
extern ReplayWatch replayWatch;            // the replay being watched, if any
extern WorldLink worldLink;               // the world table's server, when data/world.txt names one
extern const char* replayToWatch;          // the file after --replay, or null       // the help page shown, 1..4; back to 1 when Space leaves
