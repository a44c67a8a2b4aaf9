// The program body: log, greeting, command line, window size, main loop.
#include "app/game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/globals.h"
#include "app/main_loop.h"
#include "app/program_host.h"
#include "app/replay_options.h"
#include "world_link/world_link.h"
#include "app/world_play.h"
#include "files/resolution_file.h"
#include "platform/data_path.h"
#include "platform/log.h"

void applyArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--nofullscreen") == 0) {
            printf("No fullscreen\n");
            fullscreen = 0;
        }
    }
    replayToWatch = replayArgument(argc, argv);
}

void startWorldLink() {
    std::string dataDir = dataPath("");
    if (!dataDir.empty() && dataDir.back() == '/') dataDir.pop_back();
    worldLink.start(dataDir.c_str(), appLog);
}

int gameMain(int argc, char** argv) {
    openLog(appLog);
    printf("Welcome to Cubewell\n");
    printf("-------------------\n");
    printf("To not use fullscreen use --nofullscreen flag\n");
    printf("If you have errors please try this first\n");
    applyArguments(argc, argv);
    loadResolution(screenWidth, screenHeight);
    // Seeded once here, not at every new piece: seeding from the clock at
    // each spawn would deal the same piece again within one second.
    programRandom().reseed(static_cast<uint32_t>(time(nullptr)));
    startWorldLink();
    mainLoop();
    worldAtExit();
    // The exit waits for the network no more than a moment.
    worldLink.stop();
    return 1;
}
