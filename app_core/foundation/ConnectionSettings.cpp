#include "app_core/foundation/ConnectionSettings.h"

#include <atomic>

namespace {
std::atomic<const ConnectionSettingsSource*> g_source{nullptr};
}

ConnectionSettings ConnectionSettingsSource::current() {
    const ConnectionSettingsSource* source = g_source.load(std::memory_order_acquire);
    return source ? source->getConnectionSettings() : ConnectionSettings{};
}

const ConnectionSettingsSource* ConnectionSettingsSource::installed() {
    return g_source.load(std::memory_order_acquire);
}

void ConnectionSettingsSource::install(const ConnectionSettingsSource* source) {
    g_source.store(source, std::memory_order_release);
}
