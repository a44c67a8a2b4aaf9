// The program-wide instances, defined together so a reader finds them here.
#include "app/globals.h"

#include "world_link/world_link.h"

#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "game/replay_recorder.h"
#include "game/screen_state.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/piece_wire.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "screens/replay_watch.h"

// Defines the instances that globals.h declares extern, with their starting values. That header
// only forward-declares many of the types, so the includes above supply the full ones. Objects
// constructed at run time here are built top to bottom and destroyed in reverse.
int32_t screenWidth = 640;
int32_t screenHeight = 480;
int32_t fullscreen = 1;

Log appLog;
KeyTable keys;
InputLayer inputLayer;
int32_t quitRequested = 0;
uint32_t frameDelta = 0;
int32_t screenState = MenuScreen;

// A pointer needs no full Game type; it is null until a game is assigned.
Game* game = nullptr;
Menu menu;
HighScoreTable highScoreTable;
DrawAssets drawAssets;
PieceWire pieceWire;
Sound sndBlockHit;
Sound sndLastRow;
Sound sndRowDone;
Audio audio;
Video video;
NameInput nameInput;
int32_t helpPage = 1;
ReplayRecorder replayRecorder;
HighScoreReplays highScoreReplays;
ReplayWatch replayWatch;
WorldLink worldLink;
const char* replayToWatch = nullptr;
