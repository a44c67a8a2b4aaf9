// The server's command line: every option, its default and its meaning in
// one table, which --help prints.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "world/world_setup.h"

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "world.db";
    uint32_t ratePerMinute = 120;
    size_t maxBytes = 1024 * 1024;
    uint32_t maxGameMinutes = 180;
    uint32_t proofMilliseconds = 2000;
    uint32_t connectionSeconds = 30;
    uint32_t readSeconds = 5;
    uint32_t threads = 0;  // 0: one per core
    uint32_t proofThreads = 0;  // 0: one per core
    uint32_t proofQueue = 32;
    uint32_t proofBudgetMs = 20000;  // of proof time per address and minute
    uint32_t connections = 4096;
    uint32_t perAddress = 64;
    uint32_t dbConnections = 4;  // to a PostgreSQL world, at most
    std::string readDb;  // a replica of the PostgreSQL world, for the reads
    WorldSetup daily;
    // SQLite's synchronous setting: FULL syncs every commit to the disk.
    bool syncFull = true;
    bool help = false;
    // --copy-db FROM TO: an SQLite world into an empty PostgreSQL one; no serving.
    std::string copyFrom, copyTo;
};

// False, with why in error, for an unknown option or a bad value.
bool parseServerOptions(int argc, char** argv, ServerOptions& options, std::string& error);
void printServerHelp(FILE* out);
