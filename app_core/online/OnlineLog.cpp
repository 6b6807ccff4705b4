#include "app_core/online/OnlineLog.h"

#include <cstdio>

void onlineLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}
