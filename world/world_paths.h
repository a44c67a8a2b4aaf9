// The world's paths, as the game joins them and the server matches them:
// the pit of the day, the tables, a submission and a replay.
#pragma once
#include <string>
#include <vector>

#include "world/world_setup.h"

extern const char* const WorldDailyPath;    // "/v1/daily"
extern const char* const WorldScoresPath;   // "/v1/scores": the tables, and submissions
extern const char* const WorldReplaysPath;  // "/v1/replays/", then the replay's ID

// One route of the API: its method and its path ("ID" where a replay's ID goes).
struct WorldRoute {
    std::string method;
    std::string path;
};
const std::vector<WorldRoute>& worldRoutes();

// "/v1/replays/<id>".
std::string worldReplayPath(const std::string& id);
// What follows /v1/replays/ in a path, unchecked (isWorldReplayId holds it
// to an ID); false for a path outside /v1/replays/.
bool replayIdOfPath(const std::string& path, std::string& id);
// "/v1/scores?limit=N": today's table.
std::string worldDayTableQuery(int limit);
// "/v1/scores?limit=N&width=W&height=H&depth=D&level=L&set=S": a setup's table.
std::string worldSetupTableQuery(const WorldSetup& setup, int limit);
// "/v1/scores?name=NAME", every byte of the name but a letter or digit
// escaped (a name the table takes has none).
std::string worldSubmissionQuery(const std::string& name);
// The keys of a setup in a query, in the order worldSetupTableQuery writes them.
const std::vector<const char*>& worldSetupKeys();
