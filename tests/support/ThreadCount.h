#pragma once
// The number of threads of this process, as the kernel lists them.
#include <filesystem>

inline size_t processThreadCount() {
    size_t count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}
