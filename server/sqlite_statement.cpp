/*
 * Wraps one prepared SQLite statement for repeated use: bind the parameters, step through the
 * rows, read the columns of the current row, then reset() before binding again. Failures in
 * preparing, binding and stepping are thrown as StoreFailure with SQLite's own message. Parameters
 * are numbered from 1, columns from 0.
 */
#include "server/sqlite_statement.h"

#include "server/store_failure.h"

// Never returns; step() relies on that to end without a return value.
void sqliteFailure(sqlite3* db, const char* what) {
    throw StoreFailure(std::string(what) + ": " + sqlite3_errmsg(db));
}

// When this throws, the destructor does not run; nothing leaks, since SQLite sets the statement to
// null if preparing fails.
SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqliteFailure(db, "preparing a statement");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement); }

// sqlite3_reset keeps the old bindings, so they are cleared as well; a parameter not bound again
// is then null.
SqliteStatement& SqliteStatement::reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) sqliteFailure(db, "binding");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before
    // step().
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        sqliteFailure(db, "binding");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const std::string& bytes) {
    if (sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        sqliteFailure(db, "binding");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    if (sqlite3_bind_null(statement, index) != SQLITE_OK) sqliteFailure(db, "binding");
    return *this;
}

bool SqliteStatement::step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    sqliteFailure(db, "running a statement");
}

// Steps to the end and discards any rows.
void SqliteStatement::run() {
    while (step()) {
    }
}

int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement, column); }

std::string SqliteStatement::text(int column) const {
    // Read before the size, because fetching the text may convert the value and change its length.
    // A null column gives an empty string; isNull() tells the two apart.
    const unsigned char* value = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value),
                                                          static_cast<size_t>(size));
}

std::string SqliteStatement::blob(int column) const {
    const void* value = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return value == nullptr ? std::string()
                            : std::string(static_cast<const char*>(value), static_cast<size_t>(size));
}

// Ask before reading the column as another type: after a conversion SQLite leaves the reported
// type undefined.
bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}
