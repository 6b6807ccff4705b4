/*
 * Formats each message into one line and hands it to the installed sink or to stderr. One mutex
 * guards both the sink pointer and the stderr writes.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

namespace {
std::mutex g_logMutex;
std::shared_ptr<const LogSink> g_sink;  // under g_logMutex

// The copied shared_ptr keeps the sink alive during the call, even if setLogSink() replaces it
// meanwhile.
std::shared_ptr<const LogSink> currentSink() {
    std::lock_guard lock(g_logMutex);
    return g_sink;
}
}  // namespace

void setLogSink(LogSink sink) {
    std::lock_guard lock(g_logMutex);
    g_sink = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
}

void logv(const char* format, va_list args) {
    if (!format) return;
    char buf[1024];
    va_list copy;
    // Formatting uses up a va_list, and a long line needs args for a second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) return;
    // n excludes the terminator: 1023 characters fit, 1024 take the second pass.
    if (static_cast<size_t>(n) < sizeof buf) {
        line.assign(buf, static_cast<size_t>(n));
    } else {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // The sink runs outside the lock, so it may log in turn.
    if (auto sink = currentSink()) {
        (*sink)(line);
        return;
    }
    line.push_back('\n');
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
