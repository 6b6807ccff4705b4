/*
 * Posts statistics requests in the background. send checks the address and queues the request; the
 * one worker takes requests in order, posts each with libcurl and passes the status to the result
 * hook. m_mutex guards the queue, the flags and the hook, and is released while a request or the
 * hook runs. m_wake tells the worker of work or of stopping, m_idle tells drain that nothing is
 * left.
 */
#include "Classes/server/StatsHttpSender.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cctype>
#include <string>

#include "app_core/net/ServerLog.h"

namespace {

// The address's scheme and host as libcurl reads them (lower-case scheme; an IPv6 host keeps its
// brackets); false when it does not parse.
bool schemeAndHost(const std::string& url, std::string* scheme, std::string* host) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    // With no flags libcurl does not guess a missing scheme, so an address without one fails here.
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (ok && curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        *scheme = part;
        // The text belongs to libcurl's caller and must be freed with curl_free once copied.
        curl_free(part);
    } else {
        ok = false;
    }
    part = nullptr;
    if (ok && curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        *host = part;
        curl_free(part);
    } else {
        ok = false;
    }
    curl_url_cleanup(parsed);
    return ok;
}

bool isLoopbackHost(std::string host) {
    // The cast matters: tolower is undefined for negative values, which a plain char may hold.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    in_addr address{};
    // inet_pton takes dotted IPv4 text and looks up no names. ntohl puts the first byte on top:
    // 0x7F000001 shifted by 24 gives 127, the loopback network.
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// The protocols libcurl may use for the address: it must not go elsewhere than the check allowed.
const char* protocolsFor(const std::string& url) {
    std::string scheme, host;
    return schemeAndHost(url, &scheme, &host) && scheme == "http" ? "http" : "https";
}

// Must report every byte as taken, or libcurl aborts the transfer; without a callback it would
// write the answer to standard output.
size_t discardBody(char* /*data*/, size_t size, size_t count, void* /*user*/) { return size * count; }

}  // namespace

StatsHttpSender& StatsHttpSender::getInstance() {
    // Never destroyed: rooms may hand over requests while static objects are going away.
    static StatsHttpSender* instance = new StatsHttpSender();
    return *instance;
}

StatsHttpSender::StatsHttpSender() {
    // Comes before the thread starts, since the worker uses libcurl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker = std::thread([this] { workerLoop(); });
}

// A request in flight is finished first, which can take up to kTimeoutMillis; those still queued
// are dropped. Call drain before this if they matter.
StatsHttpSender::~StatsHttpSender() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void StatsHttpSender::setResultHook(ResultHook hook) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_resultHook = std::move(hook);
}

bool StatsHttpSender::isAllowedAddress(const std::string& url) {
    std::string scheme, host;
    if (!schemeAndHost(url, &scheme, &host)) return false;
    return scheme == "https" || (scheme == "http" && isLoopbackHost(host));
}

void StatsHttpSender::send(std::shared_ptr<WzHttpRequest> request) {
    if (!request) return;
    if (!isAllowedAddress(request->url)) {
        ServerLog::log(LOGLEVEL_ERROR,
                       "statistics request not sent: the address is neither https nor http on this machine");
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // With 256 waiting, the oldest goes and the new one makes it 256 again. The request in
        // flight has left the queue and is not counted.
        if (m_queue.size() >= kMaxQueued) {
            m_queue.pop_front();
            ServerLog::log(LOGLEVEL_ERROR, "statistics queue full: the oldest request was dropped");
        }
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

bool StatsHttpSender::drain(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, as the worker removes a request before sending it. Called from
    // the result hook, this could not succeed: m_busy stays set until the hook returns.
    return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_busy; });
}

std::string StatsHttpSender::encodeForm(const WzHttpRequest& request) {
    std::string body;
    for (const auto& [name, value] : request.params) {
        // A written pair has at least its '=', so a non-empty body means one went before. Pairs
        // follow the map's name order: a="1 2", b="x&y" gives a=1%202&b=x%26y.
        if (!body.empty()) body += '&';
        char* n = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
        char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
        if (n) body += n;
        body += '=';
        if (v) body += v;
        curl_free(n);
        curl_free(v);
    }
    return body;
}

// Returns the HTTP status, error statuses such as 500 included, or 0 when the transfer failed.
long StatsHttpSender::perform(const WzHttpRequest& request) {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    const std::string body = encodeForm(request);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // libcurl keeps this pointer without copying, so body must live until curl_easy_perform
    // returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocolsFor(request.url));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMillis);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMillis);
    // Keeps libcurl from using signals for its timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    long status = 0;
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    } else {
        ServerLog::log(LOGLEVEL_ERROR, std::string("statistics request failed: ") + curl_easy_strerror(rc));
    }
    curl_easy_cleanup(curl);
    return status;
}

void StatsHttpSender::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Tested before the queue is touched, so stopping wins over waiting requests.
        if (m_stopping) break;
        auto request = std::move(m_queue.front());
        m_queue.pop_front();
        // Set under the same lock as the removal, so drain cannot see an empty queue and an idle
        // worker in between.
        m_busy = true;
        lock.unlock();
        const long status = perform(*request);
        lock.lock();
        if (m_resultHook) {
            // The hook is copied and run unlocked, so it may call send or setResultHook without a
            // deadlock. A hook replaced meanwhile can still finish this one call.
            auto hook = m_resultHook;
            lock.unlock();
            hook(*request, status);
            lock.lock();
        }
        // Cleared after the hook, so a successful drain means the hook has returned too.
        m_busy = false;
        if (m_queue.empty()) m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
