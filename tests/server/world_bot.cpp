// Makes replays for the server's tests and benchmark.
//   world_bot game W H D L SET SEED STYLE FILE [paced]
//                                                a game the drop bot played,
//                                                paced: at the pit's speed
//   world_bot steps COUNT FILE                   COUNT steps in which nothing
//                                                happens: a game that never ends
//   world_bot time FILE                          the milliseconds of play the
//                                                replay holds, as its reader sees them
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "drop_bot.h"
#include "game/replay_format.h"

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
        replay.width = 4;
        replay.height = 4;
        replay.depth = 11;
        replay.level = 3;
        replay.blockSet = 1;
        replay.steps.resize(std::strtoul(argv[2], nullptr, 10));
        out = argv[3];
    } else {
        std::fprintf(stderr, "usage: world_bot game W H D L SET SEED STYLE FILE [paced] | steps COUNT FILE | "
                     "time FILE\n");
        return 2;
    }
    if (!writeFile(out, encodeReplay(replay))) {
        std::fprintf(stderr, "world_bot: cannot write %s\n", out);
        return 1;
    }
    std::printf("%d\n", replay.score);
    return 0;
}
