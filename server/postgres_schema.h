// The PostgreSQL store's tables and the version of them a database holds (a
// row of world_schema): a first start makes them, a start on a database an
// older server made upgrades it in one transaction, and a database a newer
// server made is refused. Servers starting together take turns (an advisory
// lock), so each finds the tables whole.
#pragma once
#include <cstdint>

#include "server/postgres_connection.h"

// 1: the tables of SQLite's version 1, as they are: days, entries (ordered
// by an identity column, each with its game's key and how many entries of
// its table and score came before it), replays, score_counts and setups.
constexpr int32_t PostgresSchemaVersion = 1;

// Throws std::runtime_error when the database cannot be brought to the
// version; it is then as it was.
void preparePostgresSchema(PostgresConnection& db);
