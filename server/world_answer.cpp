#include "server/world_answer.h"

std::string WorldAnswer::text() const {
    // Names are checked before they get here, but a byte that is no UTF-8
    // must never make the answer throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

WorldAnswer refusal(int status, const char* keyword, const std::string& sentence) {
    WorldAnswer answer;
    answer.status = status;
    answer.body = {{"error", sentence}, {"status", keyword}};
    return answer;
}
