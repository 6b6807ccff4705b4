#pragma once

#include <string>

// Levels of game-server and transport log lines.
enum LOGLEVEL : int {
    LOGLEVEL_ERROR = 1,   // failures
    LOGLEVEL_INFO = 2,    // notable events: connections, kicks, bans, reconnections
    LOGLEVEL_DETAIL = 3,  // tracing
};

// The level-filtered log of the game server and the transport. A line passes when its level is at
// most the process-wide level (5 at start); a line that does not pass costs only the comparison.
class ServerLog {
public:
    static void log(LOGLEVEL level, const char* text);
    static void log(LOGLEVEL level, const std::string& text) { log(level, text.c_str()); }
    static void setLogLevel(int level);
    static int getLogLevel();
    static bool passes(LOGLEVEL level);
};
