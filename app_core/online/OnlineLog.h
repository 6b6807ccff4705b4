#pragma once
// printf-style log lines of the online services client. Callers never pass tokens, passwords or the
// device id: URLs with query strings and header lines are not logged either.
#include <cstdarg>

void onlineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
