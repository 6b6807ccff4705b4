#pragma once

#include <string>

#include "app_core/foundation/Log.h"

// The level-filtered log of the game server and the transport. A line passes when its level is at
// most the process-wide level (5 at start); a line that does not pass costs only the comparison. A
// passing line is written once, to standard output at its level (through Log,
// app_core/foundation/Log.h).
class ServerLog {
public:
    static void log(LOGLEVEL level, const char* text);
    static void log(LOGLEVEL level, const std::string& text) { log(level, text.c_str()); }
    static void setLogLevel(int level);
    static int getLogLevel();
    static bool passes(LOGLEVEL level);
};
