// The world's store in one SQLite database in WAL mode (its tables in
// server/world_schema.h): the default, for a server on its own.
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
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "server/world_store.h"

class SqliteWorldStore : public WorldStore {
public:
    // Opens or creates the database; throws std::runtime_error when it cannot.
    // syncFull: every commit reaches the disk before store() returns;
    // without it a commit survives the process's end but not the machine's.
    explicit SqliteWorldStore(const std::string& path, bool syncFull = true);
    ~SqliteWorldStore() override;
    SqliteWorldStore(const SqliteWorldStore&) = delete;
    SqliteWorldStore& operator=(const SqliteWorldStore&) = delete;

    DayPit drawDay(const std::string& date, const WorldSetup& settings) override;
    bool findDay(const std::string& date, DayPit& day) override;
    StoredEntry store(const NewEntry& entry) override;
    std::vector<TableEntry> dayTable(const std::string& date, int64_t limit) override;
    std::vector<TableEntry> setupTable(const WorldSetup& pit, int64_t limit) override;
    std::vector<WorldSetup> setupsWithEntries() override;
    bool replayBytes(const std::string& replay, std::string& bytes) override;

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
