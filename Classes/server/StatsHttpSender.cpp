#include "Classes/server/StatsHttpSender.h"

#include <curl/curl.h>

#include "app_core/net/ServerLog.h"

namespace {

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

size_t discardBody(char* /*data*/, size_t size, size_t count, void* /*user*/) { return size * count; }

}  // namespace

StatsHttpSender& StatsHttpSender::getInstance() {
    // Never destroyed: rooms may hand over requests while static objects are going away.
    static StatsHttpSender* instance = new StatsHttpSender();
    return *instance;
}

StatsHttpSender::StatsHttpSender() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_worker = std::thread([this] { workerLoop(); });
}

StatsHttpSender::~StatsHttpSender() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void StatsHttpSender::setResultHook(ResultHook hook) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_resultHook = std::move(hook);
}

void StatsHttpSender::send(std::shared_ptr<WzHttpRequest> request) {
    if (!request) return;
    if (!isHttpUrl(request->url)) {
        ServerLog::log(LOGLEVEL_ERROR, "statistics request not sent: the address is not http(s)");
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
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
    return m_idle.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_busy; });
}

std::string StatsHttpSender::encodeForm(const WzHttpRequest& request) {
    std::string body;
    for (const auto& [name, value] : request.params) {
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

long StatsHttpSender::perform(const WzHttpRequest& request) {
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    const std::string body = encodeForm(request);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMillis);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMillis);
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
        if (m_stopping) break;
        auto request = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        const long status = perform(*request);
        lock.lock();
        if (m_resultHook) {
            auto hook = m_resultHook;
            lock.unlock();
            hook(*request, status);
            lock.lock();
        }
        m_busy = false;
        if (m_queue.empty()) m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
