#pragma once
// The process-wide writer of statistics records: one rotating file per log type, one JSON text
// per line, written by a background thread so the game loop never waits for the disk.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace spdlog {
class logger;
namespace details {
class thread_pool;
}
}  // namespace spdlog

enum EKafkaLogType : int {
    ROUND_STATS = 0,
    GAME_END_STATS = 1,
    LIVE_STATUS_PER_USER = 2,
    LIVE_STATUS_ALLUSER_PERIODIC = 3,
};
std::string EKafkaLogType_toString(int logType);

class KafkaLogger {
public:
    static constexpr size_t kQueueSize = 8192;
    static constexpr size_t kMaxFileBytes = 5 * 1024 * 1024;
    static constexpr size_t kKeptFiles = 3;
    static constexpr int kFlushIntervalSecs = 2;
    static constexpr int kNumLogTypes = 4;

    static KafkaLogger* getInstance();

    void logToKafkaFile(int logType, const std::string& text);
    void initLogger(int logType);
    // Both drop the loggers already opened for the types they change, so the next line opens the
    // file under the new name.
    void setFileNameForLogType(int logType, std::string name);
    void setLogDirectory(std::string directory);
    const std::string& getLogDirectory() const { return m_logDirectory; }
    // The path a log type writes to.
    std::string getPathForLogType(int logType) const;
    // Writes out every queued line (tests, orderly shutdown).
    void flushAll();

    static std::string currentDateTime();

private:
    KafkaLogger();
    std::shared_ptr<spdlog::logger> initLoggerLocked(int logType);

    std::mutex m_mutex;
    std::shared_ptr<spdlog::details::thread_pool> m_threadPool;
    std::vector<std::shared_ptr<spdlog::logger>> m_loggers;
    std::map<int, std::string> m_fileNames;
    std::string m_logDirectory;
};
