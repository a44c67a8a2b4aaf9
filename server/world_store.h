// The world's store: the pits of the days, the entries of every table and
// their replays' bytes, and, kept as entries arrive, each table's count of
// every score and the setups with entries, so that no answer reads every
// entry. Two stores keep it: SQLite (server/sqlite_world_store.h), the
// default, and PostgreSQL (server/postgres_world_store.h), which several
// servers can share; server/open_world_store.h picks one.
//
// Every store keeps the same promises: store() returns only once the entry is
// committed, a game enters once (its key, or else its bytes), a day's pit is
// drawn once, and of equal scores the first stored stands above.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/store_failure.h"
#include "world/world_setup.h"

struct DayPit {
    std::string date;
    WorldSetup pit;
    uint32_t seed = 0;
};

struct TableEntry {
    int64_t place = 0;
    std::string name;
    int32_t score = 0;
    std::string replay;
};

struct NewEntry {
    std::string game;    // its game's key (server/game_key.h)
    std::string replay;  // its ID
    std::string bytes;
    std::string name;
    int32_t score = 0;
    WorldSetup pit;
    std::string date;  // the day whose table it enters; empty for its setup's
};

// An entry as stored: the one just sent, or the one its game made before.
struct StoredEntry {
    bool created = false;
    int64_t n = 0;  // the order of storing
    int64_t place = 0;
    int32_t score = 0;
    std::string replay;
    std::string date;  // empty for a setup's table
    WorldSetup pit;
    int64_t tiedAbove = 0;  // entries of its table and score stored before it
};

class WorldStore {
public:
    virtual ~WorldStore() = default;

    // The day's pit; a day not drawn yet is drawn now with the given settings
    // and a seed from the system's random source, and kept.
    virtual DayPit drawDay(const std::string& date, const WorldSetup& settings) = 0;
    // False for a day nobody asked for.
    virtual bool findDay(const std::string& date, DayPit& day) = 0;
    // Returns once the entry, or the one its game made before (its key, or
    // else its bytes, the same), is committed; throws StoreFailure when it
    // cannot be. The place is the entry's in its table as it stands then.
    virtual StoredEntry store(const NewEntry& entry) = 0;
    virtual std::vector<TableEntry> dayTable(const std::string& date, int64_t limit) = 0;
    virtual std::vector<TableEntry> setupTable(const WorldSetup& pit, int64_t limit) = 0;
    // Every setup with an entry in its all-time table.
    virtual std::vector<WorldSetup> setupsWithEntries() = 0;
    virtual bool replayBytes(const std::string& replay, std::string& bytes) = 0;
};
