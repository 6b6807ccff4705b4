#pragma once
// The engine's HTTP client over libcurl. Transfers run on one network thread of the client (a curl
// multi loop); each response is handed to the engine thread through the scheduler's queue and its
// request's callback runs there exactly once. Every transfer is bounded by a connect time-out and a
// total time-out, so a request always completes, if only as a failure. TLS peers are verified.
//
// send() queues a request behind the other queued ones (at most one queued transfer runs at a time);
// sendImmediate() starts it at once, beside anything else in flight.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace eng {

class HttpClient {
public:
    // Runs a function on the engine thread. The default posts to the director's scheduler.
    using Dispatcher = std::function<void(std::function<void()>)>;

    static HttpClient* getInstance();

    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request);

    // Time-outs in milliseconds; they apply to transfers started afterwards.
    void setTimeoutForConnectMs(long ms);
    void setTimeoutForReadMs(long ms);
    long getTimeoutForConnectMs() const;
    long getTimeoutForReadMs() const;
    // Seconds, for callers that think in seconds.
    void setTimeoutForConnect(int secs) { setTimeoutForConnectMs(secs * 1000L); }
    void setTimeoutForRead(int secs) { setTimeoutForReadMs(secs * 1000L); }

    // A CA bundle to verify peers with instead of the system's; verification itself is always on.
    void setSSLVerification(const std::string& caFile);

    void setDispatcher(Dispatcher dispatcher);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient() = delete;  // lives until the process ends, like its network thread

    struct Transfer;
    void enqueue(HttpRequest* request, bool immediate);
    void networkLoop();
    void startTransfer(Transfer* transfer, void* multi);
    void finishTransfer(Transfer* transfer, int curlCode);
    void wake();

    mutable std::mutex m_mutex;
    std::deque<Transfer*> m_immediate;
    std::deque<Transfer*> m_queued;
    bool m_queuedInFlight = false;
    long m_connectTimeoutMs = 10000;
    long m_readTimeoutMs = 30000;
    std::string m_caFile;
    Dispatcher m_dispatcher;
    void* m_multi = nullptr;
    std::thread m_thread;
};

}  // namespace eng
