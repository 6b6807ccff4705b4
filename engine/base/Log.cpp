#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace eng {

namespace {
std::mutex g_logMutex;
}

void logv(const char* format, va_list args) {
    if (!format) return;
    char buf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        line.assign(buf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    std::lock_guard lock(g_logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace eng
