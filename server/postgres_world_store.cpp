/*
 * Keeps the world's days, entries, replays and setups in PostgreSQL. The constructor prepares the
 * schema before any other query runs. store() commits an entry through storeOn() and only then
 * asks placeOf() for its rank, while drawDay() inserts a day and reads it back through findDay().
 * The tables and replays are read through readers(), which may be a replica; days and writes use
 * the main pool. Result rows are decoded by column position, so each SELECT and its decoder must
 * change together. The only state shared between threads here, besides the pools, is the cache of
 * days, guarded by daysMutex.
 */
#include "server/postgres_world_store.h"

#include <ctime>

#include "server/postgres_schema.h"
#include "server/system_random.h"

namespace {

// How long a request waits for one of the connections before it is told
// the server is busy.
constexpr std::chrono::seconds connectionWait{10};

// entryAt() reads these by position: n is column 0, the five pit columns start at 3, tied_above is
// 8 and replay 9. A column added anywhere but at the end shifts them.
#define ENTRY_COLUMNS \
    "SELECT n, score, date, width, height, depth, level, block_set, tied_above, replay " \
    "FROM entries "
const char* const entryByGameSql = ENTRY_COLUMNS "WHERE game = $1";
const char* const entryByReplaySql = ENTRY_COLUMNS "WHERE replay = $1";
#undef ENTRY_COLUMNS

// Reads five neighbouring columns starting at first, which must be selected in the order width,
// height, depth, level, block_set. They start at 3 for an entry, at 1 for a day and at 0 for a
// setup.
WorldSetup pitAt(const PostgresResult& rows, int row, int first) {
    return WorldSetup{static_cast<int32_t>(rows.integer(row, first)),
                    static_cast<int32_t>(rows.integer(row, first + 1)),
                    static_cast<int32_t>(rows.integer(row, first + 2)),
                    static_cast<int32_t>(rows.integer(row, first + 3)),
                    static_cast<int32_t>(rows.integer(row, first + 4))};
}

// Expects the columns name, score, replay, already in table order. The number given is the row's
// position from 1, so two equal scores in rows 0 and 1 get 1 and 2, not a shared number.
std::vector<TableEntry> tableRows(const PostgresResult& rows) {
    std::vector<TableEntry> table;
    for (int row = 0; row < rows.rows(); ++row) {
        table.push_back(TableEntry{row + 1, rows.text(row, 0),
                                   static_cast<int32_t>(rows.integer(row, 1)), rows.text(row, 2)});
    }
    return table;
}

// A row of ENTRY_COLUMNS.
StoredEntry entryAt(const PostgresResult& rows) {
    StoredEntry entry;
    entry.n = rows.integer(0, 0);
    entry.score = static_cast<int32_t>(rows.integer(0, 1));
    // An entry outside any day has a null date in its row and an empty one in memory; placeOf()
    // needs the empty form to find its score counts.
    entry.date = rows.isNull(0, 2) ? std::string() : rows.text(0, 2);
    entry.pit = pitAt(rows, 0, 3);
    entry.tiedAbove = rows.integer(0, 8);
    entry.replay = rows.text(0, 9);
    return entry;
}

// The entry that game made first, if any: by its key, or (for an entry
// stored keyless before games had keys) by the same bytes.
std::optional<StoredEntry> entryOfGame(PostgresConnection& db, const NewEntry& entry) {
    PostgresResult byGame = db.run(entryByGameSql, {entry.game});
    if (byGame.rows() > 0) return entryAt(byGame);
    PostgresResult byReplay = db.run(entryByReplaySql, {entry.replay});
    if (byReplay.rows() > 0) return entryAt(byReplay);
    return std::nullopt;
}

}  // namespace

PostgresWorldStore::PostgresWorldStore(const std::string& uri, size_t connections,
                                       const std::string& readUri)
    : pool(uri, connections, connectionWait) {
    pool.with([](PostgresConnection& db) { preparePostgresSchema(db); });
    // readPool then stays null, and readers() gives the main pool.
    if (readUri.empty()) return;
    readPool = std::make_unique<PostgresPool>(readUri, connections, connectionWait);
    // A replica that cannot be reached at start is a mistake to tell now.
    readPool->with([](PostgresConnection& db) { db.run("SELECT 1 FROM entries LIMIT 1"); });
}

// The settings matter only to the first draw of a date. Once a row exists its stored pit is
// returned, even if the server now runs with other settings.
DayPit PostgresWorldStore::drawDay(const std::string& date, const WorldSetup& settings) {
    DayPit day;
    if (findDay(date, day)) return day;
    // Servers drawing at once: the first insert stands, and all read it.
    pool.with([&](PostgresConnection& db) {
        db.run("INSERT INTO days (date, seed, width, height, depth, level, block_set) "
               "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (date) DO NOTHING",
               {date, static_cast<int64_t>(systemRandom()), settings.width, settings.height,
                settings.depth, settings.level, settings.blockSet});
    });
    // The insert either added the row or met one already there, so a miss here means the database
    // did not keep it.
    if (!findDay(date, day)) throw StoreFailure("the day's pit was not kept");
    return day;
}

// Looks in the cache, then in the database, and leaves day untouched when it returns false. Only
// days found are cached: a missing date may be drawn at any moment by another server.
bool PostgresWorldStore::findDay(const std::string& date, DayPit& day) {
    {
        // Held for the lookup alone and not during the query, so a slow database does not block
        // threads whose day is cached.
        std::lock_guard<std::mutex> lock(daysMutex);
        const auto known = daysKnown.find(date);
        if (known != daysKnown.end()) {
            day = known->second;
            return true;
        }
    }
    bool found = false;
    pool.with([&](PostgresConnection& db) {
        // Asks the main pool and not readers(), because drawDay() reads back a row it has just
        // inserted and a replica might not have it yet.
        PostgresResult rows = db.run(
            "SELECT seed, width, height, depth, level, block_set FROM days WHERE date = $1",
            {date});
        found = rows.rows() > 0;
        if (!found) return;
        day.date = date;
        day.seed = static_cast<uint32_t>(rows.integer(0, 0));
        day.pit = pitAt(rows, 0, 1);
    });
    if (!found) return false;
    std::lock_guard<std::mutex> lock(daysMutex);
    // Two threads may both have queried the same day; emplace keeps the first copy, and both came
    // from the same row.
    daysKnown.emplace(date, day);
    return true;
}

StoredEntry PostgresWorldStore::store(const NewEntry& entry) {
    StoredEntry stored;
    // Safe to run twice: a second run finds the entry the first committed.
    pool.with([&](PostgresConnection& db) { stored = storeOn(db, entry); });
    // Counted after the commit, on its own, so a better score stored in between already pushes
    // this one down. For a game sent again this gives the first entry's place as it is today.
    stored.place = placeOf(stored);
    return stored;
}

// One transaction: the score's count (its row locked until the commit), then
// the entry, its replay and its setup.
StoredEntry PostgresWorldStore::storeOn(PostgresConnection& db, const NewEntry& entry) {
    // A game already stored returns before BEGIN, so sending it again does not raise its score's
    // count.
    if (std::optional<StoredEntry> first = entryOfGame(db, entry)) return *first;
    const WorldSetup& pit = entry.pit;
    db.run("BEGIN");
    // A game outside any day is counted under its empty date as it stands, not under null: null
    // never equals null, so neither the conflict target here nor the date = $1 in placeOf() would
    // match it.
    PostgresResult count = db.run(
        "INSERT INTO score_counts (date, width, height, depth, level, block_set, score, entries) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, 1) ON CONFLICT (date, width, height, depth, level, "
        "block_set, score) DO UPDATE SET entries = score_counts.entries + 1 RETURNING entries",
        {entry.date, pit.width, pit.height, pit.depth, pit.level, pit.blockSet, entry.score});
    StoredEntry stored;
    // The count returned includes this entry. The first of a score gets 1 and so has 0 tied above
    // it; the third gets 3 and has 2.
    stored.tiedAbove = count.integer(0, 0) - 1;
    // With no conflict target named, a clash on any unique key skips the insert, and RETURNING
    // then gives no row. That empty result is how a duplicate is noticed.
    PostgresResult inserted = db.run(
        "INSERT INTO entries (replay, name, score, date, width, height, depth, level, block_set, "
        "stored_at, game, tied_above) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) "
        "ON CONFLICT DO NOTHING RETURNING n",
        {entry.replay, entry.name, entry.score, PostgresValue::textOrNull(entry.date), pit.width,
         pit.height, pit.depth, pit.level, pit.blockSet, static_cast<int64_t>(std::time(nullptr)),
         entry.game, stored.tiedAbove});
    if (inserted.rows() == 0) {
        // Another server stored this game since the look above, and has
        // committed it: its count taken here is undone.
        db.run("ROLLBACK");
        if (std::optional<StoredEntry> first = entryOfGame(db, entry)) return *first;
        throw StoreFailure("an entry's game was stored and then was not");
    }
    stored.n = inserted.integer(0, 0);
    // Inside the same transaction as the entry, so no reader finds an entry in a table before its
    // replay can be fetched.
    db.run("INSERT INTO replays (replay, bytes) VALUES ($1, $2) ON CONFLICT DO NOTHING",
           {entry.replay, PostgresValue::ofBytes(entry.bytes)});
    // Only games outside a day list their setup, matching setupTable(), which reads only rows with
    // a null date. Many entries share one setup, hence DO NOTHING.
    if (entry.date.empty()) {
        db.run("INSERT INTO setups (width, height, depth, level, block_set) "
               "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
               {pit.width, pit.height, pit.depth, pit.level, pit.blockSet});
    }
    db.run("COMMIT");
    stored.created = true;
    stored.score = entry.score;
    stored.replay = entry.replay;
    stored.date = entry.date;
    stored.pit = pit;
    return stored;
}

// As the table stands now: the entries above its score, and those of its
// score stored before it.
int64_t PostgresWorldStore::placeOf(const StoredEntry& entry) {
    int64_t above = 0;
    pool.with([&](PostgresConnection& db) {
        // Adds up one row per distinct higher score instead of counting entries. SUM over no rows
        // is null, which COALESCE turns into 0 for the top score.
        PostgresResult sum = db.run(
            "SELECT COALESCE(SUM(entries), 0) FROM score_counts WHERE date = $1 AND width = $2 "
            "AND height = $3 AND depth = $4 AND level = $5 AND block_set = $6 AND score > $7",
            {entry.date, entry.pit.width, entry.pit.height, entry.pit.depth, entry.pit.level,
             entry.pit.blockSet, entry.score});
        above = sum.integer(0, 0);
    });
    // With 3 entries at higher scores and 2 of the same score stored earlier, the place is 3 + 2 +
    // 1 = 6.
    return above + entry.tiedAbove + 1;
}

std::vector<TableEntry> PostgresWorldStore::dayTable(const std::string& date, int64_t limit) {
    std::vector<TableEntry> table;
    readers().with([&](PostgresConnection& db) {
        // Equal scores are ordered by n, the order in which they were stored, which agrees with
        // the tied_above that placeOf() uses.
        table = tableRows(db.run("SELECT name, score, replay FROM entries WHERE date = $1 "
                                 "ORDER BY score DESC, n LIMIT $2",
                                 {date, limit}));
    });
    return table;
}

std::vector<TableEntry> PostgresWorldStore::setupTable(const WorldSetup& pit, int64_t limit) {
    std::vector<TableEntry> table;
    readers().with([&](PostgresConnection& db) {
        // The null date keeps a day's entries out of this table even when that day's pit has the
        // same five settings.
        table = tableRows(db.run(
            "SELECT name, score, replay FROM entries WHERE date IS NULL AND width = $1 AND "
            "height = $2 AND depth = $3 AND level = $4 AND block_set = $5 "
            "ORDER BY score DESC, n LIMIT $6",
            {pit.width, pit.height, pit.depth, pit.level, pit.blockSet, limit}));
    });
    return table;
}

std::vector<WorldSetup> PostgresWorldStore::setupsWithEntries() {
    std::vector<WorldSetup> setups;
    readers().with([&](PostgresConnection& db) {
        // The callback may run more than once; without this, rows gathered by a broken first run
        // would be listed twice.
        setups.clear();
        PostgresResult rows = db.run(
            "SELECT width, height, depth, level, block_set FROM setups "
            "ORDER BY width, height, depth, level, block_set");
        for (int row = 0; row < rows.rows(); ++row) setups.push_back(pitAt(rows, row, 0));
    });
    return setups;
}

bool PostgresWorldStore::replayBytes(const std::string& replay, std::string& bytes) {
    bool found = false;
    // Shared by both pools. found is set afresh on each run, so the second look replaces the
    // answer of the first, and bytes is written only when a row exists.
    const auto read = [&](PostgresConnection& db) {
        PostgresResult rows = db.run("SELECT bytes FROM replays WHERE replay = $1", {replay}, true);
        found = rows.rows() > 0;
        if (found) bytes = rows.text(0, 0);
    };
    readers().with(read);
    // A replica a moment behind may not hold one just acknowledged.
    if (!found && readPool) pool.with(read);
    return found;
}
