#pragma once
// The device log: one printf-style line per call, safe from any thread. Each line goes to the
// installed sink; without one, to stderr (the desktop's device log). The app installs a sink that
// passes the lines into its own log.
#include <cstdarg>
#include <functional>
#include <string_view>

namespace eng {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void log(const char* format, ...);
void logv(const char* format, va_list args);

// Receives each line without its line break, on the thread that wrote it. An empty function puts
// stderr back.
using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);

}  // namespace eng
