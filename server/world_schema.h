// The store's tables and the version of them a database holds (SQLite's
// user_version): a first start makes them, a start on a database an older
// server made upgrades it in one transaction, and a database a newer server
// made is refused.
#pragma once
#include <sqlite3.h>

#include <cstdint>

// 0: the first servers' tables, kept before versions were. 1: every entry
// holds its game's key (UNIQUE), how many entries of its table and score came
// before it, and the store keeps each table's count of every score and the
// setups with entries.
constexpr int32_t WorldSchemaVersion = 1;

// Throws std::runtime_error when the database cannot be brought to the
// version; it is then as it was.
void prepareWorldSchema(sqlite3* db);
