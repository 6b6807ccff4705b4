#include "Classes/server/RoomWorkers.h"

#include <algorithm>
#include <exception>
#include <utility>

RoomWorkers::RoomWorkers(size_t threads) {
    m_threads.reserve(threads);
    for (size_t i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { work(i + 1); });
}

RoomWorkers::~RoomWorkers() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_start.notify_all();
    for (auto& thread : m_threads) thread.join();
}

size_t RoomWorkers::defaultThreadCount() {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores < 8 ? 0 : std::min<size_t>(3, cores / 4);
}

void RoomWorkers::run(const std::function<void(size_t)>& lane) {
    if (m_threads.empty()) {
        lane(0);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_job = &lane;
        m_open = true;
        ++m_generation;
    }
    m_start.notify_all();
    std::exception_ptr failure;
    try {
        lane(0);
    } catch (...) {
        failure = std::current_exception();
    }
    // The calling thread's lane ended: the work is taken. A worker that has not joined by now (on a
    // busy machine it may not have been woken yet) stays out rather than be waited for; those
    // that joined may still be in a room's pass.
    std::unique_lock<std::mutex> guard(m_lock);
    m_open = false;
    m_done.wait(guard, [this] { return m_joined == 0; });
    m_job = nullptr;
    if (!failure) failure = std::exchange(m_failure, nullptr);
    m_failure = nullptr;
    // The first failure of the job, once every lane has ended.
    if (failure) std::rethrow_exception(failure);
}

void RoomWorkers::work(size_t lane) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> guard(m_lock);
    while (true) {
        m_start.wait(guard, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping) return;
        seen = m_generation;
        if (!m_open) continue;  // woken after the job was done
        ++m_joined;
        const std::function<void(size_t)>* job = m_job;
        guard.unlock();
        std::exception_ptr failure;
        try {
            (*job)(lane);
        } catch (...) {
            failure = std::current_exception();
        }
        guard.lock();
        if (failure && !m_failure) m_failure = failure;
        if (--m_joined == 0 && !m_open) m_done.notify_one();
    }
}
