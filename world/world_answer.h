// The server's side of the world's JSON: an answer is a status and a body.
// Refusals carry a sentence for a person and a keyword for a program; the
// pits and entries are written here in the fields the game's readers
// (world/world_replies.h) take back.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "world/world_refusals.h"
#include "world/world_setup.h"

struct WorldAnswer {
    int status = 200;
    nlohmann::json body;

    std::string text() const;
};

// {"error": sentence, "status": keyword} with the table's status.
WorldAnswer refusal(Refusal refusal, const std::string& sentence);
WorldAnswer refusal(int status, const char* keyword, const std::string& sentence);

// {"width": W, "height": H, "depth": D, "level": L, "set": S}
nlohmann::json setupJson(const WorldSetup& setup);
// {"place": P, "name": N, "score": S, "replay": ID}
nlohmann::json entryJson(int64_t place, const std::string& name, int64_t score,
                         const std::string& replay);
