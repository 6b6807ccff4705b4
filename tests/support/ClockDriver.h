#pragma once
// Moves the test clock on from a background thread, a step every half millisecond of real time, so
// that game time (bots' delays, a room's pauses, turn timers) passes much faster than real time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "app_core/foundation/Utils.h"

class ClockDriver {
public:
    explicit ClockDriver(int64_t stepMillis) : m_step(stepMillis) { start(); }
    ~ClockDriver() { stop(); }
    ClockDriver(const ClockDriver&) = delete;
    ClockDriver& operator=(const ClockDriver&) = delete;

    void start() {
        if (m_thread.joinable()) return;
        m_running = true;
        m_thread = std::thread([this] {
            while (m_running) {
                Utils::advanceTestClockMillis(m_step);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    void stop() {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    int64_t m_step;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
