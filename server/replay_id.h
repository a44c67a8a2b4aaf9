// A replay's name in the world: the lower-case hex SHA-256 of its bytes, so
// the same game sent twice is the same entry.
#pragma once
#include <string>

// world/world_replay_id.h holds a name to this form.
std::string replayId(const std::string& bytes);
