// Whole games pinned: replays recorded from real play of the program
// (tests/replays/record_games.py) are played through the rules on every
// build and must reach their recorded scores and the pits kept beside them.
// A change to the rules or to the generator that alters any of these games
// fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/replay_format.h"
#include "game/replay_player.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The settled pit, layer by layer from the opening down, each layer as rows
// of x, '#' for a settled cube; then the score.
std::string pitText(const Game& g) {
    std::string text;
    for (int32_t z = 0; z < g.depth(); ++z) {
        text += "layer " + std::to_string(z) + "\n";
        for (int32_t y = 0; y < g.width(); ++y) {
            for (int32_t x = 0; x < g.height(); ++x) {
                text += g.cells[static_cast<size_t>(g.pit.cellIndex(x, y, z))] != 0 ? '#' : '.';
            }
            text += '\n';
        }
    }
    return text + "score " + std::to_string(g.score) + "\n";
}

TEST(PinnedGames, RecordedGamesReachTheirScoresAndPits) {
    const struct {
        const char* name;
        int32_t score;
    } games[] = {
        {"flat_3x3x6_level5", 120},
        {"simple_5x4x8_level2", 162},
        {"complex_6x6x12_level3", 648},
        {"simple_6x6x14_level4", 580},
    };
    const std::string folder = std::string(CUBEWELL_SOURCE_DIR) + "/tests/replays/";
    for (const auto& game : games) {
        SCOPED_TRACE(game.name);
        Replay replay;
        const ReplayReading reading = decodeReplay(readAll(folder + game.name + ".cwr"), replay);
        ASSERT_EQ(reading.problem, ReplayFine) << reading.what;
        EXPECT_EQ(replay.score, game.score);
        QuietHost host(replay.entered != 0);
        ReplayPlayer player(replay, host);
        while (player.playStep()) {
        }
        EXPECT_EQ(player.game.inProgress, 0) << "the game ends at its last step";
        EXPECT_EQ(player.game.score, game.score);
        const std::string pit = pitText(player.game);
        const std::string pitFile = folder + game.name + ".pit";
        if (std::getenv("CUBEWELL_WRITE_PITS") != nullptr) {
            std::ofstream(pitFile) << pit;
        }
        EXPECT_EQ(pit, readAll(pitFile));
        EXPECT_TRUE(checkReplay(replay).matches);
    }
}

}  // namespace
