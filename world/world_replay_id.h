// A replay's name in the world: the lower-case hex SHA-256 of its bytes. The
// server makes it; both sides hold a name to this form before they use it.
#pragma once
#include <string>

// 64 lower-case hex digits: the only names /v1/replays/ answers for.
bool isWorldReplayId(const std::string& text);
