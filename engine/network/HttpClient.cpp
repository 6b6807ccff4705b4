/*
 * Runs HTTP requests on a background thread and hands their results to a dispatcher. enqueue wraps
 * a request in a Transfer, puts it in one of two queues and wakes networkLoop, which starts it
 * through startTransfer and drives it with curl's multi interface. finishTransfer turns the
 * outcome into a response, frees the curl objects and dispatches the callback. m_mutex guards the
 * queues, the settings and m_queuedInFlight; the multi handle is used by the network thread alone
 * once that runs, except for the wake-up call.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <strings.h>

#include <cstdio>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace eng {

// Everything one request needs while in flight. curl holds raw pointers to this object and its
// buffers, so it must stay at one address until finishTransfer has cleaned up the easy handle.
struct HttpClient::Transfer {
    RefPtr<HttpRequest> request;
    bool queued = false;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> body;
    std::vector<char> header;
    char error[CURL_ERROR_SIZE] = {0};
};

namespace {

// Serves both body and header data. Returning any other count than was passed in would make curl
// abort the transfer.
size_t appendBytes(char* data, size_t size, size_t count, void* userdata) {
    auto* out = static_cast<std::vector<char>*>(userdata);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

bool carriesOwnHeaders(const HttpRequest& request) {
    for (const auto& line : request.getHeaders()) {
        if (strncasecmp(line.c_str(), "User-Agent:", 11) != 0) return true;
    }
    return false;
}

void defaultDispatch(std::function<void()> fn) {
    Director::getInstance()->getScheduler()->runOnEngineThread(std::move(fn));
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = new HttpClient();
    return instance;
}

// The multi handle must exist before the thread starts, because networkLoop reads it at once.
HttpClient::HttpClient() : m_dispatcher(defaultDispatch) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    m_thread = std::thread([this] { networkLoop(); });
    m_thread.detach();
}

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }
void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

void HttpClient::setTimeoutForConnectMs(long ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectTimeoutMs = ms;
}

// Becomes curl's limit for the whole transfer, connecting included, not for a single read. curl
// takes 0 as no limit.
void HttpClient::setTimeoutForReadMs(long ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readTimeoutMs = ms;
}

long HttpClient::getTimeoutForConnectMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectTimeoutMs;
}

long HttpClient::getTimeoutForReadMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readTimeoutMs;
}

void HttpClient::setSSLVerification(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caFile = caFile;
}

// An empty dispatcher restores the default, so finishTransfer always has one to call. It is looked
// up when a transfer finishes, so a change also affects those in flight.
void HttpClient::setDispatcher(Dispatcher dispatcher) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dispatcher = dispatcher ? std::move(dispatcher) : Dispatcher(defaultDispatch);
}

void HttpClient::enqueue(HttpRequest* request, bool immediate) {
    if (!request) return;
    auto* transfer = new Transfer();
    transfer->request = request;
    transfer->queued = !immediate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        (immediate ? m_immediate : m_queued).push_back(transfer);
    }
    // If the network thread is not polling at this moment, curl makes its next poll return at
    // once, so the request is not left waiting.
    wake();
}

void HttpClient::wake() { curl_multi_wakeup(static_cast<CURLM*>(m_multi)); }

void HttpClient::startTransfer(Transfer* t, void* multiHandle) {
    auto* multi = static_cast<CURLM*>(multiHandle);
    long connectMs, readMs;
    std::string caFile;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connectMs = m_connectTimeoutMs;
        readMs = m_readTimeoutMs;
        caFile = m_caFile;
    }
    HttpRequest* req = t->request.get();
    CURL* easy = curl_easy_init();
    t->easy = easy;
    // Lets networkLoop get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_URL, req->getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request is never redirected to plain http.
    const bool secure = req->getUrl().rfind("https://", 0) == 0;
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Redirects are followed only for requests that carry no header of their own (downloads), so a
    // session token never travels to whatever host a redirect names.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, carriesOwnHeaders(*req) ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for time-outs, which is not suitable off the main thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, readMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendBytes);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t->header);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // curl does not copy this list, so it is kept in the Transfer and freed only after the easy
    // handle.
    for (const auto& line : req->getHeaders()) t->headers = curl_slist_append(t->headers, line.c_str());
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);

    const auto& data = req->getRequestData();
    switch (req->getRequestType()) {
        case HttpRequest::Type::POST:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS: curl then copies exactly that many
            // bytes, where it would otherwise stop at the first zero byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.empty() ? "" : data.data());
            break;
        case HttpRequest::Type::PUT:
        case HttpRequest::Type::DELETE:
            // Only replaces the method word; the body is sent the same way as for POST.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                             req->getRequestType() == HttpRequest::Type::PUT ? "PUT" : "DELETE");
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(data.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.empty() ? "" : data.data());
            break;
        default:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
    }
    // A handle that was not added never reports completion, so the transfer is finished here. The
    // caller still gets a failed response, and the queued slot is freed.
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) finishTransfer(t, CURLE_FAILED_INIT);
}

void HttpClient::finishTransfer(Transfer* t, int curlCode) {
    long status = -1;
    if (curlCode == CURLE_OK) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    auto* response = new HttpResponse(t->request.get());
    // Success needs both a completed transfer and a 2xx status. A 404 is a failure with code 404
    // and no error text; a lost connection gives -1 and a text.
    response->setSucceed(curlCode == CURLE_OK && status >= 200 && status < 300);
    response->setResponseCode(curlCode == CURLE_OK ? status : -1);
    response->setResponseData(std::move(t->body));
    response->setResponseHeader(std::move(t->header));
    if (curlCode != CURLE_OK) {
        // The error text names the host and cause, never the query string or headers.
        response->setErrorBuffer(t->error[0] ? std::string(t->error)
                                             : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    // Copied under the lock but called outside it: a dispatcher may run the function at once, and
    // a callback that calls send would otherwise deadlock on m_mutex.
    Dispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (t->queued) m_queuedInFlight = false;
        dispatcher = m_dispatcher;
    }
    // Let the loop start the next queued transfer without waiting for the poll to time out.
    if (t->queued) wake();
    delete t;
    // The response (and through it the request) is released on the engine thread once the callback ran.
    dispatcher([this, response] {
        HttpRequest* req = response->getHttpRequest();
        if (req && req->getResponseCallback()) req->getResponseCallback()(this, response);
        response->release();
    });
}

void HttpClient::networkLoop() {
    auto* multi = static_cast<CURLM*>(m_multi);
    for (;;) {
        std::vector<Transfer*> starting;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Takes all immediate transfers but at most one queued one. With X and Y immediate and
            // A and B queued, the first pass starts X, Y and A; B waits until finishTransfer
            // clears the flag.
            while (!m_immediate.empty()) {
                starting.push_back(m_immediate.front());
                m_immediate.pop_front();
            }
            if (!m_queuedInFlight && !m_queued.empty()) {
                starting.push_back(m_queued.front());
                m_queued.pop_front();
                m_queuedInFlight = true;
            }
        }
        // Done after the lock is released, because startTransfer locks m_mutex itself.
        for (Transfer* t : starting) startTransfer(t, multi);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t) finishTransfer(t, msg->data.result);
        }
        // Sleeps until there is socket activity, a wake call or a curl timer is due, for one
        // second at most.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace eng
