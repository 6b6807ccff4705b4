#pragma once
// A fixed pool of threads that share out one tick's room passes with the game-logic loop.
//
// The loop holds the server lock for the whole tick; while it waits for a job here, the workers
// act in its name, on rooms only: each room's pass changes that room alone, and rooms share no
// connections, so the frames each connection receives keep their order whichever thread serves
// its room. Everything else (the registry, removing rooms, the schedule of the next passes) stays
// on the loop thread, before and after the job.
//
// The threads are made when the pool is and live as long as it does: the server's thread count
// never depends on the number of players. A pool of none runs every job on the calling thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RoomWorkers {
public:
    explicit RoomWorkers(size_t threads);
    ~RoomWorkers();
    RoomWorkers(const RoomWorkers&) = delete;
    RoomWorkers& operator=(const RoomWorkers&) = delete;

    // Runs lane(index) on the calling thread (index 0) and on every worker that wakes before that
    // lane has ended, all at the same time, and returns when every run has returned. Lanes share
    // out their work themselves (an atomic counter over the rooms), so the caller's lane alone
    // does it all when no worker comes. Whatever the lanes wrote is visible to the caller after.
    // A lane's exception is thrown here once every lane has ended. One job at a time, from one
    // thread (the loop).
    void run(const std::function<void(size_t lane)>& lane);

    // The lanes of a job: the workers and the calling thread.
    size_t lanes() const { return m_threads.size() + 1; }
    size_t threadCount() const { return m_threads.size(); }

    // Workers for this machine: none below eight cores, then one for every four, at most three.
    static size_t defaultThreadCount();

private:
    void work(size_t lane);

    std::mutex m_lock;
    std::condition_variable m_start;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_job = nullptr;
    uint64_t m_generation = 0;
    // The job takes workers until the calling thread's lane has ended; m_joined of them run it.
    bool m_open = false;
    size_t m_joined = 0;
    std::exception_ptr m_failure;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
