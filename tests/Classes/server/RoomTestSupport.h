#pragma once
// Fixtures for the room-layer tests: a server configuration built from the packaged file with
// overrides, a temporary folder, and a bot pool with a few guests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "support/TempDir.h"

namespace roomtest {

using ::TempDir;

// The packaged configuration with some keys replaced, written to a file the config reads.
inline std::unique_ptr<ServerConfig> makeConfig(const TempDir& dir,
                                                const std::map<std::string, std::string>& overrides) {
    std::ifstream in(std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf");
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (!values.count(key)) order.push_back(key);
        values[key] = line.substr(eq + 1);
    }
    for (const auto& [k, v] : overrides) {
        if (!values.count(k)) order.push_back(k);
        values[k] = v;
    }
    std::ostringstream text;
    for (const auto& key : order) {
        if (values[key].empty()) continue;
        text << key << "=" << values[key] << "\n";
    }
    const std::string path = dir.file("server.conf");
    std::ofstream(path, std::ios::trunc) << text.str();
    return std::make_unique<ServerConfig>(path);
}

// Defaults of the room tests: loopback on a chosen port, no pings, quick bot joins.
inline std::map<std::string, std::string> baseOverrides() {
    return {{"game_server_port", "0"},
            {"ping_enabled", "0"},
            {"enable_http_server", "0"},
            {"encryption_enabled", "true"},
            {"main_loop_fps", "200"},
            {"max_timeouts_to_kick", "1000"},
            {"tarnel_players_add_duration_millis", "5000"},
            {"server_log_level", "1"},
            {"my_public_port", "0"},
            {"my_public_ip_address", "127.0.0.1"}};
}

inline void ensureBots() {
    auto* pool = BotDetails::getIns();
    if (pool->getBots().empty()) pool->addGuestBots(1, 40, false);
}

}  // namespace roomtest
