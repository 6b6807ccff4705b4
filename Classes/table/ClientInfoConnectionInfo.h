#pragma once
// The game-server connection of one player who plays on this device: the player's record, the
// connect thread that connects, introduces the player (message 12) and asks to join (message 39),
// the reconnect to the same server after a temporary loss (event 38), and the hand-over of every
// message and event to the session, naming itself as the sender.
//
// Threads: the connect threads are owned. Each holds a shared pointer to this object while it runs;
// stopConnectThreads() (the session's release) and the destructor wait for them, so none outlives
// the session that started it.
//
// Locks: the response lock is the first of the chain response lock, then the session's locks; the
// member lock guarding the two replaceable pointers (record and transport) is always taken last.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_core/net/ServerConnection.h"

class ClientConnectionPrefrences;
class ClientInfo;
class ServerResponseHandlerWithSender;
class UserGameChoices;

class ClientInfoConnectionInfo : public ServerResponseHandler,
                                 public std::enable_shared_from_this<ClientInfoConnectionInfo> {
public:
    static std::shared_ptr<ClientInfoConnectionInfo> create(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                                            std::shared_ptr<UserGameChoices> choices, long userId,
                                                            const std::string& name, const std::string& facebookId,
                                                            int profilePicId);
    ~ClientInfoConnectionInfo() override;

    virtual void init(std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices,
                      long userId, const std::string& name, const std::string& facebookId, int profilePicId);
    void initializeClientInfo();

    // Starts the connect thread (the connection is kept alive by it until it ends).
    static void triggerConnectionAsync(std::shared_ptr<ClientInfoConnectionInfo> connection);
    // Connects, introduces the player and, on a first connection, asks to join. Blocking.
    void triggerConnectionSync();
    void requestJoinRoom(int, int);
    void requestClientInfo(std::shared_ptr<ClientInfo> info);
    void setReconnecting(bool reconnecting);

    void registerForOnServerResponse(ServerResponseHandlerWithSender* receiver);
    // Returns once no message is being passed on; no later one reaches the old receiver.
    void unregisterAllOnServerResponse();
    void OnServerResponse(rfbClientToServerMsg header, char* payload) override;
    void closeConnectionUserTriggerred();

    // No new connect thread from now on; waits for the running ones (the calling thread's own
    // excepted). The transport's own connect time-outs bound the wait.
    void stopConnectThreads();

    // ---- read by the session (any thread)
    std::shared_ptr<ClientInfo> getClientInfo();
    std::shared_ptr<ServerConnection> getServerConnection();
    bool isClientInfoConfirmed() const { return m_clientInfoConfirmed.load(); }
    bool isReconnecting() const { return m_reconnecting.load(); }
    // Header {type, length} and payload as one frame on the current transport; false when there is
    // none or the send failed.
    bool sendFrame(uint16_t type, const void* payload, int length);

protected:
    ClientInfoConnectionInfo() = default;

private:
    struct ConnectThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // False when no thread was started (stopping, or the object is being released).
    bool startConnectThread();
    bool isStopping();

    std::shared_ptr<ClientConnectionPrefrences> m_connectionPrefs;
    std::shared_ptr<UserGameChoices> m_gameChoices;

    std::mutex m_memberLock;
    std::shared_ptr<ServerConnection> m_serverConnection;
    std::shared_ptr<ClientInfo> m_clientInfo;

    std::mutex m_responseLock;
    ServerResponseHandlerWithSender* m_responseReceiver = nullptr;

    std::atomic<bool> m_reconnecting{false};
    std::atomic<bool> m_clientInfoConfirmed{false};
    long m_userId = -1;
    std::string m_userName;
    std::string m_facebookId;
    int m_profilePicId = -1;
    // Drawn once for the visit; every message 12 of this seat carries it, so that a server that
    // takes guests back can tell this seat's new connection from anyone else's.
    std::string m_reconnectKey;

    std::mutex m_threadLock;
    std::vector<ConnectThread> m_connectThreads;
    bool m_stopping = false;
};
