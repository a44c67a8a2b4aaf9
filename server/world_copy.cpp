/*
 * Copies a whole SQLite world into an empty PostgreSQL database. The source is opened read-only
 * and its version checked before the target is touched; then each table is read row by row and
 * inserted, inside one transaction on either side. An exception at any point leaves before the
 * target's COMMIT, so no part of the copied rows is kept. Entries keep their numbers and tie
 * counts, so the places come out the same.
 */
#include "server/world_copy.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/postgres_connection.h"
#include "server/postgres_schema.h"
#include "server/sqlite_statement.h"
#include "server/world_schema.h"

namespace {

// Read-only: the source is left as it was, whatever happens.
struct SqliteSource {
    explicit SqliteSource(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            const std::string why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
            // Closed by hand, since the destructor does not run for a constructor that throws.
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        // A server may be at work on the source; waits up to 10 seconds for its locks.
        sqlite3_busy_timeout(db, 10000);
    }
    ~SqliteSource() { sqlite3_close(db); }
    SqliteSource(const SqliteSource&) = delete;
    SqliteSource& operator=(const SqliteSource&) = delete;
    sqlite3* db = nullptr;
};

void checkSource(sqlite3* db, const std::string& path) {
    SqliteStatement version(db, "PRAGMA user_version");
    const int64_t found = version.step() ? version.integer(0) : 0;
    // Must match exactly, older or newer: the copying statements name the columns of this version
    // only. A database that never had a version set reports 0.
    if (found != WorldSchemaVersion) {
        throw std::runtime_error(path + " is a world of version " + std::to_string(found) +
                                 ", not " + std::to_string(WorldSchemaVersion) +
                                 ": start this server on it once to upgrade it");
    }
}

// Adds up three counts, so a single row in any of these tables is enough to refuse.
void checkEmpty(PostgresConnection& to) {
    PostgresResult held = to.run(
        "SELECT (SELECT count(*) FROM days) + (SELECT count(*) FROM entries) + "
        "(SELECT count(*) FROM replays)");
    if (held.integer(0, 0) != 0) {
        throw std::runtime_error("the PostgreSQL database already holds a world; "
                                 "the copy goes only into an empty one");
    }
}

// Keeps null apart from empty text through the null flag. An entry without a day has a null date
// and must still have one in the copy.
PostgresValue textOrNull(const SqliteStatement& row, int column) {
    PostgresValue value(row.isNull(column) ? std::string() : row.text(column));
    value.null = row.isNull(column);
    return value;
}

int64_t copyDays(sqlite3* from, PostgresConnection& to) {
    SqliteStatement rows(from, "SELECT date, seed, width, height, depth, level, block_set FROM days");
    int64_t copied = 0;
    // The count goes up after the insert, so it holds the rows that went in.
    for (; rows.step(); ++copied) {
        to.run("INSERT INTO days (date, seed, width, height, depth, level, block_set) "
               "VALUES ($1, $2, $3, $4, $5, $6, $7)",
               {rows.text(0), rows.integer(1), rows.integer(2), rows.integer(3), rows.integer(4),
                rows.integer(5), rows.integer(6)});
    }
    return copied;
}

// In their order, with their own numbers: of equal scores the first stored
// still stands above, and each keeps how many were stored before it.
int64_t copyEntries(sqlite3* from, PostgresConnection& to) {
    SqliteStatement rows(from,
                         "SELECT n, replay, name, score, date, width, height, depth, level, "
                         "block_set, stored_at, game, tied_above FROM entries ORDER BY n");
    int64_t copied = 0;
    for (; rows.step(); ++copied) {
        // OVERRIDING SYSTEM VALUE lets the given n stand where PostgreSQL would otherwise insist
        // on numbering the row itself.
        to.run("INSERT INTO entries (n, replay, name, score, date, width, height, depth, level, "
               "block_set, stored_at, game, tied_above) OVERRIDING SYSTEM VALUE VALUES ($1, $2, "
               "$3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)",
               {rows.integer(0), rows.text(1), rows.text(2), rows.integer(3), textOrNull(rows, 4),
                rows.integer(5), rows.integer(6), rows.integer(7), rows.integer(8),
                rows.integer(9), rows.integer(10), textOrNull(rows, 11), rows.integer(12)});
    }
    // The next entry stored takes the number after the last copied.
    to.run("SELECT setval(pg_get_serial_sequence('entries', 'n'), "
           "(SELECT COALESCE(max(n), 0) + 1 FROM entries), false)");
    // The false above makes setval's number the very next one handed out: after a last n of 41
    // that is 42, and with no entries it is 1.
    return copied;
}

int64_t copyReplays(sqlite3* from, PostgresConnection& to) {
    SqliteStatement rows(from, "SELECT replay, bytes FROM replays");
    int64_t copied = 0;
    for (; rows.step(); ++copied) {
        // Sent as bytes and not as text, since a replay may hold zeros and bytes that are no valid
        // characters.
        to.run("INSERT INTO replays (replay, bytes) VALUES ($1, $2)",
               {rows.text(0), PostgresValue::ofBytes(rows.blob(1))});
    }
    return copied;
}

// Copied as they stand, not counted anew from the entries. Places are sums over these rows, and
// the next entry of a score continues from its count.
void copyScoreCounts(sqlite3* from, PostgresConnection& to) {
    SqliteStatement rows(from,
                         "SELECT date, width, height, depth, level, block_set, score, entries "
                         "FROM score_counts");
    while (rows.step()) {
        to.run("INSERT INTO score_counts (date, width, height, depth, level, block_set, score, "
               "entries) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
               {rows.text(0), rows.integer(1), rows.integer(2), rows.integer(3), rows.integer(4),
                rows.integer(5), rows.integer(6), rows.integer(7)});
    }
}

int64_t copySetups(sqlite3* from, PostgresConnection& to) {
    SqliteStatement rows(from, "SELECT width, height, depth, level, block_set FROM setups");
    int64_t copied = 0;
    for (; rows.step(); ++copied) {
        to.run("INSERT INTO setups (width, height, depth, level, block_set) "
               "VALUES ($1, $2, $3, $4, $5)",
               {rows.integer(0), rows.integer(1), rows.integer(2), rows.integer(3),
                rows.integer(4)});
    }
    return copied;
}

}  // namespace

CopyCounts copyWorld(const std::string& sqlitePath, const std::string& postgresUri) {
    SqliteSource source(sqlitePath);
    checkSource(source.db, sqlitePath);
    PostgresConnection to(postgresUri);
    // Runs before the target's BEGIN, so the tables it makes stay even when the copy is then
    // refused.
    preparePostgresSchema(to);
    // One read of the source, whole, while a server on it may still write.
    SqliteStatement(source.db, "BEGIN").run();
    // From here to the COMMIT the inserts are one transaction: other connections see the whole
    // world or nothing of it.
    to.run("BEGIN");
    // No server on the target writes while the copy runs.
    to.run("LOCK TABLE days, entries, replays, score_counts, setups IN EXCLUSIVE MODE");
    // Only after the lock: checked earlier, the tables could be filled between the check and the
    // first insert.
    checkEmpty(to);
    CopyCounts counts;
    counts.days = copyDays(source.db, to);
    counts.entries = copyEntries(source.db, to);
    counts.replays = copyReplays(source.db, to);
    copyScoreCounts(source.db, to);
    counts.setups = copySetups(source.db, to);
    // The target first, as it alone has something to keep; the source's COMMIT just ends its read.
    to.run("COMMIT");
    SqliteStatement(source.db, "COMMIT").run();
    return counts;
}
