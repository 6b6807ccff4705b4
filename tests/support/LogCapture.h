#pragma once
// Keeps the log lines written during its scope (in place of the sink installed before), for tests
// that check what the program prints or logs.
#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_core/foundation/Log.h"

struct LogLine {
    LogStream stream;
    LOGLEVEL level;
    std::string text;
};

class LogLineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogLine> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return m_lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        m_lines.clear();
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        m_lines.push_back({Log::streamOf(message), Log::levelOf(message),
                           std::string(message.payload.data(), message.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogLine> m_lines;
};

class LogCapture {
public:
    LogCapture() : m_sink(std::make_shared<LogLineSink>()), m_previous(Log::sink()) { Log::setSink(m_sink); }
    ~LogCapture() { Log::setSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const { return m_sink->lines(); }
    // The texts of one stream, each followed by a line break, as the default sink would write them.
    std::string text(LogStream stream) const {
        std::string out;
        for (const auto& line : lines()) {
            if (line.stream == stream) out += line.text + "\n";
        }
        return out;
    }
    std::string out() const { return text(LogStream::Out); }
    std::string all() const {
        std::string out;
        for (const auto& line : lines()) out += line.text + "\n";
        return out;
    }
    bool contains(const std::string& part) const { return all().find(part) != std::string::npos; }
    void clear() { m_sink->clear(); }

private:
    std::shared_ptr<LogLineSink> m_sink;
    std::shared_ptr<spdlog::sinks::sink> m_previous;
};
