/*
 * Formats lines and routes them through three spdlog loggers, one per stream, to a single
 * replaceable sink. The printf-style calls build their text in writeFormatted and join the plain
 * calls at Log::write, which picks the logger by stream. A logger's name is what carries the
 * stream onward: the sink receives a message and asks streamOf to turn the name back. The loggers
 * share one SwitchingSink, so setSink takes effect for all of them by changing its target. They
 * are built on first use, so no set-up call is needed before logging.
 */
#include "app_core/foundation/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Indexed by the value of LogStream, so the order must match the enum: write uses the index to
// pick a logger, and streamOf turns a name's position back into the stream, as "err" at 1 into
// LogStream::Err.
constexpr std::array<const char*, 3> kStreamNames = {"out", "err", "device"};

// The base class holds its mutex around sink_it_ and flush_, so a text and its line break stay
// together when several threads log through the same sink.
class StandardStreamsSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    // Writes the raw payload and does not use the base class's formatter, so setting a pattern on
    // this sink changes nothing.
    void sink_it_(const spdlog::details::log_msg& message) override {
        std::FILE* file = Log::streamOf(message) == LogStream::Out ? stdout : stderr;
        std::fwrite(message.payload.data(), 1, message.payload.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
    void flush_() override {
        std::fflush(stdout);
        std::fflush(stderr);
    }
};

// Stays installed on the loggers; the sink it passes lines to can be swapped while others log.
class SwitchingSink : public spdlog::sinks::sink {
public:
    explicit SwitchingSink(std::shared_ptr<spdlog::sinks::sink> target) : m_target(std::move(target)) {}

    // current() copies the pointer under the lock and releases it before the target is called. The
    // copy keeps the old target alive if another thread swaps it meanwhile, so a line already
    // under way can still reach the old sink after setTarget returns.
    void log(const spdlog::details::log_msg& message) override { current()->log(message); }
    void flush() override { current()->flush(); }
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    std::shared_ptr<spdlog::sinks::sink> current() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_target;
    }
    void setTarget(std::shared_ptr<spdlog::sinks::sink> target) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_target = std::move(target);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<spdlog::sinks::sink> m_target;
};

// The declaration order matters: switching is initialised from standard, and the constructor body
// then hands switching to the loggers.
struct Loggers {
    std::shared_ptr<spdlog::sinks::sink> standard = std::make_shared<StandardStreamsSink>();
    std::shared_ptr<SwitchingSink> switching = std::make_shared<SwitchingSink>(standard);
    std::array<std::shared_ptr<spdlog::logger>, 3> byStream;

    Loggers() {
        for (size_t i = 0; i < byStream.size(); ++i) {
            // Not registered with spdlog: the statistics files' loggers live in its registry.
            byStream[i] = std::make_shared<spdlog::logger>(kStreamNames[i], switching);
            // spdlog's default level would drop debug and trace lines before they reached a sink;
            // the choice of what to show is left to the sinks.
            byStream[i]->set_level(spdlog::level::trace);
            byStream[i]->flush_on(spdlog::level::off);
        }
    }
};

// Never destroyed: lines written while the process ends still have somewhere to go.
Loggers& loggers() {
    static Loggers* instance = new Loggers();
    return *instance;
}

// Values outside the enum are accepted: 0 or less counts as an error, and 4 or more becomes trace,
// which levelOf gives back as 4.
spdlog::level::level_enum toSpdlog(LOGLEVEL level) {
    if (level <= LOGLEVEL_ERROR) return spdlog::level::err;
    if (level == LOGLEVEL_INFO) return spdlog::level::info;
    if (level == LOGLEVEL_DETAIL) return spdlog::level::debug;
    return spdlog::level::trace;
}

// Formats into the stack buffer first and goes to the heap for longer texts. The length n excludes
// the terminator, so 511 characters still fit in the 512 bytes, while 512 take the second pass.
void writeFormatted(LogStream stream, LOGLEVEL level, const char* format, va_list args) {
    if (format == nullptr) return;
    char small[512];
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays usable
    // for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        Log::write(stream, level, std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    // One extra character gives vsnprintf room for its terminator; the resize below cuts it off
    // again.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    Log::write(stream, level, text);
}

}  // namespace

void Log::write(LogStream stream, LOGLEVEL level, std::string_view text) {
    // Removes a single break, because the sink adds its own: "a\n" gives one line, "a\n\n" gives a
    // line and an empty one.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    auto& logger = loggers().byStream[static_cast<size_t>(stream)];
    // This overload takes the text as it is, so braces in it are not read as format fields.
    logger->log(toSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

void Log::outf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(LogStream::Out, LOGLEVEL_INFO, format, args);
    va_end(args);
}

void Log::errf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(LogStream::Err, LOGLEVEL_ERROR, format, args);
    va_end(args);
}

void Log::devicef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(LogStream::Device, LOGLEVEL_INFO, format, args);
    va_end(args);
}

void Log::setSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    Loggers& all = loggers();
    // The standard sink is kept in Loggers for the whole run, so null restores that same object.
    all.switching->setTarget(sink ? std::move(sink) : all.standard);
}

std::shared_ptr<spdlog::sinks::sink> Log::sink() { return loggers().switching->current(); }

std::shared_ptr<spdlog::sinks::sink> Log::makeStandardStreamsSink() { return std::make_shared<StandardStreamsSink>(); }

LogStream Log::streamOf(const spdlog::details::log_msg& message) {
    const std::string_view name(message.logger_name.data(), message.logger_name.size());
    for (size_t i = 0; i < kStreamNames.size(); ++i) {
        if (name == kStreamNames[i]) return static_cast<LogStream>(i);
    }
    return LogStream::Device;
}

// Coarser than spdlog's scale: critical joins the errors and warn joins info. Trace becomes 4,
// above the named levels, so a filter set to 3 leaves it out.
LOGLEVEL Log::levelOf(const spdlog::details::log_msg& message) {
    switch (message.level) {
        case spdlog::level::critical:
        case spdlog::level::err:
            return LOGLEVEL_ERROR;
        case spdlog::level::warn:
        case spdlog::level::info:
            return LOGLEVEL_INFO;
        case spdlog::level::debug:
            return LOGLEVEL_DETAIL;
        default:
            return static_cast<LOGLEVEL>(LOGLEVEL_DETAIL + 1);
    }
}
