#include "world/world_answer.h"

std::string WorldAnswer::text() const {
    // Names are checked before they get here, but a byte that is no UTF-8
    // must never make the answer throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

WorldAnswer refusal(Refusal refused, const std::string& sentence) {
    const RefusalKind& kind = refusalKind(refused);
    return refusal(kind.status, kind.keyword, sentence);
}

WorldAnswer refusal(int status, const char* keyword, const std::string& sentence) {
    WorldAnswer answer;
    answer.status = status;
    answer.body = {{"error", sentence}, {"status", keyword}};
    return answer;
}

nlohmann::json setupJson(const WorldSetup& setup) {
    return {{"width", setup.width}, {"height", setup.height}, {"depth", setup.depth},
            {"level", setup.level}, {"set", worldSetName(setup.blockSet)}};
}

nlohmann::json entryJson(int64_t place, const std::string& name, int64_t score,
                         const std::string& replay) {
    return {{"place", place}, {"name", name}, {"score", score}, {"replay", replay}};
}
