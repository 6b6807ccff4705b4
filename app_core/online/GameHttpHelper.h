#pragma once
// The app's one HTTP queue. Two priority heaps, REST calls and downloads, each served by its own worker
// thread with at most one request in flight: a worker hands a request to the engine client and waits
// until that reply has been dispatched (callbacks included) before it sends the next one. Replies are
// dispatched on the engine thread to exactly one callback of the request.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app_core/online/WzNetHttpRequest.h"

// Orders the heaps: the request that ranks higher leaves first; higher priority first, then the
// lower sequence number (submission order).
struct ComparePriority {
    bool operator()(const WzNetHttpRequest* a, const WzNetHttpRequest* b) const {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->sequence > b->sequence;
    }
};

class GameHttpHelper {
public:
    static GameHttpHelper* inst();

    void submitRequest(WzNetHttpRequest* request, bool keepSequence);
    void submitRequestOnTopPriority(WzNetHttpRequest* request);
    void addRequestToQueue(WzNetHttpRequest* request);
    void updateHeaderInQueuedRequests(const HTTPHeader& fields, EHttpRequestType kind);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    bool shouldProcessImmediate(const WzNetHttpRequest* request) const;
    void processRequest(WzNetHttpRequest* request, bool immediate);
    void lazyInitThreadSemphore();

    // Requests waiting in the heaps (not those in flight); for diagnostics and tests.
    size_t queuedRestCount();
    size_t queuedDownloadCount();
    // REST calls not answered yet: those waiting and the one in flight, until its reply's callbacks
    // have run. A request sent again after a refused login stays counted; zero means every REST
    // reply so far has been dispatched.
    size_t unansweredRestCount();

    GameHttpHelper(const GameHttpHelper&) = delete;
    GameHttpHelper& operator=(const GameHttpHelper&) = delete;

private:
    class Semaphore {
    public:
        void release();
        void acquire();
        std::mutex& mutex() { return m_mutex; }

    private:
        std::mutex m_mutex;
        std::condition_variable m_cv;
        long m_count = 0;
    };

    struct Queue {
        Semaphore work;
        Semaphore slot;
        std::mutex heapMutex;
        std::vector<WzNetHttpRequest*> heap;
        // Guarded by heapMutex: requests added and not yet through onHttpRequestCompleted.
        size_t unanswered = 0;
    };

    GameHttpHelper() = default;
    ~GameHttpHelper() = delete;

    void prepare(WzNetHttpRequest* request);
    void networkThread();
    void networkThread2();
    void serve(Queue& queue);
    Queue& queueFor(const WzNetHttpRequest* request) { return request->priority == 0 ? m_download : m_rest; }

    bool m_workersStarted = false;
    int64_t m_nextSequence = 0;
    Queue m_rest;
    Queue m_download;
};
