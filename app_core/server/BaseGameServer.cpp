#include "app_core/server/BaseGameServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app_core/foundation/Utils.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/NetThread.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

namespace {

// A listening socket is never "connected", so the socket's own Shutdown would not wake a thread
// blocked in accept.
void closeListening(EncryptedSocket& socket) {
    socket.stopListening();
    socket.Shutdown();
    socket.Close();
}

}  // namespace

BaseGameServer::BaseGameServer(ServerConfig* cfg) : m_config(cfg) {
    if (m_config) {
        ServerLog::setLogLevel(m_config->server_log_level);
        m_encryptionEnabled.store(m_config->encryption_enabled);
    }
}

BaseGameServer::ListenSettings BaseGameServer::getListenSettings() {
    std::lock_guard<std::mutex> guard(m_configLock);
    ListenSettings settings;
    settings.gamePort = m_config->game_server_port;
    settings.httpPort = m_config->http_listen_port;
    settings.httpEnabled = m_config->enable_http_server;
    settings.allInterfaces = m_config->listen_all_interfaces;
    settings.handshakeTimeoutMs = static_cast<int64_t>(m_config->handshake_timeout_secs) * 1000;
    settings.maxConnections = static_cast<size_t>(m_config->max_connections);
    settings.listenBacklog = m_config->listen_backlog;
    return settings;
}

BaseGameServer::~BaseGameServer() { shutdown(); }

void BaseGameServer::setEventListner(IGameServerEventListener* l) { m_listener = l; }

void BaseGameServer::reloadConfig() {
    if (!m_config) return;
    // A reload that fails half way has changed the values read before the failing key too.
    struct Told {
        BaseGameServer& server;
        ~Told() { server.onSettingsReloaded(); }
    } told{*this};
    std::lock_guard<std::mutex> guard(m_configLock);
    m_config->reload();
    m_encryptionEnabled.store(m_config->encryption_enabled);
}

void BaseGameServer::sleepUnlessShutdown(int64_t millis) {
    std::unique_lock<std::mutex> lock(m_sleepLock);
    m_sleepCondition.wait_for(lock, std::chrono::milliseconds(millis), [this] { return m_shuttingDown.load(); });
}

int BaseGameServer::startServer() {
    if (m_shuttingDown.load()) return 0;
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    if (!m_validator) m_validator = createFlatbufferValidator();

    std::unique_lock<std::mutex> guard(m_lifecycleLock);
    // The accept thread of the previous start has ended, or is ending after the stop that made this
    // start necessary: join it, so that restarts leave one handle rather than one more each.
    while (m_acceptThread.joinable() && !m_running.load()) {
        std::thread previous = std::move(m_acceptThread);
        guard.unlock();  // the ending thread may still be in its stop, which takes the lock
        if (previous.get_id() == std::this_thread::get_id()) {
            previous.detach();  // a stop notice that starts the server again from the accept thread
        } else {
            previous.join();
        }
        guard.lock();
    }
    if (m_running.load()) return m_port.load();

    const ListenSettings settings = getListenSettings();
    m_io.start(IoThreads::defaultThreadCount());
    auto socket = std::make_shared<EncryptedSocket>();
    if (!socket->Create()) {
        ServerLog::log(LOGLEVEL_ERROR, "error while Bind()");
        return 0;
    }
    socket->setServerSocketOptions();
    ServerLog::log(LOGLEVEL_INFO, "binding on port:" + std::to_string(settings.gamePort) + "\n");
    if (!socket->Bind(settings.gamePort, !settings.allInterfaces)) {
        ServerLog::log(LOGLEVEL_ERROR, "error while Bind()");
        return 0;
    }
    ServerLog::log(LOGLEVEL_INFO, "Server Started running on");
    m_port.store(-1);
    m_port.store(settings.gamePort != 0 ? settings.gamePort : socket->GetSockBindPort());
    socket->Listen(settings.listenBacklog);
    m_listenSocket = socket;

    try {
        m_acceptThread = std::thread([this] { acceptThread(this); });
        ServerLog::log(LOGLEVEL_DETAIL, "\n Thread created successfully\n");
    } catch (const std::system_error&) {
        ServerLog::log(LOGLEVEL_DETAIL, "\ncan't create thread");
    }

    if (!m_loopStarted) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, netthread::effectiveStackSize(kLoopThreadStack));
        // Joinable rather than detached, so shutdown can wait for the loop to end.
        if (pthread_create(&m_loopThread, &attr, &BaseGameServer::readThread, this) == 0) {
            m_loopStarted = true;
            ServerLog::log(LOGLEVEL_DETAIL, "\n Thread created successfully\n");
        } else {
            ServerLog::log(LOGLEVEL_DETAIL, "\ncan't create thread");
        }
        pthread_attr_destroy(&attr);
    }

    m_running.store(true);
    return m_port.load();
}

void BaseGameServer::stopServer() {
    {
        std::lock_guard<std::mutex> guard(m_lifecycleLock);
        if (m_listenSocket) {
            closeListening(*m_listenSocket);
            m_listenSocket.reset();
        }
        m_running.store(false);
    }
    if (m_listener) m_listener->onGameServerStopped();
}

size_t BaseGameServer::acceptThreadsHeld() {
    std::lock_guard<std::mutex> guard(m_lifecycleLock);
    return m_acceptThread.joinable() ? 1 : 0;
}

std::shared_ptr<EncryptedSocket> BaseGameServer::getListenSocket() {
    std::lock_guard<std::mutex> guard(m_lifecycleLock);
    return m_listenSocket;
}

void BaseGameServer::startMonitorThread() {
    std::lock_guard<std::mutex> guard(m_lifecycleLock);
    if (m_monitor.joinable() || m_shuttingDown.load()) return;
    try {
        m_monitor = std::thread([this] { monitorThread(this); });
        ServerLog::log(LOGLEVEL_DETAIL, "\n Thread created successfully\n");
    } catch (const std::system_error&) {
        ServerLog::log(LOGLEVEL_DETAIL, "\ncan't create thread");
    }
}

void* BaseGameServer::monitorThread(void* self) {
    auto* server = static_cast<BaseGameServer*>(self);
    while (!server->m_shuttingDown.load()) {
        server->sleepUnlessShutdown(1000);
        if (server->m_shuttingDown.load()) break;
        if (!server->m_running.load()) server->startServer();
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
        std::lock_guard<std::mutex> guard(m_lifecycleLock);
        listening = m_listenSocket;
    }
    if (!listening) return;
    // A descriptor held in reserve: out of descriptors, the server gives it up to take the waiting
    // connection and close it at once, instead of leaving it in the backlog or stopping to listen.
    int reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct ReserveGuard {
        int& fd;
        ~ReserveGuard() {
            if (fd >= 0) ::close(fd);
        }
    } reserveGuard{reserve};
    bool exhausted = false;
    bool connectionWaits = false;
    while (true) {
        ServerLog::log(LOGLEVEL_DETAIL, "before accept");
        auto accepted = std::dynamic_pointer_cast<EncryptedSocket>(listening->Accept());
        if (!accepted && Socket::isExhaustion(listening->lastAcceptError()) && !m_shuttingDown.load()) {
            // The process's or the system's own limits, not a fault of the listening socket: a stop
            // and restart would only drop every connection in the backlog.
            {
                std::lock_guard<std::mutex> guard(m_lifecycleLock);
                if (m_listenSocket != listening) return;  // stopped meanwhile
            }
            if (!exhausted) {
                ServerLog::log(LOGLEVEL_ERROR, std::string("connections refused: out of descriptors or memory (") +
                                                       std::strerror(listening->lastAcceptError()) + ")");
                exhausted = true;
            }
            // The system refuses the descriptor before any connection waits: first wait for one, and
            // try once more with it waiting (descriptors may have been freed meanwhile).
            if (!connectionWaits) {
                pollfd waiting{listening->getDescriptor(), POLLIN, 0};
                connectionWaits = ::poll(&waiting, 1, kExhaustedWaitMs) == 1;
                continue;
            }
            connectionWaits = false;
            if (reserve >= 0) {
                ::close(reserve);
                const int refused = ::accept4(listening->getDescriptor(), nullptr, nullptr, SOCK_CLOEXEC);
                if (refused >= 0) {
                    const linger reset{1, 0};
                    ::setsockopt(refused, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                    ::close(refused);
                }
                reserve = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            }
            // Without the reserve (or with the system out of memory) the next try waits a moment.
            if (reserve < 0) sleepUnlessShutdown(kExhaustedRetryMs);
            continue;
        }
        connectionWaits = false;
        if (!accepted) {
            ServerLog::log(LOGLEVEL_DETAIL, "ERROR on accept");
            bool stillCurrent = false;
            {
                std::lock_guard<std::mutex> guard(m_lifecycleLock);
                stillCurrent = m_listenSocket == listening;
            }
            // A stop already made (or a shutdown) closed this socket on purpose: nothing more to do.
            if (stillCurrent && !m_shuttingDown.load()) stopServer();
            return;
        }
        if (m_shuttingDown.load()) {
            accepted->markToClose(false);
            return;
        }
        if (exhausted) {
            ServerLog::log(LOGLEVEL_ERROR, "connections accepted again");
            exhausted = false;
        }
        accepted->setKeepAlive(5);
        ServerLog::log(LOGLEVEL_DETAIL, "New socket connection");
        // The I/O threads take the socket's queues before any other thread sees it.
        const auto connection = m_io.adopt(accepted);
        const ListenSettings limits = getListenSettings();
        if (!connection || !m_handshakes.add(accepted, Utils::getSteadyTimeInMillis(), m_io.liveConnections(),
                                             limits.maxConnections)) {
            m_refusedAtCap.log("connection refused: the server holds max_connections=" +
                                       std::to_string(limits.maxConnections) + " connections",
                               Utils::getSteadyTimeInMillis());
            accepted->markToClose(false);
            continue;
        }
        m_io.begin(connection, m_encryptionEnabled.load(), m_validator.get());
    }
}

void BaseGameServer::closeStalledHandshakes() {
    const ListenSettings limits = getListenSettings();
    const int closed = m_handshakes.closeStalled(Utils::getSteadyTimeInMillis(), limits.handshakeTimeoutMs);
    if (closed > 0) {
        ServerLog::log(LOGLEVEL_INFO, std::to_string(closed) + " connection(s) closed: no handshake within " +
                                              std::to_string(limits.handshakeTimeoutMs / 1000) + " s");
    }
}

void BaseGameServer::flushRepeatedLogLines(bool force) {
    const int64_t now = Utils::getSteadyTimeInMillis();
    m_refusedAtCap.flush(now, force);
    m_refusedUnidentified.flush(now, force);
}

void BaseGameServer::onHandshakeDone(const std::shared_ptr<EncryptedSocket>& socket, bool accepted) {
    if (accepted && !m_shuttingDown.load()) {
        onConnectionReady(socket);
    } else {
        // Never registered: end the connection now rather than when the last reference goes.
        socket->markToClose(false);
    }
    // The last use of the server for this handshake: shutdown waits for it.
    m_handshakes.remove(socket.get());
}

void BaseGameServer::shutdown() {
    if (m_shuttingDown.exchange(true)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_sleepLock);
        m_sleepCondition.notify_all();
    }
    if (m_monitor.joinable()) m_monitor.join();

    std::thread accept;
    {
        std::lock_guard<std::mutex> guard(m_lifecycleLock);
        if (m_listenSocket) {
            closeListening(*m_listenSocket);
            m_listenSocket.reset();
        }
        m_running.store(false);
        accept = std::move(m_acceptThread);
    }
    if (accept.joinable()) accept.join();

    // End handshakes still under way and wait until each has returned (the I/O threads run them).
    m_handshakes.closeAllAndWait();

    if (m_loopStarted) {
        pthread_join(m_loopThread, nullptr);
        m_loopStarted = false;
    }
    onShutdown();
    m_io.stop();
    // The accept thread and the loop have ended: what they still counted is written now.
    flushRepeatedLogLines(true);
}
