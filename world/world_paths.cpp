/*
 * Builds the world's paths and queries from three shared constants, so the route list, the joined
 * paths and the matching agree. A setup's query is the day's with five more parameters appended.
 * Only the player's name is escaped; replay IDs and set names go in as they come.
 */
#include "world/world_paths.h"

#include <cstdio>

#include "game/player_name.h"

const char* const WorldDailyPath = "/v1/daily";
const char* const WorldScoresPath = "/v1/scores";
const char* const WorldReplaysPath = "/v1/replays/";

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (isNameCharacter(c)) {
            out.push_back(c);
            continue;
        }
        char hex[4];
        // The cast keeps the byte 0xC3 at two digits, "%C3"; as a negative char it would widen to
        // FFFFFFC3 and be cut to fit the buffer.
        snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

}  // namespace

const std::vector<WorldRoute>& worldRoutes() {
    static const std::vector<WorldRoute> routes = {
        {"GET", WorldDailyPath},   {"POST", WorldScoresPath},
        {"GET", WorldScoresPath},  {"GET", worldReplayPath("ID")},
        {"GET", "/"},
    };
    return routes;
}

std::string worldReplayPath(const std::string& id) { return WorldReplaysPath + id; }

bool replayIdOfPath(const std::string& path, std::string& id) {
    const std::string prefix = WorldReplaysPath;
    // A path shorter than the prefix fails here too, and id stays untouched; "/v1/replays/" alone
    // passes with an empty id.
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    id = path.substr(prefix.size());
    return true;
}

std::string worldDayTableQuery(int limit) {
    return std::string(WorldScoresPath) + "?limit=" + std::to_string(limit);
}

std::string worldSetupTableQuery(const WorldSetup& setup, int limit) {
    return worldDayTableQuery(limit) + "&width=" + std::to_string(setup.width) +
           "&height=" + std::to_string(setup.height) + "&depth=" + std::to_string(setup.depth) +
           "&level=" + std::to_string(setup.level) + "&set=" + worldSetName(setup.blockSet);
}

std::string worldSubmissionQuery(const std::string& name) {
    return std::string(WorldScoresPath) + "?name=" + escaped(name);
}

const std::vector<const char*>& worldSetupKeys() {
    static const std::vector<const char*> keys = {"width", "height", "depth", "level", "set"};
    return keys;
}
