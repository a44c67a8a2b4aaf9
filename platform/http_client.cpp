// The requests of the world table, made side by side through libcurl's
// multi interface: one thread moves them all on, and its wait can be woken
// from another thread, so a cancel ends requests that hang in a connect or in
// a server that never answers at once, not at their next time-out.
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

// What one request needs until it ends. libcurl keeps raw pointers to this object, its error text
// and its upload bytes, so it must not move or die while the easy handle lives; the map therefore
// holds it through a unique_ptr.
struct HttpClient::Transfer {
    CURL* easy = nullptr;  // none: libcurl could not start it
    curl_slist* headers = nullptr;
    std::string upload;
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

using Transfer = HttpClient::Transfer;

// The longest one wait for the network lasts; a wake() or cancel() ends it
// sooner, and so do libcurl's own timers.
constexpr long LongestWaitMs = 60000;

// Called by libcurl for each piece of the body as it arrives. A piece that would pass the bound is
// refused whole: with maxBytes 1000 and 900 bytes held, 100 more fit and 101 do not. The flag lets
// outcomeOf() tell this refusal from other write errors.
size_t takeBytes(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;  // libcurl ends the request with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

void initialiseCurl() {
    // Process-wide: libcurl's global start is once per process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpOutcome outcomeOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
    case CURLE_OK: return HttpOutcome::Answered;
    case CURLE_OPERATION_TIMEDOUT: return HttpOutcome::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpOutcome::Unreachable;
    // The server announced a length over the limit, so the request ended before its body was
    // taken. A body of unannounced length is caught by takeBytes() instead and arrives as the
    // write error below.
    case CURLE_FILESIZE_EXCEEDED: return HttpOutcome::TooLarge;
    case CURLE_WRITE_ERROR: return transfer.tooLarge ? HttpOutcome::TooLarge : HttpOutcome::Failed;
    default: return HttpOutcome::Failed;
    }
}

void setOptions(CURL* easy, const std::string& url, const HttpLimits& limits, Transfer& transfer) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which would not suit a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // A redirect is not followed: it comes back as an answer with its 3xx status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cubewell");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
}

// Answered means only that a whole response came, so a 404 is Answered too and the caller must
// look at the status. The body is swapped out, not copied, which leaves the transfer's own empty.
// The easy handle must still exist here, so this runs before drop().
HttpResult resultOf(CURLcode code, Transfer& transfer) {
    HttpResult result;
    result.outcome = outcomeOf(code, transfer);
    if (result.outcome == HttpOutcome::Answered) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
        result.body.swap(transfer.body);
    } else {
        result.error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
    }
    return result;
}

HttpResult cancelledResult() {
    HttpResult result;
    result.outcome = HttpOutcome::Cancelled;
    result.error = "cancelled";
    return result;
}

}  // namespace

HttpClient::HttpClient() {
    initialiseCurl();
    multi_ = curl_multi_init();
}

// Each easy handle has to leave the multi handle before that is cleaned up. drop() erases from the
// map, so the first entry is looked up afresh each time.
HttpClient::~HttpClient() {
    while (!transfers_.empty()) drop(transfers_.begin()->first);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::wake() {
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::cancel() {
    // The flag is set before the wake-up, so a run() roused from its wait already sees it. The
    // other way round, run() could find no cancel and go on.
    cancelled_.store(true);
    wake();
}

HttpRequestId HttpClient::begin(const HttpRequest& request) {
    const HttpRequestId id = ++lastId_;
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    transfers_[id] = std::move(transfer);
    // A request that cannot start still gets its id and stays in the map with no easy handle; the
    // next collect() reports it as ended, so the caller hears of it the same way as any other
    // failure.
    if (multi_ == nullptr || (t.easy = curl_easy_init()) == nullptr) return id;
    t.maxBytes = request.limits.maxBodyBytes;
    setOptions(t.easy, request.url, request.limits, t);
    if (request.post) {
        // No "Expect: 100-continue": the body goes at once, not after a wait.
        t.upload = request.body;
        t.headers = curl_slist_append(t.headers, "Content-Type: application/octet-stream");
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
        // libcurl does not copy these bytes, which is why they were first copied into the
        // transfer: the caller's request may be gone before they are sent.
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.upload.data());
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.upload.size()));
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), t.easy);
    return id;
}

// Ends a request at any stage, and does nothing for an unknown id. The easy handle leaves the
// multi handle before it is freed, and the headers go after it because it refers to them.
void HttpClient::drop(HttpRequestId id) {
    const auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    Transfer& t = *found->second;
    if (t.easy != nullptr) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
        curl_easy_cleanup(t.easy);
    }
    curl_slist_free_all(t.headers);
    transfers_.erase(found);
}

// Moves the requests on and returns those that ended, waiting only if none has ended yet. The wait
// is held between 0 and LongestWaitMs, so 120000 becomes 60000. The cancel flag is read again
// after each step because another thread can set it meanwhile; requests that ended before the
// cancel keep their real results.
std::vector<HttpEnded> HttpClient::run(long waitMs) {
    std::vector<HttpEnded> ended;
    if (!cancelled_.load()) collect(ended);
    if (ended.empty() && !cancelled_.load()) {
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0,
                        static_cast<int>(std::clamp(waitMs, 0L, LongestWaitMs)), nullptr);
        if (!cancelled_.load()) collect(ended);
    }
    if (cancelled_.load()) endAll(cancelledResult(), ended);
    return ended;
}

void HttpClient::collect(std::vector<HttpEnded>& ended) {
    for (const auto& [id, transfer] : transfers_) {
        if (transfer->easy == nullptr) {
            HttpEnded end{id, {}};
            end.result.error = "libcurl could not start a request";
            ended.push_back(end);
        }
    }
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
        HttpResult failed;
        failed.error = "libcurl could not go on with the requests";
        // Requests that never started are listed already but still in the map, so endAll() would
        // report them a second time without this.
        ended.clear();
        endAll(failed, ended);
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        for (const auto& [id, transfer] : transfers_) {
            if (transfer.get() == reinterpret_cast<Transfer*>(owner)) {
                ended.push_back({id, resultOf(message->data.result, *transfer)});
            }
        }
    }
    // Dropped only now, since drop() erases from the map walked above and frees the handles that
    // libcurl's messages point to.
    for (const HttpEnded& end : ended) drop(end.id);
}

void HttpClient::endAll(const HttpResult& result, std::vector<HttpEnded>& ended) {
    std::vector<HttpRequestId> ids;
    // The ids are copied first because drop() erases from the map.
    for (const auto& [id, transfer] : transfers_) ids.push_back(id);
    for (HttpRequestId id : ids) {
        ended.push_back({id, result});
        drop(id);
    }
}

// Works byte by byte, so a space (0x20) becomes %20 and a two-byte UTF-8 letter becomes two
// escapes. The byte is made unsigned because a negative char would index outside the hex digits.
std::string urlEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

const char* httpOutcomeName(HttpOutcome outcome) {
    switch (outcome) {
    case HttpOutcome::Answered: return "answered";
    case HttpOutcome::Unreachable: return "unreachable";
    case HttpOutcome::TimedOut: return "timed out";
    case HttpOutcome::TooLarge: return "too large";
    case HttpOutcome::Cancelled: return "cancelled";
    case HttpOutcome::Failed: return "failed";
    }
    return "failed";
}
