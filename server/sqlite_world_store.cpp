// The SQLite store's tables, its readers and its one writer.
#include "server/sqlite_world_store.h"

#include <ctime>
#include <stdexcept>

#include "server/sqlite_statement.h"
#include "server/system_random.h"
#include "server/world_schema.h"

namespace {

// Opens the writer's connection and those of new readers with the same flags, so a missing file is
// created by whichever comes first.
sqlite3* openDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
    // at once: writerMutex sees to that for the writer, a Lease for a reader.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and has to be closed.
        // The words are copied first, because closing frees them; the handle is null only when
        // there was no memory for it.
        const std::string why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// For statements needed once: the temporary goes at the end of the line, so none is left to hold
// up sqlite3_close.
void runOnce(sqlite3* db, const char* sql) { SqliteStatement(db, sql).run(); }

const char* const daySql =
    "SELECT seed, width, height, depth, level, block_set FROM days WHERE date = ?1";
// Equal scores stand in the order of n, the same order tiedAbove counts, so a row's position
// agrees with placeOf.
const char* const dayTableSql =
    "SELECT name, score, replay FROM entries WHERE date = ?1 ORDER BY score DESC, n LIMIT ?2";
// Entries of a day are left out by date IS NULL; storeOne writes that null when the entry's date
// is empty.
const char* const setupTableSql =
    "SELECT name, score, replay FROM entries WHERE date IS NULL AND width = ?1 AND "
    "height = ?2 AND depth = ?3 AND level = ?4 AND block_set = ?5 "
    "ORDER BY score DESC, n LIMIT ?6";
const char* const setupsSql =
    "SELECT width, height, depth, level, block_set FROM setups "
    "ORDER BY width, height, depth, level, block_set";
const char* const bytesSql = "SELECT bytes FROM replays WHERE replay = ?1";
// The entries of a table above a score: a sum over the scores above it, not
// a count of the entries.
const char* const aboveSql =
    "SELECT COALESCE(SUM(entries), 0) FROM score_counts WHERE date = ?1 AND width = ?2 AND "
    "height = ?3 AND depth = ?4 AND level = ?5 AND block_set = ?6 AND score > ?7";
// readEntry takes these columns by number: 0 n, 1 score, 2 date, 3 to 7 the pit, 8 tied_above, 9
// replay. A change of the order here has to be made there too.
const char* const entryColumns =
    "SELECT n, score, date, width, height, depth, level, block_set, tied_above, replay "
    "FROM entries ";

}  // namespace

// A connection's reading statements: a reader of its own per thread at a
// time (WAL lets them read while the writer commits).
struct SqliteWorldStore::Reader {
    // Owns the handle from the first member on: when a statement does not prepare, db is already
    // built and its destructor closes the connection.
    explicit Reader(sqlite3* handle)
        : db{handle},
          day(handle, daySql),
          dayTable(handle, dayTableSql),
          setupTable(handle, setupTableSql),
          setups(handle, setupsSql),
          bytes(handle, bytesSql),
          above(handle, aboveSql) {}

    // Declared first, so it closes after the statements are finalized.
    struct Connection {
        sqlite3* handle;
        // sqlite3_close refuses a connection that still has statements, which is why the order of
        // the members matters.
        ~Connection() { sqlite3_close(handle); }
    } db;
    // A statement added here must also join the list in Lease's destructor, or its read could stay
    // open in an idle reader.
    SqliteStatement day, dayTable, setupTable, setups, bytes, above;
};

// Prepared once on the writer connection and used again for each batch, under writerMutex.
struct SqliteWorldStore::WriteStatements {
    // The tables must exist by now, since SQLite resolves their names while it prepares.
    explicit WriteStatements(sqlite3* writer)
        : begin(writer, "BEGIN IMMEDIATE"),
          commit(writer, "COMMIT"),
          rollback(writer, "ROLLBACK"),
          byGame(writer, (std::string(entryColumns) + "WHERE game = ?1").c_str()),
          byReplay(writer, (std::string(entryColumns) + "WHERE replay = ?1").c_str()),
          countScore(writer,
                     "INSERT INTO score_counts (date, width, height, depth, level, block_set, "
                     "score, entries) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1) ON CONFLICT DO "
                     "UPDATE SET entries = entries + 1 RETURNING entries"),
          insertEntry(writer,
                      "INSERT INTO entries (replay, name, score, date, width, height, depth, "
                      "level, block_set, stored_at, game, tied_above) VALUES (?1, ?2, ?3, ?4, "
                      "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
          insertReplay(writer, "INSERT INTO replays (replay, bytes) VALUES (?1, ?2)"),
          insertSetup(writer,
                      "INSERT OR IGNORE INTO setups (width, height, depth, level, block_set) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)") {}

    SqliteStatement begin, commit, rollback, byGame, byReplay, countScore, insertEntry,
        insertReplay, insertSetup;
};

// One caller's place in the queue. It is on the stack of that caller's store(), and the queue and
// the batch hold only pointers to it.
struct SqliteWorldStore::Pending {
    explicit Pending(const NewEntry& entry) : entry(entry) {}
    NewEntry entry;
    bool finished = false;  // under queueMutex
    // result and failure are written by the committing thread without queueMutex. The owner reads
    // them only after seeing finished under that mutex, which makes the writes visible to it.
    StoredEntry result;
    std::exception_ptr failure;
};

SqliteWorldStore::SqliteWorldStore(const std::string& path, bool syncFull)
    : path(path), writer(openDatabase(path)) {
    // A constructor that throws gets no destructor call, so the connection has to be closed here.
    try {
        runOnce(writer, "PRAGMA journal_mode = WAL");
        // FULL: every commit reaches the disk before its entries are
        // acknowledged. NORMAL: the WAL is synced only at checkpoints.
        runOnce(writer, syncFull ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
        // Before the write statements, which cannot be prepared without the tables.
        prepareWorldSchema(writer);
        writeStatements = std::make_unique<WriteStatements>(writer);
    } catch (...) {
        // Finalizes the statements first; with any left, the close would be refused.
        writeStatements.reset();
        sqlite3_close(writer);
        throw;
    }
}

// No call may still be running: a reader out on a lease is not in readers and would come back to a
// store that is gone. Statements go before their connection here as well.
SqliteWorldStore::~SqliteWorldStore() {
    readers.clear();
    writeStatements.reset();
    sqlite3_close(writer);
}

// Takes the reader given back last, or opens another when none is idle. The pool so grows to the
// largest number of reads that ran at once, and shrinks only when the store is destroyed.
std::unique_ptr<SqliteWorldStore::Reader> SqliteWorldStore::takeReader() {
    {
        std::lock_guard<std::mutex> lock(readersMutex);
        if (!readers.empty()) {
            std::unique_ptr<Reader> reader = std::move(readers.back());
            readers.pop_back();
            return reader;
        }
    }
    // Outside readersMutex, so a slow open does not hold up threads that could take or return an
    // idle reader.
    return std::make_unique<Reader>(openDatabase(path));
}

void SqliteWorldStore::giveBack(std::unique_ptr<Reader> reader) {
    std::lock_guard<std::mutex> lock(readersMutex);
    readers.push_back(std::move(reader));
}

// Lends a reader for one call, and takes it back with its statements reset,
// so no read stays open however the call ends.
class SqliteWorldStore::Lease {
public:
    explicit Lease(SqliteWorldStore& store) : store(store), reader(store.takeReader()) {}
    // A statement stopped in the middle of its rows keeps its snapshot, and a checkpoint cannot
    // start the WAL afresh while a reader still needs it. Hence the reset before the reader goes
    // back to the pool.
    ~Lease() {
        for (SqliteStatement* s : {&reader->day, &reader->dayTable, &reader->setupTable,
                                   &reader->setups, &reader->bytes, &reader->above}) {
            s->reset();
        }
        store.giveBack(std::move(reader));
    }
    Reader* operator->() { return reader.get(); }

private:
    SqliteWorldStore& store;
    std::unique_ptr<Reader> reader;
};

// Looks, inserts, then looks again. The settings count only when the day has no row yet; a day
// already drawn keeps its own pit.
DayPit SqliteWorldStore::drawDay(const std::string& date, const WorldSetup& settings) {
    DayPit day;
    if (findDay(date, day)) return day;
    {
        // The writer is one connection, so without this lock the insert could land inside a
        // batch's open transaction and be undone by its rollback.
        std::lock_guard<std::mutex> lock(writerMutex);
        // Two first askers may race here; the first insert stands.
        SqliteStatement insert(writer,
                               "INSERT OR IGNORE INTO days (date, seed, width, height, depth, "
                               "level, block_set) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        // Widened to 64 bits, a seed above 2147483647 stays positive in the database; findDay
        // narrows it back to the same 32 bits.
        insert.bind(1, date).bind(2, static_cast<int64_t>(systemRandom()));
        insert.bind(3, settings.width).bind(4, settings.height).bind(5, settings.depth);
        insert.bind(6, settings.level).bind(7, settings.blockSet).run();
    }
    // Reads back what stands instead of using the values just bound, so callers that raced all get
    // the seed that won. The insert commits by itself, so a reader can see it by now.
    if (!findDay(date, day)) throw std::runtime_error("the day's pit was not kept");
    return day;
}

namespace {

// Reads five neighbouring columns in the order width, height, depth, level, block_set. first is
// where they begin: 0 in setupsSql, 1 in daySql, 3 in entryColumns.
WorldSetup pitAt(const SqliteStatement& row, int first) {
    return WorldSetup{static_cast<int32_t>(row.integer(first)),
                    static_cast<int32_t>(row.integer(first + 1)),
                    static_cast<int32_t>(row.integer(first + 2)),
                    static_cast<int32_t>(row.integer(first + 3)),
                    static_cast<int32_t>(row.integer(first + 4))};
}

std::vector<TableEntry> tableRows(SqliteStatement& query) {
    std::vector<TableEntry> rows;
    while (query.step()) {
        // The place is the row's position: with two rows held, the next gets 2 + 1 = 3. Equal
        // scores therefore get different places.
        rows.push_back(TableEntry{static_cast<int64_t>(rows.size()) + 1, query.text(0),
                                  static_cast<int32_t>(query.integer(1)), query.text(2)});
    }
    return rows;
}

}  // namespace

// Asks the map first, then the database. A day not found is not remembered, so it is found once
// somebody draws it; day is left untouched when the answer is false.
bool SqliteWorldStore::findDay(const std::string& date, DayPit& day) {
    {
        std::lock_guard<std::mutex> lock(daysMutex);
        const auto known = daysKnown.find(date);
        if (known != daysKnown.end()) {
            day = known->second;
            return true;
        }
    }
    {
        // The block ends the lease before daysMutex is taken again, so no thread waits for the map
        // while another reads the database.
        Lease lease(*this);
        SqliteStatement& query = lease->day;
        query.reset().bind(1, date);
        if (!query.step()) return false;
        day.date = date;
        day.seed = static_cast<uint32_t>(query.integer(0));
        day.pit = pitAt(query, 1);
    }
    std::lock_guard<std::mutex> lock(daysMutex);
    // Two threads may both have read the same row; emplace keeps the first copy and drops the
    // second.
    daysKnown.emplace(date, day);
    return true;
}

// As the table stands now: the entries above its score, and those of its
// score stored before it.
int64_t SqliteWorldStore::placeOf(const StoredEntry& entry) {
    // With one entry at 900 and three at 700, the third of those has 1 above it and tiedAbove 2,
    // so its place is 1 + 2 + 1 = 4.
    Lease lease(*this);
    SqliteStatement& query = lease->above;
    // An entry of no day is bound with its empty date, not with null, the way storeOne counts it;
    // an equals sign never matches a null.
    query.reset().bind(1, entry.date).bind(2, entry.pit.width).bind(3, entry.pit.height);
    query.bind(4, entry.pit.depth).bind(5, entry.pit.level).bind(6, entry.pit.blockSet);
    query.bind(7, entry.score);
    // A sum without GROUP BY gives exactly one row, and COALESCE makes it 0 when no score is
    // higher.
    query.step();
    return query.integer(0) + entry.tiedAbove + 1;
}

namespace {

// A row of entryColumns.
bool readEntry(SqliteStatement& query, StoredEntry& entry) {
    if (!query.step()) return false;
    // Marks an entry that was found, not made. place is left for store() to fill in.
    entry.created = false;
    entry.n = query.integer(0);
    entry.score = static_cast<int32_t>(query.integer(1));
    entry.date = query.isNull(2) ? std::string() : query.text(2);
    entry.pit = pitAt(query, 3);
    entry.tiedAbove = query.integer(8);
    entry.replay = query.text(9);
    // The texts are copied out by now; the reset keeps the lookup from staying open through the
    // rest of the batch.
    query.reset();
    return true;
}

}  // namespace

std::vector<TableEntry> SqliteWorldStore::dayTable(const std::string& date, int64_t limit) {
    Lease lease(*this);
    SqliteStatement& query = lease->dayTable;
    query.reset().bind(1, date).bind(2, limit);
    return tableRows(query);
}

std::vector<TableEntry> SqliteWorldStore::setupTable(const WorldSetup& pit, int64_t limit) {
    Lease lease(*this);
    SqliteStatement& query = lease->setupTable;
    query.reset().bind(1, pit.width).bind(2, pit.height).bind(3, pit.depth);
    query.bind(4, pit.level).bind(5, pit.blockSet).bind(6, limit);
    return tableRows(query);
}

std::vector<WorldSetup> SqliteWorldStore::setupsWithEntries() {
    Lease lease(*this);
    SqliteStatement& query = lease->setups;
    query.reset();
    std::vector<WorldSetup> setups;
    while (query.step()) setups.push_back(pitAt(query, 0));
    return setups;
}

bool SqliteWorldStore::replayBytes(const std::string& replay, std::string& bytes) {
    Lease lease(*this);
    SqliteStatement& query = lease->bytes;
    query.reset().bind(1, replay);
    if (!query.step()) return false;
    bytes = query.blob(0);
    return true;
}

// Say A finds no commit under way and takes the queue. B and C queue meanwhile and wait; when A is
// done, one of them commits both and the other wakes to find itself finished.
StoredEntry SqliteWorldStore::store(const NewEntry& entry) {
    // Lives here until finished: the caller does not return before then.
    Pending pending(entry);
    std::unique_lock<std::mutex> lock(queueMutex);
    queue.push_back(&pending);
    while (!pending.finished) {
        if (committing) {
            // The wait lets go of the mutex, and the loop then tests both flags again, so a wake
            // without cause does no harm.
            batchDone.wait(lock);
            continue;
        }
        committing = true;
        std::deque<Pending*> batch;
        // This caller's own entry is in here: an entry leaves the queue only in a batch, and is
        // marked finished under the same lock that clears committing.
        batch.swap(queue);
        lock.unlock();
        // Runs unlocked so others can queue during the sync. Failures come back through each
        // Pending: an exception thrown from here would leave committing set and the others waiting
        // for good.
        commitBatch(batch);
        lock.lock();
        // Once the lock is released after this, the owners may return and their Pendings are gone,
        // so the batch's pointers must not be followed later.
        for (Pending* done : batch) done->finished = true;
        committing = false;
        // Wakes this batch's callers, and those that queued meanwhile: one
        // of them commits the next.
        batchDone.notify_all();
    }
    lock.unlock();
    if (pending.failure) std::rethrow_exception(pending.failure);
    // Found once committed, on a reader: no other submitter waits for it.
    pending.result.place = placeOf(pending.result);
    return pending.result;
}

// One transaction for the batch: all its entries are committed together, or
// none is and each waiting caller hears why.
void SqliteWorldStore::commitBatch(std::deque<Pending*>& batch) {
    std::lock_guard<std::mutex> lock(writerMutex);
    std::vector<StoredEntry> results;
    std::exception_ptr failure;
    try {
        WriteStatements& w = *writeStatements;
        // Outside the inner try, since a BEGIN that fails leaves nothing to roll back. IMMEDIATE
        // takes the write lock now, so waiting for another process happens here and not halfway
        // through the batch.
        w.begin.reset().run();
        try {
            // Results keep the batch's order, which the loop at the end relies on. Two replays of
            // one game in the same batch make one entry: the second lookup sees the first insert
            // within the transaction.
            for (const auto& pending : batch) results.push_back(storeOne(pending->entry));
            w.commit.reset().run();
        } catch (...) {
            w.rollback.reset().run();
            throw;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        if (failure) {
            batch[i]->failure = failure;
        } else {
            batch[i]->result = results[i];
        }
    }
}

// The entry that game made first, if any: by its key, or (for an entry
// stored keyless before games had keys) by the same bytes.
StoredEntry SqliteWorldStore::storeOne(const NewEntry& entry) {
    WriteStatements& w = *writeStatements;
    StoredEntry stored;
    // A game already stored keeps its first name and replay; the new ones are dropped.
    if (readEntry(w.byGame.reset().bind(1, entry.game), stored)) return stored;
    if (readEntry(w.byReplay.reset().bind(1, entry.replay), stored)) return stored;
    SqliteStatement& count = w.countScore;
    count.reset().bind(1, entry.date).bind(2, entry.pit.width).bind(3, entry.pit.height);
    count.bind(4, entry.pit.depth).bind(5, entry.pit.level).bind(6, entry.pit.blockSet);
    count.bind(7, entry.score);
    if (!count.step()) throw std::runtime_error("a score's count was not kept");
    // The upsert returns the count with this entry in it: the first of a score gets 1 and so 0
    // tied above, the third gets 3 and so 2.
    stored.tiedAbove = count.integer(0) - 1;
    // Stopped at its returned row, the insert still counts as running, and SQLite refuses a COMMIT
    // while a write is unfinished.
    count.reset();
    SqliteStatement& insert = w.insertEntry;
    insert.reset().bind(1, entry.replay).bind(2, entry.name).bind(3, entry.score);
    if (entry.date.empty()) {
        insert.bindNull(4);
    } else {
        insert.bind(4, entry.date);
    }
    insert.bind(5, entry.pit.width).bind(6, entry.pit.height).bind(7, entry.pit.depth);
    insert.bind(8, entry.pit.level).bind(9, entry.pit.blockSet);
    insert.bind(10, static_cast<int64_t>(std::time(nullptr)));
    insert.bind(11, entry.game).bind(12, stored.tiedAbove).run();
    // Must be read before the next insert on this connection, which would replace it.
    stored.n = sqlite3_last_insert_rowid(writer);
    w.insertReplay.reset().bind(1, entry.replay).bindBlob(2, entry.bytes).run();
    // Only entries of no day list their setup, so setupsWithEntries names just the pits that
    // setupTable can fill. Repeats are ignored by the insert.
    if (entry.date.empty()) {
        SqliteStatement& setup = w.insertSetup;
        setup.reset().bind(1, entry.pit.width).bind(2, entry.pit.height).bind(3, entry.pit.depth);
        setup.bind(4, entry.pit.level).bind(5, entry.pit.blockSet).run();
    }
    stored.created = true;
    stored.score = entry.score;
    stored.replay = entry.replay;
    stored.date = entry.date;
    stored.pit = entry.pit;
    return stored;
}
