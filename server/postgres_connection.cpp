#include "server/postgres_connection.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// The settings every connection of the store holds, whatever the server's
// defaults: a commit is durable before it returns, and each statement of a
// transaction sees what others committed before it began; PostgreSQL's
// notices (a table already made) stay out of the server's log.
const char* const sessionSettings =
    "SET synchronous_commit = on; SET default_transaction_isolation = 'read committed'; "
    "SET client_encoding = 'UTF8'; SET client_min_messages = warning";

// libpq's message without its trailing new line.
std::string messageOf(const char* text) {
    std::string message = text != nullptr ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

PostgresValue PostgresValue::ofBytes(const std::string& data) {
    PostgresValue value(data);
    value.bytes = true;
    return value;
}

PostgresValue PostgresValue::textOrNull(const std::string& text) {
    PostgresValue value(text);
    value.null = text.empty();
    return value;
}

std::string PostgresResult::text(int row, int column) const {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
}

int64_t PostgresResult::integer(int row, int column) const {
    const char* text = PQgetvalue(result, row, column);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') {
        throw StoreFailure("the database gave " + std::string(text) + " for a number");
    }
    return value;
}

PostgresConnection::PostgresConnection(const std::string& uri) {
    // A database that does not answer is given up after a few seconds; a
    // connect_timeout in the URI comes later and stands.
    const char* keys[] = {"connect_timeout", "dbname", "application_name", nullptr};
    const char* values[] = {"5", uri.c_str(), "cubewell-server", nullptr};
    connection = PQconnectdbParams(keys, values, 1);
    if (connection == nullptr) throw PostgresConnectionLost("out of memory for a connection");
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string why = messageOf(PQerrorMessage(connection));
        PQfinish(connection);
        throw PostgresConnectionLost("cannot connect to PostgreSQL: " + why);
    }
    PGresult* set = PQexec(connection, sessionSettings);
    const bool settled = PQresultStatus(set) == PGRES_COMMAND_OK;
    PQclear(set);
    if (!settled) {
        const std::string why = messageOf(PQerrorMessage(connection));
        PQfinish(connection);
        throw PostgresConnectionLost("cannot set up a PostgreSQL connection: " + why);
    }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection); }

bool PostgresConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(connection);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

PostgresResult PostgresConnection::run(const char* sql, std::initializer_list<PostgresValue> values,
                                       bool binaryRows) {
    std::vector<const char*> texts;
    std::vector<int> lengths, formats;
    for (const PostgresValue& v : values) {
        texts.push_back(v.null ? nullptr : v.value.data());
        lengths.push_back(static_cast<int>(v.value.size()));
        formats.push_back(v.bytes ? 1 : 0);
    }
    PostgresResult result(PQexecParams(connection, sql, static_cast<int>(texts.size()), nullptr,
                                       texts.data(), lengths.data(), formats.data(),
                                       binaryRows ? 1 : 0));
    const ExecStatusType status = result.status();
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const std::string why = messageOf(PQerrorMessage(connection));
    if (lost()) throw PostgresConnectionLost("lost the PostgreSQL connection: " + why);
    throw StoreFailure("PostgreSQL: " + why);
}
