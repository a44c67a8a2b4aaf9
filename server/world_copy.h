// --copy-db: an SQLite world copied whole into an empty PostgreSQL one, for
// a server moving to PostgreSQL: every day's pit, every entry in its order
// (so places stay as they were), its game's key and its replay's bytes, and
// the counts the tables keep. One transaction: the copy is whole or none of
// it is there.
#pragma once
#include <cstdint>
#include <string>

struct CopyCounts {
    int64_t days = 0, entries = 0, replays = 0, setups = 0;
};

// Throws std::runtime_error, the target untouched, when the source is not an
// SQLite world of this server's version, the target is not empty, or either
// fails.
CopyCounts copyWorld(const std::string& sqlitePath, const std::string& postgresUri);
