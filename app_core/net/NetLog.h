#pragma once

#include <string>

#include "app_core/net/ServerLog.h"

// The transport's lines go through the server log, filtered by its process-wide level.
namespace netlog {

inline void log(int level, const char* text) { ServerLog::log(static_cast<LOGLEVEL>(level), text); }
inline void log(int level, const std::string& text) { ServerLog::log(static_cast<LOGLEVEL>(level), text.c_str()); }

}  // namespace netlog
