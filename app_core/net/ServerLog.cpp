#include "app_core/net/ServerLog.h"

#include <atomic>
#include <string>

namespace {

// Read on every line from any thread; written when a game server is constructed.
std::atomic<int> gLogLevel{5};

}  // namespace

bool ServerLog::passes(LOGLEVEL level) { return static_cast<int>(level) <= gLogLevel.load(std::memory_order_relaxed); }

void ServerLog::log(LOGLEVEL level, const char* text) {
    if (!passes(level)) {
        return;
    }
    if (text == nullptr) {
        text = "";
    }
    // Once: on the desktop the device log is the same terminal as standard output, so a copy there
    // would print every line twice.
    Log::out(text, level);
}

void ServerLog::setLogLevel(int level) { gLogLevel.store(level, std::memory_order_relaxed); }

int ServerLog::getLogLevel() { return gLogLevel.load(std::memory_order_relaxed); }
