#include "app_core/online/GameHttpHelper.h"

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "app_core/online/OnlineLog.h"

GameHttpHelper* GameHttpHelper::inst() {
  static GameHttpHelper* instance = new GameHttpHelper();
  return instance;
}

void GameHttpHelper::Semaphore::release() {
  std::lock_guard<std::mutex> lock(_mutex);
  ++_count;
  _cv.notify_one();
}

void GameHttpHelper::Semaphore::acquire() {
  std::unique_lock<std::mutex> lock(_mutex);
  _cv.wait(lock, [this] { return _count > 0; });
  --_count;
}

void GameHttpHelper::lazyInitThreadSemphore() {
  if (_workersStarted) return;
  _workersStarted = true;
  std::thread([this] { networkThread(); }).detach();
  std::thread([this] { networkThread2(); }).detach();
}

void GameHttpHelper::prepare(WzNetHttpRequest* request) {
  lazyInitThreadSemphore();
  if (!request->callerUrlTaken) {
    request->callerUrl = request->getUrl();
    request->callerUrlTaken = true;
  }
  request->setUrl(URLUtils::addParamsToURL(request->callerUrl, request->params));
  request->setHeaders(request->header.toLines());
  request->setResponseCallback(
      [this](eng::HttpClient* client, eng::HttpResponse* response) { onHttpRequestCompleted(client, response); });
  request->retain();
}

void GameHttpHelper::submitRequest(WzNetHttpRequest* request, bool keepSequence) {
  if (!request) return;
  prepare(request);
  if (!keepSequence) request->sequence = _nextSequence++;
  addRequestToQueue(request);
}

void GameHttpHelper::submitRequestOnTopPriority(WzNetHttpRequest* request) {
  if (!request) return;
  prepare(request);
  request->priority = 5;
  addRequestToQueue(request);
}

void GameHttpHelper::addRequestToQueue(WzNetHttpRequest* request) {
  Queue& queue = queueFor(request);
  std::lock_guard<std::mutex> lock(queue.heapMutex);
  queue.heap.push_back(request);
  std::push_heap(queue.heap.begin(), queue.heap.end(), ComparePriority());
  queue.work.release();
}

void GameHttpHelper::updateHeaderInQueuedRequests(const HTTPHeader& fields, EHttpRequestType kind) {
  for (Queue* queue : {&_rest, &_download}) {
    std::lock_guard<std::mutex> lock(queue->heapMutex);
    for (WzNetHttpRequest* request : queue->heap) {
      if (request->kind != kind) continue;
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

void GameHttpHelper::networkThread() { serve(_rest); }
void GameHttpHelper::networkThread2() { serve(_download); }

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
    queue.slot.acquire();
  }
}

void GameHttpHelper::onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response) {
  auto* request = static_cast<WzNetHttpRequest*>(response->getHttpRequest());
  if (!request) return;
  const long status = response->getResponseCode();
  if (request->kind == FILE_DOWNLOAD) {
    try {
      if (request->onDownloadComplete) request->onDownloadComplete(client, response);
    } catch (const std::exception&) {
      onlineLog("GameHttpHelper : Exception in download block!!");
    }
  } else if (status == 401) {
    try {
      if (request->on401) request->on401(response);
    } catch (const std::exception&) {
      onlineLog("GameHttpHelper : Exception in 401 block!!");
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
      onlineLog("GameHttpHelper : Exception in 200 block!!");
    }
  } else {
    onlineLog("GameHttpHelper : unknown response code block response-code = %ld", status);
    try {
      if (request->onFailure) {
        rapidjson::Document document;
        request->onFailure(document, response);
      }
    } catch (const std::exception&) {
      onlineLog("GameHttpHelper : Exception in error block!! error code = %ld", status);
    }
  }
  // Only now may the worker of this queue send its next request.
  (request->priority == 0 ? _download : _rest).slot.release();
}

size_t GameHttpHelper::queuedRestCount() {
  std::lock_guard<std::mutex> lock(_rest.heapMutex);
  return _rest.heap.size();
}

size_t GameHttpHelper::queuedDownloadCount() {
  std::lock_guard<std::mutex> lock(_download.heapMutex);
  return _download.heap.size();
}
