/*
 * Plays Ludo against a server as one scripted client, counting and timing what comes back. A
 * client connects, sends its identity and then a join request; from there each arriving game state
 * drives it: OnServerResponse records the message, and onState decides whether this player owes a
 * roll, a move or a power. Answers are encoded in the callback but sent from the pump's worker
 * threads, so a posted action holds a bare pointer to its client, which has to outlive it. m_mutex
 * guards the setup, the last-answered marks and the latency list, while m_connectionLock guards
 * only the connection pointer. Callers follow progress through waitFor, which is woken after every
 * message.
 */
#include "apps/ludo_loadbench/LudoPlayerClient.h"

#include <flatbuffers/flatbuffers.h>

#include <optional>

#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/RoomStats_generated.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"

// ---------------------------------------------------------------- pump

ClientActionPump::ClientActionPump(int threads) {
    for (int i = 0; i < threads; ++i) {
        m_workers.emplace_back([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                // Stopping alone does not end a worker: it leaves only when the queue is empty as
                // well, so actions posted before the destructor ran are still carried out.
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty()) return;
                auto action = std::move(m_queue.front());
                m_queue.pop_front();
                // The action runs without the lock, so other workers can take the next one
                // meanwhile and the action itself may call post without deadlocking.
                lock.unlock();
                action();
                lock.lock();
            }
        });
    }
}

// The flag is set under the mutex, so a worker cannot miss it between testing its condition and
// going to sleep. The joins then wait for the remaining queue to drain, which makes this block for
// as long as those actions take.
ClientActionPump::~ClientActionPump() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& w : m_workers) w.join();
}

void ClientActionPump::post(std::function<void()> action) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_queue.push_back(std::move(action));
    }
    m_wake.notify_one();
}

// The same host and port serve as the primary address and as the single entry of the list, so
// there is no other server to fall back to.
std::shared_ptr<ServerAddressInfo> FixedAddressProvider::getServerAddressInfo() {
    auto info = std::make_shared<ServerAddressInfo>();
    info->primaryHost = m_host;
    info->primaryPort = m_port;
    info->list.push_back({m_host, m_port});
    return info;
}

// ---------------------------------------------------------------- client

LudoPlayerClient::LudoPlayerClient(LudoPlayerOptions options, ClientActionPump* pump)
    : m_options(std::move(options)), m_pump(pump) {}

LudoPlayerClient::~LudoPlayerClient() {
    stop();
    std::lock_guard<std::mutex> guard(m_connectionLock);
    m_connection.reset();
}

// The identity goes out before the join request, both on the caller's thread. False means the
// connection was not made and neither was sent.
bool LudoPlayerClient::start(const std::string& host, int port) {
    this->m_host = host;
    this->m_port = port;
    if (!connect(false)) return false;
    sendIdentity();
    sendJoin();
    return true;
}

// Cuts the connection but leaves m_stopped alone, unlike stop, so that reconnect can send again
// afterwards. The listener is taken off before the socket closes, so the deliberate cut is not
// meant to show up as connectionLost.
void LudoPlayerClient::dropConnection() {
    auto conn = getConnection();
    if (!conn) return;
    conn->unregisterAllOnServerResponse();
    if (auto socket = conn->getSocket()) socket->Close();
}

bool LudoPlayerClient::reconnect() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The marks are cleared because the server may send the same state again on the new
        // connection. If the answer to change counter 12 was lost with the old one, a repeated
        // state 12 has to be answered rather than skipped as a duplicate.
        m_lastActedCounter = -1;
        m_lastActedState = -1;
        // An action still waiting for its state is forgotten, otherwise the time spent
        // disconnected would be recorded as a latency.
        m_awaitingState = false;
    }
    if (!connect(true)) return false;
    sendIdentity(true);
    return true;
}

void LudoPlayerClient::rejoin() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lastActedCounter = -1;
        m_lastActedState = -1;
        m_awaitingState = false;
        // Unlike reconnect, this drops the setup: onState does not act without one, so the client
        // only watches until the next game's setup arrives.
        m_setup.reset();
    }
    saw780 = false;
    saw800 = false;
    // The connection and identity are kept; only a new join request is sent, from a pump thread.
    m_pump->post([this] { sendJoin(); });
}

bool LudoPlayerClient::connect(bool reconnecting) {
    auto created =
            ServerConnection::create(std::make_shared<FixedAddressProvider>(m_host, m_port), CONNECTION_MODE_LOCAL);
    {
        // The lock covers just the assignment, not the handshake below, so getConnection on
        // another thread is not held up while connecting.
        std::lock_guard<std::mutex> guard(m_connectionLock);
        m_connection = created;
    }
    ConnectionSettings settings;
    settings.ping_enabled = false;
    settings.local_quarn_server_ip = m_host;
    settings.local_quarn_server_port = m_port;
    settings.app_version = 1000;
    settings.protocol_major_version = m_options.protocolMajor;
    settings.protocol_minor_version = m_options.protocolMinor;
    created->setConnectionSettings(settings);
    // Registered before the handshake, so that messages arriving right after it find a listener.
    created->registerForOnServerResponse(this);
    if (reconnecting) created->setHostAndPort(m_host, m_port);
    created->connectAndShakeHands(reconnecting);
    return created->getStatus() == 3;
}

void LudoPlayerClient::stop() {
    auto conn = getConnection();
    if (!conn) return;
    // From here on sendFrame discards whatever the pump still has queued for this client.
    m_stopped = true;
    conn->unregisterAllOnServerResponse();
    if (auto socket = conn->getSocket()) socket->Close();
}

// Hands out a shared copy, so a sender keeps its connection object alive even if connect or the
// destructor replaces the member meanwhile.
std::shared_ptr<ServerConnection> LudoPlayerClient::getConnection() {
    std::lock_guard<std::mutex> guard(m_connectionLock);
    return m_connection;
}

void LudoPlayerClient::sendFrame(uint16_t type, const uint8_t* data, int length) {
    auto conn = getConnection();
    if (!conn || m_stopped) return;
    unsigned char header[rfbClientToServerMsg::kSize];
    // The header holds the length in 16 bits, so a payload must stay under 65536 bytes.
    rfbClientToServerMsg::make(type, static_cast<uint16_t>(length)).toBytes(header);
    if (length > 0) {
        conn->sendBufferMuliple(reinterpret_cast<char*>(header), static_cast<int>(rfbClientToServerMsg::kSize),
                                reinterpret_cast<char*>(const_cast<uint8_t*>(data)), length,
                                static_cast<char*>(nullptr));
    } else {
        // The buffers are pointer and length pairs closed by a null pointer, so an empty payload
        // is left out instead of being passed as a null pair.
        conn->sendBufferMuliple(reinterpret_cast<char*>(header), static_cast<int>(rfbClientToServerMsg::kSize),
                                static_cast<char*>(nullptr));
    }
}

void LudoPlayerClient::sendIdentity(bool reconnecting) {
    ClientInfo info;
    info.reconnecting = reconnecting;
    info.userId = m_options.userId;
    info.name = m_options.name;
    info.money = 1000000;
    info.gameId = m_options.gameId;
    info.appVersion = 1000;
    std::vector<char> buffer(static_cast<size_t>(info.serializedSize(true)));
    const int size = info.serializeToBuffer(buffer.data(), true);
    sendFrame(RfbMsg::kClientIdentity, reinterpret_cast<const uint8_t*>(buffer.data()), size);
}

void LudoPlayerClient::sendJoin() {
    // A ready-made request replaces the one built from the options entirely: players, pieces,
    // entry and powers in the options then have no effect on the join.
    if (m_options.joinRequest) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        m_options.joinRequest->serializeToFlatBufferFinal(fbb);
        sendFrame(RfbMsg::kJoinRequest, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
        return;
    }
    auto choices = LudoUserGameChoices::create(
            4, static_cast<signed char>(m_options.pocketsPerPlayer), static_cast<signed char>(m_options.players),
            static_cast<signed char>(m_options.piecesPerPocket), -1, JOIN_AS_NORMAL,
            static_cast<EGameId>(m_options.gameId), GAME_MODE_MENU, -1, m_options.entry, 1, m_options.botsOnly);
    std::vector<Power> powers;
    for (int p : m_options.powers) powers.emplace_back(-1, static_cast<EPiecePower>(p), 0);
    choices->setPowers(powers);
    flatbuffers::FlatBufferBuilder fbb(1024);
    choices->serializeToFlatBufferFinal(fbb);
    sendFrame(RfbMsg::kJoinRequest, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
}

void LudoPlayerClient::notify() { m_changed.notify_all(); }

// The predicate runs with m_mutex held, so it must not call anything that takes that mutex, such
// as takeLatencies. On timeout the result is the predicate's last value.
bool LudoPlayerClient::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, pred);
}

std::vector<int64_t> LudoPlayerClient::takeLatencies() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::move(m_latencies);
}

void LudoPlayerClient::OnServerResponse(rfbClientToServerMsg header, char* payload) {
    switch (header.type) {
        case RfbMsg::kConnectionLost:
        case RfbMsg::kCouldNotConnect:
            connectionLost = true;
            break;
        case RfbMsg::kClientIdentity:
            // The server assigns this id. Turn checks, rolls and powers all compare against or
            // send it, so the client cannot play before this reply.
            if (payload) sid = flatbuffers::GetRoot<FBSClientInfo>(payload)->sid();
            break;
        case RfbMsg::kClientList:
            if (payload) {
                const auto* list = flatbuffers::GetRoot<FBSClientList>(payload);
                clientsInLastList = list->clients() ? static_cast<int>(list->clients()->size()) : 0;
                if (list->clients()) {
                    for (const auto* c : *list->clients()) {
                        if (c->sid() == sid.load() && c->room_id() > 0) roomIdSeen = c->room_id();
                    }
                }
            }
            ++clientListsSeen;
            break;
        case RfbMsg::kGameSetup:
            if (payload) {
                std::shared_ptr<LudoGameSetup> parsed(
                        LudoGameSetup::createAndDeserializeFromFlatBuffer(payload, header.length));
                std::lock_guard<std::mutex> guard(m_mutex);
                // A setup that does not parse leaves the previous one in place, though setupsSeen
                // still rises.
                if (parsed) m_setup = parsed;
            }
            ++setupsSeen;
            break;
        case RfbMsg::kGameState:
            if (payload) onState(payload, header.length);
            break;
        case RfbMsg::kRoomRanking:
            if (payload) {
                const auto* rank = flatbuffers::GetRoot<FBSRoomRanking>(payload);
                lastRank = rank->rank();
                lastPrize = rank->prize_amount();
            }
            ++rankingsSeen;
            break;
        case RfbMsg::kRoomStats:
            if (payload) {
                const auto* stats = flatbuffers::GetRoot<FBSBaseRoomStats>(payload);
                roomStatsUsers = stats->user_stats() ? static_cast<int>(stats->user_stats()->size()) : 0;
            }
            ++roomStatsSeen;
            break;
        default:
            break;
    }
    notify();
}

namespace {

// The power the scripted player uses now: the target of the two-step power it has chosen, or the
// first power it holds when none is chosen. None when it moves instead.
std::optional<PowerActivateAction> powerToUse(LudoGameState& state, const LudoGameSetup& setup, long sid) {
    const PowerActivateAction& current = state.currentPowerAction;
    if (current.power != EPiecePower_NONE) {
        // Another player's power, or one whose target is already named, leaves nothing to add
        // here.
        if (current.sid != sid || !current.targetPieceIds.empty() || !current.targetPositions.empty()) {
            return std::nullopt;
        }
        const auto targets = state.getPiecesWhichCanBeTargetedBySelectedPower(setup);
        if (targets.empty()) return std::nullopt;
        PowerActivateAction named = current;
        // Second step of a two-step power: the first answer activated it without targets, the
        // server's next state shows it as current, and this answer repeats it with the first
        // allowed target's position.
        named.targetPositions.push_back(targets.front().position);
        return named;
    }
    const auto held = state.getApplicablePowersByClientID(setup, sid);
    if (held.empty()) return std::nullopt;
    return PowerActivateAction(sid, held.front().power, {}, {});
}

}  // namespace

void LudoPlayerClient::onState(const char* payload, size_t length) {
    // Nothing validated the server's frame: the length-checked reader refuses a malformed one.
    std::unique_ptr<LudoGameState> state(LudoGameState::createAndDeserializeFromFlatBuffer(payload, length));
    if (!state) return;
    ++statesSeen;
    // The exchange stores the new counter and yields the previous one in a single step. After 15,
    // a state with 12 counts as behind; a following 13 does not, since it is compared with 12.
    // Equal counters are not counted.
    if (static_cast<long>(state->changeCounter) < m_lastCounter.exchange(static_cast<long>(state->changeCounter))) {
        ++statesBehind;
    }
    lastState = state->state;
    if (state->state == LUDO_STATE_RANKED) saw780 = true;
    if (state->state == LUDO_STATE_FINISHED) saw800 = true;
    if (state->currentPowerAction.power != EPiecePower_NONE && state->currentPowerAction.sid == sid.load()) {
        ++ownPowerStatesSeen;
    }

    std::unique_lock<std::mutex> lock(m_mutex);
    // The first state after an action ends its measurement, whichever player's change produced it.
    if (m_awaitingState) {
        m_awaitingState = false;
        m_latencies.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_actionSentAt).count());
    }
    if (m_options.idle || !m_setup || state->sidOnTurn != sid.load() || state->paused) return;
    // The die to reveal next. With currentIndex 0 and lastIndex 1 this is 1 and a roll is sent;
    // with currentIndex 1 it is 2, past the last die, and none is. It is also part of the
    // duplicate check, so a further die under the same counter still gets its roll.
    const int index = state->dice.currentIndex + 1;
    // One action per state the server sent; repeats of the same state are not answered twice.
    if (state->changeCounter == m_lastActedCounter && state->state == m_lastActedState &&
        state->dice.currentIndex + 1 == m_lastActedIndex) {
        return;
    }

    if (state->state == LUDO_STATE_REVEAL_DICE && index <= state->dice.lastIndex()) {
        flatbuffers::FlatBufferBuilder fbb(64);
        fbb.Finish(CreateFBSDiceRollMsg(fbb, sid.load(), index));
        m_lastActedCounter = state->changeCounter;
        m_lastActedState = state->state;
        m_lastActedIndex = index;
        m_awaitingState = true;
        // Taken before the action is queued, so the latency includes any wait for a free pump
        // thread.
        m_actionSentAt = Clock::now();
        // The builder is gone when this function returns, while the send happens later, so the
        // bytes are copied into a buffer the action shares.
        auto bytes =
                std::make_shared<std::vector<uint8_t>>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
        lock.unlock();
        ++rollsSent;
        m_pump->post([this, bytes] { sendFrame(RfbMsg::kDiceRoll, bytes->data(), static_cast<int>(bytes->size())); });
        return;
    }
    if (state->state == LUDO_STATE_PLAYER_CHOICE) {
        ++choicesSeen;
        // This copy keeps the setup alive once the lock is released, even if rejoin or a new setup
        // replaces the member while the move is being chosen.
        auto localSetup = m_setup;
        m_lastActedCounter = state->changeCounter;
        m_lastActedState = state->state;
        m_lastActedIndex = index;
        lock.unlock();
        std::shared_ptr<std::vector<uint8_t>> bytes;
        // The type that stays when neither a power nor a move is found: a skip with no payload,
        // sent only if the state offers the skip button. Otherwise nothing goes out and no latency
        // measurement begins.
        uint16_t type = RfbMsg::kSkipPower;
        auto power = m_options.usePowers ? powerToUse(*state, *localSetup, sid.load()) : std::nullopt;
        std::optional<PieceMoveAction> move;
        if (!power) move = LudoBot::chooseFirstMove(*state, *localSetup, LudoBot::kDefaultIQ);
        if (power) {
            flatbuffers::FlatBufferBuilder fbb(128);
            power->serializeToFlatBufferFinal(fbb);
            bytes = std::make_shared<std::vector<uint8_t>>(fbb.GetBufferPointer(),
                                                           fbb.GetBufferPointer() + fbb.GetSize());
            type = RfbMsg::kPowerActivate;
            ++powersSent;
        } else if (move) {
            flatbuffers::FlatBufferBuilder fbb(128);
            move->serializeToFlatBufferFinal(fbb);
            bytes = std::make_shared<std::vector<uint8_t>>(fbb.GetBufferPointer(),
                                                           fbb.GetBufferPointer() + fbb.GetSize());
            type = RfbMsg::kPieceMove;
            ++movesSent;
        } else if (!state->isSetToShowPowerSkipButton(*localSetup)) {
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Marked before posting, so a quick reply cannot arrive ahead of the mark and go
            // unmeasured.
            m_awaitingState = true;
            m_actionSentAt = Clock::now();
        }
        m_pump->post([this, bytes, type] {
            if (bytes) {
                sendFrame(type, bytes->data(), static_cast<int>(bytes->size()));
            } else {
                sendFrame(type, nullptr, 0);
            }
        });
    }
}
