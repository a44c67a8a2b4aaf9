// The tables, version by version.
#include "server/postgres_schema.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Any number of this program's own, the same for every server sharing the
// database.
const char* const schemaLock = "SELECT pg_advisory_xact_lock(7206311850521)";

// A table is a day's (date) or a setup's ('' in score_counts, NULL in
// entries), as in the SQLite store.
const std::vector<const char*> firstVersion = {
    "CREATE TABLE days (date TEXT PRIMARY KEY, seed BIGINT NOT NULL, width INTEGER NOT NULL, "
    "height INTEGER NOT NULL, depth INTEGER NOT NULL, level INTEGER NOT NULL, "
    "block_set INTEGER NOT NULL)",
    // n orders entries as stored: of equal scores, the first stored stands
    // above. A keyless entry (game NULL) is one copied from an SQLite world
    // that stored it before games had keys.
    "CREATE TABLE entries (n BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
    "replay TEXT NOT NULL UNIQUE, name TEXT NOT NULL, score INTEGER NOT NULL, date TEXT, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "level INTEGER NOT NULL, block_set INTEGER NOT NULL, stored_at BIGINT NOT NULL, "
    "game TEXT UNIQUE, tied_above BIGINT NOT NULL DEFAULT 0)",
    "CREATE TABLE replays (replay TEXT PRIMARY KEY, bytes BYTEA NOT NULL)",
    "CREATE INDEX entries_by_day ON entries (date, score DESC, n) WHERE date IS NOT NULL",
    "CREATE INDEX entries_by_setup ON entries "
    "(width, height, depth, level, block_set, score DESC, n) WHERE date IS NULL",
    "CREATE TABLE score_counts (date TEXT NOT NULL, width INTEGER NOT NULL, "
    "height INTEGER NOT NULL, depth INTEGER NOT NULL, level INTEGER NOT NULL, "
    "block_set INTEGER NOT NULL, score INTEGER NOT NULL, entries BIGINT NOT NULL, "
    "PRIMARY KEY (date, width, height, depth, level, block_set, score))",
    "CREATE TABLE setups (width INTEGER NOT NULL, height INTEGER NOT NULL, "
    "depth INTEGER NOT NULL, level INTEGER NOT NULL, block_set INTEGER NOT NULL, "
    "PRIMARY KEY (width, height, depth, level, block_set))",
};

// Each version's statements, from an empty database to the latest.
const std::vector<std::vector<const char*>> versions = {firstVersion};

int32_t versionOf(PostgresConnection& db) {
    PostgresResult row = db.run("SELECT max(version) FROM world_schema");
    return row.rows() == 0 || row.isNull(0, 0) ? 0 : static_cast<int32_t>(row.integer(0, 0));
}

void upgrade(PostgresConnection& db, int32_t from) {
    if (from > 0) {
        std::fprintf(stderr, "cubewell-server: upgrading the database from version %d to %d\n",
                     static_cast<int>(from), static_cast<int>(PostgresSchemaVersion));
    }
    for (int32_t version = from + 1; version <= PostgresSchemaVersion; ++version) {
        for (const char* sql : versions[static_cast<size_t>(version - 1)]) db.run(sql);
    }
    db.run("DELETE FROM world_schema");
    db.run("INSERT INTO world_schema (version) VALUES ($1)", {PostgresSchemaVersion});
}

}  // namespace

void preparePostgresSchema(PostgresConnection& db) {
    db.run("BEGIN");
    try {
        db.run(schemaLock);
        db.run("CREATE TABLE IF NOT EXISTS world_schema (version INTEGER NOT NULL)");
        const int32_t version = versionOf(db);
        if (version > PostgresSchemaVersion) {
            throw std::runtime_error("the database is of version " + std::to_string(version) +
                                     ", made by a newer server than this one (" +
                                     std::to_string(PostgresSchemaVersion) + ")");
        }
        if (version < PostgresSchemaVersion) upgrade(db, version);
        db.run("COMMIT");
    } catch (...) {
        if (!db.lost()) db.run("ROLLBACK");
        throw;
    }
}
