// HTTP and HTTPS requests with libcurl, for the world table: one request at
// a time, each bounded in time and in the size of its answer, and one that
// another thread can cancel at once. It opens no window, but it is kept out
// of cw_platform_base (which the server links) in a library of its own,
// cw_platform_net, that only the game links.
//
// Proxies come from the usual variables (http_proxy, https_proxy, no_proxy),
// as libcurl reads them. Redirects are not followed, and no compressed
// answer is asked for.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>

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

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResult get(const std::string& url, const HttpLimits& limits);
    HttpResult post(const std::string& url, const std::string& body, const HttpLimits& limits);

    // From any thread: the request in flight ends within a moment with
    // Cancelled, and so does every later one.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

private:
    HttpResult perform(const std::string& url, const std::string* body, const HttpLimits& limits);

    void* multi_ = nullptr;  // the CURLM, whose wakeup reaches a wait at once
    std::atomic<bool> cancelled_{false};
};

// The text as a URL's query value: letters, digits and -._~ kept, every
// other byte as %XX.
std::string urlEncode(const std::string& text);
// A short name for an outcome, for the log.
const char* httpOutcomeName(HttpOutcome outcome);
