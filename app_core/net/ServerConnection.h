#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app_core/foundation/ConnectionSettings.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerAddressProvider.h"

// The single receiver of a connection's server messages and local events (9, 10, 38). For a
// server message the payload points to the received bytes, valid only during the call; for a local
// event the header carries the type with length 0 and the payload is null.
class ServerResponseHandler {
public:
    virtual ~ServerResponseHandler() = default;
    virtual void OnServerResponse(rfbClientToServerMsg header, char* payload) = 0;
};

// 0: the in-app server (primary address only); 1: the remote servers; 2: the remote servers, then
// the primary address.
enum EConnectionMode : int {
    CONNECTION_MODE_LOCAL = 0,
    CONNECTION_MODE_REMOTE = 1,
    CONNECTION_MODE_REMOTE_THEN_LOCAL = 2,
};

enum EDisconnectReason : int {
    DISCONNECT_NONE = 0,
    DISCONNECT_PING_TIMEOUT = 1,
    DISCONNECT_IO_FAILURE = 2,
    DISCONNECT_SERVER_CLOSED = 3,
};

// One local player's connection to a game server.
//
// Locks, always taken in this order: state, ping, read, send. The reader holds the read lock and the
// ping loop the ping lock for their whole lives; the send lock covers one whole multi-piece send.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    // Pauses and limits of the connection; tests shorten them.
    struct Timing {
        int pingIntervalMs = 1000;
        int silenceTimeoutMs = 15000;
        // An established connection whose own bytes (its pings, once a second, among them) stay
        // unacknowledged this long is given up and reconnected. A network that goes silent (a
        // tunnel, a change of network, a sleeping radio) sends no reset: without this the loss
        // shows only once the network is back, and the game server may have given the seat up by
        // then. The server's ping time-out and the seat it holds afterwards outlast this time and
        // the reconnect window together, so a reconnection always finds its seat.
        int deadLinkTimeoutMs = 6000;
        int reconnectShortPauseMs = 1000;  // after attempts 1 to 4
        int reconnectLongPauseMs = 4000;   // after every later attempt
        int closeNoticeWaitMs = 5000;
        int handshakeFailurePauseMs = 1000;
        // How the pauses between reconnection attempts are waited out; empty: a real sleep. Tests
        // that run on the test clock move the clock on instead.
        std::function<void(int millis)> reconnectPause;
    };

    static std::shared_ptr<ServerConnection> create(std::shared_ptr<ServerAddressProvider> provider,
                                                    EConnectionMode mode);
    ~ServerConnection();

    void init(std::shared_ptr<ServerAddressProvider> provider, EConnectionMode mode);
    void registerForOnServerResponse(ServerResponseHandler* handler);
    // Returns only once no other thread is still inside a call into the old handler, so the handler
    // may be destroyed right after. Must not be called while holding a lock that the handler takes.
    void unregisterAllOnServerResponse();

    // The whole connect, on the caller's thread; the outcome is in getStatus() (3 success).
    void connectAndShakeHands(bool reconnect);
    bool attemptConnection(const IPAndPort& address);
    bool attemptConnectionToAll(bool reconnect);
    // Sends (char* data, int length) pairs, the list ended by a null pointer, under the send lock.
    // A piece that does not go out whole fails the send and runs the disconnect handling.
    bool sendBufferMuliple(char* data, ...);
    // Sends the close notice on a thread of its own, waits, then closes.
    void closeConnectionUserTriggerred();
    // Ends a connect under way on another thread, and every later one: no further attempt or
    // pause, and the socket still being connected or shaken hands with is shut down, so the
    // connect fails at once (reported as event 9). An established connection is left as it is.
    void abortConnecting();
    bool isConnectingAborted() const { return m_connectAborted.load(); }
    void actionOnCouldNotConnect();

    static void* readThread(void* connection);
    static void* pingThread(void* connection);

    // Where a reconnect goes: the old connection's address.
    void setHostAndPort(const std::string& host, int port);
    std::string getHost();
    int getPort();

    // Settings normally read from the app configuration (ConnectionSettingsSource) at connect time.
    void setConnectionSettings(const ConnectionSettings& settings);
    void setTiming(const Timing& timing) { m_timing = timing; }

    int getStatus() const { return m_status.load(); }
    int getDisconnectReason() const { return m_disconnectReason.load(); }
    bool isConnected() const { return m_connected.load(); }
    bool isRemote() const { return m_remote.load(); }
    bool willRetry() const { return m_willRetry.load(); }
    bool isClosedByUser() const { return m_closedByUser.load(); }
    int64_t getMessagesReceived() const { return m_messagesReceived.load(); }
    std::shared_ptr<EncryptedSocket> getSocket();

private:
    ServerConnection() = default;

    void readMsgLoop_client();
    void sendPingLoop();
    void actionOnSocketDisconnect();
    void closeConnectionThread();
    void reportEvent(uint16_t type);
    void deliver(rfbClientToServerMsg header, char* payload);
    void setReasonOnce(int reason);
    void refreshReceiveTime();
    // Waits the pause between attempts (through the timing's hook when it has one), or less when the
    // connect is aborted meanwhile.
    void pauseUnlessAborted(int millis);
    // Waits until millis have passed on the app's clock (Utils::getTimeInMillis) or on the real one,
    // whichever is first, or until done() holds (looked at under the wake lock). The server keeps
    // its deadlines (pings, the handshake, the seat held for a reconnect) on the app's clock, which
    // in a headless run follows the frames and may run ahead of real time or behind it: a wait that
    // never outlasts either clock ends within those deadlines whatever the machine's load.
    void waitOnAppClock(int millis, const std::function<bool()>& done);
    // Whether nothing came from the server for the silence time-out, on the app's clock and on the
    // real one: a server may keep either.
    bool isSilentTooLong();
    ConnectionSettings currentSettings();
    ClientHandshakeSettings handshakeSettings();

    std::atomic<int> m_status{0};
    std::atomic<int> m_disconnectReason{DISCONNECT_NONE};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_remote{false};
    std::mutex m_sendLock;
    std::mutex m_pingLock;
    std::mutex m_readLock;
    std::mutex m_stateLock;
    std::atomic<int64_t> m_lastReceiveTime{0};      // on the app's clock
    std::atomic<int64_t> m_lastReceiveRealTime{0};  // on the real one
    // Held for every call into the handler and for every change of it, so that unregistering waits
    // for a call in flight. Recursive: a handler may unregister, or fail a send that reports an
    // event, on the thread that is calling it. Taken after the state, ping and read locks.
    std::recursive_mutex m_handlerLock;
    ServerResponseHandler* m_handler = nullptr;
    std::atomic<EConnectionMode> m_mode{CONNECTION_MODE_LOCAL};
    std::atomic<bool> m_willRetry{false};
    std::atomic<bool> m_closedByUser{false};
    std::atomic<int64_t> m_messagesReceived{0};
    std::atomic<bool> m_disconnectHandled{false};
    std::atomic<bool> m_connecting{false};
    std::atomic<bool> m_connectAborted{false};
    // The reader's thread: a send that fails inside the handler runs the disconnect handling on it,
    // where the read lock is already held.
    std::atomic<std::thread::id> m_readerThread{};

    // Leaf lock over the members the connect thread replaces while others may read them.
    std::mutex m_memberLock;
    std::shared_ptr<EncryptedSocket> m_socket;
    std::shared_ptr<ServerAddressProvider> m_provider;
    std::string m_host;
    int m_port = 0;
    std::optional<ConnectionSettings> m_settingsOverride;

    Timing m_timing;
    // Wakes the ping loop early when the connection goes down, and a reconnect pause on an abort.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};
