#include "app_core/server/BaseGameServer.h"

#include <sys/socket.h>

#include <cstdlib>
#include <ctime>

#include "app_core/foundation/Utils.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetThread.h"
#include "app_core/server/ServerConfig.h"
#include "app_core/server/ServerCoreLog.h"

namespace {

// A listening socket is never "connected", so the socket's own Shutdown would not wake a thread
// blocked in accept: shut the descriptor down directly.
void closeListening(EncryptedSocket& socket) {
    if (socket.hasDescriptor()) ::shutdown(socket.getDescriptor(), SHUT_RDWR);
    socket.Shutdown();
    socket.Close();
}

}  // namespace

BaseGameServer::BaseGameServer(ServerConfig* cfg) : config(cfg) {
    if (config) {
        srvlog::setLevel(config->server_log_level);
        encryptionEnabled.store(config->encryption_enabled);
    }
}

BaseGameServer::ListenSettings BaseGameServer::getListenSettings() {
    std::lock_guard<std::mutex> guard(configLock);
    ListenSettings settings;
    settings.gamePort = config->game_server_port;
    settings.httpPort = config->http_listen_port;
    settings.httpEnabled = config->enable_http_server;
    settings.allInterfaces = config->listen_all_interfaces;
    return settings;
}

BaseGameServer::~BaseGameServer() { shutdown(); }

void BaseGameServer::setEventListner(IGameServerEventListener* l) { listener = l; }

void BaseGameServer::reloadConfig() {
    if (!config) return;
    std::lock_guard<std::mutex> guard(configLock);
    config->reload();
    encryptionEnabled.store(config->encryption_enabled);
}

void BaseGameServer::sleepUnlessShutdown(int64_t millis) {
    std::unique_lock<std::mutex> lock(sleepLock);
    sleepCondition.wait_for(lock, std::chrono::milliseconds(millis), [this] { return shuttingDown.load(); });
}

int BaseGameServer::startServer() {
    if (shuttingDown.load()) return 0;
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    if (!validator) validator = createFlatbufferValidator();

    std::lock_guard<std::mutex> guard(lifecycleLock);
    if (running.load()) return port.load();

    const ListenSettings settings = getListenSettings();
    auto socket = std::make_shared<EncryptedSocket>();
    if (!socket->Create()) {
        srvlog::log(1, "error while Bind()");
        return 0;
    }
    socket->setServerSocketOptions();
    srvlog::log(2, "binding on port:" + std::to_string(settings.gamePort) + "\n");
    if (!socket->Bind(settings.gamePort, !settings.allInterfaces)) {
        srvlog::log(1, "error while Bind()");
        return 0;
    }
    srvlog::log(2, "Server Started running on");
    port.store(-1);
    port.store(settings.gamePort != 0 ? settings.gamePort : socket->GetSockBindPort());
    socket->Listen();
    listenSocket = socket;

    try {
        acceptThreads.emplace_back([this] { acceptThread(this); });
        srvlog::log(3, "\n Thread created successfully\n");
    } catch (const std::system_error&) {
        srvlog::log(3, "\ncan't create thread");
    }

    if (!loopStarted) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, netthread::effectiveStackSize(kLoopThreadStack));
        // Joinable rather than detached, so shutdown can wait for the loop to end.
        if (pthread_create(&loopThread, &attr, &BaseGameServer::readThread, this) == 0) {
            loopStarted = true;
            srvlog::log(3, "\n Thread created successfully\n");
        } else {
            srvlog::log(3, "\ncan't create thread");
        }
        pthread_attr_destroy(&attr);
    }

    running.store(true);
    return port.load();
}

void BaseGameServer::stopServer() {
    {
        std::lock_guard<std::mutex> guard(lifecycleLock);
        if (listenSocket) {
            closeListening(*listenSocket);
            listenSocket.reset();
        }
        running.store(false);
    }
    if (listener) listener->onGameServerStopped();
}

std::shared_ptr<EncryptedSocket> BaseGameServer::getListenSocket() {
    std::lock_guard<std::mutex> guard(lifecycleLock);
    return listenSocket;
}

void BaseGameServer::startMonitorThread() {
    std::lock_guard<std::mutex> guard(lifecycleLock);
    if (monitor.joinable() || shuttingDown.load()) return;
    try {
        monitor = std::thread([this] { monitorThread(this); });
        srvlog::log(3, "\n Thread created successfully\n");
    } catch (const std::system_error&) {
        srvlog::log(3, "\ncan't create thread");
    }
}

void* BaseGameServer::monitorThread(void* self) {
    auto* server = static_cast<BaseGameServer*>(self);
    while (!server->shuttingDown.load()) {
        server->sleepUnlessShutdown(1000);
        if (server->shuttingDown.load()) break;
        if (!server->running.load()) server->startServer();
    }
    return nullptr;
}

void* BaseGameServer::acceptThread(void* self) {
    static_cast<BaseGameServer*>(self)->acceptThreadLooop();
    return nullptr;
}

void* BaseGameServer::readThread(void* self) {
    static_cast<BaseGameServer*>(self)->readThreadLoop();
    return nullptr;
}

void BaseGameServer::acceptThreadLooop() {
    std::shared_ptr<EncryptedSocket> listening;
    {
        std::lock_guard<std::mutex> guard(lifecycleLock);
        listening = listenSocket;
    }
    if (!listening) return;
    while (true) {
        srvlog::log(3, "before accept");
        auto accepted = std::dynamic_pointer_cast<EncryptedSocket>(listening->Accept());
        if (!accepted) {
            srvlog::log(3, "ERROR on accept");
            bool stillCurrent = false;
            {
                std::lock_guard<std::mutex> guard(lifecycleLock);
                stillCurrent = listenSocket == listening;
            }
            // A stop already made (or a shutdown) closed this socket on purpose: nothing more to do.
            if (stillCurrent && !shuttingDown.load()) stopServer();
            return;
        }
        if (shuttingDown.load()) {
            accepted->markToClose(false);
            return;
        }
        accepted->setKeepAlive(5);
        srvlog::log(3, "New socket connection");
        {
            std::lock_guard<std::mutex> guard(handshakeLock);
            handshakes.push_back(accepted);
            ++handshakesRunning;
        }
        auto* arg = new std::pair<BaseGameServer*, std::shared_ptr<EncryptedSocket>>(this, accepted);
        const bool started = netthread::startDetached(kHandshakeThreadStack, [arg] { handShakeThread(arg); });
        if (!started) {
            delete arg;
            std::lock_guard<std::mutex> guard(handshakeLock);
            --handshakesRunning;
            handshakeDone.notify_all();
        }
    }
}

void* BaseGameServer::handShakeThread(void* arg) {
    std::unique_ptr<std::pair<BaseGameServer*, std::shared_ptr<EncryptedSocket>>> owned(
        static_cast<std::pair<BaseGameServer*, std::shared_ptr<EncryptedSocket>>*>(arg));
    BaseGameServer* server = owned->first;
    std::shared_ptr<EncryptedSocket> socket = std::move(owned->second);
    server->runHandshake(socket);
    socket.reset();
    {
        std::lock_guard<std::mutex> guard(server->handshakeLock);
        for (auto it = server->handshakes.begin(); it != server->handshakes.end();) {
            it = it->expired() ? server->handshakes.erase(it) : std::next(it);
        }
        --server->handshakesRunning;
        server->handshakeDone.notify_all();
    }
    return nullptr;
}

void BaseGameServer::runHandshake(std::shared_ptr<EncryptedSocket> socket) {
    bool ok = false;
    try {
        ServerHandShaker shaker(socket, encryptionEnabled.load(), validator.get());
        ok = shaker.shakeHands();
    } catch (const SocketException&) {
        ok = false;
    }
    if (ok && !shuttingDown.load()) {
        onHandShakeComplete(socket);
    } else {
        // Never registered: end the connection now rather than when the last reference goes.
        socket->markToClose(false);
    }
}

void BaseGameServer::shutdown() {
    if (shuttingDown.exchange(true)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(sleepLock);
        sleepCondition.notify_all();
    }
    if (monitor.joinable()) monitor.join();

    std::vector<std::thread> accepts;
    {
        std::lock_guard<std::mutex> guard(lifecycleLock);
        if (listenSocket) {
            closeListening(*listenSocket);
            listenSocket.reset();
        }
        running.store(false);
        accepts.swap(acceptThreads);
    }
    for (auto& t : accepts) {
        if (t.joinable()) t.join();
    }

    // End handshakes still under way and wait for their threads, which call into this object.
    {
        std::unique_lock<std::mutex> lock(handshakeLock);
        for (auto& weak : handshakes) {
            if (auto s = weak.lock()) s->markToClose(false);
        }
        handshakeDone.wait(lock, [this] { return handshakesRunning == 0; });
        handshakes.clear();
    }

    if (loopStarted) {
        pthread_join(loopThread, nullptr);
        loopStarted = false;
    }
    onShutdown();
}
