// Timing the fall step: games of a 7 x 7 x 18 pit played by advanceFall alone.
#include "fall_step.h"

#include <cstdint>

#include "game/game.h"
#include "game/quiet_host.h"
#include "game/seeded_random.h"
#include "measure.h"

namespace {

// The silent host, counting what the steps did.
class CountingHost : public QuietHost {
public:
    void playSound(SoundEffect effect) override {
        if (effect == SoundEffect::BlockHit) {
            landings++;
        } else {
            clearedLayers++;
        }
    }

    int64_t landings = 0, clearedLayers = 0;
};

// Where the piece would come to rest straight below where it is.
Piece atRest(const Game& game, Piece probe) {
    while (game.isSupported(probe) == 0) probe.z++;
    return probe;
}

// Cubes of the pit the piece at rest would overlap (the fall does not test
// for them), and empty cells it would leave under its columns.
void countOverlapAndHoles(const Game& game, const Piece& p, int32_t& overlap, int32_t& holes) {
    overlap = holes = 0;
    const PitGeometry& pit = game.pit;
    for (int32_t i = 0; i < 5; i++) {
        for (int32_t j = 0; j < 5; j++) {
            int32_t lowest = -1;
            for (int32_t k = 4; k >= 0; k--) {
                if (p.voxels[Piece::voxelIndex(i, j, k)] == 0) continue;
                lowest = k;
                overlap += game.cells[pit.cellIndex(p.x + i, p.y + j, p.z - k)] != 0 ? 1 : 0;
            }
            if (lowest < 0) continue;
            for (int32_t z = p.z - lowest + 1;
                 z < pit.pitDepth && game.cells[pit.cellIndex(p.x + i, p.y + j, z)] == 0; z++) {
                holes++;
            }
        }
    }
}

// A greedy player: deep, without overlaps, leaving few holes.
void moveToBestColumn(Game& game) {
    Piece best = game.piece;
    int32_t bestScore = INT32_MIN;
    for (int32_t x = 0; x < game.pit.pitHeight; x++) {
        for (int32_t y = 0; y < game.pit.pitWidth; y++) {
            Piece trial = game.piece;
            trial.movePiece(x, y, 0, game.pit);
            const Piece rest = atRest(game, trial);
            int32_t overlap, holes;
            countOverlapAndHoles(game, rest, overlap, holes);
            const int32_t score = rest.z * 10 - overlap * 100 - holes * 30;
            if (score > bestScore) {
                bestScore = score;
                best = trial;
            }
        }
    }
    game.piece = best;
}

}  // namespace

FallStepCost measureFallStep(double ms) {
    CountingHost host;
    SeededRandom random(7);
    Game game(host, random, 7, 7, 18, 9, Simple);
    game.soundOn = 1;  // the host counts landings and clears by their sounds
    FallStepCost cost;
    double timed = 0;
    const double start = wallMs();
    while (wallMs() - start < ms) {
        if (game.inProgress == 0) {
            game.restartGame(7, 7, 18, 9, Simple);
            cost.games++;
        }
        moveToBestColumn(game);
        // One piece's fall, from where it was placed to its landing, timed
        // as one stretch: the clock costs less than a step.
        const int64_t landed = host.landings;
        const double begin = wallMs();
        int64_t steps = 0;
        while (host.landings == landed && game.inProgress != 0) {
            game.advanceFall(game.fallInterval);
            steps++;
        }
        timed += wallMs() - begin;
        cost.steps += steps;
    }
    cost.microseconds = timed * 1e3 / static_cast<double>(cost.steps);
    cost.landings = host.landings;
    cost.clearedLayers = host.clearedLayers;
    return cost;
}
