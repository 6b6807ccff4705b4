#pragma once
// A scripted Ludo player over the real client connection: it sends its identity and a join
// request, then rolls, uses the powers it holds and moves legal pieces whenever a state gives it
// the turn. Used by the load
// benchmark and by the server's end-to-end tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_core/net/ServerConnection.h"

class LudoGameSetup;
class LudoGameState;
class LudoUserGameChoices;

// Runs the clients' sends off the connections' reader threads (a handler must not send inline).
class ClientActionPump {
public:
    explicit ClientActionPump(int threads);
    ~ClientActionPump();
    void post(std::function<void()> action);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// A fixed address for a test or benchmark server.
class FixedAddressProvider : public ServerAddressProvider {
public:
    FixedAddressProvider(std::string host, int port) : m_host(std::move(host)), m_port(port) {}
    std::shared_ptr<ServerAddressInfo> getServerAddressInfo() override;

private:
    std::string m_host;
    int m_port;
};

struct LudoPlayerOptions {
    int gameId = 400;
    int players = 2;
    long entry = 1000;
    int pocketsPerPlayer = 1;
    int piecesPerPocket = 4;
    bool botsOnly = true;
    std::vector<int> powers;  // EPiecePower values brought to a game with powers
    bool usePowers = true;    // on its choice, names the target of its chosen power, else uses one it holds
    bool idle = false;        // never acts: the server's turn timer plays for it
    long userId = 0;
    std::string name = "Player";
    int protocolMajor = 1;  // must match the server's protocol_major_version / minor_version
    int protocolMinor = 2;
    // When set, sent as it is in place of the request the options above describe.
    std::shared_ptr<LudoUserGameChoices> joinRequest;
};

class LudoPlayerClient : public ServerResponseHandler {
public:
    using Clock = std::chrono::steady_clock;

    LudoPlayerClient(LudoPlayerOptions options, ClientActionPump* pump);
    ~LudoPlayerClient() override;

    // Connects, shakes hands and sends the identity and the join request. False when no connection.
    bool start(const std::string& host, int port);
    // Drops the connection without a close notice, as a lost network would.
    void dropConnection();
    // A new connection that asks for the old seat back (same user id and name).
    bool reconnect();
    // After a game ended: asks the same connection into a new game.
    void rejoin();
    void stop();
    void setIdle(bool idle) { m_options.idle = idle; }

    void OnServerResponse(rfbClientToServerMsg header, char* payload) override;

    // Waits (real time) until pred holds or the timeout passes.
    bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout);

    // ---- what was seen ----
    std::atomic<long> sid{-1};
    std::atomic<int> clientListsSeen{0};
    std::atomic<int> clientsInLastList{0};
    std::atomic<int> setupsSeen{0};
    std::atomic<int> statesSeen{0};
    // States whose change counter was below the one of the state before: out of order.
    std::atomic<int> statesBehind{0};
    std::atomic<int> lastState{-1};
    std::atomic<bool> saw780{false};
    std::atomic<bool> saw800{false};
    std::atomic<int> rankingsSeen{0};
    std::atomic<int> lastRank{-1};
    std::atomic<long> lastPrize{-1};
    std::atomic<int> roomStatsSeen{0};
    std::atomic<int> roomStatsUsers{0};
    std::atomic<int> rollsSent{0};
    std::atomic<int> movesSent{0};
    // States that left this player the choice of its move (or power), each answered once.
    std::atomic<int> choicesSeen{0};
    std::atomic<int> powersSent{0};
    // States in which the server shows a power of this player's as the one being used.
    std::atomic<int> ownPowerStatesSeen{0};
    std::atomic<bool> connectionLost{false};
    std::atomic<long> roomIdSeen{-1};

    // Action-to-next-state latencies, in microseconds.
    std::vector<int64_t> takeLatencies();

    std::shared_ptr<ServerConnection> getConnection();

private:
    void onState(const char* payload, size_t length);
    void sendIdentity(bool reconnecting = false);
    bool connect(bool reconnecting);
    void sendJoin();
    void sendFrame(uint16_t type, const uint8_t* data, int length);
    void notify();

    LudoPlayerOptions m_options;
    ClientActionPump* m_pump;
    std::mutex m_connectionLock;
    std::shared_ptr<ServerConnection> m_connection;
    std::atomic<bool> m_stopped{false};
    std::atomic<long> m_lastCounter{-1};
    std::string m_host;
    int m_port = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<LudoGameSetup> m_setup;
    long m_lastActedCounter = -1;
    int m_lastActedState = -1;
    int m_lastActedIndex = -2;
    bool m_awaitingState = false;
    Clock::time_point m_actionSentAt;
    std::vector<int64_t> m_latencies;
};
