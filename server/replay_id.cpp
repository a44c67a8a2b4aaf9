// SHA-256 from OpenSSL's libcrypto.
#include "server/replay_id.h"

#include <openssl/evp.h>

#include <stdexcept>

std::string replayId(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static const char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so the byte 0x3f becomes "3f". The digest's 32 bytes give 64
        // characters, with leading zeros kept.
        id.push_back(hex[digest[i] >> 4]);
        id.push_back(hex[digest[i] & 15]);
    }
    return id;
}
