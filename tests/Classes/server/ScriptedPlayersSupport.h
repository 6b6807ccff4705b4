#pragma once
// A Ludo game server on loopback with scripted players: the server started on port 0 with a fast
// loop, quick bots and a patient turn timer, the players' shared action pump, and game time on the
// test clock, moved on much faster than real time by a driver thread. Tear-down stops the players
// before the server.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "apps/ludo_loadbench/LudoPlayerClient.h"
#include "support/ClockDriver.h"

namespace roomtest {

class ScriptedPlayersTest : public ::testing::Test {
protected:
    // `extra` replaces any of the server's settings; `beforeStart` is told the server before it starts.
    void startServer(const std::map<std::string, std::string>& extra = {},
                     const std::function<void(LudoGameServer&)>& beforeStart = {}) {
        ensureBots();
        auto overrides = baseOverrides();
        overrides["main_loop_fps"] = "1000";
        overrides["bot_turn_time_multiplier"] = "0.2";
        overrides["turn_timeout_millis"] = "60000";
        for (const auto& [k, v] : extra) overrides[k] = v;
        m_config = makeConfig(m_dir, overrides);
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
        if (beforeStart) beforeStart(*m_server);
        m_port = m_server->startServer();
        ASSERT_GT(m_port, 0);
    }

    void TearDown() override {
        for (auto& c : m_clients) c->stop();
        if (m_server) m_server->shutdown();
        m_driver.reset();
        m_pump.reset();
        m_clients.clear();
        m_server.reset();
    }

    // A player speaking the server's protocol version; started by the caller.
    LudoPlayerClient* addClient(LudoPlayerOptions options) {
        options.protocolMajor = m_config->protocol_major_version;
        options.protocolMinor = m_config->protocol_minor_version;
        m_clients.push_back(std::make_unique<LudoPlayerClient>(options, m_pump.get()));
        return m_clients.back().get();
    }

    std::shared_ptr<ClientInfo> serverRecord(long sid) {
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        return m_server->getClientManager()->getClientOfId(sid);
    }

    TempDir m_dir;
    std::unique_ptr<ServerConfig> m_config;
    std::unique_ptr<LudoGameServer> m_server;
    int m_port = 0;
    Utils::ScopedTestClock m_clock{1700000000000LL};
    std::unique_ptr<ClientActionPump> m_pump = std::make_unique<ClientActionPump>(2);
    std::unique_ptr<ClockDriver> m_driver = std::make_unique<ClockDriver>(80);
    std::vector<std::unique_ptr<LudoPlayerClient>> m_clients;
};

}  // namespace roomtest
