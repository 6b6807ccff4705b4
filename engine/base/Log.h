#pragma once
// The device log: one printf-style line per call, safe from any thread. On the desktop it goes to
// stderr.
#include <cstdarg>

namespace eng {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void log(const char* format, ...);
void logv(const char* format, va_list args);

}  // namespace eng
