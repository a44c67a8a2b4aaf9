// What the world table's part of the frame keeps from frame to frame: the
// menu's pit of the day, the games sent, and the high score screen's world
// tables with the proof of a replay to watch (app/world_play.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/background_proof.h"
#include "screens/world_table.h"
#include "world/world_replies.h"

// A game handed to the link, so that each game goes once.
struct GameMark {
    uint32_t seed = 0;
    int32_t score = -1;
    size_t steps = 0;
    uint32_t pitCheck = 0;
    bool operator==(const GameMark& o) const {
        return seed == o.seed && score == o.score && steps == o.steps && pitCheck == o.pitCheck;
    }
};

struct WorldSession {
    // The menu's pit of the day.
    bool dailyAsked = false;    // chosen, and its pit asked for
    bool dailyOffline = false;  // the last ask found no server
    bool dailyPlayed = false;   // dailyPit is the pit of a game started from the menu
    WorldPit dailyPit;

    // Sending.
    std::string lastName;  // the last name typed at a name entry in this run
    GameMark lastSent;     // the game last handed to the link

    // The high score screen.
    int32_t tableShown = LocalTableShown;
    bool replayAsked = false;  // a world entry's replay is downloading to be watched
    int64_t replayScore = 0;   // the score the table gives it
    std::string note;          // the line under a world table
    BackgroundProof proof;     // the downloaded replay's, before it is watched
};
