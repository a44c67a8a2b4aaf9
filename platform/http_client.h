// HTTP and HTTPS requests with libcurl, for the world table: several at once,
// each bounded in time and in the size of its answer, all moved on by one
// thread's run() and woken or cancelled at once from any other. It opens no
// window, but it is kept out of cw_platform_base (which the server links) in
// a library of its own, cw_platform_net, that only the world link links.
//
// Proxies come from the usual variables (http_proxy, https_proxy, no_proxy),
// as libcurl reads them. Redirects are not followed, and no compressed
// answer is asked for.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct HttpLimits {
    long connectTimeoutMs = 5000;   // reaching the server, TLS included
    long totalTimeoutMs = 20000;    // the whole request, answer read
    size_t maxBodyBytes = 1024 * 1024 + 64 * 1024;  // a replay and a little
};

enum class HttpOutcome {
    Answered,     // status and body hold the server's answer
    Unreachable,  // no connection (refused, no such host, no route)
    TimedOut,     // a time-out of the limits
    TooLarge,     // the answer would pass maxBodyBytes
    Cancelled,    // cancel() was called
    Failed,       // anything else (TLS, a broken answer); error says what
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::Failed;
    int status = 0;
    std::string body;
    std::string error;  // one line for the log when not Answered
};

// A request as begun: a GET, or a POST of body when post is set.
struct HttpRequest {
    std::string url;
    bool post = false;
    std::string body;
    HttpLimits limits;
};

using HttpRequestId = uint64_t;  // never 0

struct HttpEnded {
    HttpRequestId id = 0;
    HttpResult result;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The thread that calls run() alone calls these three.
    HttpRequestId begin(const HttpRequest& request);
    // Gives a request up without an answer; nothing of it is reported.
    void drop(HttpRequestId id);
    // Moves every request on, waiting at most waitMs for the network, a
    // wake() or a cancel(); returns those that ended, each once.
    std::vector<HttpEnded> run(long waitMs);

    // From any thread: the wait in run() ends at once.
    void wake();
    // From any thread: every request ends within a moment with Cancelled,
    // and so does every later one.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

    struct Transfer;  // one request's handle and buffers

private:
    void collect(std::vector<HttpEnded>& ended);  // adds what ended, and lets it go
    void endAll(const HttpResult& result, std::vector<HttpEnded>& ended);

    void* multi_ = nullptr;  // the CURLM, whose wakeup reaches a wait at once
    std::atomic<bool> cancelled_{false};
    HttpRequestId lastId_ = 0;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

// The text as a URL's query value: letters, digits and -._~ kept, every
// other byte as %XX.
std::string urlEncode(const std::string& text);
// A short name for an outcome, for the log.
const char* httpOutcomeName(HttpOutcome outcome);
