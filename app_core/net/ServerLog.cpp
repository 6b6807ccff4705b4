#include "app_core/net/ServerLog.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Read on every line from any thread; written when a game server is constructed.
std::atomic<int> gLogLevel{5};

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// How many bytes of the control character at text[i] there are (0: none there). C0 controls and
// DEL are one byte; a C1 control (U+0080..U+009F) and U+2028/U+2029 are their UTF-8 sequences.
size_t controlLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    const auto next = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return 2;
    if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) return 3;
    return 0;
}

bool hasControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (controlLength(text, i) > 0) return true;
    }
    return false;
}

void write(LOGLEVEL level, std::string_view text) {
    if (!ServerLog::passes(level)) {
        return;
    }
    // The caller's own layout (a line break before or after the text) stays; anything that would
    // break the line in between is written as an escape.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isLineBreak(text[begin])) ++begin;
    while (end > begin && isLineBreak(text[end - 1])) --end;
    const std::string_view inside = text.substr(begin, end - begin);
    if (!hasControl(inside)) {
        // Once: on the desktop the device log is the same terminal as standard output, so a copy
        // there would print every line twice.
        Log::out(text, level);
        return;
    }
    std::string line(text.substr(0, begin));
    line += ServerLog::escape(inside);
    line += text.substr(end);
    Log::out(line, level);
}

}  // namespace

bool ServerLog::passes(LOGLEVEL level) { return static_cast<int>(level) <= gLogLevel.load(std::memory_order_relaxed); }

void ServerLog::log(LOGLEVEL level, const char* text) { write(level, text == nullptr ? "" : text); }

void ServerLog::log(LOGLEVEL level, const std::string& text) { write(level, text); }

void ServerLog::setLogLevel(int level) { gLogLevel.store(level, std::memory_order_relaxed); }

int ServerLog::getLogLevel() { return gLogLevel.load(std::memory_order_relaxed); }

std::string ServerLog::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = controlLength(text, i);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (length == 1) {
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
            out += escaped;
        } else if (length == 2) {
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += escaped;
        } else {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        }
        i += length;
    }
    return out;
}

RepeatedLogLine::RepeatedLogLine(LOGLEVEL level, std::string kind, int64_t intervalMs)
    : m_level(level), m_kind(std::move(kind)), m_intervalMs(intervalMs) {}

void RepeatedLogLine::log(const std::string& text, int64_t nowMs) {
    if (!ServerLog::passes(m_level)) return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_open && nowMs - m_intervalStart < m_intervalMs) {
        ++m_held;
        return;
    }
    if (m_open && m_held > 0) {
        // The interval is over: its count is this interval's one line, and this one is counted in
        // the next.
        writeCountLocked(nowMs);
        m_held = 1;
        return;
    }
    ServerLog::log(m_level, text);
    m_open = true;
    m_intervalStart = nowMs;
    m_held = 0;
}

void RepeatedLogLine::flush(int64_t nowMs, bool force) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open || (!force && nowMs - m_intervalStart < m_intervalMs)) return;
    if (m_held > 0) {
        writeCountLocked(nowMs);
    } else {
        // A quiet interval: the next line is written at once again.
        m_open = false;
    }
}

int64_t RepeatedLogLine::held() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_held;
}

void RepeatedLogLine::writeCountLocked(int64_t nowMs) {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.1f", static_cast<double>(nowMs - m_intervalStart) / 1000.0);
    ServerLog::log(m_level, m_kind + ": " + std::to_string(m_held) + " more in the last " + seconds + " s");
    m_intervalStart = nowMs;
    m_held = 0;
}
