/*
 * Turns the command line into ServerOptions and prints the help, both from the one table that
 * optionTable() builds. Each row carries a setter that checks its text, stores the value and
 * returns false for a bad one; parseServerOptions() finds the row by name, calls the setter and
 * words the error from the same row. --help and --copy-db do not fit the pattern of one name and
 * one value, so they are handled by hand in both the parser and the help.
 */
#include "server/server_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "game/setting_limits.h"
#include "server/open_world_store.h"

namespace {

// Takes plain decimal digits within low and high, both included, and leaves value alone on
// failure. The first character is checked because strtoull would skip spaces and accept a sign,
// turning "-1" into a huge number.
bool readNumber(const char* text, uint64_t low, uint64_t high, uint64_t& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an old error would otherwise refuse
    // a good number.
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    // end must have reached the terminator, so "12x" is refused instead of read as 12.
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    value = n;
    return true;
}

// "ADDR:PORT", with an IPv6 address in brackets.
bool readListen(const std::string& text, ServerOptions& options) {
    // The last colon is the one before the port: "[::1]:8080" splits into "[::1]" and "8080". A
    // colon at the very start would leave no host.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        // Fewer than three characters means nothing between the brackets, as in "[]".
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    }
    uint64_t port = 0;
    if (!readNumber(text.c_str() + colon + 1, 0, 65535, port)) return false;
    // Written only once both halves have passed, so a refused text leaves the earlier address in
    // place.
    options.host = host;
    options.port = static_cast<int>(port);
    return true;
}

// One row of the table. value is the placeholder shown in the help and in the "needs" error, not a
// default.
struct Option {
    const char* name;
    const char* value;
    const char* help;
    std::function<bool(const char*, ServerOptions&)> set;
};

// Makes a setter for a numeric field of ServerOptions. The cast to T is not checked, so high must
// fit the field's type.
template <class T>
std::function<bool(const char*, ServerOptions&)> number(T ServerOptions::*field, uint64_t low,
                                                        uint64_t high) {
    return [field, low, high](const char* text, ServerOptions& o) {
        uint64_t value = 0;
        if (!readNumber(text, low, high, value)) return false;
        o.*field = static_cast<T>(value);
        return true;
    };
}

// The same for a field of the daily pit. The limits are compared as unsigned numbers, so neither
// may be negative.
std::function<bool(const char*, ServerOptions&)> setting(int32_t WorldSetup::*field,
                                                           SettingLimits limits) {
    return [field, limits](const char* text, ServerOptions& o) {
        uint64_t value = 0;
        if (!readNumber(text, static_cast<uint64_t>(limits.low), static_cast<uint64_t>(limits.high),
                        value)) {
            return false;
        }
        o.daily.*field = static_cast<int32_t>(value);
        return true;
    };
}

// Built at the first call and kept. The defaults in brackets are only text: the real ones are the
// initialisers in ServerOptions and the default constants used in parseServerOptions(), so a
// changed default must be changed in both places.
const std::vector<Option>& optionTable() {
    static const std::vector<Option> table = {
        {"--listen", "ADDR:PORT", "where to take requests (127.0.0.1:8080; port 0 picks a free one)",
         [](const char* t, ServerOptions& o) { return readListen(t, o); }},
        {"--db", "FILE|URI",
         "the SQLite database, created at the first start (world.db), or a PostgreSQL one "
         "(postgresql://USER@HOST/NAME), whose tables the first start makes",
         [](const char* t, ServerOptions& o) {
             o.db = t;
             return *t != '\0';
         }},
        {"--rate", "N", "submissions one address may send a minute; 0 for no limit (120)",
         number(&ServerOptions::ratePerMinute, 0, 1000000)},
        {"--max-body", "BYTES", "the largest submission taken (1048576)",
         number(&ServerOptions::maxBytes, 64, 64 * 1024 * 1024)},
        {"--max-game", "MINUTES", "the longest game, in minutes of play, proved (180)",
         number(&ServerOptions::maxGameMinutes, 1, 100000)},
        {"--proof-time", "MS", "the longest one proof may take, in milliseconds (2000)",
         number(&ServerOptions::proofMilliseconds, 1, 600000)},
        {"--proof-threads", "N", "threads proving submissions, apart from reading (one per core)",
         number(&ServerOptions::proofThreads, 0, 1024)},
        {"--proof-queue", "N",
         "submissions waiting for a proof thread; past them 503 busy (32)",
         number(&ServerOptions::proofQueue, 0, 100000)},
        {"--proof-budget", "MS",
         "proof time one address may use a minute, in milliseconds; 0 for no limit (20000)",
         number(&ServerOptions::proofBudgetMs, 0, 100000000)},
        {"--connection-timeout", "SECONDS",
         "the longest a connection stays open, however busy (30)",
         number(&ServerOptions::connectionSeconds, 1, 86400)},
        {"--read-timeout", "SECONDS", "the longest a connection may send nothing (5)",
         number(&ServerOptions::readSeconds, 1, 3600)},
        {"--threads", "N",
         "threads reading and answering requests, each serving many connections (one per core)",
         number(&ServerOptions::threads, 0, 1024)},
        {"--connections", "N", "connections open at once, in all (4096)",
         number(&ServerOptions::connections, 1, 1000000)},
        {"--per-address", "N", "connections open at once from one address; 0 for no limit (64)",
         number(&ServerOptions::perAddress, 0, 1000000)},
        {"--read-db", "URI",
         "a PostgreSQL replica of --db's database that serves the tables, the page and the "
         "replays (none)",
         [](const char* t, ServerOptions& o) {
             o.readDb = t;
             return namesPostgres(o.readDb);
         }},
        {"--db-connections", "N", "connections to a PostgreSQL database, at most (4)",
         number(&ServerOptions::dbConnections, 1, 1000)},
        {"--sync", "full|normal",
         "SQLite's: full: every commit reaches the disk before its answer; normal: survives "
         "the server's end, not the machine's (full). PostgreSQL always commits in full",
         [](const char* t, ServerOptions& o) {
             // Any word but "full" clears the flag, and the next line then lets only "normal"
             // pass.
             o.syncFull = std::strcmp(t, "full") == 0;
             return o.syncFull || std::strcmp(t, "normal") == 0;
         }},
        {"--width", "W", "the daily pit's width, 3 to 7 (4)", setting(&WorldSetup::width, widthLimits)},
        {"--height", "H", "the daily pit's height, 3 to 7 (4)",
         setting(&WorldSetup::height, heightLimits)},
        {"--depth", "D", "the daily pit's depth, 6 to 18 (11)", setting(&WorldSetup::depth, depthLimits)},
        {"--level", "L", "the daily pit's level, 0 to 9 (3)", setting(&WorldSetup::level, levelLimits)},
        {"--set", "flat|basic|complex", "the daily pit's block set (flat)",
         [](const char* t, ServerOptions& o) {
             // A block set of 0 stands for a name that is not known, and refuses the option.
             o.daily.blockSet = worldSetOfName(t);
             return o.daily.blockSet != 0;
         }},
    };
    return table;
}

}  // namespace

// Reads the arguments from left to right, so an option given twice keeps its last value. On
// failure the options read before the bad one stay set, and the caller should not use them.
bool parseServerOptions(int argc, char** argv, ServerOptions& options, std::string& error) {
    options.daily = WorldSetup{defaultWidth, defaultHeight, defaultDepth, defaultLevel, defaultBlockSet};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // Parsing goes on after this, so a bad option later in the line is still an error.
            options.help = true;
            continue;
        }
        if (std::strcmp(argv[i], "--copy-db") == 0) {
            // The count is checked first, which keeps the two reads of argv within bounds. The
            // kinds are checked too, so a swapped FILE and URI are refused.
            if (i + 2 >= argc || !namesPostgres(argv[i + 2]) || namesPostgres(argv[i + 1])) {
                error = "--copy-db needs FILE URI: an SQLite file, then a PostgreSQL URI";
                return false;
            }
            options.copyFrom = argv[i + 1];
            options.copyTo = argv[i + 2];
            // With --copy-db at index 1 its values are at 2 and 3; i becomes 3 here and the loop
            // moves on to 4.
            i += 2;
            continue;
        }
        const Option* found = nullptr;
        for (const Option& option : optionTable()) {
            if (std::strcmp(argv[i], option.name) == 0) found = &option;
        }
        if (found == nullptr) {
            error = std::string("unknown option ") + argv[i];
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--db --rate" names a
        // database "--rate".
        if (i + 1 >= argc || !found->set(argv[i + 1], options)) {
            error = std::string(found->name) + " needs " + found->value;
            return false;
        }
        ++i;
    }
    return true;
}

void printServerHelp(FILE* out) {
    std::fprintf(out,
                 "usage: cubewell-server [OPTION VALUE]...\n"
                 "The world table of Cubewell: every score is proved by its replay.\n\n");
    for (const Option& option : optionTable()) {
        std::fprintf(out, "  %s %-20s %s\n", option.name, option.value, option.help);
    }
    std::fprintf(out, "  --copy-db %-19s %s\n", "FILE URI",
                 "copy the SQLite world FILE into the empty PostgreSQL database URI, and end");
    std::fprintf(out, "  --help %-22s this list\n", "");
}
