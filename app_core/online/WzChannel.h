#pragma once
// A closable, blocking first-in first-out queue of owned items. Closing wakes every waiting getter;
// items already queued can still be taken, and putting into a closed channel is an error.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

template <class T>
class WzChannel {
public:
    // Throws std::runtime_error("put to closed channel") once the channel is closed.
    void put(std::unique_ptr<T> item) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) throw std::runtime_error("put to closed channel");
        m_items.push_back(std::move(item));
        m_cv.notify_one();
    }

    // The oldest item, ok true; or null with ok false when there is none: at once without waiting, or
    // when waiting, once the channel is closed and empty.
    std::unique_ptr<T> get(bool& ok, bool wait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (wait) m_cv.wait(lock, [this] { return m_closed || !m_items.empty(); });
        if (m_items.empty()) {
            ok = false;
            return nullptr;
        }
        std::unique_ptr<T> item = std::move(m_items.front());
        m_items.pop_front();
        ok = true;
        return item;
    }

    void close() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_cv.notify_all();
    }

    bool isClosed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

    size_t size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::unique_ptr<T>> m_items;
    bool m_closed = false;
};
