#pragma once

#include <cstdint>
#include <mutex>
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

// A line that may repeat many times a second, such as a refusal under a flood of connections. The
// first is written at once; those that follow within the interval are only counted, and their count
// is written as one line once the interval is over (by the next one, or by flush()). So a reason
// writes at most one line an interval, however fast it repeats. Safe from any thread.
class RepeatedLogLine {
public:
    // kind names the reason in the count line: "<kind>: N more in the last S s".
    RepeatedLogLine(LOGLEVEL level, std::string kind, int64_t intervalMs = 1000);

    // Writes the text now, or counts it when a line of this reason was written less than the
    // interval ago. nowMs: a steady clock in milliseconds.
    void log(const std::string& text, int64_t nowMs);
    // Writes the count held back once its interval is over; with force, at once (at a shutdown).
    void flush(int64_t nowMs, bool force = false);
    // How many lines are counted and not yet written.
    int64_t held() const;

private:
    void writeCountLocked(int64_t nowMs);

    const LOGLEVEL m_level;
    const std::string m_kind;
    const int64_t m_intervalMs;
    mutable std::mutex m_lock;
    bool m_open = false;  // a line was written and its interval has not been closed yet
    int64_t m_intervalStart = 0;
    int64_t m_held = 0;
};
