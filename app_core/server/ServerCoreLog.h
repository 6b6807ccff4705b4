#pragma once

#include <string>

// The game server core writes every line through the transport's process-wide server log, so one
// level (server_log_level) filters sockets, handshake and server alike.
#if __has_include("app_core/net/ServerLog.h")
#include "app_core/net/ServerLog.h"
#define LUDO_SERVER_HAS_SERVERLOG 1
#else
#include <atomic>
#include <cstdio>
#endif

namespace srvlog {

#ifndef LUDO_SERVER_HAS_SERVERLOG
inline std::atomic<int>& fallbackLevel() {
    static std::atomic<int> level{5};
    return level;
}
#endif

inline void log(int level, const std::string& text) {
#ifdef LUDO_SERVER_HAS_SERVERLOG
    ServerLog::log(static_cast<LOGLEVEL>(level), text);
#else
    if (level <= fallbackLevel().load()) {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    }
#endif
}

// For the lines written on every tick: no text is built when the level filters the line out.
inline void log(int level, const char* text) {
#ifdef LUDO_SERVER_HAS_SERVERLOG
    ServerLog::log(static_cast<LOGLEVEL>(level), text);
#else
    if (level <= fallbackLevel().load()) {
        std::fprintf(stdout, "%s\n", text);
        std::fflush(stdout);
    }
#endif
}

inline void setLevel(int level) {
#ifdef LUDO_SERVER_HAS_SERVERLOG
    ServerLog::setLogLevel(level);
#else
    fallbackLevel().store(level);
#endif
}

}  // namespace srvlog
