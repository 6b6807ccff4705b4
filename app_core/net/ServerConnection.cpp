/*
 * Runs the client's end of a game connection. connectAndShakeHands finds a server, shakes hands
 * and starts two detached threads: one reads frames and passes known ones to the registered
 * handler, the other sends pings and watches for silence. Senders on other threads share the
 * socket under m_sendLock. A loss noticed by the reader, the ping loop or a sender ends in
 * actionOnSocketDisconnect, which lets one of them report it and tells the handler whether a
 * reconnect is worthwhile. The handler must be registered after init, which clears it.
 */
#include "app_core/net/ServerConnection.h"

#include <flatbuffers/flatbuffers.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/NetThread.h"

namespace {
// The reader, ping and closing threads ask for this much; effectiveStackSize may raise it.
constexpr size_t kConnectionThreadStack = 256 * 1024;
// Further tries after the first handshake, so up to four handshakes in one connect.
constexpr int kHandshakeRetries = 3;
// How often a wait on a set clock (a headless run's frame clock, a test's clock) looks at it again.
constexpr int kAppClockLookMs = 2;

// Real time, read directly from the steady clock so that a clock set in Utils cannot influence it.
int64_t realSteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

// Client lines go to the device log.
void clientLog(const std::string& text) { Log::device(text); }

void sleepMillis(int millis) {
    if (millis > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    }
}

// Types missing from this list are read and dropped by the reader. A new server message needs an
// entry here before a handler can see it; pings are dealt with earlier.
bool isHandedToHandler(uint16_t type) {
    switch (type) {
        case RfbMsg::kClientIdentity:
        case RfbMsg::kGameState:
        case RfbMsg::kReserved20:
        case RfbMsg::kClientList:
        case RfbMsg::kChat:
        case RfbMsg::kInGameGift:
        case RfbMsg::kFriendRequestAlt:
        case RfbMsg::kReserved29:
        case RfbMsg::kLikeGame:
        case RfbMsg::kFriendRequest:
        case RfbMsg::kFriendRequestAccept:
        case RfbMsg::kRoomRanking:
        case RfbMsg::kGameSetup:
        case RfbMsg::kRoomStats:
        case RfbMsg::kChatEmoji:
            return true;
        default:
            return false;
    }
}
}  // namespace

// The object must be owned by a shared_ptr, because connecting and closing call shared_from_this
// to keep it alive for their threads.
std::shared_ptr<ServerConnection> ServerConnection::create(std::shared_ptr<ServerAddressProvider> provider,
                                                           EConnectionMode mode) {
    std::shared_ptr<ServerConnection> connection(new ServerConnection());
    connection->init(std::move(provider), mode);
    return connection;
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::init(std::shared_ptr<ServerAddressProvider> provider, EConnectionMode mode) {
    {
        std::lock_guard<std::mutex> guard(m_memberLock);
        m_socket.reset();
        m_provider = std::move(provider);
    }
    m_willRetry.store(false);
    m_closedByUser.store(false);
    m_disconnectHandled.store(false);
    m_disconnectReason.store(DISCONNECT_NONE);
    m_messagesReceived.store(0);
    // Drops the handler too, so registration has to follow init.
    unregisterAllOnServerResponse();
    m_remote.store(mode != CONNECTION_MODE_LOCAL);
    m_mode.store(mode);
}

void ServerConnection::setHostAndPort(const std::string& host, int port) {
    std::lock_guard<std::mutex> guard(m_memberLock);
    m_host = host;
    m_port = port;
}

std::string ServerConnection::getHost() {
    std::lock_guard<std::mutex> guard(m_memberLock);
    return m_host;
}

int ServerConnection::getPort() {
    std::lock_guard<std::mutex> guard(m_memberLock);
    return m_port;
}

// Returns a shared copy, so a caller can go on using its socket even when a new attempt replaces
// m_socket.
std::shared_ptr<EncryptedSocket> ServerConnection::getSocket() {
    std::lock_guard<std::mutex> guard(m_memberLock);
    return m_socket;
}

void ServerConnection::setConnectionSettings(const ConnectionSettings& settings) {
    std::lock_guard<std::mutex> guard(m_memberLock);
    m_settingsOverride = settings;
}

// Settings given to this connection win over the app-wide source. The member lock is released
// before that source is asked.
ConnectionSettings ServerConnection::currentSettings() {
    {
        std::lock_guard<std::mutex> guard(m_memberLock);
        if (m_settingsOverride) {
            return *m_settingsOverride;
        }
    }
    return ConnectionSettingsSource::current();
}

ClientHandshakeSettings ServerConnection::handshakeSettings() {
    ConnectionSettings s = currentSettings();
    ClientHandshakeSettings hs;
    hs.majorVersion = s.protocol_major_version;
    hs.minorVersion = s.protocol_minor_version;
    hs.appVersion = s.app_version;
    hs.failurePauseMillis = m_timing.handshakeFailurePauseMs;
    return hs;
}

// The first cause wins. When a ping timeout closes the socket and the reader then fails because of
// it, the exchange finds the reason already set and DISCONNECT_PING_TIMEOUT stays.
void ServerConnection::setReasonOnce(int reason) {
    int expected = DISCONNECT_NONE;
    m_disconnectReason.compare_exchange_strong(expected, reason);
}

// Both clocks are stamped together because isSilentTooLong compares each with its own stamp.
void ServerConnection::refreshReceiveTime() {
    m_lastReceiveTime.store(Utils::getSteadyTimeInMillis());
    m_lastReceiveRealTime.store(realSteadyMillis());
}

bool ServerConnection::isSilentTooLong() {
    // The server may keep its time on the app's clock (the in-app one) or on the real one (a remote
    // one, while the app's clock follows the frames): silent only when it is on both.
    const int64_t limit = m_timing.silenceTimeoutMs;
    // With a limit of 10000, gaps of 12000 on the app clock and 3000 in real time do not count as
    // silence; both must exceed the limit.
    return Utils::getSteadyTimeInMillis() - m_lastReceiveTime.load() > limit &&
           realSteadyMillis() - m_lastReceiveRealTime.load() > limit;
}

void ServerConnection::registerForOnServerResponse(ServerResponseHandler* handler) {
    std::lock_guard<std::recursive_mutex> guard(m_handlerLock);
    m_handler = handler;
}

// Waits for a callback running on another thread, so once this returns the old handler is no
// longer called. The lock is recursive, which also lets a handler unregister from inside its own
// callback.
void ServerConnection::unregisterAllOnServerResponse() {
    std::lock_guard<std::recursive_mutex> guard(m_handlerLock);
    m_handler = nullptr;
}

// The payload from the reader points into a buffer it reuses for the next frame, so a handler must
// copy what it wants to keep.
void ServerConnection::deliver(rfbClientToServerMsg header, char* payload) {
    std::lock_guard<std::recursive_mutex> guard(m_handlerLock);
    if (m_handler != nullptr) {
        m_handler->OnServerResponse(header, payload);
    }
}

void ServerConnection::reportEvent(uint16_t type) { deliver(rfbClientToServerMsg::make(type, 0), nullptr); }

bool ServerConnection::attemptConnection(const IPAndPort& address) {
    if (m_connectAborted.load()) {
        return false;
    }
    auto socket = std::make_shared<EncryptedSocket>();
    if (address.host.empty() || !socket->Create()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_memberLock);
        // Stored before Connect so that abortConnecting can reach the descriptor while the connect
        // is still waiting.
        m_socket = socket;
    }
    // An abort that looked for the socket before it was stored did not see it.
    if (m_connectAborted.load()) {
        return false;
    }
    if (!socket->Connect(address.host.c_str(), address.port)) {
        return false;
    }
    if (m_timing.deadLinkTimeoutMs > 0 && !socket->setUnacknowledgedTimeout(m_timing.deadLinkTimeoutMs)) {
        // Failing to set this limit does not fail the attempt; the connection is used without it.
        clientLog("ServerConnection: cannot bound the time a silent connection is kept");
    }
    // Remembered only after success, so handshake retries and later reconnects go to the address
    // that answered.
    setHostAndPort(address.host, address.port);
    return true;
}

bool ServerConnection::attemptConnectionToAll(bool reconnect) {
    // Cleared for the new connection, otherwise setReasonOnce would keep the cause of the previous
    // loss.
    m_disconnectReason.store(DISCONNECT_NONE);
    if (reconnect) {
        // The limit is checked before each attempt and does not cut one short. A setting of 20
        // seconds gives 20000 ms, and a setting of 0 returns false before the first attempt.
        const int64_t timeoutMs = currentSettings().reconnect_timeout_secs * 1000;
        const int64_t start = Utils::getSteadyTimeInMillis();
        IPAndPort remembered{getHost(), getPort()};
        for (int attempt = 1;; ++attempt) {
            if (m_connectAborted.load() || Utils::getSteadyTimeInMillis() - start >= timeoutMs) {
                return false;
            }
            clientLog("ServerConnection:: Trying to reconnect..");
            bool ok = attemptConnection(remembered);
            // The pause follows a successful attempt as well, so the handshake starts only after
            // it. Attempts 1 to 4 use the short pause, attempt 5 onwards the long one.
            pauseUnlessAborted(attempt <= 4 ? m_timing.reconnectShortPauseMs : m_timing.reconnectLongPauseMs);
            if (ok) {
                return true;
            }
        }
    }
    std::shared_ptr<ServerAddressProvider> provider;
    {
        std::lock_guard<std::mutex> guard(m_memberLock);
        provider = m_provider;
    }
    if (!provider) {
        return false;
    }
    std::shared_ptr<ServerAddressInfo> info = provider->getServerAddressInfo();
    if (!info) {
        return false;
    }
    // Local mode uses the primary address alone and never falls through to the remote list.
    if (m_mode.load() == CONNECTION_MODE_LOCAL) {
        return attemptConnection({info->primaryHost, info->primaryPort});
    }
    if (!info->preferredHost.empty() && info->preferredPort > 0 &&
        attemptConnection({info->preferredHost, info->preferredPort})) {
        return true;
    }
    for (const IPAndPort& address : info->list) {
        if (attemptConnection(address)) {
            return true;
        }
    }
    return false;
}

void ServerConnection::connectAndShakeHands(bool reconnect) {
    m_connecting.store(true);
    // Clears m_connecting on every way out. abortConnecting shuts the socket down only while that
    // flag is set, so an established connection is left alone.
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(false); }
    } done{m_connecting};
    m_status.store(0);
    // Wait until a reader, ping loop or send still busy with an old socket has let go.
    { std::scoped_lock all(m_stateLock, m_pingLock, m_readLock, m_sendLock); }
    m_disconnectHandled.store(false);
    clientLog("ServerConnection.cpp:: conecting");

    bool connected = attemptConnectionToAll(reconnect);
    if (!connected) {
        clientLog("Not able to connect to any of server1, server2, server3");
        // The in-app server is the last resort in this mode, after the preferred address and the
        // whole list, or after the reconnect time has run out.
        if (m_mode.load() == CONNECTION_MODE_REMOTE_THEN_LOCAL) {
            std::shared_ptr<ServerAddressProvider> provider;
            {
                std::lock_guard<std::mutex> guard(m_memberLock);
                provider = m_provider;
            }
            if (auto info = provider ? provider->getServerAddressInfo() : nullptr) {
                connected = attemptConnection({info->primaryHost, info->primaryPort});
            }
        }
    }
    if (connected) {
        m_status.store(shakeHandsWithServer(getSocket(), handshakeSettings()));
        // Only HANDSHAKE_FAILED is tried again; another result ends the loop. Each retry opens a
        // new socket, and one that cannot connect still uses up a turn because the status stays
        // HANDSHAKE_FAILED.
        for (int retry = 0; retry < kHandshakeRetries && m_status.load() == HANDSHAKE_FAILED; ++retry) {
            if (attemptConnection({getHost(), getPort()})) {
                m_status.store(shakeHandsWithServer(getSocket(), handshakeSettings()));
            }
        }
    }

    if (m_status.load() != HANDSHAKE_SUCCESS) {
        actionOnCouldNotConnect();
        return;
    }
    m_disconnectHandled.store(false);
    m_connected.store(true);
    // Starts the silence count afresh, so time spent connecting is not held against the server.
    refreshReceiveTime();
    auto self = shared_from_this();
    if (!netthread::startDetached(kConnectionThreadStack,
                                  [self] { readThread(new std::shared_ptr<ServerConnection>(self)); })) {
        clientLog("ServerConnection: couldn't create the reader thread");
    }
    if (currentSettings().ping_enabled) {
        if (netthread::startDetached(kConnectionThreadStack,
                                     [self] { pingThread(new std::shared_ptr<ServerConnection>(self)); })) {
            Log::out("\n Client: ping thread created");
        } else {
            Log::out("\n Client: couldn't create the ping thread [thread creation failed]");
        }
    }
    Log::out("\n ***Connection to server complete!*** ");
    std::fflush(stdout);
}

void ServerConnection::pauseUnlessAborted(int millis) {
    if (millis <= 0) {
        return;
    }
    // A pause function set in the timing replaces the wait entirely, including its check for an
    // abort.
    if (m_timing.reconnectPause) {
        m_timing.reconnectPause(millis);
        return;
    }
    waitOnAppClock(millis, [this] { return m_connectAborted.load(); });
}

// Returns when done() holds or when either clock has used up the time, whichever comes first. For
// 5000 ms, a set clock that jumps ahead by 5000 ends the wait at about the next look, while one
// that stands still is cut off after 5000 ms of real time. done() runs with m_wakeLock held, so it
// must not take that lock.
void ServerConnection::waitOnAppClock(int millis, const std::function<bool()>& done) {
    if (millis <= 0) return;
    const int64_t appEnd = Utils::getTimeInMillis() + millis;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    std::unique_lock<std::mutex> wakeLock(m_wakeLock);
    while (!done()) {
        const int64_t appLeft = appEnd - Utils::getTimeInMillis();
        const auto realLeft =
                std::chrono::duration_cast<std::chrono::milliseconds>(realEnd - std::chrono::steady_clock::now());
        if (appLeft <= 0 || realLeft.count() <= 0) return;
        // A set clock moves in steps of its own, which wake nobody: look at it again soon.
        const auto slice =
                Utils::isTestClockSet() ? std::min(realLeft, std::chrono::milliseconds(kAppClockLookMs)) : realLeft;
        m_wake.wait_for(wakeLock, slice, done);
    }
}

void ServerConnection::abortConnecting() {
    // Set before looking for the socket, while attemptConnection stores the socket before checking
    // the flag. Whatever the timing, at least one side notices the other.
    m_connectAborted.store(true);
    if (m_connecting.load()) {
        // Shutting the descriptor down also ends a connect() still waiting for its answer.
        if (auto socket = getSocket()) {
            const int fd = socket->getDescriptor();
            if (fd >= 0) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
    }
    { std::lock_guard<std::mutex> wakeLock(m_wakeLock); }
    // Passing through m_wakeLock first means a waiter that had just seen done() false is already
    // waiting by now, so this wakeup cannot slip by unnoticed.
    m_wake.notify_all();
}

void ServerConnection::actionOnCouldNotConnect() {
    clientLog("could not connect to the server");
    reportEvent(RfbMsg::kCouldNotConnect);
}

void* ServerConnection::readThread(void* connection) {
    std::unique_ptr<std::shared_ptr<ServerConnection>> self(
            static_cast<std::shared_ptr<ServerConnection>*>(connection));
    (*self)->readMsgLoop_client();
    return nullptr;
}

void* ServerConnection::pingThread(void* connection) {
    std::unique_ptr<std::shared_ptr<ServerConnection>> self(
            static_cast<std::shared_ptr<ServerConnection>*>(connection));
    (*self)->sendPingLoop();
    return nullptr;
}

// Holds m_readLock for the whole loop, which lets a disconnect or a new connect wait until the
// reader has let go of its socket.
void ServerConnection::readMsgLoop_client() {
    std::shared_ptr<EncryptedSocket> socket = getSocket();
    {
        std::lock_guard<std::mutex> readGuard(m_readLock);
        // Lets actionOnSocketDisconnect recognise a call made from within a handler on this
        // thread.
        m_readerThread.store(std::this_thread::get_id());
        std::vector<char> buffer(RfbMsg::kMaxPayload);
        while (socket && socket->isConnected()) {
            try {
                char headerBytes[rfbClientToServerMsg::kSize] = {0};
                socket->readExact(headerBytes, rfbClientToServerMsg::kSize);
                rfbClientToServerMsg header = rfbClientToServerMsg::fromBytes(headerBytes);
                // A ping only proves that the server is alive; it is not counted in
                // m_messagesReceived and reaches no handler.
                if (header.type == RfbMsg::kPing) {
                    refreshReceiveTime();
                    continue;
                }
                // Checked before the payload is read, since the buffer holds exactly kMaxPayload
                // bytes: 10000 still fits, 10001 closes the connection.
                if (header.length > RfbMsg::kMaxPayload) {
                    socket->Close();
                    break;
                }
                if (isHandedToHandler(header.type)) {
                    m_messagesReceived.fetch_add(1);
                    socket->readExact(buffer.data(), header.length);
                    deliver(header, buffer.data());
                    refreshReceiveTime();
                } else {
                    clientLog("***unknown message received from server*** type=" + std::to_string(header.type));
                    // The payload is read even though nobody wants it, otherwise its bytes would
                    // be taken for the next header.
                    socket->readExact(buffer.data(), header.length);
                }
            } catch (const SocketException&) {
                socket->Close();
            }
        }
        // Reset while m_readLock is still held. From here on this thread no longer owns that lock,
        // and actionOnSocketDisconnect has to take it like any other caller.
        m_readerThread.store(std::thread::id());
    }
    clientLog("ServerConnection::readMsgLoop_client():: Exiting readTHread");
    // A close by the server rules out a retry, whereas an I/O failure may lead to one.
    setReasonOnce(socket && socket->isPeerClosed() ? DISCONNECT_SERVER_CLOSED : DISCONNECT_IO_FAILURE);
    actionOnSocketDisconnect();
}

void ServerConnection::sendPingLoop() {
    std::shared_ptr<EncryptedSocket> socket = getSocket();
    {
        // Held until the loop ends and released before actionOnSocketDisconnect below, which takes
        // the same lock.
        std::lock_guard<std::mutex> pingGuard(m_pingLock);
        refreshReceiveTime();
        while (socket && socket->isConnected()) {
            {
                std::lock_guard<std::mutex> sendGuard(m_sendLock);
                if (m_connected.load()) {
                    unsigned char ping[rfbClientToServerMsg::kSize];
                    rfbClientToServerMsg::make(RfbMsg::kPing, 0).toBytes(ping);
                    if (socket->sendExact(reinterpret_cast<char*>(ping), rfbClientToServerMsg::kSize) !=
                        rfbClientToServerMsg::kSize) {
                        setReasonOnce(DISCONNECT_IO_FAILURE);
                        clientLog("ServerConnection: sendPingLoop() error : disconnecting because of sendExact Error!");
                        break;
                    }
                    // Silence is judged only on remote connections, and only after a ping has gone
                    // out in full.
                    if (m_remote.load() && isSilentTooLong()) {
                        setReasonOnce(DISCONNECT_PING_TIMEOUT);
                        clientLog("sendPingLoop() :: disconnecting due to ping timeout!");
                        break;
                    }
                }
            }
            // Waits outside m_sendLock so that senders are not held up between pings. A disconnect
            // closes the socket and wakes this early.
            waitOnAppClock(m_timing.pingIntervalMs, [&] { return !socket->isConnected(); });
        }
    }
    actionOnSocketDisconnect();
}

// Takes pairs of char* and int, ended by a null char*. For a 4-byte header and a 20-byte body the
// arguments are header, 4, body, 20, null. The types must match exactly, as va_arg cannot convert
// them, so the final null needs its cast. One hold of m_sendLock covers all pieces, which keeps
// pings and other frames from landing between them.
bool ServerConnection::sendBufferMuliple(char* data, ...) {
    va_list args;
    va_start(args, data);
    std::unique_lock<std::mutex> sendGuard(m_sendLock);
    std::shared_ptr<EncryptedSocket> socket = getSocket();
    bool ok = socket != nullptr;
    int sent = 0;
    for (char* piece = data; ok && piece != nullptr; piece = va_arg(args, char*)) {
        int length = va_arg(args, int);
        if (length == 0) {
            continue;
        }
        sent = socket->sendExact(piece, length);
        // Anything short of the whole piece leaves the peer with a torn frame.
        ok = sent == length;
    }
    va_end(args);
    if (ok) {
        return true;
    }
    clientLog(Utils::string_format("ServerConnection::sendBufferMuliple:: send error : sent = %d", sent));
    setReasonOnce(DISCONNECT_IO_FAILURE);
    // Released first because the disconnect waits for m_pingLock, and the ping loop may be holding
    // that while it waits for m_sendLock.
    sendGuard.unlock();
    actionOnSocketDisconnect();
    return false;
}

// Closes the socket before waiting for the loops, as both run until it is no longer connected.
// Later callers for the same loss find m_disconnectHandled set and return without a second report.
void ServerConnection::actionOnSocketDisconnect() {
    m_status.store(HANDSHAKE_FAILED);
    if (auto socket = getSocket()) {
        socket->Close();
    }
    { std::lock_guard<std::mutex> wakeLock(m_wakeLock); }
    m_wake.notify_all();

    std::lock_guard<std::mutex> stateGuard(m_stateLock);
    if (m_disconnectHandled.load()) {
        return;
    }
    m_disconnectHandled.store(true);
    std::lock_guard<std::mutex> pingGuard(m_pingLock);
    std::unique_lock<std::mutex> readGuard(m_readLock, std::defer_lock);
    // A handler whose send fails arrives here on the reader thread, which already holds
    // m_readLock; locking it again would block the thread on itself.
    if (m_readerThread.load() != std::this_thread::get_id()) {
        readGuard.lock();
    }
    const int reason = m_disconnectReason.load();
    // A connection that never delivered a handled message is not retried, nor is one the user or
    // the server closed. The message count is zeroed in init and not on a reconnect, so messages
    // from before an earlier loss still count.
    const bool retry = !m_closedByUser.load() && reason != DISCONNECT_SERVER_CLOSED && reason != 4 &&
                       m_messagesReceived.load() > 0;
    m_willRetry.store(retry);
    if (retry) {
        clientLog("ServerConnection::actionOnSocketDisconnect(): will retry");
    } else {
        auto socket = getSocket();
        clientLog(Utils::string_format(
                "ServerConnection::actionOnSocketDisconnect(): not trying connection again: %s, %s",
                m_closedByUser.load() ? "true" : "false", socket && socket->isPeerClosed() ? "true" : "false"));
    }
    // The handler runs with m_stateLock and m_pingLock still held. It must start a reconnect from
    // another thread, because connectAndShakeHands waits for those locks.
    reportEvent(retry ? RfbMsg::kReconnecting : RfbMsg::kConnectionLost);
}

// Closing sends a notice and then pauses, so it gets a thread of its own. If none can be started,
// the caller does the work and waits through the pause.
void ServerConnection::closeConnectionUserTriggerred() {
    auto self = shared_from_this();
    if (!netthread::startDetached(kConnectionThreadStack, [self] { self->closeConnectionThread(); })) {
        closeConnectionThread();
    }
}

void ServerConnection::closeConnectionThread() {
    auto socket = getSocket();
    if (!socket) {
        return;
    }
    // The user is leaving from now on: a loss during the wait must not bring the connection back.
    m_closedByUser.store(true);
    flatbuffers::FlatBufferBuilder builder(1024);
    ConnectionCloseMessage(CONNECTION_CLOSE_USER_LEFT).serializeToFlatBuffer(builder);
    unsigned char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(RfbMsg::kConnectionClose, static_cast<uint16_t>(builder.GetSize())).toBytes(header);
    sendBufferMuliple(reinterpret_cast<char*>(header), rfbClientToServerMsg::kSize,
                      reinterpret_cast<char*>(builder.GetBufferPointer()), static_cast<int>(builder.GetSize()),
                      static_cast<char*>(nullptr));
    // Leaves the notice some time to go out before the socket is closed.
    sleepMillis(m_timing.closeNoticeWaitMs);
    // Ends the read loop, and the disconnect that follows reports kConnectionLost, not
    // kReconnecting, because m_closedByUser is set.
    socket->Close();
}
