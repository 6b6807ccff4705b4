/*
 * Runs the game-logic loop on top of the accept and I/O layers: it turns connections into client
 * records, reads their frames, answers the common messages and removes records that are finished.
 * I/O threads only append to lists under the news lock; the loop swaps those lists out and does
 * the real work under the server lock. A tick registers new connections, checks timers and
 * closings, removes closed clients, runs the game layer's periodic work and then takes messages,
 * while arrivals between ticks get shorter passes of their own. Where both locks are needed, the
 * server lock is taken first and the news lock second. The functions that send to one client take
 * no lock themselves, so they can be called from code that already holds the server lock.
 */
#include "app_core/server/BaseGameServer2.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/HttpManager.h"
#include "app_core/server/ServerConfig.h"

namespace {

// Logged at the start of a tick and again for each record that is checked, so one tick can write
// it several times.
const char* const kLoopLine = "readThreadLoop::starting of while in readthreadloop";
// How long the wait between ticks goes without looking whether the server is shutting down.
constexpr std::chrono::milliseconds kShutdownCheck{50};

// Guards the pointer to the admin HTTP manager. It is separate from the server lock, so asking for
// the HTTP port does not wait for a running tick.
std::mutex& httpLock() {
    static std::mutex lock;
    return lock;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// An int64 field of a table read without a generated type (the buy-in amount).
int64_t rawInt64Field(const char* payload, int fieldId, int64_t fallback) {
    // A FlatBuffers vtable begins with two 16-bit sizes, so field 0 has its entry at offset 4,
    // field 1 at 6 and field 2 at 8. The fallback is returned when the field is absent. Nothing is
    // verified here: the caller checks the bounds first.
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(payload);
    return table->GetField<int64_t>(static_cast<flatbuffers::voffset_t>(4 + 2 * fieldId), fallback);
}

}  // namespace

// A missing client or configuration counts as not allowed. The version limit itself is included:
// with a minimum of 50, version 50 may reconnect and 49 may not.
bool ServerUtils::clientAllowedReconnect(std::shared_ptr<ClientInfo> client, ServerConfig* config) {
    return client && config && client->appVersion >= config->min_app_version_to_reconnect;
}

BaseGameServer2::BaseGameServer2(ServerConfig* cfg)
    : BaseGameServer(cfg), m_clientManager(std::make_shared<ServerClientInfoManager>()) {}

// The shutdown has to run here, while this layer still exists: from the base destructor the
// virtual onShutdown would no longer reach this class, and the loop thread would use members
// already destroyed. The base destructor's second call then returns at once.
BaseGameServer2::~BaseGameServer2() { shutdown(); }

// The admin HTTP server is started only after the game port is bound. Its failure is logged but
// does not change the result, which is the game port or 0.
int BaseGameServer2::startServer() {
    const int bound = BaseGameServer::startServer();
    const ListenSettings settings = getListenSettings();
    if (bound != 0 && settings.httpEnabled) {
        std::lock_guard<std::mutex> guard(httpLock());
        // A manager that is already there is kept. One that could not listen is not stored, so the
        // next start tries again with a new one.
        if (!m_httpManager) {
            auto manager = std::make_unique<HttpManager>(this, settings.httpPort, settings.allInterfaces);
            if (manager->startServer()) {
                m_httpManager = std::move(manager);
            } else {
                ServerLog::log(LOGLEVEL_ERROR,
                               "admin HTTP server could not listen on port " + std::to_string(settings.httpPort));
            }
        }
    }
    return bound;
}

// Also reached from the accept thread, when accepting fails on the current socket. The manager is
// moved out under the lock and stopped after it is released, so getHttpPort does not have to wait
// for the stop and a second caller finds nothing left to stop.
void BaseGameServer2::stopServer() {
    std::unique_ptr<HttpManager> manager;
    {
        std::lock_guard<std::mutex> guard(httpLock());
        manager = std::move(m_httpManager);
    }
    if (manager) manager->stopServer();
    BaseGameServer::stopServer();
}

// 0 means that no admin HTTP server is running.
int BaseGameServer2::getHttpPort() const {
    std::lock_guard<std::mutex> guard(httpLock());
    return m_httpManager ? m_httpManager->getPort() : 0;
}

// Called by the base shutdown after the accept thread and the loop have been joined and before the
// I/O threads stop. The HTTP manager is stopped before the server lock is taken, because admin
// operations such as kickUserWithSID take that lock themselves and must be able to finish.
void BaseGameServer2::onShutdown() {
    std::unique_ptr<HttpManager> manager;
    {
        std::lock_guard<std::mutex> guard(httpLock());
        manager = std::move(m_httpManager);
    }
    if (manager) manager->stopServer();

    std::lock_guard<std::mutex> lock(m_serverLock);
    for (auto& [sid, client] : m_clientManager->getClients()) {
        if (!client) continue;
        // The watcher is cleared before the close, so that nothing the close does is reported back
        // to a server that is ending.
        client->watcher = nullptr;
        client->markClosed(false);
    }
    m_clientManager->clear();
}

// Runs on an I/O thread, so it only queues the socket. The loop is not woken: the record is made
// by registerHandshaken at the next tick.
void BaseGameServer2::onConnectionReady(const std::shared_ptr<EncryptedSocket>& socket) {
    std::lock_guard<std::mutex> guard(m_newsLock);
    m_handshaken.push_back(socket);
}

// Runs on an I/O thread. The flag lets a burst wake the loop once: if three sockets are listed
// before the loop reacts, the first notifies and the other two are just appended. Only
// waitTakingArrivals clears the flag, so news listed during a tick makes the next wait begin with
// a pass.
void BaseGameServer2::onSocketNews(const std::shared_ptr<EncryptedSocket>& socket) {
    {
        std::lock_guard<std::mutex> guard(m_newsLock);
        m_listed.push_back(socket);
        if (m_framesListed) return;  // the loop is woken already
        m_framesListed = true;
    }
    // Notified after the lock is released, so the woken loop does not block on it straight away.
    m_newsCondition.notify_one();
}

// Keeps the session id rather than the record, so a client removed in the meantime is simply not
// found later. The loop is not woken; the record is checked at the next tick. It needs just the
// news lock and may therefore be called with the server lock held.
void BaseGameServer2::onClientChanged(ClientInfo& client) {
    std::lock_guard<std::mutex> guard(m_newsLock);
    m_changed.push_back(client.sid);
}

// The caller holds the server lock. The ping time is set to now because the ping rule measures
// from it, and a fresh connection has not sent a ping yet.
void BaseGameServer2::onHandShakeComplete(std::shared_ptr<EncryptedSocket> socket) {
    const int64_t nowMs = Utils::getTimeInMillis();
    socket->setLastPingTime(nowMs);
    auto client = ClientInfo::createNew(socket);
    // The session id on the socket is how takeListedSockets and takeMessages find the record that
    // belongs to it.
    socket->setSessionId(client->sid);
    // The deadline is fixed here: with a timeout of 10 seconds it lies 10000 ms after
    // registration, and a later reload of the setting does not move it for this client.
    client->identifyDueMs = nowMs + static_cast<int64_t>(m_config->identify_timeout_secs) * 1000;
    client->watcher = this;
    m_clientManager->addNewClient(client);
    armCheck(*client);
    // What happened before the record existed: frames already queued, or the connection gone.
    if (!socket->isConnected()) m_toCheck.push_back(client->sid);
    if (socket->isReadytoRead()) m_readable.push_back(socket);
}

// ---------------------------------------------------------------------------------------------------
// Sending

int BaseGameServer2::sendToClientId(long sid, const char* data, int len) {
    // Returns 0 for an unknown client or one without a socket, otherwise what the socket's send
    // returns. The bytes go out as they are, so they must already be complete frames.
    const ClientInfo* client = m_clientManager->findClient(sid);
    if (!client || !client->socket) return 0;
    return client->socket->sendExactSafe(const_cast<char*>(data), len);
}

// Returns the payload length, so 0 means either that nothing was sent or that the frame had no
// payload. Takes no lock: sendChatToSID calls it with the server lock held, and locking that mutex
// twice would hang the thread.
int BaseGameServer2::sendFrameToClientId(long sid, uint16_t type, const char* payload, int len) {
    const ClientInfo* client = m_clientManager->findClient(sid);
    if (!client || !client->socket) return 0;
    if (len > RfbMsg::kMaxPayload) {
        // The receiver would refuse it and drop the connection: never sent.
        ServerLog::log(LOGLEVEL_ERROR, "message " + std::to_string(type) + " of " + std::to_string(len) +
                                               " bytes not sent: larger than a frame may be");
        return 0;
    }
    // The header carries the length in 16 bits, which is why the size is checked before this cast:
    // 70000 cast on its own would become 4464, and the receiver would read the rest of the payload
    // as new frames.
    char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(type, static_cast<uint16_t>(len)).toBytes(header);
    client->socket->sendExactSafe(header, rfbClientToServerMsg::kSize);
    if (len > 0) client->socket->sendExactSafe(const_cast<char*>(payload), len);
    return len;
}

// A ping is a bare header with length 0, so one copy serves all clients. Clients whose connection
// is lost but whose seat is held are passed over.
void BaseGameServer2::PingAll() {
    char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(RfbMsg::kPing, 0).toBytes(header);
    for (auto& [sid, client] : m_clientManager->getClients()) {
        if (client && client->socket && client->socket->isConnected()) {
            client->socket->sendExactSafe(header, rfbClientToServerMsg::kSize);
        }
    }
}

void BaseGameServer2::sendRoomRankToClient(long sid, int rank, long prize, int points) {
    auto client = m_clientManager->getClientOfId(sid);
    if (!client) return;
    // 1024 is just the starting size, and the builder grows when it needs to. It owns the bytes
    // passed to the send below, so it has to live until that call returns.
    flatbuffers::FlatBufferBuilder builder(1024);
    FBSRoomRankingBuilder table(builder);
    table.add_rank(rank);
    table.add_sid(sid);
    table.add_user_id(client->userId);
    table.add_prize_amount(prize);
    table.add_points(points);
    // The table is finished first and the buffer second; the builder's pointer and size are valid
    // only after both.
    builder.Finish(table.Finish());
    sendFrameToClientId(sid, RfbMsg::kRoomRanking, reinterpret_cast<const char*>(builder.GetBufferPointer()),
                        static_cast<int>(builder.GetSize()));
}

// Takes the server lock, so it must not be called from code that holds it, such as a message
// handler. True says that the receiver has a record; the result of the send is not looked at, and
// the sender is not looked up.
bool BaseGameServer2::sendChatToSID(std::string text, long senderSid, long receiverSid) {
    std::lock_guard<std::mutex> lock(m_serverLock);
    auto receiver = m_clientManager->getClientOfId(receiverSid);
    if (!receiver) return false;
    auto chat = ChatMessage::create(text, senderSid, receiverSid);
    flatbuffers::FlatBufferBuilder builder(1024);
    chat->serializeToFlatBuffer(builder);
    sendFrameToClientId(receiverSid, RfbMsg::kChat, reinterpret_cast<const char*>(builder.GetBufferPointer()),
                        static_cast<int>(builder.GetSize()));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Admin operations

bool BaseGameServer2::kickUserWithSID(long sid) {
    // The kick is only marked here. The closing is done on the loop thread, when checkConnection
    // next looks at the record and finds this state.
    std::lock_guard<std::mutex> lock(m_serverLock);
    // With kicks switched off the answer is the same false as for an unknown session id.
    if (!m_config->admin_kick_enabled) return false;
    auto client = m_clientManager->getClientOfId(sid);
    if (!client) return false;
    client->setClientState(kStateAdminKicked);
    return true;
}

// Takes no server lock because the caller already holds it. The bots come first and receive the
// configuration before reloadConfig reads it again; if that reload throws, the bots have already
// been dealt with.
void BaseGameServer2::reloadBotDetails_http() {
    BotDetails::getIns()->reloadBotDetails_http(m_config);
    reloadConfig();
}

// A list without a configured file name is skipped and its flag stays false, which is not an
// error. The lists are read in order and the first failure ends the work, so an unreadable ban
// list also leaves the bot list as it was.
BaseGameServer2::ListFiles BaseGameServer2::loadNamedLists() {
    ListFiles result;
    std::lock_guard<std::mutex> lock(m_serverLock);
    if (!m_config->banned_users_file.empty()) {
        const std::string path = m_config->pathOfListFile(m_config->banned_users_file);
        if (BannedUserDetails::getIns()->readDetailsFromFile(path)) {
            result.banListRead = true;
        } else {
            result.error = "the ban list " + path + " cannot be read as a JSON object";
            return result;
        }
    }
    if (!m_config->bot_details_file.empty()) {
        const std::string path = m_config->pathOfListFile(m_config->bot_details_file);
        std::error_code error;
        // The overload with an error code does not throw, so a path that cannot be examined is
        // reported like a missing file.
        if (!std::filesystem::is_regular_file(path, error)) {
            result.error = "the bot list " + path + ": no such file";
            return result;
        }
        BotDetails::getIns()->readBotDetailsFromFile(path, m_config);
        result.botListRead = true;
    }
    return result;
}

std::string BaseGameServer2::getAllChatHistory() {
    std::lock_guard<std::mutex> lock(m_serverLock);
    return {};
}

// Writes to the log and sends nothing to the clients. Clearing the flag along with the line makes
// each switch appear once.
void BaseGameServer2::sendRoomSwitchMessages() {
    for (auto& [sid, client] : m_clientManager->getClients()) {
        if (client && client->switchedRoom) {
            client->switchedRoom = false;
            ServerLog::log(LOGLEVEL_INFO, "user switched to another room, SID = " + std::to_string(sid));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The game-logic loop

void BaseGameServer2::sleepForFPS() {
    // The length of a tick in milliseconds: at 20 ticks a second it is 50, so after 12 ms of work
    // 38 ms are left to wait. A rate of zero or less counts as 1, which avoids a division by zero
    // and gives one tick a second.
    const float period = 1000.0f / static_cast<float>(m_loopFps > 0 ? m_loopFps : 1);
    const int64_t elapsed = Utils::getTimeInMillis() - m_lastTickTime;
    if (static_cast<float>(elapsed) < period) {
        const auto wait = static_cast<int64_t>(period - static_cast<float>(elapsed));
        // A remainder below one millisecond is not waited for: at 30 ticks a second the period is
        // 33.3 ms, and after 33 ms the rest is cut to 0.
        if (wait >= 1) waitTakingArrivals(wait);
    } else {
        // The tick took its whole period or longer, so the thread just offers the processor to
        // others and goes on.
        std::this_thread::yield();
    }
    // Counted from now, not from when the tick should have begun: a late tick moves the following
    // ones back, and no burst of ticks tries to catch up.
    m_lastTickTime = Utils::getTimeInMillis();
}

// Fills the time until the next tick. Whenever sockets are listed it runs a message pass, so
// frames need not wait for the tick; it returns at the deadline or at shutdown.
void BaseGameServer2::waitTakingArrivals(int64_t millis) {
    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::milliseconds(millis);
    // Set to now, so the first arrival of a wait is served without delay.
    auto nextPass = Steady::now();
    std::unique_lock<std::mutex> news(m_newsLock);
    const auto listedOrEnding = [this] { return m_framesListed || isShuttingDown(); };
    while (!isShuttingDown()) {
        // In slices: the shutdown does not notify this condition.
        const auto slice = std::min(deadline, Steady::now() + kShutdownCheck);
        // False means that the slice ran out with nothing listed. That ends the wait only if the
        // deadline has been reached as well; otherwise the next slice begins.
        if (!m_newsCondition.wait_until(news, slice, listedOrEnding)) {
            if (Steady::now() >= deadline) return;
            continue;
        }
        if (isShuttingDown()) return;
        // Arrivals right after a pass wait a moment, to be taken together.
        if (Steady::now() < nextPass) {
            // The condition here looks at the shutdown alone, since the flag for listed frames is
            // already set and would end the pause at once.
            m_newsCondition.wait_until(news, std::min(nextPass, deadline), [this] { return isShuttingDown(); });
            // Returning at the deadline leaves the flag and the lists as they are; the tick that
            // follows takes the listed sockets itself.
            if (isShuttingDown() || Steady::now() >= deadline) return;
        }
        // Cleared before the pass, not after it: a socket listed while the pass runs sets the flag
        // again and gets a pass of its own.
        m_framesListed = false;
        // The news lock must be released here, because the pass takes the server lock and then the
        // news lock again in takeListedSockets. Holding it would block this thread on itself.
        news.unlock();
        takeArrivals();
        nextPass = Steady::now() + kArrivalPassSpacing;
        news.lock();
    }
}

// A message pass between ticks, without registrations, timers or removals. The per-client counts
// are not reset, so the pass draws on the same allowance as the tick before it.
void BaseGameServer2::takeArrivals() {
    std::lock_guard<std::mutex> lock(m_serverLock);
    // Looked at again because the shutdown may have begun while this thread waited for the lock.
    if (isShuttingDown()) return;
    // Declared after the lock and therefore ended before it: what the pass sends is released while
    // the server lock is still held.
    IoThreads::FlushBatch sends(ioThreads());
    takeMessages();
    afterMessagesTaken();
}

// The body of the loop thread, which the base class starts once and joins at shutdown. Each round
// sleeps first and then does one tick under the server lock.
void BaseGameServer2::readThreadLoop() {
    {
        std::lock_guard<std::mutex> lock(m_serverLock);
        m_loopFps = m_config->main_loop_fps;
    }
    m_lastTickTime = Utils::getTimeInMillis();
    while (!isShuttingDown()) {
        ServerLog::log(LOGLEVEL_DETAIL, kLoopLine);
        sleepForFPS();
        if (isShuttingDown()) break;
        // These two work on data with locks of their own and run before the server lock is taken,
        // which keeps the time under that lock short.
        closeStalledHandshakes();
        flushRepeatedLogLines();

        std::lock_guard<std::mutex> lock(m_serverLock);
        const auto tickStart = std::chrono::steady_clock::now();
        {
            // Everything the tick sends leaves together when it ends: one wake-up per I/O thread.
            IoThreads::FlushBatch sends(ioThreads());
            // The order matters. Registering first lets listed sockets find their record; taking
            // the lists fills the ids to check; the checks decide who is finished; and the removal
            // goes through exactly the ids just checked.
            registerHandshaken();
            takeListedSockets();
            checkConnections();
            removeClosedClients();
            try {
                periodicCheck();
            } catch (const SocketException&) {
                // A send failure inside the game layer's periodic work is dealt with by the next checks.
            }
            // A new allowance of messages for each client. It covers this tick and the passes made
            // during the wait after it.
            m_takenThisTick.clear();
            takeMessages();
            afterMessagesTaken();
            // The sleep runs without the lock, so it uses this copy rather than the configuration.
            m_loopFps = m_config->main_loop_fps;
        }
        // The time is in microseconds. It starts once the server lock is held, so waiting for the
        // lock is not counted, and it includes releasing the tick's sends. The observer runs with
        // the lock still held and must not call anything that takes it.
        if (m_tickObserver) {
            m_tickObserver(
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - tickStart)
                            .count());
        }
    }
}

// The list is swapped out and the news lock released before any record is made. I/O threads are
// then not held up, and a change reported during registration can take that lock.
void BaseGameServer2::registerHandshaken() {
    std::vector<std::shared_ptr<EncryptedSocket>> ready;
    {
        std::lock_guard<std::mutex> guard(m_newsLock);
        ready.swap(m_handshaken);
    }
    for (auto& socket : ready) onHandShakeComplete(std::move(socket));
}

// Used by the tick and by each message pass. Sorts the news into two lists: ids whose connection
// state needs a check, and sockets with frames to read.
void BaseGameServer2::takeListedSockets() {
    std::vector<std::shared_ptr<EncryptedSocket>> listed;
    std::vector<int64_t> changed;
    {
        std::lock_guard<std::mutex> guard(m_newsLock);
        listed.swap(m_listed);
        changed.swap(m_changed);
    }
    m_toCheck.insert(m_toCheck.end(), changed.begin(), changed.end());
    for (auto& socket : listed) {
        // Off the list before its queue is looked at: a frame queued from now on lists it again.
        socket->unlistForLoop();
        // A socket given up in a reconnection still carries the seat's session id, so finding the
        // record is not enough: the comparison of sockets below drops news from a connection the
        // seat no longer uses.
        const auto record = m_clientManager->getClientOfId(socket->getSessionId());
        // A socket not registered yet is looked at when it is (onHandShakeComplete).
        if (!record || record->socket != socket) continue;
        if (!socket->isConnected()) m_toCheck.push_back(record->sid);
        if (socket->isReadytoRead()) m_readable.push_back(std::move(socket));
    }
}

// Works out when this record next needs a look, with -1 for no time at all. Pings do not call it:
// a check that comes up at the old time finds the client in order and is armed again from the
// newer ping.
void BaseGameServer2::armCheck(ClientInfo& client) {
    const std::shared_ptr<EncryptedSocket>& socket = client.socket;
    int64_t due = -1;
    if (socket && socket->isConnected()) {
        // The ping rule closes a client silent for more than ping_timeout.
        if (m_config->ping_enabled) due = socket->getLastPingTime() + m_config->ping_timeout + 1;
        // Pings do not hold a connection that never names its player.
        if (!client.identified && client.identifyDueMs >= 0 && (due < 0 || client.identifyDueMs + 1 < due)) {
            due = client.identifyDueMs + 1;
        }
    } else if (socket && client.reconnectAllowed) {
        // The close time and this timeout are in seconds, while the queue uses milliseconds:
        // closed at second 100 with a timeout of 30 gives 130000.
        due = (socket->getCloseTime() + m_config->socket_reconnect_timeout_secs) * 1000;
    }
    // The same time is already queued, so a second entry would add nothing.
    if (due == client.nextCheckMs) return;
    client.nextCheckMs = due;
    // An entry queued for an earlier value stays in the queue. checkConnections recognises it by
    // the time that no longer matches the record and drops it.
    if (due >= 0) m_checkTimes.emplace(due, client.sid);
}

// Looks only at records with a reason: reported changes, a timer that has come due, or all of them
// after the rules changed. An idle client costs nothing in between.
void BaseGameServer2::checkConnections() {
    const int64_t nowMs = Utils::getTimeInMillis();
    const int64_t nowSecs = Utils::getTimeInSecs();

    // The settings on which the timers and rules depend. A timer was computed from the old values,
    // so after a change it could come too late. The identity timeout is not among them because its
    // deadline is stored in the record.
    const CheckSettings settings{m_config->ping_enabled, m_config->ping_timeout,
                                 m_config->socket_reconnect_timeout_secs, m_config->min_app_version_to_reconnect,
                                 m_config->min_app_version_for_close_msg};
    if (!(settings == m_checkSettings)) {
        // The rules themselves changed (a reload): every record is looked at once.
        m_checkSettings = settings;
        for (const auto& [sid, client] : m_clientManager->getClients()) m_toCheck.push_back(sid);
    }
    // The top of the queue has to be the earliest time, so the loop can stop at the first entry
    // that is not yet due.
    while (!m_checkTimes.empty() && m_checkTimes.top().first <= nowMs) {
        const auto [due, sid] = m_checkTimes.top();
        m_checkTimes.pop();
        const auto record = m_clientManager->getClientOfId(sid);
        if (!record || record->nextCheckMs != due) continue;  // re-armed or gone since
        // Marks that no entry is queued any more. Without it, armCheck could work out the same
        // time again, take it for queued and leave the client without a timer.
        record->nextCheckMs = -1;
        m_toCheck.push_back(sid);
    }

    // In ascending session id, as a pass over the registry would go.
    m_checking.swap(m_toCheck);
    // After the swap this holds the ids of the previous check, which are dropped. Ids added from
    // here on are for the next check.
    m_toCheck.clear();
    // Duplicates are removed only when they stand side by side, so sorting comes first: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7. One record can be named by a change, a timer and a socket in
    // the same tick.
    std::sort(m_checking.begin(), m_checking.end());
    m_checking.erase(std::unique(m_checking.begin(), m_checking.end()), m_checking.end());
    for (const int64_t sid : m_checking) {
        ServerLog::log(LOGLEVEL_DETAIL, kLoopLine);
        const auto client = m_clientManager->getClientOfId(sid);
        if (!client) continue;
        checkConnection(client, nowMs, nowSecs);
        // Armed after the check, since the check may have closed the connection or given up the
        // seat, and the next time depends on both.
        armCheck(*client);
    }
}

// Applies the first rule that fits and no other, so a client is closed for one logged reason.
// Closing with false gives up the seat; closing with true keeps it for a reconnection.
void BaseGameServer2::checkConnection(const std::shared_ptr<ClientInfo>& client, int64_t nowMs, int64_t nowSecs) {
    const int64_t sid = client->sid;
    const std::shared_ptr<EncryptedSocket>& socket = client->socket;
    const bool connected = socket && socket->isConnected();

    // Comes before the ping rule, so a connection that never named its player gets no seat to come
    // back to, even if it is silent as well.
    if (connected && !client->identified && client->identifyDueMs >= 0 && nowMs > client->identifyDueMs) {
        m_refusedUnidentified.log("connection refused: no identity within " +
                                          std::to_string(m_config->identify_timeout_secs) +
                                          " s of the handshake, SID: " + std::to_string(sid),
                                  Utils::getSteadyTimeInMillis());
        client->markClosed(false);
    } else if (connected && m_config->ping_enabled && nowMs - socket->getLastPingTime() > m_config->ping_timeout) {
        // Silence may be no more than a lost network, so the seat is kept if the app version is
        // allowed to reconnect.
        client->markClosed(ServerUtils::clientAllowedReconnect(client, m_config));
        ServerLog::log(LOGLEVEL_INFO,
                       "readThreadLoop:: disconnecting because of high ping time SID: " + std::to_string(sid));
    } else if (client->clientState == kStateBankruptIdle) {
        ServerLog::log(LOGLEVEL_INFO,
                       "readThreadLoop:: disconnecting because of bankruptcy idel SID: " + std::to_string(sid));
        client->markClosed(false);
    } else if (client->clientState == kStateAdminKicked) {
        ServerLog::log(LOGLEVEL_INFO, "readThreadLoop:: disconnecting because admin kicked");
        client->markClosed(false);
    } else if (client->clientState == kStateIdleKick) {
        ServerLog::log(LOGLEVEL_INFO,
                       "readThreadLoop:: disconnecting because of player being idel SID: " + std::to_string(sid));
        client->markClosed(false);
    } else if (socket && socket->isClosedGracefully() && (connected || client->reconnectAllowed)) {
        // The condition above leaves out records that are already closed for good, which would
        // otherwise be closed and logged again at a later check.
        ServerLog::log(LOGLEVEL_INFO, "readThreadLoop:: disconnecting because close message received.");
        client->markClosed(false);
    } else if (!connected && client->reconnectAllowed) {
        // Decides whether a lost connection was ended on purpose. Below the configured version it
        // is enough that the peer closed the connection; from that version on, the graceful flag
        // decides, which a close message sets. A record without a socket counts as ended on
        // purpose.
        const bool gracefully = !socket || (client->appVersion < m_config->min_app_version_for_close_msg
                                                    ? socket->isPeerClosed()
                                                    : socket->isClosedGracefully());
        const bool oldApp = client->appVersion < m_config->min_app_version_to_reconnect;
        const bool doubtful = socket && socket->isDoubtfulPeer();
        // Reaching the timeout is enough: closed at second 100 and checked at 130 with a timeout
        // of 30, the seat is given up. This is the very moment for which armCheck sets the timer.
        const int64_t seconds = socket ? nowSecs - socket->getCloseTime() : 0;
        const bool timedOut = seconds >= m_config->socket_reconnect_timeout_secs;
        if (gracefully || oldApp || doubtful || timedOut) {
            ServerLog::log(LOGLEVEL_INFO,
                           "readThreadLoop:: marking retry=false because of "
                           "graceful-timeout-or-appversion-or-doubtfulpeer sid: " +
                                   std::to_string(sid) + " , appversion = " + std::to_string(client->appVersion) +
                                   ", seconds=" + std::to_string(seconds) + " , didCloseGracefully = " +
                                   boolText(gracefully) + " , isDoubtFulPeer = " + boolText(doubtful));
            // With the connection lost and this false, removeClosedClients takes the record in the
            // same tick.
            client->reconnectAllowed = false;
        }
    }
}

// Has to follow checkConnections directly, because it goes through the ids that were checked
// there. A client that is connected or whose seat is held stays.
void BaseGameServer2::removeClosedClients() {
    for (const int64_t sid : m_checking) {
        const auto client = m_clientManager->getClientOfId(sid);
        if (!client) continue;
        const bool connected = client->socket && client->socket->isConnected();
        if (connected || client->reconnectAllowed) continue;
        // The layer above decides what becomes of the record, so afterwards the registry is asked
        // whether it is still there.
        actionOnSocketClose(client);
        // Someone may still hold a reference to a removed record; without a watcher, its changes
        // no longer reach this server.
        if (m_clientManager->getClientOfId(sid) != client) client->watcher = nullptr;
    }
}

// Reads and handles the queued frames of the clients that have some, in a fixed order and up to a
// limit for each client. Frames that stay behind are remembered through their sockets.
void BaseGameServer2::takeMessages() {
    takeListedSockets();
    // The clients with frames, each once, in ascending session id as a pass over the registry
    // would take them.
    std::vector<std::pair<int64_t, std::shared_ptr<ClientInfo>>> clients;
    clients.reserve(m_readable.size());
    for (const auto& socket : m_readable) {
        // Looked up again, because a socket kept from an earlier pass may have been closed since
        // or have lost its record.
        auto record = m_clientManager->getClientOfId(socket->getSessionId());
        if (record && record->socket == socket && socket->isConnected()) clients.emplace_back(record->sid, record);
    }
    m_readable.clear();
    std::sort(clients.begin(), clients.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    clients.erase(std::unique(clients.begin(), clients.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  clients.end());

    // Frames left for the next tick: past the per-tick limit, or behind a client that was closed.
    std::vector<std::shared_ptr<EncryptedSocket>>& later = m_readableLater;
    for (size_t i = 0; i < clients.size(); ++i) {
        const std::shared_ptr<ClientInfo>& client = clients[i].second;
        // A copy, not a reference: a handler may give the record another socket, and the copy
        // keeps this one alive and allows the comparison in the loop below.
        const std::shared_ptr<EncryptedSocket> socket = client->socket;
        // A client handled earlier in this pass may have caused this one to be closed.
        if (!socket || !socket->isConnected()) continue;
        const int64_t roomBefore = client->roomId;
        try {
            // Counts through a reference into the map, so the number lasts beyond this pass: if
            // the limit were 10 and the tick took 7, the passes before the next tick could take 3
            // more.
            for (int& taken = m_takenThisTick[client->sid]; taken < kMaxMessagesPerClientPerTick; ++taken) {
                // Stop as soon as the connection closed, or moved to another record (reconnection).
                if (client->socket != socket || !socket->isConnected() || !socket->isReadytoRead()) break;
                char headerBytes[rfbClientToServerMsg::kSize];
                socket->readExactSafe(headerBytes, rfbClientToServerMsg::kSize);
                const rfbClientToServerMsg header = rfbClientToServerMsg::fromBytes(headerBytes);
                // The payload would not fit the buffer, and without reading it the start of the
                // next frame could not be found, so the connection is ended.
                if (header.length > kPayloadBufferSize) {
                    client->markClosed(false);
                    break;
                }
                // For an empty payload the buffer still holds bytes of an earlier frame, so a
                // handler has to go by the header's length.
                if (header.length != 0) socket->readExactSafe(m_payloadBuffer.data(), header.length);
                if (!socket->isConnected()) break;

                // Looked up anew for each frame, because the frame before may have moved the
                // client or ended the room. Null means that the client is in no room.
                IGameRoom* room = nullptr;
                if (client->roomId != -1 && m_roomManager) room = m_roomManager->getRoomWithId(client->roomId);

                // Without a validator nothing is accepted: the client is closed just as for a
                // message that fails.
                if (!m_validator || !m_validator->checkMessageValidityForRoom(room, header, m_payloadBuffer.data())) {
                    ServerLog::log(LOGLEVEL_INFO,
                                   "checkMessageValidityForRoom() : Message validation failed, possible attack");
                    client->markClosed(false);
                    break;
                }
                // The handler may end the room (a player leaving a finished game): its id first.
                const long roomId = room ? room->getId() : -1;
                onMessageFromClient(client, room, socket, header, m_payloadBuffer.data());
                if (roomId >= 1) noteRoomActivity(roomId);
            }
        } catch (const SocketException&) {
            ServerLog::log(LOGLEVEL_DETAIL, "readThreadLoop*******************Exception:closing socket*************");
            // The client whose message failed is closed without keeping its seat. The pass ends
            // here, but the sockets of the remaining clients are carried over so their frames are
            // not lost.
            client->markClosed(false);
            // The clients after this one are served at the next tick.
            for (size_t j = i + 1; j < clients.size(); ++j) later.push_back(clients[j].second->socket);
            // Repeated here because the break below skips the same line after the block.
            if (client->roomId != roomBefore && client->roomId >= 1) noteRoomActivity(client->roomId);
            break;
        }
        // The note inside the loop names the room the client was in before its message. If a
        // message moved it to another room, that room is noted here.
        if (client->roomId != roomBefore && client->roomId >= 1) noteRoomActivity(client->roomId);
        // The socket is off the I/O list by now and would be listed again only by a new frame, so
        // without this the frames past the limit could lie unread. After a reconnection the rest
        // is found under the seat's session id.
        if (socket->isConnected() && socket->isReadytoRead()) later.push_back(socket);
    }
    // The two vectors change places and the old one is emptied, which keeps their memory for the
    // next pass.
    m_readable.swap(later);
    later.clear();
}

// ---------------------------------------------------------------------------------------------------
// The common messages

void BaseGameServer2::relay(IGameRoom* room, const rfbClientToServerMsg& header, const char* payload) {
    // Outside a room there is nobody to relay to, and the message is dropped.
    if (!room) return;
    // Header and payload are put together so the room gets one complete frame. The buffer is large
    // enough because takeMessages has already refused longer payloads.
    char frame[rfbClientToServerMsg::kSize + kPayloadBufferSize];
    header.toBytes(frame);
    if (header.length != 0) std::memcpy(frame + rfbClientToServerMsg::kSize, payload, header.length);
    broadCastBufferInRoom(room, frame, rfbClientToServerMsg::kSize + header.length);
}

// A message that breaks a rule is mostly just ignored with a return; an unknown type throws, and
// takeMessages then closes the client. Messages that name a sender must name this connection's own
// session id.
void BaseGameServer2::onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                                          std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                                          const char* payload) {
    const size_t len = header.length;
    const int64_t sid = client->sid;
    ClientMsgHistory& history = client->msgHistory;

    switch (header.type) {
        case RfbMsg::kPing:
            socket->setLastPingTime(Utils::getTimeInMillis());
            return;

        case RfbMsg::kClientIdentity:
            onClientIdentity(client, socket, payload, static_cast<int>(len));
            return;

        case RfbMsg::kBuyIn: {
            // The amount is read without a generated type, so the payload is first checked for a
            // table whose field 0 is 8 bytes wide.
            if (!FlatBufferMessageValidator::checkFieldBounds(payload, len, {8})) return;
            // A missing amount reaches the room as 0, so the room has to deal with that value.
            if (room) room->onBuyInFromUser(sid, rawInt64Field(payload, 0, 0));
            return;
        }

        case RfbMsg::kChat: {
            if (!FlatBufferMessageValidator::checkTable<FBSChatMessage>(payload, len)) return;
            const auto* chat = flatbuffers::GetRoot<FBSChatMessage>(payload);
            if (chat->sender_sid() != sid) return;
            if (history.isFloodingChatMsgs()) return;
            // Counted before the text is looked at, so messages without text use up the allowance
            // too.
            history.onchatMsg();
            if (chat->text() == nullptr) return;
            // The frame is passed on exactly as received, and only then does the room handle the
            // text itself.
            relay(room, header, payload);
            if (room) room->chatFromClient(sid, chat->text()->str());
            return;
        }

        case RfbMsg::kInGameGift: {
            if (!FlatBufferMessageValidator::checkFieldBounds(payload, len, {8, 8, 8})) return;
            if (flatbuffers::GetRoot<FBSInGameGiftMessage>(payload)->sender_sid() != sid) return;
            relay(room, header, payload);
            return;
        }

        case RfbMsg::kLikeGame: {
            if (!FlatBufferMessageValidator::checkTable<FBSLikeGameMessage>(payload, len)) return;
            const auto* like = flatbuffers::GetRoot<FBSLikeGameMessage>(payload);
            if (like->sender_sid() != sid) return;
            if (history.isFloodingLikeMsgs()) return;
            history.onLikeMsg();
            const auto* liked = like->liked_sids();
            // Between one and nine liked players are accepted; a missing or empty list is dropped,
            // though it has already been counted as a like.
            if (liked == nullptr || liked->size() < 1 || liked->size() > 9) return;
            relay(room, header, payload);
            return;
        }

        case RfbMsg::kFriendRequest:
        case RfbMsg::kFriendRequestAccept: {
            if (!room) return;
            int64_t asking = -1;
            int64_t addressed = -1;
            // Both messages name the asking player first. If 5 asks 7, the request comes from 5
            // with the pair 5 and 7, and the acceptance comes from 7 with the same pair, so the
            // sender is compared with a different field in each case.
            if (header.type == RfbMsg::kFriendRequest) {
                const auto* request = flatbuffers::GetRoot<FBSFriendRequestNotification>(payload);
                asking = request->from_sid();
                addressed = request->to_sid();
                if (asking != sid) return;
            } else {
                const auto* accept = flatbuffers::GetRoot<FBSFriendRequestAcceptNotification>(payload);
                asking = accept->from_sid();
                addressed = accept->to_sid();
                if (addressed != sid) return;
            }
            // Both players must be in the sender's room, so a request cannot reach someone at
            // another table.
            if (!room->getClientOfId(asking) || !room->getClientOfId(addressed)) return;
            // A request goes on to the player addressed and an acceptance back to the one who
            // asked: to 7 and to 5 in the example above.
            const int64_t target = header.type == RfbMsg::kFriendRequest ? addressed : asking;
            sendFrameToClientId(target, header.type, payload, static_cast<int>(len));
            return;
        }

        case RfbMsg::kConnectionClose:
            // Sets the flag that checkConnection reads. Through it the client is closed without
            // keeping its seat, unlike one whose connection was merely lost.
            socket->setClosedGracefully(true);
            onClientChanged(*client);  // the next tick closes it
            return;

        case RfbMsg::kReportAbuse: {
            if (!FlatBufferMessageValidator::checkTable<FBSReportAbuseMsg>(payload, len)) return;
            const auto* report = flatbuffers::GetRoot<FBSReportAbuseMsg>(payload);
            // The reporter is field 0, like the sender of every other table: nobody reports in
            // someone else's name.
            if (report->v0() != sid) return;
            if (history.isFloodingAbuseMsgs()) return;
            history.onReportAbuseMsg();
            if (report->v0() < 1 || report->v1() < 1) return;
            relay(room, header, payload);
            return;
        }

        case RfbMsg::kChatEmoji: {
            if (!FlatBufferMessageValidator::checkFieldBounds(payload, len, {8, 8})) return;
            const auto* emoji = flatbuffers::GetRoot<FBSChatEmojiMessage>(payload);
            if (emoji->sid() != sid) return;
            // Emojis share the flood counter with text chat, so switching between the two gives no
            // extra allowance.
            if (history.isFloodingChatMsgs()) return;
            history.onchatMsg();
            if (emoji->emoji_id() < 0) return;
            relay(room, header, payload);
            return;
        }

        default:
            ServerLog::log(LOGLEVEL_ERROR, "readThreadLoop*******************ERROR:got a default message*************");
            // Caught in takeMessages, which closes this client and leaves the clients after it for
            // later.
            throw SocketException(socket);
    }
}

void BaseGameServer2::onClientIdentity(const std::shared_ptr<ClientInfo>& client,
                                       const std::shared_ptr<EncryptedSocket>& socket, const char* payload, int) {
    // A connection names its player once: a later message 12 would let it speak as someone else.
    if (client->identified) {
        ServerLog::log(LOGLEVEL_INFO, "identity ignored: SID " + std::to_string(client->sid) + " has named its player");
        return;
    }
    // Set before the identity is examined, so an attempt that is then refused counts as the one
    // allowed.
    client->identified = true;
    const auto* info = flatbuffers::GetRoot<FBSClientInfo>(payload);
    // Bounded texts: every room's client list must fit the frame its receivers accept.
    client->takeIdentity(*info, static_cast<size_t>(m_config->max_name_bytes));
    // The record has just received its user id. The registry must know it before
    // handleReconnection searches by user id.
    m_clientManager->userIdChanged(client->sid);
    const bool reconnecting = info->reconnecting();
    client->ipAddress = socket->GetPeerName();

    BannedUserDetails* bans = BannedUserDetails::getIns();
    // The first reason that fits is the one logged. The ban by user id leaves out ids below 1,
    // because guests share one and banning it would shut out all of them.
    if (client->money <= 0) {
        client->markClosed(false);
        ServerLog::log(LOGLEVEL_INFO, "**Disconnecting because of zero money=" + std::to_string(client->userId) +
                                              ", name =" + ServerLog::escape(client->name));
    } else if (m_config->ban_by_user_id_enabled && client->userId >= 1 && bans->isPermanentlyBanned(client->userId)) {
        client->markClosed(false);
        ServerLog::log(LOGLEVEL_INFO,
                       "**Banned user disconnected before joining** userid=" + std::to_string(client->userId) +
                               ", name =" + ServerLog::escape(client->name));
    } else if (m_config->ban_by_ip_address && bans->isBannedIPAddress(client->ipAddress)) {
        client->markClosed(false);
        ServerLog::log(LOGLEVEL_INFO,
                       "**Banned ip address disconnected before joining** userid=" + std::to_string(client->userId) +
                               ", name =" + ServerLog::escape(client->name) + ", ip=" + client->ipAddress);
    }

    if (bans->isIsolatedHacker(client->userId)) client->isolated = true;

    // From here on the serving record counts, which may be an older one that has taken over this
    // connection. If the newcomer was refused, its own closed record comes back and gets no
    // answer.
    std::shared_ptr<ClientInfo> serving = handleReconnection(client, reconnecting);
    if (serving->socket && serving->socket->isConnected()) {
        std::vector<char> buffer(static_cast<size_t>(serving->serializedSize(true)));
        const int size = serving->serializeToBuffer(buffer.data(), true);
        ServerLog::log(LOGLEVEL_INFO, "client connected (after rfbclientidentity) " + std::to_string(serving->sid));
        // The answer carries the session id of the serving record: after a reconnection that is
        // the seat's old id, not the one this connection was first given.
        sendFrameToClientId(serving->sid, RfbMsg::kClientIdentity, buffer.data(), size);
    }
}

// Returns the record that goes on with this connection. That is the older seat when a reconnection
// succeeds, otherwise the new record itself, closed if the claim failed or if the player already
// has a record here.
std::shared_ptr<ClientInfo> BaseGameServer2::handleReconnection(std::shared_ptr<ClientInfo> client, bool reconnecting) {
    std::shared_ptr<ClientInfo> result = client;
    std::vector<std::shared_ptr<ClientInfo>> duplicates;
    // A player with an account is the same player by user id and name. A guest (no account) is the
    // same only where the server takes guests back, and only by the key its first connection drew:
    // the name is on every board at the table and every guest shares the user id.
    const bool account = client->userId >= 1;
    // A key that is too short is treated like none, so guests without a proper key never match one
    // another through equal empty values.
    const bool guest = !account && m_config->guest_reconnect_enabled &&
                       client->reconnectKey.size() >= ClientInfo::kMinReconnectKeyLength;
    if (account || guest) {
        // Only the records of the same user id can be the same player.
        for (const auto& other : m_clientManager->getClientsOfUserId(client->userId)) {
            if (!other || other == client || other->sid == client->sid) continue;
            // Closed for good: the loop removes it at its next tick.
            const bool gone = (!other->socket || !other->socket->isConnected()) && !other->reconnectAllowed;
            // User id and name must both agree; for a guest the key must agree as well.
            const bool same = other->userId == client->userId && other->name == client->name &&
                              (account || other->reconnectKey == client->reconnectKey);
            if (!gone && same) {
                duplicates.push_back(other);
                ServerLog::log(LOGLEVEL_INFO, Utils::string_format("added to duplicate list %lld, %lld",
                                                                   static_cast<long long>(client->userId),
                                                                   static_cast<long long>(other->userId)));
            }
        }
    }

    // A seat is taken over only by a reconnection. Without the seat's own key, only once the seat's
    // connection is lost: another connection's claim never ends or replaces a connected player. With
    // the key, at once: a network that went silent (a tunnel, a change of network, a sleeping radio)
    // leaves the old connection looking connected here until the ping time-out, and the app, which
    // has given it up already, must not be refused its seat meanwhile.
    const auto lost = [](const std::shared_ptr<ClientInfo>& record) {
        return !record->socket || !record->socket->isConnected();
    };
    const auto ownKey = [&client](const std::shared_ptr<ClientInfo>& record) {
        return client->reconnectKey.size() >= ClientInfo::kMinReconnectKeyLength &&
               record->reconnectKey == client->reconnectKey;
    };
    // Exactly one match is required: with two it would not be clear which seat is meant, and the
    // claim is refused. The seat must also have lost its connection or be claimed with its own
    // key.
    if (reconnecting && ServerUtils::clientAllowedReconnect(client, m_config) && duplicates.size() == 1 &&
        (lost(duplicates.front()) || ownKey(duplicates.front()))) {
        std::shared_ptr<ClientInfo> held = duplicates.front();
        // Remembered before the seat gets its new socket, as it could not be reached through the
        // record afterwards.
        const std::shared_ptr<EncryptedSocket> abandoned = held->socket;
        held->socket = client->socket;
        // The socket still carries the id of the short-lived new record. With the seat's id its
        // further frames are found under the seat.
        held->socket->setSessionId(held->sid);
        // The connection the app gave up: nothing more goes to it or comes from it for the seat.
        if (abandoned && abandoned != held->socket && abandoned->isConnected()) {
            ServerLog::log(LOGLEVEL_INFO,
                           "closing the connection a reconnected seat left, sid: " + std::to_string(held->sid));
            abandoned->markToClose(false);
        }
        // The seat's key is the one of the connection that holds it now (an account's app may have
        // come back with a key of its own): the next loss is proved by that key.
        held->reconnectKey = client->reconnectKey;
        // The turns the room played for the seat while its connection was lost were not the player's
        // idling: back, the player starts afresh towards the idle kick.
        held->timeOutCount = 0;
        onClientChanged(*held);  // connected again: its checks follow the new connection
        destroyCLInfoOnReconn(client);
        ServerLog::log(LOGLEVEL_INFO,
                       Utils::string_format("Client reconnected old-SID=%lld, new-sid=%lld",
                                            static_cast<long long>(held->sid), static_cast<long long>(client->sid)));
        IGameRoom* room = m_roomManager ? m_roomManager->getRoomWithId(held->roomId) : nullptr;
        if (room) {
            room->setGSBroadCastPending(true);
        } else {
            ServerLog::log(LOGLEVEL_INFO,
                           "reconnected seat has no room any more, closing sid: " + std::to_string(held->sid) +
                                   " roomid=" + std::to_string(held->roomId));
            // There is no table left to return to, so the seat is closed for good and
            // onClientIdentity sends no answer.
            held->markClosed(false);
        }
        return held;
    }

    if (reconnecting) {
        ServerLog::log(LOGLEVEL_INFO,
                       Utils::string_format("Reconnection Attempt failed:userid=%lld,appversion=%d, duplicatesize=%d",
                                            static_cast<long long>(client->userId), client->appVersion,
                                            static_cast<int>(duplicates.size())));
        // The app asked for a seat that cannot be given to it. It is not taken in as a new player
        // instead, but closed.
        client->markClosed(false);
    } else if (!duplicates.empty()) {
        // The player's older record keeps its seat, held or connected; a player whose older
        // connection is really gone comes back by reconnecting.
        ServerLog::log(LOGLEVEL_INFO, "**Refused a second connection of a registered player, name =" +
                                              ServerLog::escape(client->name) +
                                              ", userid=" + std::to_string(client->userId));
        client->markClosed(false);
    }
    return result;
}

void BaseGameServer2::destroyCLInfoOnReconn(std::shared_ptr<ClientInfo> client) {
    // The seat now uses this record's former socket. The record gets a new, unconnected one, so
    // the close below cannot end the connection that was just handed over.
    client->socket = std::make_shared<EncryptedSocket>();
    client->markClosed(false);
}
