/*
 * Builds, configures and ends the app's one in-app game server. start() reads the packaged
 * configuration, applies the overrides to it, then creates the server and starts its monitor
 * thread. The overrides are read only there, so they must be set before it. The server works with
 * a plain pointer to the configuration held here.
 */
#include "Classes/shell/InAppGameServer.h"

#include "Classes/server/LudoGameServer.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <string>

InAppGameServer& InAppGameServer::getInstance() {
    // Never deleted, so no destructor ends the server at exit; that is left to shutdown().
    static InAppGameServer* instance = new InAppGameServer();
    return *instance;
}

InAppGameServer::StartResult InAppGameServer::start(IGameServerEventListener* listener) {
    // A server that was built but could not listen counts too: another attempt through start()
    // needs shutdown() first.
    if (m_server) return StartResult::ALREADY_BUILT;
    m_error.clear();
    BotDetails::getIns()->setNamePrefix("Computer ");
    BotDetails::getIns()->addGuestBots(1, 40, false);
    eng::log("InAppGameServer: starting the in-app game server");

    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kConfigFile);
    if (path.empty()) {
        m_error = std::string("the packaged game-server configuration ") + kConfigFile + " is missing";
        return StartResult::CONFIG_MISSING;
    }
    m_configText = files->getStringFromFile(path);
    std::string why;
    m_config = ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(m_configText.data()),
                                       static_cast<unsigned long>(m_configText.size()), &why);
    // No server exists yet at this point, so start() may simply be called again after a failure.
    if (!m_config) {
        m_error = std::string("the packaged game-server configuration ") + kConfigFile + " is damaged: " + why;
        return StartResult::CONFIG_DAMAGED;
    }
    // The in-app server serves this device only, whatever the file says.
    m_config->listen_all_interfaces = false;
    if (m_portOverride >= 0) m_config->game_server_port = m_portOverride;
    if (m_botTurnTimeMultiplier > 0.f) m_config->bot_turn_time_multiplier *= m_botTurnTimeMultiplier;
    // Zero or a negative multiplier keeps the file's value; 15 would turn 20,000 ms into 300,000.
    if (m_turnTimeoutMultiplier > 0.f) {
        m_config->turn_timeout_millis = static_cast<int64_t>(static_cast<double>(m_config->turn_timeout_millis) *
                                                             static_cast<double>(m_turnTimeoutMultiplier));
    }
    if (m_connectionTimeMultiplier > 0.f) {
        const double stretch = static_cast<double>(m_connectionTimeMultiplier);
        m_config->ping_timeout = static_cast<int64_t>(static_cast<double>(m_config->ping_timeout) * stretch);
        m_config->socket_reconnect_timeout_secs =
                static_cast<int32_t>(static_cast<double>(m_config->socket_reconnect_timeout_secs) * stretch);
    }

    m_server = std::make_unique<LudoGameServer>(m_config.get());
    // Set before the server starts, so the listener is in place for its first events.
    m_server->setEventListner(listener);
    m_server->initialize();
    const int port = m_server->startServer();
    m_server->startMonitorThread();
    if (port <= 0) {
        eng::log("InAppGameServer: cannot listen on port %d yet; the monitor keeps trying", m_config->game_server_port);
        return StartResult::NOT_LISTENING;
    }
    // The port the server reports is stored, as it can differ from the one asked for.
    if (m_portOverride >= 0 && AppConfig::Ins() != nullptr)
        AppConfig::Ins()->setValueForKey("local_quarn_server_port", std::to_string(port));
    eng::log("InAppGameServer: listening on 127.0.0.1:%d", port);
    return StartResult::STARTED;
}

int InAppGameServer::getPort() const {
    if (!m_server || !m_server->isRunning()) return 0;
    return m_server->getPort();
}

void InAppGameServer::shutdown() {
    if (m_server) {
        // The listener is detached first, so it hears nothing of the shutdown. The configuration
        // goes last because the server points to it.
        m_server->setEventListner(nullptr);
        m_server->shutdown();
        m_server.reset();
    }
    m_config.reset();
}
