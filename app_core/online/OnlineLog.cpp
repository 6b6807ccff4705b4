#include "app_core/online/OnlineLog.h"

#include "engine/base/Log.h"

void onlineLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    eng::logv(format, args);
    va_end(args);
}
