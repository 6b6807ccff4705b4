#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_core/net/ServerLog.h"
#include "app_core/server/IoThreads.h"
#include "app_core/server/PendingHandshakes.h"

class EncryptedSocket;
class FlatBufferMessageValidator;
class ServerConfig;

// Told when the game server stopped accepting (the monitor will start it again).
class IGameServerEventListener {
public:
    virtual void onGameServerStopped() = 0;
    virtual ~IGameServerEventListener() = default;
};

// The bottom layer of the game server: the listening socket, the accept thread, the I/O threads
// that run the handshakes and serve the connections, the start and stop of the server and the
// monitor that starts it again whenever it is not running.
class BaseGameServer : private ConnectionEvents {
public:
    explicit BaseGameServer(ServerConfig* config);
    BaseGameServer(const BaseGameServer&) = delete;
    BaseGameServer& operator=(const BaseGameServer&) = delete;

    // Returns the bound port, or 0 when binding failed (running stays false; the monitor retries).
    virtual int startServer();
    // Stops accepting; tells the listener.
    virtual void stopServer();
    // The game-logic loop; runs on its own thread from the first successful start.
    virtual void readThreadLoop() = 0;
    // Registers a connection whose handshake succeeded; the game-logic loop calls it for each such
    // connection at the start of a tick, holding the server lock.
    virtual void onHandShakeComplete(std::shared_ptr<EncryptedSocket> socket) = 0;
    // The game layer's message validator; made once, at the first start.
    virtual std::unique_ptr<FlatBufferMessageValidator> createFlatbufferValidator() = 0;
    virtual bool sendChatToSID(std::string text, long senderSid, long receiverSid) = 0;
    // True when the client was found and marked for the kick.
    virtual bool kickUserWithSID(long sid) = 0;
    // Caller holds the server lock.
    virtual void reloadBotDetails_http() = 0;
    virtual std::string getServerStatus() = 0;
    // Ends every thread the server started (monitor, accept, loop, handshakes, admin HTTP), closes the
    // listening socket and every client connection. Idempotent. The app never destroys its server;
    // programs and tests do, and the most derived destructor must call this first, so that no thread
    // calls into a layer that is already destroyed.
    void shutdown();
    virtual ~BaseGameServer();

    void startMonitorThread();
    static void* monitorThread(void* self);
    static void* acceptThread(void* self);
    static void* readThread(void* self);
    void acceptThreadLooop();

    // Makes the configuration read its source again. Throws (and keeps the running values) when the
    // source no longer loads.
    void reloadConfig();
    void setEventListner(IGameServerEventListener* listener);

    int getPort() const { return m_port.load(); }
    // Accepted connections whose handshake is still under way.
    size_t handshakesUnderWay() const { return m_handshakes.size(); }
    // Accept-thread handles the server holds: the running start's, and at most the one of a start
    // that just stopped (joined by the next start). For diagnostics and tests.
    size_t acceptThreadsHeld();
    bool isRunning() const { return m_running.load(); }
    ServerConfig* getConfig() const { return m_config; }
    FlatBufferMessageValidator* getValidator() const { return m_validator.get(); }

    // The settings read outside the server lock (by the accept, handshake and monitor threads),
    // copied under the configuration lock so that a reload never races them.
    struct ListenSettings {
        int gamePort = 0;
        int httpPort = 0;
        bool httpEnabled = false;
        bool allInterfaces = false;
        int64_t handshakeTimeoutMs = 10000;
        size_t maxConnections = 1000;
        int listenBacklog = 100;
    };
    ListenSettings getListenSettings();

    // Stack of the game-logic loop thread (raised to what the platform and sanitizers need).
    static constexpr size_t kLoopThreadStack = 131072;
    // Out of descriptors: how long the accept thread waits for a connection to arrive before it
    // tries again (a stop wakes it), and its pause with no descriptor in reserve.
    static constexpr int kExhaustedWaitMs = 1000;
    static constexpr int kExhaustedRetryMs = 10;
    // The I/O threads serving the connections (a fixed number, whatever the number of players).
    size_t ioThreadCount() const { return m_io.threadCount(); }

protected:
    // True once shutdown began; long-running loops end when they see it.
    bool isShuttingDown() const { return m_shuttingDown.load(); }
    // Sleeps up to millis, waking early at shutdown.
    void sleepUnlessShutdown(int64_t millis);
    // The current listening socket (empty while stopped).
    std::shared_ptr<EncryptedSocket> getListenSocket();
    // Hooks for the layer above: close every client at shutdown.
    virtual void onShutdown() {}
    // The configuration was read again (whoever reloads holds the server lock).
    virtual void onSettingsReloaded() {}
    // On an I/O thread: a connection passed its handshake and reads frames; the layer above
    // registers it (onHandShakeComplete) at the loop's next tick.
    virtual void onConnectionReady(const std::shared_ptr<EncryptedSocket>& socket) = 0;
    // On an I/O thread: whole frames were queued on a served socket, or its connection ended.
    virtual void onSocketNews(const std::shared_ptr<EncryptedSocket>& socket) = 0;
    // The I/O threads; a tick holds an IoThreads::FlushBatch on them.
    IoThreads& ioThreads() { return m_io; }
    // Closes the connections whose handshake has outstayed handshake_timeout_secs; the game-logic
    // loop calls it every tick.
    void closeStalledHandshakes();
    // Writes the counts of repeated refusals whose second is over; the game-logic loop calls it
    // every tick (with force, at shutdown, whatever is still counted).
    void flushRepeatedLogLines(bool force = false);

    std::atomic<int> m_port{-1};
    std::atomic<bool> m_running{false};
    ServerConfig* m_config;
    std::shared_ptr<EncryptedSocket> m_listenSocket;
    IGameServerEventListener* m_listener = nullptr;
    std::unique_ptr<FlatBufferMessageValidator> m_validator;
    // Refusals that a flood repeats for every connection: a line a second each, with a count.
    RepeatedLogLine m_refusedAtCap{LOGLEVEL_INFO, "connection refused: the server holds max_connections"};
    RepeatedLogLine m_refusedUnidentified{LOGLEVEL_INFO, "connection refused: no identity in time"};

private:
    // ConnectionEvents, on the I/O threads.
    void onHandshakeDone(const std::shared_ptr<EncryptedSocket>& socket, bool accepted) override;
    void onSocketListed(const std::shared_ptr<EncryptedSocket>& socket) override { onSocketNews(socket); }

    // Guards the start/stop state (listening socket, thread handles); never held while calling out.
    std::mutex m_lifecycleLock;
    // Held while the configuration reloads and while the threads outside the server lock copy it.
    std::mutex m_configLock;
    std::atomic<bool> m_encryptionEnabled{true};
    std::atomic<bool> m_shuttingDown{false};
    std::mutex m_sleepLock;
    std::condition_variable m_sleepCondition;
    bool m_loopStarted = false;
    pthread_t m_loopThread{};
    std::thread m_monitor;
    // The accept thread of the latest start; each start joins the one before, which has ended or is
    // ending after the stop that made the new start necessary.
    std::thread m_acceptThread;
    // Connections whose handshake is still running: the deadline, the cap and the shutdown's wait.
    PendingHandshakes m_handshakes;
    // Last: the connections it serves call back into the members above until it stops.
    IoThreads m_io{*this};
};
