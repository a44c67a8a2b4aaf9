// What the rules need from the rest of the program. The program provides one
// host; tests provide a recorder. Nothing here knows SDL or OpenGL.
#pragma once
#include <cstdint>
#include <optional>

#include "game/pit_geometry.h"
#include "game/screen_state.h"

struct Piece;

enum class SoundEffect { BlockHit, RowDone, LastRow };

class GameHost {
public:
    virtual ~GameHost() = default;
    // Called only while the game's sound switch is on.
    virtual void playSound(SoundEffect effect) = 0;
    // Table position (0..9) a score would take, or negative when it does not enter.
    virtual int32_t highScoreRank(int32_t score) = 0;
    virtual void showScreen(ScreenState screen) = 0;
    // The pit changed size: the grid's display list must be compiled again.
    virtual void compileGrid(const PitGeometry& pit) = 0;
    // One line for the log, flushed at once.
    virtual void logLine(const char* text) = 0;
    // Text for the player on standard output ("Well Done\n").
    virtual void print(const char* text) = 0;
    // Push earlier standard output out before a layer search.
    virtual void flushOutput() = 0;
    // The menu's "New Game" is about to restart the game: the program seeds
    // the pieces' generator for the new game and begins its replay. seed:
    // the seed the game was asked with (the pit of the day's), or none for
    // the program's own next one.
    virtual void newGameStarting(std::optional<uint32_t> seed) = 0;
    // A piece came to rest where it stands: it joins the pit, or, resting at
    // the opening, ends the game. Only a proof that records what happened in
    // a game listens (see game/rest_record.h).
    virtual void pieceRests(const Piece&) {}
};
