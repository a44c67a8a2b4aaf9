// One prepared SQLite statement: every value goes in through a binding, never
// into the text of the SQL.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

class SqliteStatement {
public:
    // Throws std::runtime_error with SQLite's words when it does not prepare.
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Ready for a new run: the last one's rows and bindings are dropped.
    SqliteStatement& reset();
    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, const std::string& text);
    SqliteStatement& bindBlob(int index, const std::string& bytes);
    SqliteStatement& bindNull(int index);
    // True while there is a row; throws on an error.
    bool step();
    // Runs a statement that gives no rows.
    void run();
    int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

// Throws std::runtime_error naming what failed, with SQLite's words.
[[noreturn]] void sqliteFailure(sqlite3* db, const char* what);
