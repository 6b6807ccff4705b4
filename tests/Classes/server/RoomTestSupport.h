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
#include <vector>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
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

// Defaults of the room tests: loopback on a chosen port, no pings, quick bot joins. Many of them
// drive the test clock far faster than real time, so neither the pings nor the handshake and
// identity deadlines (all on that clock) may cut a real exchange short.
inline std::map<std::string, std::string> baseOverrides() {
    return {{"game_server_port", "0"},
            {"ping_enabled", "0"},
            {"handshake_timeout_secs", "86400"},
            {"identify_timeout_secs", "86400"},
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

// A joining player: its identity and the join request it sends.
struct Joiner {
    int gameId = 400;
    int players = 2;
    long entry = 1000;
    bool botsOnly = true;
    long userId = 0;
    int pocketsPerPlayer = 1;
    int pieces = 4;
    EJoinAS mode = JOIN_AS_NORMAL;
    long key = -1;
    bool isolated = false;
    std::vector<EPiecePower> powers;  // brought to a game with powers
};

inline std::shared_ptr<ClientInfo> makeClient(const Joiner& j) {
    auto client = std::make_shared<ClientInfo>(ClientInfo::generateUniqueClientId());
    client->userId = j.userId;
    client->gameId = j.gameId;
    client->money = 100000;
    client->isolated = j.isolated;
    auto choices = LudoUserGameChoices::create(4, static_cast<signed char>(j.pocketsPerPlayer),
                                               static_cast<signed char>(j.players), static_cast<signed char>(j.pieces),
                                               -1, j.mode, static_cast<EGameId>(j.gameId), GAME_MODE_MENU, -1, j.entry,
                                               1, j.botsOnly);
    choices->setPrivateRoomKey(j.key);
    std::vector<Power> powers;
    for (EPiecePower power : j.powers) powers.emplace_back(static_cast<signed char>(-1), power, 0);
    choices->setPowers(powers);
    client->userGameChoices = choices;
    return client;
}

// Runs the room's step as the server does, moving the clock on by step ms each time, until done()
// or the step budget is spent.
template <typename Room, typename Done>
bool drive(Utils::ScopedTestClock& clock, Room* room, Done done, int steps = 20000, int64_t step = 50) {
    for (int i = 0; i < steps; ++i) {
        if (done()) return true;
        clock.advance(step);
        if (!room->isGameOver() && !room->isPaused()) room->periodicCheck();
    }
    return done();
}

}  // namespace roomtest
