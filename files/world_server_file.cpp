// The world server's file, world.txt: one base URL, checked before any
// request is made with it.
#include "files/world_server_file.h"

#include <unistd.h>

#include <vector>

#include "platform/bounded_file.h"

namespace {

// Turns the text of world.txt into a setting that holds either one normalised base URL or the
// problem in words. readWorldServer reads the file within its bound, worldServerFromText picks out
// the single line that is neither blank nor a comment, and checkedBaseUrl takes it apart into
// scheme, authority and path, leaving the authority to hostProblem. An empty string means opposite
// things on the way: from hostProblem that nothing is wrong, from checkedBaseUrl that the URL was
// refused.
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.';
}

// The dot admits an IPv6 address that ends in IPv4 form. Only the characters are checked, not the
// address's structure.
bool isHexOrColon(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
           c == ':' || c == '.';
}

// A path byte: printable, no space, and none that would start a query or a
// fragment, which a base URL has no use for.
bool isPathCharacter(char c) {
    return c > ' ' && c < 127 && c != '?' && c != '#' && c != '\\';
}

// Changes ASCII letters only, whatever the locale.
std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The host and port part, "host", "host:port" or "[v6]:port"; "" when fine.
std::string hostProblem(const std::string& authority) {
    if (authority.find('@') != std::string::npos) return "a user name has no place in it";
    size_t hostEnd = 0;
    if (!authority.empty() && authority[0] == '[') {
        hostEnd = authority.find(']');
        // A position of 1 is the empty address "[]".
        if (hostEnd == std::string::npos || hostEnd == 1) return "its IPv6 address is not closed";
        for (size_t i = 1; i < hostEnd; ++i) {
            if (!isHexOrColon(authority[i])) return "its IPv6 address holds other characters";
        }
        // Steps past the ']' so that, as for a plain name, hostEnd is where the port's colon or
        // the end must be.
        ++hostEnd;
    } else {
        while (hostEnd < authority.size() && isHostCharacter(authority[hostEnd])) ++hostEnd;
        if (hostEnd == 0) return "it names no host";
    }
    if (hostEnd == authority.size()) return "";
    if (authority[hostEnd] != ':') return "its host holds a character a host name cannot";
    const std::string port = authority.substr(hostEnd + 1);
    // Five digits at most keep value at 99999 or below, so it cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5) return "its port is not a number from 1 to 65535";
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return "its port is not a number from 1 to 65535";
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return "its port is not a number from 1 to 65535";
    return "";
}

}  // namespace

std::string checkedBaseUrl(const std::string& url, std::string& why) {
    why.clear();
    if (url.size() > MaxWorldUrlLength) {
        why = "it is longer than " + std::to_string(MaxWorldUrlLength) + " characters";
        return "";
    }
    for (char c : url) {
        // char may be signed, which would make bytes from 128 up negative; as unsigned they
        // compare by their real value.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte >= 127) {
            why = "it holds a space, a control byte or a byte beyond ASCII";
            return "";
        }
    }
    const size_t schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : lowered(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") {
        why = "it does not start with http:// or https://";
        return "";
    }
    const size_t hostStart = schemeEnd + 3;
    const size_t pathStart = url.find('/', hostStart);
    // Without a path pathStart is npos, and the count stays larger than the rest of the string, so
    // substr takes everything to the end.
    const std::string authority = url.substr(hostStart, pathStart - hostStart);
    why = hostProblem(authority);
    if (!why.empty()) return "";
    std::string path = pathStart == std::string::npos ? "" : url.substr(pathStart);
    for (char c : path) {
        if (!isPathCharacter(c)) {
            why = "it holds a query or a fragment, which a server's base has not";
            return "";
        }
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Scheme and host ignore case and are lowered; a path may not, so it keeps its case: "/Base//"
    // ends as "/Base".
    return scheme + "://" + lowered(authority) + path;
}

WorldServerSetting worldServerFromText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blanks around the line are a text editor's, not the URL's.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const size_t last = line.find_last_not_of(" \t\r");
        lines.push_back(line.substr(first, last - first + 1));
    }
    WorldServerSetting setting;
    if (lines.empty()) return setting;
    // From here on the file counts as set even when its line is refused, so a bad file is not
    // taken for an absent one.
    setting.set = true;
    if (lines.size() > 1) {
        setting.problem = "it holds more than one line besides comments";
        return setting;
    }
    setting.baseUrl = checkedBaseUrl(lines[0], setting.problem);
    return setting;
}

WorldServerSetting readWorldServer(const char* path) {
    std::string text;
    const BoundedReadResult read = readBoundedFile(path, MaxWorldFileBytes, text);
    WorldServerSetting setting;
    switch (read) {
    case BoundedReadDone: return worldServerFromText(text);
    case BoundedReadMissing:
        // A file that is there but cannot be opened was meant to be read.
        if (access(path, F_OK) != 0) return setting;
        setting.problem = "it could not be opened";
        break;
    case BoundedReadNotRegular: setting.problem = "it is not a regular file"; break;
    case BoundedReadTooLarge: setting.problem = "it is longer than a server's URL"; break;
    case BoundedReadFailed: setting.problem = "it could not be read"; break;
    }
    // Reached only by the failures above; for a file that does not exist the untouched setting has
    // been returned already.
    setting.set = true;
    return setting;
}
