// A request as the world's core sees it and the answer it makes, with no
// socket in either: the HTTP front fills the one and sends the other.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

struct WorldRequest {
    std::string method;
    std::string path;  // decoded, without its query
    std::map<std::string, std::string> query;  // decoded; the first of a repeated key
    // The headers that matter: the announced length, as sent (empty when
    // none was), and whether the body comes in chunks.
    std::string contentLength;
    bool chunked = false;
    std::string body;
    std::string peer;  // the client's numeric address

    bool has(const std::string& key) const { return query.count(key) != 0; }
    std::string param(const std::string& key) const {
        const auto found = query.find(key);
        return found == query.end() ? std::string() : found->second;
    }
};

struct WorldReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The connection ends after this answer: its request's body, if any, was
    // left unread.
    bool close = false;
};
