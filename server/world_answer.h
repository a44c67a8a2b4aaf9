// An answer of the world's API: a status and a JSON body. Refusals carry a
// sentence for a person and a keyword for a program.
#pragma once
#include <nlohmann/json.hpp>

#include <string>

struct WorldAnswer {
    int status = 200;
    nlohmann::json body;

    std::string text() const;
};

WorldAnswer refusal(int status, const char* keyword, const std::string& sentence);
