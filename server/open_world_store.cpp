/*
 * Picks the kind of world store from the form of the database setting, and renders that setting
 * for display from its parsed parts; one prefix test, namesPostgres, decides both, so they cannot
 * disagree.
 */
#include "server/open_world_store.h"

#include <libpq-fe.h>

#include <stdexcept>

#include "server/postgres_world_store.h"
#include "server/sqlite_world_store.h"

bool namesPostgres(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::string shownDatabase(const std::string& db) {
    if (!namesPostgres(db)) return db;
    PQconninfoOption* options = PQconninfoParse(db.c_str(), nullptr);
    // The text itself is not echoed, since a URI that fails to parse may still hold a password.
    if (options == nullptr) return "postgresql://(unreadable)";
    std::string user, host, port, name;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        const std::string keyword = o->keyword, value = o->val != nullptr ? o->val : "";
        // libpq lists options the URI leaves out too, with a null value.
        if (keyword == "user") user = value + "@";
        // The first non-empty of host and hostaddr in the list stays; a later one does not replace
        // it.
        if (keyword == "host" || keyword == "hostaddr") host = host.empty() ? value : host;
        if (keyword == "port" && !value.empty()) port = ":" + value;
        if (keyword == "dbname") name = value;
    }
    PQconninfoFree(options);
    return "postgresql://" + user + host + port + "/" + name;
}

std::unique_ptr<WorldStore> openWorldStore(const StoreSettings& settings) {
    if (namesPostgres(settings.db)) {
        return std::make_unique<PostgresWorldStore>(settings.db, settings.connections,
                                                    settings.readDb);
    }
    if (!settings.readDb.empty()) {
        throw std::runtime_error("--read-db serves a PostgreSQL world's reads: --db names none");
    }
    return std::make_unique<SqliteWorldStore>(settings.db, settings.syncFull);
}
