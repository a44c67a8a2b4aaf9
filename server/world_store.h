// The world's one store: an SQLite database in WAL mode holding the pits of
// the days, the entries of every table and their replays' bytes, and, kept
// as entries arrive, each table's count of every score and the setups with
// entries (server/world_schema.h), so that no answer reads every entry.
//
// Entries are committed in groups: a caller that finds no commit under way
// takes every submission waiting, its own among them, and commits them in one
// transaction, while the callers that come meanwhile wait for the next. A
// commit's sync is the cost of storing, and many entries share it; no thread
// of the store's own sits between a request and its commit. A caller learns
// of its entry only once it is committed, so nothing acknowledged is lost.
#pragma once
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // Opens or creates the database; throws std::runtime_error when it cannot.
    // syncFull: every commit reaches the disk before store() returns;
    // without it a commit survives the process's end but not the machine's.
    explicit WorldStore(const std::string& path, bool syncFull = true);
    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    // The day's pit; a day not drawn yet is drawn now with the given settings
    // and a seed from the system's random source, and kept.
    DayPit drawDay(const std::string& date, const WorldSetup& settings);
    // False for a day nobody asked for.
    bool findDay(const std::string& date, DayPit& day);
    // Returns once the entry, or the one its game made before (its key, or
    // else its bytes, the same), is committed; throws std::runtime_error when
    // it cannot be. The place is the entry's in its table as it stands then.
    StoredEntry store(const NewEntry& entry);
    std::vector<TableEntry> dayTable(const std::string& date, int64_t limit);
    std::vector<TableEntry> setupTable(const WorldSetup& pit, int64_t limit);
    // Every setup with an entry in its all-time table.
    std::vector<WorldSetup> setupsWithEntries();
    bool replayBytes(const std::string& replay, std::string& bytes);

private:
    struct Reader;
    struct WriteStatements;
    class Lease;
    struct Pending;
    std::unique_ptr<Reader> takeReader();
    void giveBack(std::unique_ptr<Reader> reader);
    void commitBatch(std::deque<Pending*>& batch);
    StoredEntry storeOne(const NewEntry& entry);
    int64_t placeOf(const StoredEntry& entry);

    std::string path;
    sqlite3* writer = nullptr;
    std::unique_ptr<WriteStatements> writeStatements;
    std::mutex writerMutex;  // the writer connection: the batches and the days drawn
    std::mutex readersMutex;
    std::vector<std::unique_ptr<Reader>> readers;
    // A day's pit never changes once drawn, and every submission asks for
    // one or two of them: kept here, they cost no read of the database.
    std::mutex daysMutex;
    std::map<std::string, DayPit> daysKnown;

    std::mutex queueMutex;
    std::condition_variable batchDone;
    std::deque<Pending*> queue;
    bool committing = false;
};
