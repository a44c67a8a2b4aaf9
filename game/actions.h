// Every action of the game in one table (game/actions.cpp): the key of the
// key table it is, its name in the controls file, the screens it acts on,
// its default pad inputs there, what it does in play, its bit in a replay
// and where help page 2 names it. Play's keys, the replay's bits, the default
// input map, the controls file's actions and help page 2 all derive from it;
// docs/contributing.md says how to add one.
#pragma once
#include <cstdint>

#include "game/input_map.h"

// What an action does to the falling piece (see Game::handlePlayInput).
enum PlayEffectKind : int8_t {
    NoPlayEffect = 0,
    MoveEffect,      // movePiece(dx, dy, 0), taken back if the piece would rest
    TurnEffect,      // rotatePiece(turn), taken back with inverse
    DropEffect,      // the piece drops fast
    NewPieceEffect,  // the piece is thrown away for a new one
};

struct PlayEffect {
    PlayEffectKind kind = NoPlayEffect;
    int8_t dx = 0, dy = 0;
    int8_t turn = 0, inverse = 0;
};

// A pad input that does an action by default on some of its screens.
struct PadDefault {
    PadInput input = PadA;
    uint32_t screens = 0;  // contextBit()s; an entry with none is unused
};
constexpr int32_t MaxPadDefaults = 3;

// Where help page 2 names an action's key: one of helpKeysLines, and the
// action's place among the keys that line names.
struct HelpPlace {
    int8_t line = -1;  // -1: the page does not name it
    int8_t slot = 0;
};

constexpr int32_t NoReplayBit = -1;

struct Action {
    const char* name;  // in the controls file: its key's name there
    int32_t key;       // the key table's entry, the key that does it by default
    uint32_t screens;  // contextBit()s of the screens it acts on
    PadDefault pads[MaxPadDefaults];
    PlayEffect play;
    int32_t replayBit;  // its bit in ReplayStep::keys, or NoReplayBit
    HelpPlace help;
};

// The play actions come first, in the order of their replay bits, which is
// the order play tests them in.
extern const Action actions[];
extern const int32_t actionCount;

// The lines of help page 2 that name keys, each with one "%s" per key.
extern const char* const helpKeysLines[];
extern const int32_t helpKeysLineCount;

// The action a key is, or null for a key that is none.
const Action* actionOfKey(int32_t key);
// Whether the key is an action of that screen.
bool actsOn(int32_t key, InputContext context);
