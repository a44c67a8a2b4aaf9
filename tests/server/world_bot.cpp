// Makes replays for the server's tests and benchmark.
//   world_bot game W H D L SET SEED STYLE FILE [paced]
//                                                a game the drop bot played,
//                                                paced: at the pit's speed
//   world_bot steps COUNT FILE                   COUNT steps of 1 ms with a new
//                                                piece each second before one
//                                                lands: a game that never ends
//   world_bot copy split|retime IN OUT           another replay of IN's game:
//                                                a wait split in two, or one
//                                                step's time changed by 1 ms
//   world_bot time FILE                          the milliseconds of play the
//                                                replay holds, as its reader sees them
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "drop_bot.h"
#include "endless_game.h"
#include "game/replay_format.h"
#include "game/replay_player.h"

namespace {

bool writeFile(const char* path, const std::string& bytes) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int32_t setNumber(const char* name) {
    if (std::strcmp(name, "flat") == 0) return 1;
    if (std::strcmp(name, "basic") == 0) return 2;
    if (std::strcmp(name, "complex") == 0) return 3;
    return std::atoi(name);
}

int printPlayTime(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Replay replay;
    const ReplayReading reading = decodeReplay(bytes, replay);
    if (!file.is_open() || reading.problem != ReplayFine) {
        std::fprintf(stderr, "world_bot: %s is no replay\n", path);
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(replay.playTime()));
    return 0;
}

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Its rest record, or "" when it does not prove.
std::string restsOf(const Replay& replay) {
    std::string record;
    const ReplayCheck check =
        checkReplay(replay, nullptr, [&record](const std::string& part) { record += part; });
    return check.matches ? record : std::string();
}

// The first change of one step, from the second step on, that leaves a
// replay the reader takes whose game is the same: a wait of n ms split into
// 1 and n - 1 ms, or a time changed by its lowest bit.
bool copyOfGame(const Replay& game, bool split, Replay& copy) {
    const std::string rests = restsOf(game);
    for (size_t i = 1; i < game.steps.size() && !rests.empty(); ++i) {
        const ReplayStep step = game.steps[i];
        if (step.kind != ReplayFrames || step.fallTime < 2) continue;
        copy = game;
        if (split) {
            ReplayStep first = step;
            first.fallTime = 1;
            copy.steps[i].fallTime -= 1;
            copy.steps.insert(copy.steps.begin() + static_cast<std::ptrdiff_t>(i), first);
        } else {
            copy.steps[i].fallTime ^= 1;
        }
        Replay read;
        const bool reads = decodeReplay(encodeReplay(copy), read).problem == ReplayFine;
        if (reads && restsOf(read) == rests) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "time") == 0) return printPlayTime(argv[2]);
    Replay replay;
    const char* out = nullptr;
    const bool paced = argc == 11 && std::strcmp(argv[10], "paced") == 0;
    if ((argc == 10 || paced) && std::strcmp(argv[1], "game") == 0) {
        const BotGame game{std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                           std::atoi(argv[5]), setNumber(argv[6]),
                           static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 10)),
                           static_cast<uint32_t>(std::strtoul(argv[8], nullptr, 10)), paced};
        replay = playDropBot(game);
        out = argv[9];
    } else if (argc == 4 && std::strcmp(argv[1], "steps") == 0) {
        replay = endlessGame(std::strtoul(argv[2], nullptr, 10));
        out = argv[3];
    } else if (argc == 5 && std::strcmp(argv[1], "copy") == 0) {
        Replay game;
        if (decodeReplay(readFile(argv[3]), game).problem != ReplayFine ||
            !copyOfGame(game, std::strcmp(argv[2], "split") == 0, replay)) {
            std::fprintf(stderr, "world_bot: no copy of the game in %s\n", argv[3]);
            return 1;
        }
        out = argv[4];
    } else {
        std::fprintf(stderr, "usage: world_bot game W H D L SET SEED STYLE FILE [paced] | steps "
                             "COUNT FILE | copy split|retime IN OUT | time FILE\n");
        return 2;
    }
    if (!writeFile(out, encodeReplay(replay))) {
        std::fprintf(stderr, "world_bot: cannot write %s\n", out);
        return 1;
    }
    std::printf("%d\n", replay.score);
    return 0;
}
