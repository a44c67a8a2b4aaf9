// The tables, version by version, and the upgrade between them.
#include "server/world_schema.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/game_key.h"
#include "server/sqlite_statement.h"

namespace {

// Version 0, as the first servers made it; a first start makes it too and
// upgrades it like any other, so every database holds the same tables.
const char* const firstTables[] = {
    "CREATE TABLE IF NOT EXISTS days (date TEXT PRIMARY KEY, seed INTEGER NOT NULL, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "level INTEGER NOT NULL, block_set INTEGER NOT NULL)",
    // n orders entries as stored: of equal scores, the first stored stands above.
    "CREATE TABLE IF NOT EXISTS entries (n INTEGER PRIMARY KEY AUTOINCREMENT, "
    "replay TEXT NOT NULL UNIQUE, name TEXT NOT NULL, score INTEGER NOT NULL, date TEXT, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "level INTEGER NOT NULL, block_set INTEGER NOT NULL, stored_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS replays (replay TEXT PRIMARY KEY, bytes BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS entries_by_day ON entries (date, score DESC, n) "
    "WHERE date IS NOT NULL",
    "CREATE INDEX IF NOT EXISTS entries_by_setup ON entries "
    "(width, height, depth, level, block_set, score DESC, n) WHERE date IS NULL",
};

// Version 1's new columns and tables. A table is a day's (date) or a setup's
// ('' in score_counts, NULL in entries).
const char* const keyedTables[] = {
    "ALTER TABLE entries ADD COLUMN game TEXT",
    "ALTER TABLE entries ADD COLUMN tied_above INTEGER NOT NULL DEFAULT 0",
    "CREATE UNIQUE INDEX entries_by_game ON entries (game)",
    "CREATE TABLE score_counts (date TEXT NOT NULL, width INTEGER NOT NULL, "
    "height INTEGER NOT NULL, depth INTEGER NOT NULL, level INTEGER NOT NULL, "
    "block_set INTEGER NOT NULL, score INTEGER NOT NULL, entries INTEGER NOT NULL, "
    "PRIMARY KEY (date, width, height, depth, level, block_set, score)) WITHOUT ROWID",
    "CREATE TABLE setups (width INTEGER NOT NULL, height INTEGER NOT NULL, "
    "depth INTEGER NOT NULL, level INTEGER NOT NULL, block_set INTEGER NOT NULL, "
    "PRIMARY KEY (width, height, depth, level, block_set)) WITHOUT ROWID",
};

// Filled from the entries already in, once their keys are.
const char* const keyedCounts[] = {
    "UPDATE entries SET tied_above = tied.above FROM (SELECT n, ROW_NUMBER() OVER "
    "(PARTITION BY date, width, height, depth, level, block_set, score ORDER BY n) - 1 "
    "AS above FROM entries) AS tied WHERE entries.n = tied.n AND tied.above > 0",
    "INSERT INTO score_counts SELECT COALESCE(date, ''), width, height, depth, level, "
    "block_set, score, COUNT(*) FROM entries GROUP BY 1, 2, 3, 4, 5, 6, 7",
    "INSERT INTO setups SELECT DISTINCT width, height, depth, level, block_set FROM entries "
    "WHERE date IS NULL",
};

void runOnce(sqlite3* db, const char* sql) { SqliteStatement(db, sql).run(); }

int32_t versionOf(sqlite3* db) {
    SqliteStatement query(db, "PRAGMA user_version");
    return query.step() ? static_cast<int32_t>(query.integer(0)) : 0;
}

// A database made before (a first start finds none).
bool holdsEntries(sqlite3* db) {
    SqliteStatement query(db,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'");
    return query.step();
}

// Each entry's key, from its own replay, the first stored first: a later
// entry of a game already keyed (a copy stored before games had keys) stays
// as it was acknowledged, keyless, and the log names it.
void keyEveryEntry(sqlite3* db) {
    std::vector<int64_t> entries;
    {
        SqliteStatement all(db, "SELECT n FROM entries ORDER BY n");
        while (all.step()) entries.push_back(all.integer(0));
    }
    SqliteStatement bytes(db,
                          "SELECT e.name, e.replay, r.bytes FROM entries AS e LEFT JOIN replays AS "
                          "r ON r.replay = e.replay WHERE e.n = ?1");
    SqliteStatement holder(db, "SELECT n, name FROM entries WHERE game = ?1");
    SqliteStatement keep(db, "UPDATE entries SET game = ?1 WHERE n = ?2");
    for (const int64_t n : entries) {
        bytes.reset().bind(1, n);
        if (!bytes.step()) continue;
        const std::string name = bytes.text(0), replay = bytes.text(1);
        const std::string key = keyOfKeptReplay(bytes.blob(2));
        bytes.reset();
        std::string why = "does not prove";
        if (!key.empty()) {
            if (!holder.reset().bind(1, key).step()) {
                keep.reset().bind(1, key).bind(2, n).run();
                continue;
            }
            why = "is a copy of entry " + std::to_string(holder.integer(0)) + " (" +
                  holder.text(1) + ")";
            holder.reset();
        }
        std::fprintf(stderr, "cubewell-server: entry %lld (%s, replay %s) %s; it stays, keyless\n",
                     static_cast<long long>(n), name.c_str(), replay.c_str(), why.c_str());
    }
}

void upgrade(sqlite3* db, int32_t from) {
    for (const char* sql : firstTables) runOnce(db, sql);
    if (from < 1) {
        for (const char* sql : keyedTables) runOnce(db, sql);
        keyEveryEntry(db);
        for (const char* sql : keyedCounts) runOnce(db, sql);
    }
    runOnce(db, ("PRAGMA user_version = " + std::to_string(WorldSchemaVersion)).c_str());
}

}  // namespace

void prepareWorldSchema(sqlite3* db) {
    if (versionOf(db) == WorldSchemaVersion) return;
    // Read again inside the transaction: another server may have upgraded
    // it meanwhile.
    runOnce(db, "BEGIN IMMEDIATE");
    try {
        const int32_t version = versionOf(db);
        if (version > WorldSchemaVersion) {
            throw std::runtime_error("the database is of version " + std::to_string(version) +
                                     ", made by a newer server than this one (" +
                                     std::to_string(WorldSchemaVersion) + ")");
        }
        if (version < WorldSchemaVersion) {
            if (holdsEntries(db)) {
                std::fprintf(stderr,
                             "cubewell-server: upgrading the database from version %d to %d\n",
                             static_cast<int>(version), static_cast<int>(WorldSchemaVersion));
            }
            upgrade(db, version);
        }
        runOnce(db, "COMMIT");
    } catch (...) {
        runOnce(db, "ROLLBACK");
        throw;
    }
}
