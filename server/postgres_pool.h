// A few connections to one PostgreSQL world, shared by the server's threads.
// A connection is made when none is idle and fewer than the most are open;
// past the most, a caller waits for one a bounded time. A connection found
// lost is dropped, and the next use makes a new one, so a restarted database
// is taken up again without a restart of the server.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/postgres_connection.h"

class PostgresPool {
public:
    PostgresPool(std::string uri, size_t most, std::chrono::milliseconds wait);

    // Runs work on a connection of its own. Work that the loss of its
    // connection interrupts runs once more on a new one when the lost one
    // had been idle (the database restarted since), so work must be safe to
    // run twice; a transaction it leaves open is rolled back. Throws
    // StoreFailure when no connection can be had or the work fails.
    void with(const std::function<void(PostgresConnection&)>& work);

private:
    // Its connection and whether it had been idle in the pool.
    std::unique_ptr<PostgresConnection> take(bool& reused);
    void giveBack(std::unique_ptr<PostgresConnection> connection);
    void forget();
    void dropIdle();

    std::string uri;
    size_t most;
    std::chrono::milliseconds wait;
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::unique_ptr<PostgresConnection>> idle;
    size_t open = 0;  // idle and lent
};
