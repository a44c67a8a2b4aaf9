// The world's store in a PostgreSQL database (its tables in
// server/postgres_schema.h), which several servers can share behind a
// balancer: each keeps a few connections (server/postgres_pool.h) and stores
// each entry in a transaction of its own; PostgreSQL's group commit lets
// concurrent commits share a sync, and synchronous_commit is on, so an entry
// is durable before store() returns.
//
// What two servers may do at once is settled in the database, not in a
// server: a day's pit is drawn with INSERT ... ON CONFLICT DO NOTHING and
// read back, so both give the first; an entry is inserted with ON CONFLICT
// DO NOTHING on its game's key and its replay, so a game sent to both at
// once enters once and both answer with that entry; and the count of its
// score is taken before its order (the identity column) is, so the order of
// equal scores is the order their counts were taken in.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "server/postgres_pool.h"
#include "server/world_store.h"

class PostgresWorldStore : public WorldStore {
public:
    // Connects to the database at the libpq URI and brings its tables to the
    // version; throws std::runtime_error when it cannot. connections: the
    // most this server opens at once, to each database. readUri, when not
    // empty: a copy of it (a streaming replica) that serves the tables, the
    // page and the replays; the days and every write stay on the first.
    PostgresWorldStore(const std::string& uri, size_t connections,
                       const std::string& readUri = "");

    DayPit drawDay(const std::string& date, const WorldSetup& settings) override;
    bool findDay(const std::string& date, DayPit& day) override;
    StoredEntry store(const NewEntry& entry) override;
    std::vector<TableEntry> dayTable(const std::string& date, int64_t limit) override;
    std::vector<TableEntry> setupTable(const WorldSetup& pit, int64_t limit) override;
    std::vector<WorldSetup> setupsWithEntries() override;
    bool replayBytes(const std::string& replay, std::string& bytes) override;

private:
    StoredEntry storeOn(PostgresConnection& db, const NewEntry& entry);
    int64_t placeOf(const StoredEntry& entry);

    // The replica's, or the database's own.
    PostgresPool& readers() { return readPool ? *readPool : pool; }

    PostgresPool pool;
    std::unique_ptr<PostgresPool> readPool;
    // A day's pit never changes once drawn: kept here, it costs no read.
    std::mutex daysMutex;
    std::map<std::string, DayPit> daysKnown;
};
