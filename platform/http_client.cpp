// The requests of the world table, made through libcurl's multi interface:
// its wait can be woken from another thread, so a cancel ends a request that
// hangs in a connect or in a server that never answers at once, not at the
// next time-out.
#include "platform/http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// How long one wait for the network lasts at most before the cancel flag
// is looked at again (a cancel also wakes it at once).
constexpr int WaitSliceMs = 100;

struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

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
    case CURLE_FILESIZE_EXCEEDED: return HttpOutcome::TooLarge;
    case CURLE_WRITE_ERROR: return transfer.tooLarge ? HttpOutcome::TooLarge : HttpOutcome::Failed;
    default: return HttpOutcome::Failed;
    }
}

void setOptions(CURL* easy, const std::string& url, const HttpLimits& limits, Transfer& transfer,
                char* errorText) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Cubewell");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
}

}  // namespace

HttpClient::HttpClient() {
    initialiseCurl();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() { curl_multi_cleanup(static_cast<CURLM*>(multi_)); }

void HttpClient::cancel() {
    cancelled_.store(true);
    if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpResult HttpClient::get(const std::string& url, const HttpLimits& limits) {
    return perform(url, nullptr, limits);
}

HttpResult HttpClient::post(const std::string& url, const std::string& body,
                            const HttpLimits& limits) {
    return perform(url, &body, limits);
}

HttpResult HttpClient::perform(const std::string& url, const std::string* body,
                               const HttpLimits& limits) {
    HttpResult result;
    CURLM* multi = static_cast<CURLM*>(multi_);
    CURL* easy = multi == nullptr ? nullptr : curl_easy_init();
    if (easy == nullptr) {
        result.error = "libcurl could not start a request";
        return result;
    }
    Transfer transfer;
    transfer.maxBytes = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    setOptions(easy, url, limits, transfer, errorText);
    curl_slist* headers = nullptr;
    if (body != nullptr) {
        // No "Expect: 100-continue": the body goes at once, not after a wait.
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    curl_multi_add_handle(multi, easy);
    CURLcode code = CURLE_OK;
    bool done = false;
    while (!done && !cancelled_.load()) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                code = message->data.result;
                done = true;
            }
        }
        if (!done) curl_multi_poll(multi, nullptr, 0, WaitSliceMs, nullptr);
    }
    if (!done) {
        result.outcome = HttpOutcome::Cancelled;
        result.error = "cancelled";
    } else {
        result.outcome = outcomeOf(code, transfer);
        if (result.outcome == HttpOutcome::Answered) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            result.status = static_cast<int>(status);
            result.body.swap(transfer.body);
        } else {
            result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        }
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    return result;
}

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
