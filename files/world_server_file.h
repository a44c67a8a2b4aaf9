// The world server's file, world.txt in the data directory: the base URL of
// the server that keeps the world table. Without it the game is as it always
// was: no request, no new file, nothing new on screen.
#pragma once
#include <cstddef>
#include <string>

// The longest base URL taken, and the most bytes of world.txt ever read.
constexpr size_t MaxWorldUrlLength = 256;
constexpr size_t MaxWorldFileBytes = 4096;

struct WorldServerSetting {
    bool set = false;        // false: no file (or empty) -> the game is exactly as before
    std::string baseUrl;     // "http://host[:port][/path]" or "https://...", no trailing '/'
    std::string problem;     // non-empty: the file exists but is bad; one clear message, game plays offline
};

// Reads the file at path: blank lines and lines starting with '#' are skipped,
// the one line left is the URL.
WorldServerSetting readWorldServer(const char* path);

// The same from the file's text, for the tests and readWorldServer.
WorldServerSetting worldServerFromText(const std::string& text);

// The URL as a base, or "" with why set when it is none: http or https (any
// case), a host name, IPv4 or bracketed IPv6 address, an optional port
// 1..65535, an optional path; no user, query, fragment, space or control byte.
std::string checkedBaseUrl(const std::string& url, std::string& why);
