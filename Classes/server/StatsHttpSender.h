#pragma once
// Sends the game server's statistics requests with libcurl on a worker thread of its own, so the
// game-logic loop only queues. The queue is bounded; when the statistics server is slow or down,
// the oldest waiting requests are dropped rather than memory growing without end.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Classes/server/WzHttpRequest.h"

class StatsHttpSender {
public:
    // Outcome of one request: the HTTP status, or 0 when no answer came.
    using ResultHook = std::function<void(const WzHttpRequest&, long httpStatus)>;

    static constexpr size_t kMaxQueued = 256;
    static constexpr long kTimeoutMillis = 10000;

    static StatsHttpSender& getInstance();

    StatsHttpSender();
    ~StatsHttpSender();
    StatsHttpSender(const StatsHttpSender&) = delete;
    StatsHttpSender& operator=(const StatsHttpSender&) = delete;

    // Queues the request and returns at once. Only https addresses are sent, and http to this
    // machine (the loopback addresses and localhost): room statistics must not cross a network in
    // the clear.
    void send(std::shared_ptr<WzHttpRequest> request);
    // Whether send() takes a request to this address.
    static bool isAllowedAddress(const std::string& url);
    // Waits until the queue is empty and nothing is in flight, at most timeout; false when time ran out.
    bool drain(std::chrono::milliseconds timeout);
    void setResultHook(ResultHook hook);

    // The form body of a request: its parameters, URL-encoded.
    static std::string encodeForm(const WzHttpRequest& request);

private:
    void workerLoop();
    long perform(const WzHttpRequest& request);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::shared_ptr<WzHttpRequest>> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    ResultHook m_resultHook;
    std::thread m_worker;
};
