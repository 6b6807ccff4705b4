#pragma once
// The program's one log. Every line carries a stream and a level and goes to one spdlog sink.
//
//   Log::out(text)     a text the program prints on standard output
//   Log::err(text)     a text for standard error
//   Log::device(text)  a line for the device log (the engine's log; standard error on the desktop)
//   Log::outf / errf / devicef("format %d", n)   the same, printf-style
//   Log::write(stream, level, text)               the general form
//
//   Log::setSink(sink)  every later line goes to that sink instead; null puts the default back
//   Log::sink()         the sink now installed (to put it back after a scoped replacement)
//   Log::streamOf(msg), Log::levelOf(msg)  what a sink needs to know of a line it receives
//
// The default sink writes the Out stream to standard output and the Err and Device streams to
// standard error: the text and a line break, flushed at once. A text's own final line break is not
// doubled. The level travels with the line: the server log (app_core/net/ServerLog.h) filters by
// it before it writes, sinks may use it. The app routes the engine's device log (eng::setLogSink)
// into Log::device, so its lines reach the same sink; the tests install a sink that keeps each
// test's lines and shows them only when the test fails. Safe from any thread.
#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
namespace details {
struct log_msg;
}
namespace sinks {
class sink;
}
}  // namespace spdlog

// The level of a line: 1 failures, 2 notable events (connections, kicks, bans, reconnections),
// 3 tracing. The server log passes a line when its level is at most the configured level.
enum LOGLEVEL : int {
    LOGLEVEL_ERROR = 1,
    LOGLEVEL_INFO = 2,
    LOGLEVEL_DETAIL = 3,
};

enum class LogStream : int {
    Out = 0,     // standard output
    Err = 1,     // standard error
    Device = 2,  // the device log
};

class Log {
public:
    static void write(LogStream stream, LOGLEVEL level, std::string_view text);

    static void out(std::string_view text, LOGLEVEL level = LOGLEVEL_INFO) { write(LogStream::Out, level, text); }
    static void err(std::string_view text, LOGLEVEL level = LOGLEVEL_ERROR) { write(LogStream::Err, level, text); }
    static void device(std::string_view text, LOGLEVEL level = LOGLEVEL_INFO) { write(LogStream::Device, level, text); }

    static void outf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void errf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void devicef(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static void setSink(std::shared_ptr<spdlog::sinks::sink> sink);
    static std::shared_ptr<spdlog::sinks::sink> sink();
    // A new sink that writes as the default one does, for a sink that wants to pass lines on.
    static std::shared_ptr<spdlog::sinks::sink> makeStandardStreamsSink();

    static LogStream streamOf(const spdlog::details::log_msg& message);
    static LOGLEVEL levelOf(const spdlog::details::log_msg& message);
};
