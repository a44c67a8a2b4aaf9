// The store a server's --db names: a libpq URI (postgresql://... or
// postgres://...) is a PostgreSQL world, anything else an SQLite file.
#pragma once
#include <memory>
#include <string>

#include "server/world_store.h"

struct StoreSettings {
    std::string db;
    bool syncFull = true;  // SQLite's synchronous setting
    size_t connections = 4;  // PostgreSQL's connections at most
    std::string readDb;  // a PostgreSQL replica for the reads, or empty
};

bool namesPostgres(const std::string& db);
// The database as the log names it: a URI's host, port, user and database,
// never its password.
std::string shownDatabase(const std::string& db);
// Throws std::runtime_error when the store cannot be opened, or a replica is
// named for an SQLite store.
std::unique_ptr<WorldStore> openWorldStore(const StoreSettings& settings);
