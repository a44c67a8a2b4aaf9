// A replay's name in the world: the lower-case hex SHA-256 of its bytes, so
// the same game sent twice is the same entry.
#pragma once
#include <string>

std::string replayId(const std::string& bytes);
// 64 lower-case hex digits: the only names /v1/replays/ answers for.
bool isReplayId(const std::string& text);
