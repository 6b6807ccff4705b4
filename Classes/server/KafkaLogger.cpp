/*
 * Turns a log type and a text into one line in that type's own rotating file. The first line for a
 * type opens its logger under the mutex and caches it; later lines reuse the cached logger, and
 * the disk write is left to a single background thread. Changing a file name or the directory
 * empties cache slots, so the next line works out its path again. spdlog's registry, keyed by
 * path, is looked up before a new logger is made.
 */
#include "Classes/server/KafkaLogger.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <spdlog/async.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "app_core/net/ServerLog.h"

std::string EKafkaLogType_toString(int logType) {
    switch (logType) {
        case ROUND_STATS:
            return "ROUND_STATS";
        case GAME_END_STATS:
            return "GAME_END_STATS";
        case LIVE_STATUS_PER_USER:
            return "LIVE_STATUS_PER_USER";
        case LIVE_STATUS_ALLUSER_PERIODIC:
            return "LIVE_STATUS_ALLUSER_PERIODIC";
        default:
            return "NONE";
    }
}

// The instance is made on the first call and never deleted, so code that logs while the process is
// shutting down still finds it.
KafkaLogger* KafkaLogger::getInstance() {
    static KafkaLogger* instance = new KafkaLogger();
    return instance;
}

KafkaLogger::KafkaLogger() : m_logDirectory("kafka_logs/") {
    // Our own queue and writer thread: the statistics files never share a queue with other logs,
    // and a full queue drops lines instead of stalling the game loop.
    m_threadPool = std::make_shared<spdlog::details::thread_pool>(kQueueSize, 1);
    // The periodic flush covers the loggers in spdlog's registry, so it reaches these files only
    // because initLoggerLocked registers each new logger.
    spdlog::flush_every(std::chrono::seconds(kFlushIntervalSecs));
}

std::string KafkaLogger::getPathForLogType(int logType) const {
    auto it = m_fileNames.find(logType);
    const std::string name = it != m_fileNames.end() ? it->second : std::to_string(logType) + ".log";
    return m_logDirectory + name;
}

void KafkaLogger::initLogger(int logType) {
    std::lock_guard<std::mutex> guard(m_mutex);
    initLoggerLocked(logType);
}

// The caller must hold m_mutex, which is not recursive. A type out of range or a file that cannot
// be opened gives null and leaves the slot empty, so the next line tries again.
std::shared_ptr<spdlog::logger> KafkaLogger::initLoggerLocked(int logType) {
    m_loggers.resize(kNumLogTypes);
    if (logType < 0 || logType >= kNumLogTypes) return nullptr;
    const std::string path = getPathForLogType(logType);
    // The path may already be registered, for instance when the directory was set to the same
    // value again; registering a second logger under that name would throw.
    std::shared_ptr<spdlog::logger> logger = spdlog::get(path);
    if (!logger) {
        // A missing folder is made here: without it every line would be lost without a word.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(parent, ec);
            if (ec) {
                ServerLog::log(LOGLEVEL_ERROR,
                               "statistics folder " + parent.string() + " cannot be made: " + ec.message());
            }
        }
        try {
            auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kMaxFileBytes, kKeptFiles);
            logger = std::make_shared<spdlog::async_logger>(path, std::move(sink), m_threadPool,
                                                            spdlog::async_overflow_policy::overrun_oldest);
            logger->set_level(spdlog::level::info);
            logger->flush_on(spdlog::level::err);
            spdlog::register_logger(logger);
        } catch (const spdlog::spdlog_ex& e) {
            ServerLog::log(LOGLEVEL_ERROR, std::string("statistics file cannot be opened: ") + e.what());
            return nullptr;
        }
    }
    m_loggers[static_cast<size_t>(logType)] = logger;
    return logger;
}

void KafkaLogger::logToKafkaFile(int logType, const std::string& text) {
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (logType < 0 || logType >= kNumLogTypes) return;
        m_loggers.resize(kNumLogTypes);
        logger = m_loggers[static_cast<size_t>(logType)];
        if (!logger) logger = initLoggerLocked(logType);
    }
    // The text goes in as an argument, not as the format, so the braces of a JSON record are not
    // read as placeholders.
    if (logger) logger->info("{}", text);
}

void KafkaLogger::setFileNameForLogType(int logType, std::string name) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fileNames[logType] = std::move(name);
    m_loggers.resize(kNumLogTypes);
    if (logType >= 0 && logType < kNumLogTypes) m_loggers[static_cast<size_t>(logType)].reset();
}

void KafkaLogger::setLogDirectory(std::string directory) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!directory.empty() && directory.back() != '/') directory += '/';
    m_logDirectory = std::move(directory);
    m_loggers.assign(kNumLogTypes, nullptr);
}

// The pointers are copied under the lock and flushed outside it, so other threads can go on
// logging meanwhile.
void KafkaLogger::flushAll() {
    std::vector<std::shared_ptr<spdlog::logger>> copy;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        copy = m_loggers;
    }
    for (auto& logger : copy) {
        if (logger) logger->flush();
    }
}

std::string KafkaLogger::currentDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[80];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d.%X", &local);
    return buffer;
}
