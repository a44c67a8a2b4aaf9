// The key a game is known by in the world: the SHA-256 (lower-case hex) of
// its rest record (game/rest_record.h), taken in as the proof plays it. Two
// replays of one game, padded, retimed or sent under other names, have one
// key; a game whose pieces rest anywhere else has another.
#pragma once
#include <string>

#include "game/rest_record.h"

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

class GameKey {
public:
    GameKey();
    ~GameKey();
    GameKey(const GameKey&) = delete;
    GameKey& operator=(const GameKey&) = delete;

    // The sink a proof hands the record to; it lives as long as this key.
    const RestSink& sink() const { return taker; }
    // The key of everything taken; call once, after the proof.
    std::string hex();

private:
    evp_md_ctx_st* context;
    RestSink taker;
};

// The key of a replay kept in the world, read as it was read when it was
// stored; empty when it does not prove.
std::string keyOfKeptReplay(const std::string& bytes);
