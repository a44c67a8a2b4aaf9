/*
 * Builds a log line by turning each text into printable bytes first, then joining the fields with
 * single blanks.
 */
#include "server/log_line.h"

#include <cstdio>

std::string escapeForLog(const std::string& text, bool keepBlanks) {
    if (text.empty()) return "-";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so a byte such as 0xe9 compares as 233 and prints as \xe9; a negative value would
    // print more digits than code holds.
    for (unsigned char c : text) {
        if ((c == ' ' && !keepBlanks) || c < 0x20 || c >= 0x7f || c == '\\') {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string requestLogLine(const std::string& peer, const std::string& method,
                           const std::string& path, int status, size_t bytes) {
    return escapeForLog(peer) + " " + escapeForLog(method) + " " + escapeForLog(path) + " " +
           (status > 0 ? std::to_string(status) : std::string("-")) + " " + std::to_string(bytes);
}
