/*
 * Ranks requests in two heaps and sends them from two detached worker threads. A submit prepares
 * the request, adds it to a heap and releases that queue's work semaphore; serve then pops the top
 * request, hands it to the engine client and blocks on the slot semaphore until
 * onHttpRequestCompleted has run the callback. Priority 0 selects the download queue, other values
 * the REST queue. The queue is looked up again on completion, so a request's priority must not
 * change in between.
 */
#include "app_core/online/GameHttpHelper.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "app_core/foundation/Log.h"

GameHttpHelper* GameHttpHelper::inst() {
    static GameHttpHelper* instance = new GameHttpHelper();
    return instance;
}

void GameHttpHelper::Semaphore::release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count keeps a release that comes before its acquire, so it is not lost.
    ++m_count;
    m_cv.notify_one();
}

void GameHttpHelper::Semaphore::acquire() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

void GameHttpHelper::lazyInitThreadSemphore() {
    // The flag has no lock, so submits must come from one thread.
    if (m_workersStarted) return;
    m_workersStarted = true;
    std::thread([this] { networkThread(); }).detach();
    std::thread([this] { networkThread2(); }).detach();
}

void GameHttpHelper::prepare(WzNetHttpRequest* request) {
    lazyInitThreadSemphore();
    // A request may be submitted again; starting from the URL of its first submit keeps the
    // parameters from being added twice.
    if (!request->m_callerUrlTaken) {
        request->m_callerUrl = request->getUrl();
        request->m_callerUrlTaken = true;
    }
    request->setUrl(URLUtils::addParamsToURL(request->m_callerUrl, request->params));
    request->setHeaders(request->header.toLines());
    request->setResponseCallback(
            [this](eng::HttpClient* client, eng::HttpResponse* response) { onHttpRequestCompleted(client, response); });
    // The heap holds bare pointers; this reference keeps the request alive until serve releases it
    // after sending.
    request->retain();
}

void GameHttpHelper::submitRequest(WzNetHttpRequest* request, bool keepSequence) {
    if (!request) return;
    prepare(request);
    // A kept number keeps the place: a request resent with 7 leaves before waiting ones with 8 and
    // 9 of equal priority.
    if (!keepSequence) request->sequence = m_nextSequence++;
    addRequestToQueue(request);
}

void GameHttpHelper::submitRequestOnTopPriority(WzNetHttpRequest* request) {
    if (!request) return;
    prepare(request);
    // Being nonzero, 5 puts the request in the REST queue, ahead of priorities 1 to 4. Its
    // sequence stays as it was.
    request->priority = 5;
    addRequestToQueue(request);
}

void GameHttpHelper::addRequestToQueue(WzNetHttpRequest* request) {
    Queue& queue = queueFor(request);
    std::lock_guard<std::mutex> lock(queue.heapMutex);
    ++queue.unanswered;
    queue.heap.push_back(request);
    std::push_heap(queue.heap.begin(), queue.heap.end(), ComparePriority());
    // Released after the push, so a worker that wakes finds a request to pop.
    queue.work.release();
}

void GameHttpHelper::updateHeaderInQueuedRequests(const HTTPHeader& fields, EHttpRequestType kind) {
    for (Queue* queue : {&m_rest, &m_download}) {
        std::lock_guard<std::mutex> lock(queue->heapMutex);
        for (WzNetHttpRequest* request : queue->heap) {
            if (request->kind != kind) continue;
            // The merge goes into a copy, so request->header keeps its fields. Priority and
            // sequence are untouched, so the heap order holds.
            HTTPHeader merged = request->header;
            merged.merge(fields);
            request->setHeaders(merged.toLines());
        }
    }
}

bool GameHttpHelper::shouldProcessImmediate(const WzNetHttpRequest* request) const {
    return request && request->priority != 0;
}

void GameHttpHelper::processRequest(WzNetHttpRequest* request, bool immediate) {
    if (!request) return;
    if (immediate) {
        eng::HttpClient::getInstance()->sendImmediate(request);
    } else {
        eng::HttpClient::getInstance()->send(request);
    }
}

void GameHttpHelper::networkThread() { serve(m_rest); }
void GameHttpHelper::networkThread2() { serve(m_download); }

void GameHttpHelper::serve(Queue& queue) {
    for (;;) {
        queue.work.acquire();
        WzNetHttpRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(queue.heapMutex);
            std::pop_heap(queue.heap.begin(), queue.heap.end(), ComparePriority());
            request = queue.heap.back();
            queue.heap.pop_back();
        }
        processRequest(request, shouldProcessImmediate(request));
        request->release();
        // The slot count starts at zero, so the wait comes after sending; each request sent needs
        // one completion before the loop goes on.
        queue.slot.acquire();
    }
}

void GameHttpHelper::onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response) {
    auto* request = static_cast<WzNetHttpRequest*>(response->getHttpRequest());
    if (!request) return;
    const long status = response->getResponseCode();
    // The kind, not the priority, selects the callback; a download gets the same one for any
    // status.
    if (request->kind == FILE_DOWNLOAD) {
        try {
            if (request->onDownloadComplete) request->onDownloadComplete(client, response);
        } catch (const std::exception&) {
            Log::device("GameHttpHelper : Exception in download block!!");
        }
    } else if (status == 401) {
        try {
            if (request->on401) request->on401(response);
        } catch (const std::exception&) {
            Log::device("GameHttpHelper : Exception in 401 block!!");
        }
    } else if (status == 200) {
        try {
            if (request->onSuccess) {
                rapidjson::Document document;
                const auto& body = response->getResponseDataRef();
                std::string text(body.begin(), body.end());
                document.Parse(text.c_str(), text.size());
                request->onSuccess(document, response);
            }
        } catch (const std::exception&) {
            Log::device("GameHttpHelper : Exception in 200 block!!");
        }
    } else {
        Log::devicef("GameHttpHelper : unknown response code block response-code = %ld", status);
        try {
            if (request->onFailure) {
                // The document stays empty; the body is in the response. Codes such as 204 end up
                // here too.
                rapidjson::Document document;
                request->onFailure(document, response);
            }
        } catch (const std::exception&) {
            Log::devicef("GameHttpHelper : Exception in error block!! error code = %ld", status);
        }
    }
    Queue& queue = queueFor(request);
    {
        std::lock_guard<std::mutex> lock(queue.heapMutex);
        // Counted down after the callbacks: when on401 resends the only open call, the count goes
        // from 1 to 2 and back to 1, never through zero.
        --queue.unanswered;
    }
    // Only now may the worker of this queue send its next request.
    queue.slot.release();
}

size_t GameHttpHelper::queuedRestCount() {
    std::lock_guard<std::mutex> lock(m_rest.heapMutex);
    return m_rest.heap.size();
}

size_t GameHttpHelper::unansweredRestCount() {
    std::lock_guard<std::mutex> lock(m_rest.heapMutex);
    return m_rest.unanswered;
}

size_t GameHttpHelper::queuedDownloadCount() {
    std::lock_guard<std::mutex> lock(m_download.heapMutex);
    return m_download.heap.size();
}
