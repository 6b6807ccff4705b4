#pragma once
// The number of threads of this process, as the kernel lists them.
#include <chrono>
#include <filesystem>
#include <thread>

inline size_t processThreadCount() {
    size_t count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

// The count once it has held still for a tenth of a second (servers a test starts may still be
// starting their worker threads); at most a few seconds of waiting.
inline size_t settledThreadCount() {
    size_t last = processThreadCount();
    auto stableSince = std::chrono::steady_clock::now();
    const auto end = stableSince + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const size_t now = processThreadCount();
        if (now != last) {
            last = now;
            stableSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stableSince > std::chrono::milliseconds(100)) {
            break;
        }
    }
    return last;
}
