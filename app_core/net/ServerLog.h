#pragma once

#include <string>
#include <string_view>

#include "app_core/foundation/Log.h"

// The level-filtered log of the game server and the transport. A line passes when its level is at
// most the process-wide level (5 at start); a line that does not pass costs only the comparison. A
// passing line is written once, to standard output at its level (through Log,
// app_core/foundation/Log.h).
//
// One call is one line: control characters inside a text are written as escapes, so a text that
// came from outside (a request path, a player's name) cannot end the line and start a forged one.
// Line breaks at the very start and end of a text are the caller's own layout and stay.
class ServerLog {
public:
    static void log(LOGLEVEL level, const char* text);
    static void log(LOGLEVEL level, const std::string& text);
    static void setLogLevel(int level);
    static int getLogLevel();
    static bool passes(LOGLEVEL level);

    // The text with every control character written as an escape: "\n", "\r" and "\t", "\xHH" for
    // the other C0 controls and DEL, "\uHHHH" for the C1 controls and the Unicode line and paragraph
    // separators. Everything else (a backslash, invalid UTF-8) is kept byte for byte, so escaping an
    // escaped text changes nothing. Callers wrap every text from outside in it where a log line
    // carries it.
    static std::string escape(std::string_view text);
};
