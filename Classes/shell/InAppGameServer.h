#pragma once
// The game server the app runs inside itself for games against the computer, local games and the
// tutorial: built from the packaged "serverconfig_ludo_local.conf", listening on loopback only, with
// the guest bots that fill its seats. Started by the loading screen; it lives until the process
// ends (the program's end and tests shut it down so that no thread outlives what it uses).
#include <memory>
#include <string>

class IGameServerEventListener;
class LudoGameServer;
class ServerConfig;

class InAppGameServer {
public:
    static constexpr const char* kConfigFile = "serverconfig_ludo_local.conf";

    enum class StartResult {
        STARTED,
        CONFIG_MISSING,  // the packaged configuration is not there
        CONFIG_DAMAGED,  // it does not load (a key missing or unreadable)
        NOT_LISTENING,   // built and started, but it could not bind yet; its monitor keeps trying
        ALREADY_BUILT,
    };

    static InAppGameServer& getInstance();

    // Another port than the packaged one (0: any free port), for programs and tests that run side by
    // side; the app's configuration then points the in-app connections at the port it got.
    void setPortOverride(int port) { m_portOverride = port; }
    // How long the computer players take over a turn, as a multiple of the packaged setting (quick
    // autoplayed games); 0 or less keeps the packaged one.
    void setBotTurnTimeMultiplier(float multiplier) { m_botTurnTimeMultiplier = multiplier; }
    // A player's turn time-out as a multiple of the packaged one (an app clock that runs faster
    // than real time); 0 or less keeps the packaged one.
    void setTurnTimeoutMultiplier(float multiplier) { m_turnTimeoutMultiplier = multiplier; }
    // The time a silent connection keeps its seat (the ping time-out) and the time the seat is then
    // held for a reconnect, as a multiple of the packaged ones (an app clock that runs faster than
    // real time: the app finds a silent connection dead by the real one); 0 or less keeps them.
    void setConnectionTimeMultiplier(float multiplier) { m_connectionTimeMultiplier = multiplier; }

    StartResult start(IGameServerEventListener* listener);
    // The listening port, or 0 while not listening.
    int getPort() const;
    LudoGameServer* getServer() const { return m_server.get(); }
    // Why the last start did not give a server, in one line naming the file.
    const std::string& getError() const { return m_error; }

    // Forgets the listener, ends every thread of the server and drops it.
    void shutdown();

private:
    InAppGameServer() = default;

    int m_portOverride = -1;
    float m_botTurnTimeMultiplier = 0.f;
    float m_turnTimeoutMultiplier = 0.f;
    float m_connectionTimeMultiplier = 0.f;
    std::string m_configText;  // the configuration reads from this text for its whole life
    std::unique_ptr<ServerConfig> m_config;
    std::unique_ptr<LudoGameServer> m_server;
    std::string m_error;
};
