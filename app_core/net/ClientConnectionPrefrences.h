#pragma once
// How the next game table connects: to the in-app game server (mode 0) or to the remote ones
// (mode 1), for which game. One record per table visit, shared by the scene manager and the session.

#include <memory>
#include <string>

#include "app_core/foundation/EGameId.h"
#include "app_core/net/ServerConnection.h"

class ClientConnectionPrefrences {
public:
    static std::shared_ptr<ClientConnectionPrefrences> create(EConnectionMode mode, EGameId gameId);
    // The defaults, then the given mode and game id.
    void init(EConnectionMode mode, EGameId gameId);
    void setDefaultValues();

    EConnectionMode connectionMode = CONNECTION_MODE_REMOTE_THEN_LOCAL;
    EGameId gameId = EGameId::NONE;
    std::string customTcpServerIp;
    unsigned int customTcpServerPort = 0;
};
