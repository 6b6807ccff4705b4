#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app_core/net/ClientInfo.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/server/BaseGameServer.h"
#include "app_core/server/IGameRoom.h"
#include "app_core/server/ServerClientInfoManager.h"

class HttpManager;

// The game-independent middle layer of the game server: registers handshaken connections with
// their session ids, runs the single game-logic loop, handles the messages every game shares
// (identity, ping, chat, gifts, likes, friend notices, reports, close notices, reconnection) and the
// admin operations. The game layer (rooms, matchmaking, the game's own messages) derives from it.
//
// The server lock guards the client registry, the client records, the rooms and every value the
// loop reads; the loop holds it for each whole tick. It is not recursive.
class BaseGameServer2 : public BaseGameServer, private ClientWatcher {
public:
    explicit BaseGameServer2(ServerConfig* config);
    ~BaseGameServer2() override;

    int startServer() override;
    void stopServer() override;
    void readThreadLoop() override;
    void onHandShakeComplete(std::shared_ptr<EncryptedSocket> socket) override;
    // Takes the server lock: call from the admin thread only, never from the loop.
    bool sendChatToSID(std::string text, long senderSid, long receiverSid) override;
    // Takes the server lock. False when admin kicks are off or no client has that session id.
    bool kickUserWithSID(long sid) override;
    // The bot list, then the configuration. Caller holds the server lock; throws when the
    // configuration no longer loads.
    void reloadBotDetails_http() override;

    // What reading the lists the configuration names came to.
    struct ListFiles {
        std::string error;  // empty when every named list was read
        bool banListRead = false;
        bool botListRead = false;
    };
    // Reads the ban list (banned_users_file) and the bot list (bot_details_file) the configuration
    // names, before the server starts; a list that is not named is left as it is. A named file that
    // cannot be read is an error, naming the file.
    ListFiles loadNamedLists();

    // ---- the game layer supplies these ----
    virtual void broadCastBufferInRoom(IGameRoom* room, const char* data, int len) = 0;
    // The common messages. The game layer overrides it, handles its own types and passes the rest
    // down. A type nobody handles raises SocketException (the loop closes that client).
    virtual void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                                     std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                                     const char* payload);
    // Once per tick, under the server lock.
    virtual void periodicCheck() = 0;
    // A closed record whose seat is not held: the game layer removes it from the registry and its room.
    virtual void actionOnSocketClose(std::shared_ptr<ClientInfo> client) = 0;
    virtual void broadCastGameStateInRoom(IGameRoom* room) = 0;
    virtual void broadCastClientListInRoom(IGameRoom* room) = 0;
    virtual void broadCastBankRutpcyNotice(IGameRoom* room) = 0;

    // ---- sending, on the loop thread (no lock taken: the loop holds it) ----
    // Queues len bytes for the client; 0 and nothing sent when no client has that session id.
    int sendToClientId(long sid, const char* data, int len);
    // A whole frame (header, then payload) to one client.
    int sendFrameToClientId(long sid, uint16_t type, const char* payload, int len);
    void PingAll();
    void sendRoomRankToClient(long sid, int rank, long prize, int points);

    std::string getAllChatHistory();
    void sendRoomSwitchMessages();

    std::shared_ptr<ClientInfo> handleReconnection(std::shared_ptr<ClientInfo> client, bool reconnecting);
    void destroyCLInfoOnReconn(std::shared_ptr<ClientInfo> client);

    // Waits out the rest of the tick period and stamps the tick. Frames that arrive meanwhile are
    // taken as they come (see takeArrivals).
    void sleepForFPS();

    // Told, on the loop thread, how long each tick held the server lock (microseconds). Set before
    // the server starts; for load measurements.
    void setTickObserver(std::function<void(int64_t)> observer) { m_tickObserver = std::move(observer); }

    std::mutex& getServerLock() { return m_serverLock; }
    std::shared_ptr<ServerClientInfoManager> getClientManager() const { return m_clientManager; }
    int64_t getLastTickTime() const { return m_lastTickTime; }
    // The admin interface's port while it runs, else 0.
    int getHttpPort() const;

    // Largest client payload the loop takes (the socket layer never queues a longer one).
    static constexpr int kPayloadBufferSize = 10000;
    static constexpr int kMaxMessagesPerClientPerTick = 5;
    // Between ticks, the least time from one pass over arrived frames to the next: arrivals close
    // together are taken together.
    static constexpr std::chrono::microseconds kArrivalPassSpacing{1000};

protected:
    void onShutdown() override;
    void onConnectionReady(const std::shared_ptr<EncryptedSocket>& socket) override;
    void onSocketNews(const std::shared_ptr<EncryptedSocket>& socket) override;
    // Something happened in a room (a message of one of its players, a change of a player's state):
    // the game layer looks at the room at its next tick. Loop thread, server lock held.
    virtual void noteRoomActivity(long /*roomId*/) {}
    // After the tick's messages were handled, still inside the tick (its sends leave with the rest).
    virtual void afterMessagesTaken() {}
    // Client states set by the rooms and the admin.
    static constexpr int kStateBankruptIdle = 5;
    static constexpr int kStateIdleKick = 6;
    static constexpr int kStateAdminKicked = 10;

    std::mutex m_serverLock;
    int64_t m_lastTickTime = 0;
    int64_t m_lastPingTime = 0;
    std::unique_ptr<HttpManager> m_httpManager;
    std::shared_ptr<IRoomManager> m_roomManager;
    std::shared_ptr<ServerClientInfoManager> m_clientManager;

private:
    // ClientWatcher: a registered record's state changed, or it was closed.
    void onClientChanged(ClientInfo& client) override;

    // The steps of a tick; each looks only at the records and sockets something happened to.
    void registerHandshaken();
    void takeListedSockets();
    void checkConnections();
    void checkConnection(const std::shared_ptr<ClientInfo>& client, int64_t nowMs, int64_t nowSecs);
    // When the loop next looks at the record by itself: its ping time-out or the end of its
    // reconnect window.
    void armCheck(ClientInfo& client);
    void removeClosedClients();
    void takeMessages();
    // Waits up to millis for the next tick, taking arrived frames meanwhile.
    void waitTakingArrivals(int64_t millis);
    // Between ticks: the frames that arrived are handled, and what they made pending is sent, at
    // once rather than at the next tick. Each client's frames still count against the limit of the
    // tick period they arrive in; connection checks and the rooms' own steps wait for the tick.
    void takeArrivals();
    void onClientIdentity(const std::shared_ptr<ClientInfo>& client, const std::shared_ptr<EncryptedSocket>& socket,
                          const char* payload, int len);
    void relay(IGameRoom* room, const rfbClientToServerMsg& header, const char* payload);

    std::array<char, kPayloadBufferSize> m_payloadBuffer{};
    // main_loop_fps as of the last tick (loop thread only).
    int m_loopFps = 1;

    // What the I/O threads and the watched records report between ticks, under its own lock.
    std::mutex m_newsLock;
    std::vector<std::shared_ptr<EncryptedSocket>> m_handshaken;
    std::vector<std::shared_ptr<EncryptedSocket>> m_listed;
    std::vector<int64_t> m_changed;
    // Set when a socket was listed; wakes the loop between ticks.
    bool m_framesListed = false;
    std::condition_variable m_newsCondition;

    // Loop thread only: the records to check this tick, the sockets with frames to take (those left
    // over from the last tick included), and the records' own check times, soonest first.
    std::vector<int64_t> m_toCheck;
    std::vector<int64_t> m_checking;
    std::vector<std::shared_ptr<EncryptedSocket>> m_readable;
    std::vector<std::shared_ptr<EncryptedSocket>> m_readableLater;
    // Frames taken from each client since the last tick's periodic work (the per-tick limit counts
    // the passes between ticks too).
    std::unordered_map<int64_t, int> m_takenThisTick;
    using CheckTime = std::pair<int64_t, int64_t>;  // (milliseconds, session id)
    std::priority_queue<CheckTime, std::vector<CheckTime>, std::greater<CheckTime>> m_checkTimes;
    // The settings the check times were armed with; a change looks at every record once.
    struct CheckSettings {
        bool pingEnabled = false;
        int64_t pingTimeout = 0;
        int reconnectSecs = 0;
        int minVersionToReconnect = 0;
        int minVersionForCloseMsg = 0;
        bool operator==(const CheckSettings&) const = default;
    };
    CheckSettings m_checkSettings;
    std::function<void(int64_t)> m_tickObserver;
};

namespace ServerUtils {
// A client may take its seat back after a lost connection only from this app version on.
bool clientAllowedReconnect(std::shared_ptr<ClientInfo> client, ServerConfig* config);
}  // namespace ServerUtils
