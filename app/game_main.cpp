// The program body: log, greeting, command line, window size, main loop.
#include "app/game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "app/main_loop.h"
#include "app/program.h"
#include "app/replay_options.h"
#include "world_link/world_link.h"
#include "app/world_play.h"
#include "files/resolution_file.h"
#include "platform/data_path.h"
#include "platform/log.h"

void applyArguments(Program& program, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--nofullscreen") == 0) {
            printf("No fullscreen\n");
            program.fullscreen = 0;
        }
    }
    program.replayToWatch = replayArgument(argc, argv);
}

void startWorldLink(Program& program) {
    std::string dataDir = dataPath("");
    if (!dataDir.empty() && dataDir.back() == '/') dataDir.pop_back();
    program.worldLink.start(dataDir.c_str(), program.appLog);
}

int gameMain(int argc, char** argv) {
    // Built here and handed down: every instance of the running program.
    const std::unique_ptr<Program> owned = std::make_unique<Program>();
    Program& program = *owned;
    openLog(program.appLog);
    printf("Welcome to Cubewell\n");
    printf("-------------------\n");
    printf("To not use fullscreen use --nofullscreen flag\n");
    printf("If you have errors please try this first\n");
    applyArguments(program, argc, argv);
    loadResolution(program.screenWidth, program.screenHeight);
    // Seeded once here, not at every new piece: seeding from the clock at
    // each spawn would deal the same piece again within one second.
    program.random.reseed(static_cast<uint32_t>(time(nullptr)));
    startWorldLink(program);
    mainLoop(program);
    worldAtExit(program);
    // The exit waits for the network no more than a moment.
    program.worldLink.stop();
    return 1;
}
