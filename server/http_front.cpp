#include "server/http_front.h"

#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include "server/log_line.h"

namespace {

// A request's line and headers must fit in this, the memory libmicrohttpd
// gives each connection: a longer one is refused (414 or 431), never grown.
constexpr size_t connectionMemory = 16 * 1024;

// What the front knows of one connection, from its start to its close.
struct Visit {
    std::string peer;
    bool answered = false;  // a request of it was answered and logged
};

// One request, from its head to its answer.
struct Exchange {
    HttpFront::Shared* front = nullptr;
    Visit* visit = nullptr;
    WorldRequest request;
    WorldReply reply;
    bool replied = false;  // reply holds the answer, to be sent
    bool queued = false;   // the answer is handed to the library
    bool proving = false;
};

std::string numericAddress(const sockaddr* address) {
    if (address == nullptr) return "";
    const socklen_t size =
        address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    char host[NI_MAXHOST];
    if (getnameinfo(address, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return "";
    return host;
}

MHD_Result keepFirst(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<std::map<std::string, std::string>*>(cls);
    if (key != nullptr) query->emplace(key, value == nullptr ? "" : value);
    return MHD_YES;
}

WorldRequest headOf(MHD_Connection* connection, const char* url, const char* method,
                    const Visit* visit) {
    WorldRequest head;
    head.method = method;
    head.path = url;
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, keepFirst, &head.query);
    const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                     MHD_HTTP_HEADER_CONTENT_LENGTH);
    head.contentLength = length == nullptr ? "" : length;
    const char* coding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                     MHD_HTTP_HEADER_TRANSFER_ENCODING);
    head.chunked = coding != nullptr && strcasestr(coding, "chunked") != nullptr;
    head.peer = visit != nullptr ? visit->peer : "";
    return head;
}

MHD_Result send(MHD_Connection* connection, Exchange& exchange) {
    const WorldReply& reply = exchange.reply;
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    if (!reply.contentType.empty()) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
    }
    for (const auto& [name, value] : reply.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    if (reply.close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned int>(reply.status), response);
    MHD_destroy_response(response);
    exchange.queued = queued == MHD_YES;
    return queued;
}

MHD_Result answerNow(MHD_Connection* connection, Exchange& exchange, WorldReply reply) {
    exchange.reply = std::move(reply);
    exchange.replied = true;
    return send(connection, exchange);
}

// The proof runs on the pool while the connection sleeps: the front's
// threads go on serving every other connection.
MHD_Result prove(MHD_Connection* connection, Exchange& exchange) {
    HttpFront::Shared& front = *exchange.front;
    if (!front.proofs.reserve()) return answerNow(connection, exchange, busyReply(front.retrySeconds));
    exchange.proving = true;
    // Suspended before the proof can end and resume it.
    MHD_suspend_connection(connection);
    Exchange* waiting = &exchange;
    front.proofs.start([waiting, connection] {
        waiting->reply = answerWhole(waiting->request, waiting->front->world);
        waiting->replied = true;
        MHD_resume_connection(connection);
    });
    return MHD_YES;
}

MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* data, size_t* size, void** context) {
    auto* front = static_cast<HttpFront::Shared*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange == nullptr) {
        exchange = new Exchange;
        *context = exchange;
        ++front->inFlight;
        exchange->front = front;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        exchange->visit = info != nullptr ? static_cast<Visit*>(info->socket_context) : nullptr;
        exchange->request = headOf(connection, url, method, exchange->visit);
        // Answered here, the body stays unread and no "100 Continue" is sent.
        std::optional<WorldReply> early = answerAtHead(exchange->request, front->world);
        if (early) return answerNow(connection, *exchange, std::move(*early));
        return MHD_YES;
    }
    if (*size != 0) {
        WorldRequest& request = exchange->request;
        // Past the limit the connection is closed: a body of chunks has no
        // end to skip to.
        if (request.body.size() + *size > front->world.maxBytes) return MHD_NO;
        request.body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    if (exchange->queued) return MHD_YES;
    if (exchange->replied) return send(connection, *exchange);
    if (isSubmission(exchange->request)) return prove(connection, *exchange);
    return answerNow(connection, *exchange, answerWhole(exchange->request, front->world));
}

void onCompleted(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    auto* front = static_cast<HttpFront::Shared*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange == nullptr) return;
    *context = nullptr;
    const WorldRequest& request = exchange->request;
    const std::string line =
        requestLogLine(request.peer, request.method, request.path,
                       exchange->queued ? exchange->reply.status : 0,
                       exchange->queued ? exchange->reply.body.size() : 0);
    std::fprintf(stderr, "%s\n", line.c_str());
    if (exchange->visit != nullptr) exchange->visit->answered = true;
    delete exchange;
    --front->inFlight;
}

// libmicrohttpd's own messages: what it refused and why. A refusal it sends
// itself is kept for its thread, which closes that connection next and logs
// the refusal with the connection's address.
void onLibraryMessage(void* cls, const char* format, va_list args) {
    auto* front = static_cast<HttpFront::Shared*>(cls);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string message = text;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // The page it sent with a refusal says nothing the status does not.
    const size_t page = message.find(" ('<html>");
    std::fprintf(stderr, "cubewell-server: %s\n",
                 escapeForLog(message.substr(0, page), true).c_str());
    const char* const mark = "HTTP response code is ";
    const size_t found = message.find(mark);
    if (found == std::string::npos) return;
    const int status = std::atoi(message.c_str() + found + std::strlen(mark));
    std::lock_guard<std::mutex> lock(front->refusalsMutex);
    front->refusals[std::this_thread::get_id()].push_back(status);
}

// The status of the library's first refusal on this thread whose connection
// is not closed yet, taken: it closes them in the order it refused them.
int takeRefusal(HttpFront::Shared& front) {
    std::lock_guard<std::mutex> lock(front.refusalsMutex);
    const auto found = front.refusals.find(std::this_thread::get_id());
    if (found == front.refusals.end()) return 0;
    const int status = found->second.front();
    found->second.pop_front();
    if (found->second.empty()) front.refusals.erase(found);
    return status;
}

void onConnection(void* cls, MHD_Connection* connection, void** socketContext,
                  MHD_ConnectionNotificationCode code) {
    auto* front = static_cast<HttpFront::Shared*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* visit = new Visit;
        const MHD_ConnectionInfo* address =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        visit->peer = numericAddress(address != nullptr ? address->client_addr : nullptr);
        *socketContext = visit;
        const MHD_ConnectionInfo* fd =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (fd != nullptr) front->reaper.opened(connection, fd->connect_fd);
        return;
    }
    front->reaper.closed(connection);
    auto* visit = static_cast<Visit*>(*socketContext);
    *socketContext = nullptr;
    if (visit == nullptr) return;
    // A connection that sent no whole request: idle, cut off, or refused by
    // the library itself (a line or headers past the connection's memory, a
    // malformed head). Logged with its address, as every request is.
    const int refused = takeRefusal(*front);
    if (!visit->answered) {
        std::fprintf(stderr, "%s\n", requestLogLine(visit->peer, "", "", refused, 0).c_str());
    }
    delete visit;
}

std::unique_ptr<addrinfo, void (*)(addrinfo*)> resolve(const ServerOptions& options) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options.port);
    if (getaddrinfo(options.host.c_str(), port.c_str(), &hints, &found) != 0) found = nullptr;
    return {found, freeaddrinfo};
}

unsigned int threadsOr(uint32_t asked) {
    const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
    return asked == 0 ? cores : asked;
}

MHD_Result acceptUnlessStopping(void* context, const sockaddr*, socklen_t) {
    return static_cast<HttpFront::Shared*>(context)->stopping ? MHD_NO : MHD_YES;
}

}  // namespace

HttpFront::HttpFront(const ServerOptions& options, WorldServices& world, ProofPool& proofs,
                     ConnectionReaper& reaper)
    : shared(world, proofs, reaper,
             static_cast<int>(std::max<uint32_t>(1, (options.proofMilliseconds + 999) / 1000))) {
    auto address = resolve(options);
    if (!address) throw std::runtime_error("cannot listen on " + options.host);
    unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (address->ai_family == AF_INET6) flags |= MHD_USE_IPv6;
    const unsigned int threads = threadsOr(options.threads);
    daemon = MHD_start_daemon(
        flags, 0, acceptUnlessStopping, &shared, onRequest, &shared,
        // First, or the options before it log through the library's own.
        MHD_OPTION_EXTERNAL_LOGGER, onLibraryMessage, &shared,
        MHD_OPTION_SOCK_ADDR, address->ai_addr,
        MHD_OPTION_THREAD_POOL_SIZE, threads,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(options.connections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned int>(options.perAddress),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(options.readSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory,
        MHD_OPTION_LISTEN_BACKLOG_SIZE, static_cast<unsigned int>(SOMAXCONN),
        MHD_OPTION_STRICT_FOR_CLIENT, 1,
        MHD_OPTION_NOTIFY_COMPLETED, onCompleted, &shared,
        MHD_OPTION_NOTIFY_CONNECTION, onConnection, &shared,
        MHD_OPTION_END);
    if (daemon == nullptr) {
        throw std::runtime_error("cannot listen on " + options.host + ":" +
                                 std::to_string(options.port));
    }
}

HttpFront::~HttpFront() {
    // No connection may sleep through the stop: every proof has resumed its own.
    shared.proofs.drain();
    MHD_stop_daemon(daemon);
}

uint16_t HttpFront::port() const {
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info != nullptr ? info->port : 0;
}

// The library's own way to stop listening, MHD_quiesce_daemon, races its
// epoll threads (0.9.75 may abort with "Failed to remove listen FD from
// epoll set"): the listener stays open, and each connection it takes after
// the signal is closed at once.
void HttpFront::quiesce(std::chrono::milliseconds grace) {
    shared.stopping = true;
    const auto end = std::chrono::steady_clock::now() + grace;
    while (shared.inFlight > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
