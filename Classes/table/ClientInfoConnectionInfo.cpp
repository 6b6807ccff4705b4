/*
 * Connects one player to the game server, introduces the player and keeps the seat across a lost
 * connection. A connect thread runs triggerConnectionSync(), which replaces the transport, shakes
 * hands, then sends the record and, on a first connection, the join request. The transport calls
 * back into OnServerResponse(), which may start another connect thread or replace the record
 * before the receiver is told. Transport and record are swapped as whole pointers under the member
 * lock, so a reader keeps a consistent object. Stopping is final: the flag that bars new connect
 * threads is not cleared again.
 */
#include "Classes/table/ClientInfoConnectionInfo.h"

#include <flatbuffers/flatbuffers.h>

#include <system_error>

#include "Classes/table/ServerResponseHandlerWithSender.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerAddressProvider.h"
#include "app_core/net/UserGameChoices.h"

namespace {
constexpr const char* kThreadFailure = "GameManager/triggerConnection : couldn't create thread";
}

// The object has to be owned by a shared pointer, since startConnectThread() relies on
// weak_from_this(). The constructor is protected, so std::make_shared cannot be used here.
std::shared_ptr<ClientInfoConnectionInfo> ClientInfoConnectionInfo::create(
        std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices, long userId,
        const std::string& name, const std::string& facebookId, int profilePicId) {
    std::shared_ptr<ClientInfoConnectionInfo> connection(new ClientInfoConnectionInfo());
    connection->init(std::move(prefs), std::move(choices), userId, name, facebookId, profilePicId);
    return connection;
}

// At this point weak_from_this() yields nothing, so an event that arrives during the teardown
// starts no new connect thread.
ClientInfoConnectionInfo::~ClientInfoConnectionInfo() {
    stopConnectThreads();
    // A reader of the transport may have picked this object up just before: wait for that call.
    if (std::shared_ptr<ServerConnection> connection = getServerConnection()) {
        connection->unregisterAllOnServerResponse();
    }
}

void ClientInfoConnectionInfo::init(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                    std::shared_ptr<UserGameChoices> choices, long userId, const std::string& name,
                                    const std::string& facebookId, int profilePicId) {
    m_connectionPrefs = std::move(prefs);
    m_gameChoices = std::move(choices);
    m_userId = userId;
    m_userName = name;
    m_facebookId = facebookId;
    m_profilePicId = profilePicId;
    // Drawn before initializeClientInfo(), which copies the key into the record.
    m_reconnectKey = ClientInfo::drawReconnectKey();
    {
        std::lock_guard<std::mutex> guard(m_responseLock);
        m_responseReceiver = nullptr;
    }
    m_reconnecting.store(false);
    m_clientInfoConfirmed.store(false);
    initializeClientInfo();
}

void ClientInfoConnectionInfo::initializeClientInfo() {
    auto info = ClientInfo::createNew(nullptr);
    info->fbId = m_facebookId;
    info->userId = m_userId;
    info->name = m_userName;
    info->profilePicId = m_profilePicId;
    info->appVersion = Utils::appVersionToInt(AppConfig::getRunningAppVersionText());
    const int64_t entry = m_gameChoices ? m_gameChoices->getEntryAmount() : 0;
    // The amount is at least 1: an entry of 0 or 1 gives 1, an entry of 500 gives 500.
    info->money = entry < 2 ? 1 : entry;
    info->level = UserCurrencyManager::getInstance()->getUserLevelNumber(XP);
    info->gameId = m_connectionPrefs ? static_cast<int32_t>(m_connectionPrefs->gameId) : -1;
    info->reconnectKey = m_reconnectKey;
    // The record is filled in before the lock is taken, so readers wait only for the pointer swap
    // and do not see a half-built record.
    std::lock_guard<std::mutex> guard(m_memberLock);
    m_clientInfo = std::move(info);
}

// Returns a shared pointer of the caller's own, which stays valid when another thread replaces the
// record.
std::shared_ptr<ClientInfo> ClientInfoConnectionInfo::getClientInfo() {
    std::lock_guard<std::mutex> guard(m_memberLock);
    return m_clientInfo;
}

std::shared_ptr<ServerConnection> ClientInfoConnectionInfo::getServerConnection() {
    std::lock_guard<std::mutex> guard(m_memberLock);
    return m_serverConnection;
}

void ClientInfoConnectionInfo::triggerConnectionAsync(std::shared_ptr<ClientInfoConnectionInfo> connection) {
    if (connection) connection->startConnectThread();
}

bool ClientInfoConnectionInfo::startConnectThread() {
    // Released already (a late retry event): nothing may keep it alive any more.
    std::shared_ptr<ClientInfoConnectionInfo> self = weak_from_this().lock();
    if (!self) return false;
    // Held until the new thread is in the list. A stop therefore either finds the thread there to
    // join, or has set the flag first and no thread starts.
    std::lock_guard<std::mutex> guard(m_threadLock);
    if (m_stopping) return false;
    for (auto it = m_connectThreads.begin(); it != m_connectThreads.end();) {
        if (it->done->load()) {
            // The wait is short, as the thread has only its reference left to drop. That cannot be
            // the last one while self is held here, so the destructor does not run under this
            // lock. A connect thread that gets here from its own connect still has done at false
            // and does not join itself.
            it->thread.join();
            it = m_connectThreads.erase(it);
        } else {
            ++it;
        }
    }
    // Owned by both the thread and its list entry, so either may go first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([self, done]() mutable {
            self->triggerConnectionSync();
            done->store(true);
            // May be the last reference: the object then ends here, on its own connect thread.
            self.reset();
        });
        m_connectThreads.push_back({std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        // std::thread throws when the system can give no thread. The failure is logged and
        // returned, and the object stays usable for a later attempt.
        Log::out(kThreadFailure);
        return false;
    }
    return true;
}

bool ClientInfoConnectionInfo::isStopping() {
    std::lock_guard<std::mutex> guard(m_threadLock);
    return m_stopping;
}

// Sets the flag, aborts the current transport and then joins, in that order: joining first would
// sit out a connect that nobody had told to end.
void ClientInfoConnectionInfo::stopConnectThreads() {
    std::vector<ConnectThread> threads;
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        m_stopping = true;
        // Taking the whole list means that each thread is joined by one caller; a second call
        // finds the list empty.
        threads.swap(m_connectThreads);
    }
    // A connect still under way ends at once rather than after the transport's time-outs. A
    // connect thread that makes a new transport after this sees the stopping flag instead.
    if (std::shared_ptr<ServerConnection> connection = getServerConnection()) connection->abortConnecting();
    // Joined without the lock: a connect thread may be passing an event on and need the locks of
    // the chain that a caller here could be waiting for.
    for (ConnectThread& entry : threads) {
        if (!entry.thread.joinable()) continue;
        // A thread cannot join itself; std::thread reports that as an error.
        if (entry.thread.get_id() == std::this_thread::get_id()) {
            entry.thread.detach();  // the thread is ending this object on its way out
        } else {
            entry.thread.join();
        }
    }
}

void ClientInfoConnectionInfo::triggerConnectionSync() {
    // Read once, so the whole attempt follows one path even if an event changes the flag
    // meanwhile.
    const bool reconnecting = m_reconnecting.load();
    std::shared_ptr<ServerConnection> previous = getServerConnection();
    std::string host;
    int port = 0;
    if (previous) {
        // A reconnect goes back to the host and port of the transport it replaces; a first
        // connection leaves the address to the provider.
        if (reconnecting) {
            host = previous->getHost();
            port = previous->getPort();
        }
        // Cut off before the new transport is made, so late messages of the old one do not mix
        // with those of the new. No lock is held here, because this call waits for a message being
        // passed on.
        previous->unregisterAllOnServerResponse();
    }

    const int64_t entry = m_gameChoices ? m_gameChoices->getEntryAmount() : 0;
    auto provider = std::make_shared<LudoServerAddressProvider>(static_cast<long>(entry));
    const EConnectionMode mode = m_connectionPrefs ? m_connectionPrefs->connectionMode : CONNECTION_MODE_LOCAL;
    std::shared_ptr<ServerConnection> connection = ServerConnection::create(provider, mode);
    {
        std::lock_guard<std::mutex> guard(m_memberLock);
        m_serverConnection = connection;
    }
    // Stored before this test, so that a stop either sees this transport to abort or is seen here.
    if (isStopping()) return;
    // Registered before connecting, so that events raised during the connect already arrive here.
    // The transport gets a plain pointer, which is why the destructor unregisters.
    connection->registerForOnServerResponse(this);
    if (reconnecting) {
        connection->setHostAndPort(host, port);
        // Marks the record before requestClientInfo() sends it further down.
        setReconnecting(true);
    }

    connection->connectAndShakeHands(reconnecting);
    // No second attempt is made here; a later one needs a new call or a reconnect event.
    if (connection->getStatus() != HANDSHAKE_SUCCESS) return;
    if (isStopping()) {
        // The table was left while connecting: it joins no room.
        connection->closeConnectionUserTriggerred();
        return;
    }
    // The introduction goes out ahead of the join request. A reconnecting player sends the
    // introduction alone.
    requestClientInfo(getClientInfo());
    if (!reconnecting) requestJoinRoom(0, 0);
}

// Both arguments are ignored: the request consists of the game choices, and without them nothing
// is sent.
void ClientInfoConnectionInfo::requestJoinRoom(int, int) {
    if (!m_gameChoices) return;
    // 1024 is only the starting size; the builder grows when the choices need more.
    flatbuffers::FlatBufferBuilder builder(1024);
    m_gameChoices->serializeToFlatBufferFinal(builder);
    sendFrame(RfbMsg::kJoinRequest, builder.GetBufferPointer(), static_cast<int>(builder.GetSize()));
}

void ClientInfoConnectionInfo::requestClientInfo(std::shared_ptr<ClientInfo> info) {
    if (!info) return;
    // Measured first, so a record too large for the buffer is dropped before anything is written.
    // Both calls pass the same flag, so the size measured is that of the form written.
    const int size = info->serializedSize(true);
    if (size <= 0 || size > RfbMsg::kMaxPayload) return;
    std::vector<char> buffer(RfbMsg::kMaxPayload);
    const int written = info->serializeToBuffer(buffer.data(), true);
    sendFrame(RfbMsg::kClientIdentity, buffer.data(), written);
}

void ClientInfoConnectionInfo::setReconnecting(bool reconnecting) {
    // The record is shared with readers on other threads: replace it rather than change it.
    std::lock_guard<std::mutex> guard(m_memberLock);
    if (!m_clientInfo) return;
    // Copied and swapped under one hold of the lock; otherwise a record arriving from the server
    // in between would be overwritten by the older copy.
    auto copy = std::make_shared<ClientInfo>(*m_clientInfo);
    copy->reconnecting = reconnecting;
    m_clientInfo = std::move(copy);
}

bool ClientInfoConnectionInfo::sendFrame(uint16_t type, const void* payload, int length) {
    std::shared_ptr<ServerConnection> connection = getServerConnection();
    // The range is tested before the length is narrowed to the header's 16 bits.
    if (!connection || length < 0 || length > RfbMsg::kMaxPayload) return false;
    unsigned char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(type, static_cast<uint16_t>(length)).toBytes(header);
    if (length == 0 || payload == nullptr) {
        return connection->sendBufferMuliple(reinterpret_cast<char*>(header), rfbClientToServerMsg::kSize,
                                             static_cast<char*>(nullptr));
    }
    // Pointer and length pairs, closed by a null pointer. A payload of 200 bytes goes out as the
    // header, which carries 200, followed by those 200 bytes.
    return connection->sendBufferMuliple(reinterpret_cast<char*>(header), rfbClientToServerMsg::kSize,
                                         static_cast<char*>(const_cast<void*>(payload)), length,
                                         static_cast<char*>(nullptr));
}

// There is one receiver at a time, and a new one replaces the old. It is not owned, so it has to
// be unregistered before it is destroyed.
void ClientInfoConnectionInfo::registerForOnServerResponse(ServerResponseHandlerWithSender* receiver) {
    std::lock_guard<std::mutex> guard(m_responseLock);
    m_responseReceiver = receiver;
}

// Must not be called from inside the receiver's OnServerResponse(): that call runs with the
// response lock held, and a std::mutex cannot be taken twice by one thread.
void ClientInfoConnectionInfo::unregisterAllOnServerResponse() {
    {
        std::lock_guard<std::mutex> guard(m_responseLock);
        m_responseReceiver = nullptr;
    }
    // Outside the response lock: the transport waits for a call in flight, which takes that lock.
    if (std::shared_ptr<ServerConnection> connection = getServerConnection()) {
        connection->unregisterAllOnServerResponse();
    }
}

void ClientInfoConnectionInfo::OnServerResponse(rfbClientToServerMsg header, char* payload) {
    // Held to the end, the receiver's call included; this is what lets
    // unregisterAllOnServerResponse() wait for a message in progress.
    std::lock_guard<std::mutex> guard(m_responseLock);
    if (header.type == RfbMsg::kReconnecting) {
        // Set before the thread starts, since triggerConnectionSync() reads it first thing.
        m_reconnecting.store(true);
        m_clientInfoConfirmed.store(false);
        // The connect needs its own thread: it unregisters from the old transport, which waits for
        // calls in flight, and this may be one of them.
        startConnectThread();
    } else if (header.type == RfbMsg::kClientIdentity) {
        // The server's copy of the record replaces ours whole; one that does not read is dropped.
        if (!FlatBufferMessageValidator::checkTable<FBSClientInfo>(payload, header.length)) return;
        Log::out(">>> received client-info from server");
        auto info = ClientInfo::createNew(nullptr);
        info->deserializeFromBuffer(flatbuffers::GetRoot<FBSClientInfo>(payload));
        info->reconnectKey = m_reconnectKey;  // ours, whatever the server's copy says
        {
            std::lock_guard<std::mutex> members(m_memberLock);
            m_clientInfo = std::move(info);
        }
        // Set after the record is stored, so whoever sees the flag set also gets a record that
        // came from the server.
        m_clientInfoConfirmed.store(true);
    }
    // The reconnect event and an accepted record are passed on too, after this object has dealt
    // with them.
    if (m_responseReceiver != nullptr) {
        m_responseReceiver->OnServerResponse(header, payload, this);
    }
}

// Closes the current transport only; connect threads are ended by stopConnectThreads().
void ClientInfoConnectionInfo::closeConnectionUserTriggerred() {
    if (std::shared_ptr<ServerConnection> connection = getServerConnection()) {
        connection->closeConnectionUserTriggerred();
    }
}
