// One libpq connection to a PostgreSQL world, and the results of the
// statements run on it. Every value goes in as a parameter, never into the
// text of the SQL; a statement that fails throws StoreFailure, and
// PostgresConnectionLost when the connection itself is gone.
#pragma once
#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "server/store_failure.h"

class PostgresConnectionLost : public StoreFailure {
public:
    explicit PostgresConnectionLost(const std::string& what) : StoreFailure(what) {}
};

// A statement's parameter: text, bytes (bytea, sent as they are) or NULL.
struct PostgresValue {
    std::string value;
    bool null = false;
    bool bytes = false;

    PostgresValue(const std::string& text) : value(text) {}  // NOLINT: as a literal reads
    PostgresValue(const char* text) : value(text) {}  // NOLINT
    PostgresValue(int64_t number) : value(std::to_string(number)) {}  // NOLINT
    PostgresValue(int32_t number) : value(std::to_string(number)) {}  // NOLINT
    static PostgresValue ofBytes(const std::string& data);
    // NULL for an empty text: a setup's entry has no day.
    static PostgresValue textOrNull(const std::string& text);
};

class PostgresResult {
public:
    explicit PostgresResult(PGresult* result) : result(result) {}
    ~PostgresResult() { PQclear(result); }
    PostgresResult(PostgresResult&& other) noexcept : result(other.result) { other.result = nullptr; }
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;
    PostgresResult& operator=(PostgresResult&&) = delete;

    // PGRES_FATAL_ERROR for no result at all (libpq out of memory).
    ExecStatusType status() const { return PQresultStatus(result); }
    int rows() const { return PQntuples(result); }
    bool isNull(int row, int column) const { return PQgetisnull(result, row, column) != 0; }
    std::string text(int row, int column) const;
    // Throws StoreFailure for a value that is not a whole number.
    int64_t integer(int row, int column) const;

private:
    PGresult* result;
};

class PostgresConnection {
public:
    // Connects to a libpq URI (or key=value string); throws
    // PostgresConnectionLost when it cannot.
    explicit PostgresConnection(const std::string& uri);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // The statement's rows; binaryRows: each value's bytes as stored
    // (a bytea column whole), else their text.
    PostgresResult run(const char* sql, std::initializer_list<PostgresValue> values = {},
                       bool binaryRows = false);
    bool lost() const { return PQstatus(connection) != CONNECTION_OK; }
    // Inside a transaction begun and not ended (a failure's, most often).
    bool inTransaction() const;

private:
    PGconn* connection = nullptr;
};
