// A GameHost that records what the rules ask of the program, a scripted
// source of random numbers, and small helpers for setting up a pit. Tests of
// any subsystem may build their own Game with these.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/game_host.h"
#include "game/shape_catalogue.h"

class RecordingHost : public GameHost {
public:
    void playSound(SoundEffect effect) override {
        sounds.push_back(effect);
        events.push_back("sound");
    }
    int32_t highScoreRank(int32_t score) override {
        rankQueries.push_back(score);
        return rank;
    }
    void showScreen(ScreenState screen) override { screens.push_back(screen); }
    void compileGrid(const PitGeometry& pit) override { gridCompiles.push_back(pit); }
    void logLine(const char* text) override { logLines.push_back(text); }
    void print(const char* text) override {
        printed += text;
        events.push_back(std::string("print:") + text);
    }
    void flushOutput() override {
        ++flushes;
        events.push_back("flush");
    }
    void newGameStarting(std::optional<uint32_t>) override { ++newGames; }

    int32_t rank = -1;  // the answer highScoreRank gives: negative means "not in the table"
    std::vector<SoundEffect> sounds;
    std::vector<int32_t> rankQueries;  // the scores asked about, in order
    std::vector<ScreenState> screens;
    std::vector<PitGeometry> gridCompiles;
    std::vector<std::string> logLines;
    std::string printed;
    int32_t flushes = 0;
    int32_t newGames = 0;
    std::vector<std::string> events;  // sounds, prints and flushes in the order they came
};

// Hands out its values in order, starting over after the last. A sequence
// that never yields a usable shape would make a spawn draw for ever, so the
// source gives up with an exception after a generous number of draws.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int32_t> values) : values_(std::move(values)) {}
    int32_t next() override {
        if (++draws > drawLimit) {
            throw std::runtime_error("ScriptedRandom: too many draws, the spawn never ends");
        }
        int32_t v = values_[position_];
        position_ = (position_ + 1) % values_.size();
        return v;
    }
    // Every shape number once, in order: cycling it reaches each shape.
    static std::vector<int32_t> allShapes() {
        std::vector<int32_t> v;
        for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) v.push_back(s);
        return v;
    }

    int64_t draws = 0;
    static constexpr int64_t drawLimit = 1000000;

private:
    std::vector<int32_t> values_;
    size_t position_ = 0;
};

// Marks one pit cell as a settled cube (or empties it).
inline void setCell(Game& g, int32_t x, int32_t y, int32_t z, int32_t value = 1) {
    g.cells.at(static_cast<size_t>(g.pit.cellIndex(x, y, z))) = value;
}

inline int32_t cellAt(const Game& g, int32_t x, int32_t y, int32_t z) {
    return g.cells.at(static_cast<size_t>(g.pit.cellIndex(x, y, z)));
}

// Fills every cell of one layer.
inline void fillLayer(Game& g, int32_t z) {
    for (int32_t x = 0; x < g.height(); ++x) {
        for (int32_t y = 0; y < g.width(); ++y) setCell(g, x, y, z);
    }
}

inline int32_t settledCount(const Game& g) {
    int32_t n = 0;
    for (int32_t c : g.cells) n += c != 0 ? 1 : 0;
    return n;
}

// Rebuilds the game's piece as catalogue shape s, placed as a spawn places it.
inline void placeShape(Game& g, int32_t s) {
    const Shape& shape = ShapeCatalogue::shapes[s];
    g.piece.buildPiece(shape.moves, shape.moveCount, g.pit);
    g.piece.z = g.piece.sizeZ - 1;
}

// The catalogue shape a piece was built from, judged by its voxels and its
// move count (no two shapes share both), or -1 when none matches.
inline int32_t shapeOf(const Piece& p) {
    PitGeometry roomy;
    roomy.pitWidth = roomy.pitHeight = roomy.pitDepth = 5;
    for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) {
        Piece ref;
        ref.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, roomy);
        bool same = ref.moveCount == p.moveCount;
        for (int32_t v = 0; same && v < 125; ++v) same = ref.voxels[v] == p.voxels[v];
        if (same) return s;
    }
    return -1;
}
