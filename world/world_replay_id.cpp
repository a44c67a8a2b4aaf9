/*
 * Upper-case hex is refused too, so an ID has only one spelling.
 */
#include "world/world_replay_id.h"

bool isWorldReplayId(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
