/*
 * Creates the connection record by resetting it to defaults and then applying the chosen mode and
 * game.
 */
#include "app_core/net/ClientConnectionPrefrences.h"

std::shared_ptr<ClientConnectionPrefrences> ClientConnectionPrefrences::create(EConnectionMode mode, EGameId gameId) {
    auto prefs = std::make_shared<ClientConnectionPrefrences>();
    prefs->init(mode, gameId);
    return prefs;
}

void ClientConnectionPrefrences::init(EConnectionMode mode, EGameId gameId) {
    // Must come first: it also clears the custom server address and port, which the assignments
    // below don't touch.
    setDefaultValues();
    connectionMode = mode;
    this->gameId = gameId;
}

void ClientConnectionPrefrences::setDefaultValues() {
    connectionMode = CONNECTION_MODE_REMOTE_THEN_LOCAL;
    gameId = EGameId::NONE;
    customTcpServerIp.clear();
    customTcpServerPort = 0;
}
