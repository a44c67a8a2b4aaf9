// SHA-256 from OpenSSL's libcrypto, fed as the proof plays.
#include "server/game_key.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "game/replay_format.h"
#include "game/replay_player.h"

GameKey::GameKey() : context(EVP_MD_CTX_new()) {
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here;
        // freeing null does nothing.
        EVP_MD_CTX_free(context);
        throw std::runtime_error("SHA-256 failed");
    }
    EVP_MD_CTX* digest = context;
    // Each part extends one running digest, so where the record is split does not change the key.
    taker = [digest](const std::string& part) {
        if (EVP_DigestUpdate(digest, part.data(), part.size()) != 1) {
            throw std::runtime_error("SHA-256 failed");
        }
    };
}

GameKey::~GameKey() { EVP_MD_CTX_free(context); }

std::string GameKey::hex() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, bytes, &length) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3a becomes "3a", and SHA-256's 32 bytes give 64 characters.
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

std::string keyOfKeptReplay(const std::string& bytes) {
    Replay replay;
    if (decodeKeptReplay(bytes, replay).problem != ReplayFine) return "";
    GameKey key;
    // One pass both proves the replay and fills the digest; on a mismatch the digest is dropped
    // unread, so no key comes from a failed proof.
    if (!checkReplay(replay, nullptr, key.sink()).matches) return "";
    return key.hex();
}
