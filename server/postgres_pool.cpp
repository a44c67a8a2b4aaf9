/*
 * Lends connections to callers of with(): take() hands out an idle one or opens a new one, and
 * giveBack() returns it to idle or drops it through forget(). The mutex guards idle and open, and
 * work itself runs without it. A connection counts in open from before it is made until it is
 * dropped, which keeps the total within most.
 */
#include "server/postgres_pool.h"

PostgresPool::PostgresPool(std::string uri, size_t most, std::chrono::milliseconds wait)
    : uri(std::move(uri)), most(most < 1 ? 1 : most), wait(wait) {}

std::unique_ptr<PostgresConnection> PostgresPool::take(bool& reused) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!freed.wait_for(lock, wait, [this] { return !idle.empty() || open < most; })) {
        throw StoreFailure("every PostgreSQL connection stayed busy");
    }
    if (!idle.empty()) {
        std::unique_ptr<PostgresConnection> connection = std::move(idle.back());
        idle.pop_back();
        reused = true;
        return connection;
    }
    // The slot is claimed before the lock is released, so others can use the pool during a slow
    // connect without passing most; a failed connect gives it back through forget().
    ++open;
    lock.unlock();
    reused = false;
    try {
        return std::make_unique<PostgresConnection>(uri);
    } catch (...) {
        forget();
        throw;
    }
}

void PostgresPool::giveBack(std::unique_ptr<PostgresConnection> connection) {
    if (connection->inTransaction() && !connection->lost()) {
        try {
            connection->run("ROLLBACK");
        } catch (const StoreFailure&) {
            // Lost meanwhile: dropped below.
        }
    }
    if (connection->lost() || connection->inTransaction()) {
        connection.reset();
        forget();
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    idle.push_back(std::move(connection));
    freed.notify_one();
}

void PostgresPool::forget() {
    std::lock_guard<std::mutex> lock(mutex);
    --open;
    freed.notify_one();
}

void PostgresPool::with(const std::function<void(PostgresConnection&)>& work) {
    for (int attempt = 0;; ++attempt) {
        bool reused = false;
        std::unique_ptr<PostgresConnection> connection = take(reused);
        try {
            work(*connection);
            giveBack(std::move(connection));
            return;
        } catch (const PostgresConnectionLost&) {
            connection.reset();
            forget();
            // The others idle beside it are most likely lost with it.
            dropIdle();
            // With a reused connection, attempt 0 loops once more; attempt 1 throws whatever it
            // was lent.
            if (!reused || attempt > 0) throw;
        } catch (...) {
            giveBack(std::move(connection));
            throw;
        }
    }
}

void PostgresPool::dropIdle() {
    std::vector<std::unique_ptr<PostgresConnection>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(idle);
        // Several slots may come free at once, so all waiters wake; dropped outlives the lock, so
        // the connections close outside it.
        open -= dropped.size();
        freed.notify_all();
    }
}
