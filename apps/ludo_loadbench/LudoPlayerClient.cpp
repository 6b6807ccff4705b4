#include "apps/ludo_loadbench/LudoPlayerClient.h"

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/BoardGameRecords.h"
#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/RoomStats_generated.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"

// ---------------------------------------------------------------- pump

ClientActionPump::ClientActionPump(int threads) {
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([this] {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                auto action = std::move(queue.front());
                queue.pop_front();
                lock.unlock();
                action();
                lock.lock();
            }
        });
    }
}

ClientActionPump::~ClientActionPump() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& w : workers) w.join();
}

void ClientActionPump::post(std::function<void()> action) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        queue.push_back(std::move(action));
    }
    wake.notify_one();
}

std::shared_ptr<ServerAddressInfo> FixedAddressProvider::getServerAddressInfo() {
    auto info = std::make_shared<ServerAddressInfo>();
    info->primaryHost = host;
    info->primaryPort = port;
    info->list.push_back({host, port});
    return info;
}

// ---------------------------------------------------------------- client

LudoPlayerClient::LudoPlayerClient(LudoPlayerOptions options, ClientActionPump* pump)
    : options(std::move(options)), pump(pump) {}

LudoPlayerClient::~LudoPlayerClient() {
    stop();
    std::lock_guard<std::mutex> guard(connectionLock);
    connection.reset();
}

bool LudoPlayerClient::start(const std::string& host, int port) {
    this->host = host;
    this->port = port;
    if (!connect(false)) return false;
    sendIdentity();
    sendJoin();
    return true;
}

void LudoPlayerClient::dropConnection() {
    auto conn = getConnection();
    if (!conn) return;
    conn->unregisterAllOnServerResponse();
    if (auto socket = conn->getSocket()) socket->Close();
}

bool LudoPlayerClient::reconnect() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        lastActedCounter = -1;
        lastActedState = -1;
        awaitingState = false;
    }
    if (!connect(true)) return false;
    sendIdentity(true);
    return true;
}

void LudoPlayerClient::rejoin() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        lastActedCounter = -1;
        lastActedState = -1;
        awaitingState = false;
        setup.reset();
    }
    saw780 = false;
    saw800 = false;
    pump->post([this] { sendJoin(); });
}

bool LudoPlayerClient::connect(bool reconnecting) {
    auto created = ServerConnection::create(std::make_shared<FixedAddressProvider>(host, port), CONNECTION_MODE_LOCAL);
    {
        std::lock_guard<std::mutex> guard(connectionLock);
        connection = created;
    }
    ConnectionSettings settings;
    settings.ping_enabled = false;
    settings.local_quarn_server_ip = host;
    settings.local_quarn_server_port = port;
    settings.app_version = 1000;
    settings.protocol_major_version = options.protocolMajor;
    settings.protocol_minor_version = options.protocolMinor;
    created->setConnectionSettings(settings);
    created->registerForOnServerResponse(this);
    if (reconnecting) created->setHostAndPort(host, port);
    created->connectAndShakeHands(reconnecting);
    return created->getStatus() == 3;
}

void LudoPlayerClient::stop() {
    auto conn = getConnection();
    if (!conn) return;
    stopped = true;
    conn->unregisterAllOnServerResponse();
    if (auto socket = conn->getSocket()) socket->Close();
}

std::shared_ptr<ServerConnection> LudoPlayerClient::getConnection() {
    std::lock_guard<std::mutex> guard(connectionLock);
    return connection;
}

void LudoPlayerClient::sendFrame(uint16_t type, const uint8_t* data, int length) {
    auto conn = getConnection();
    if (!conn || stopped) return;
    unsigned char header[rfbClientToServerMsg::kSize];
    rfbClientToServerMsg::make(type, static_cast<uint16_t>(length)).toBytes(header);
    if (length > 0) {
        conn->sendBufferMuliple(reinterpret_cast<char*>(header), static_cast<int>(rfbClientToServerMsg::kSize),
                                reinterpret_cast<char*>(const_cast<uint8_t*>(data)), length,
                                static_cast<char*>(nullptr));
    } else {
        conn->sendBufferMuliple(reinterpret_cast<char*>(header), static_cast<int>(rfbClientToServerMsg::kSize),
                                static_cast<char*>(nullptr));
    }
}

void LudoPlayerClient::sendIdentity(bool reconnecting) {
    ClientInfo info;
    info.reconnecting = reconnecting;
    info.userId = options.userId;
    info.name = options.name;
    info.money = 1000000;
    info.gameId = options.gameId;
    info.appVersion = 1000;
    std::vector<char> buffer(static_cast<size_t>(info.serializedSize(true)));
    const int size = info.serializeToBuffer(buffer.data(), true);
    sendFrame(RfbMsg::kClientIdentity, reinterpret_cast<const uint8_t*>(buffer.data()), size);
}

void LudoPlayerClient::sendJoin() {
    auto choices = LudoUserGameChoices::create(
            4, static_cast<signed char>(options.pocketsPerPlayer), static_cast<signed char>(options.players),
            static_cast<signed char>(options.piecesPerPocket), -1, JOIN_AS_NORMAL, static_cast<EGameId>(options.gameId),
            GAME_MODE_MENU, -1, options.entry, 1, options.botsOnly);
    std::vector<Power> powers;
    for (int p : options.powers) powers.emplace_back(-1, static_cast<EPiecePower>(p), 0);
    choices->setPowers(powers);
    flatbuffers::FlatBufferBuilder fbb(1024);
    choices->serializeToFlatBufferFinal(fbb);
    sendFrame(RfbMsg::kJoinRequest, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
}

void LudoPlayerClient::notify() { changed.notify_all(); }

bool LudoPlayerClient::waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, pred);
}

std::vector<int64_t> LudoPlayerClient::takeLatencies() {
    std::lock_guard<std::mutex> guard(mutex);
    return std::move(latencies);
}

void LudoPlayerClient::OnServerResponse(rfbClientToServerMsg header, char* payload) {
    switch (header.type) {
        case RfbMsg::kConnectionLost:
        case RfbMsg::kCouldNotConnect:
            connectionLost = true;
            break;
        case RfbMsg::kClientIdentity:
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
                std::shared_ptr<LudoGameSetup> parsed(LudoGameSetup::createAndDeserializeFromFlatBuffer(payload));
                std::lock_guard<std::mutex> guard(mutex);
                setup = parsed;
            }
            ++setupsSeen;
            break;
        case RfbMsg::kGameState:
            if (payload) onState(payload);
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

void LudoPlayerClient::onState(const char* payload) {
    std::unique_ptr<LudoGameState> state(LudoGameState::createAndDeserializeFromFlatBuffer(payload));
    if (!state) return;
    ++statesSeen;
    lastState = state->state;
    if (state->state == LUDO_STATE_RANKED) saw780 = true;
    if (state->state == LUDO_STATE_FINISHED) saw800 = true;

    std::unique_lock<std::mutex> lock(mutex);
    if (awaitingState) {
        awaitingState = false;
        latencies.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - actionSentAt).count());
    }
    if (options.idle || !setup || state->sidOnTurn != sid.load() || state->paused) return;
    const int index = state->dice.currentIndex + 1;
    // One action per state the server sent; repeats of the same state are not answered twice.
    if (state->changeCounter == lastActedCounter && state->state == lastActedState &&
        state->dice.currentIndex + 1 == lastActedIndex) {
        return;
    }

    if (state->state == LUDO_STATE_REVEAL_DICE && index <= state->dice.lastIndex()) {
        flatbuffers::FlatBufferBuilder fbb(64);
        fbb.Finish(CreateFBSDiceRollMsg(fbb, sid.load(), index));
        lastActedCounter = state->changeCounter;
        lastActedState = state->state;
        lastActedIndex = index;
        awaitingState = true;
        actionSentAt = Clock::now();
        auto bytes =
                std::make_shared<std::vector<uint8_t>>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
        lock.unlock();
        ++rollsSent;
        pump->post([this, bytes] { sendFrame(RfbMsg::kDiceRoll, bytes->data(), static_cast<int>(bytes->size())); });
        return;
    }
    if (state->state == LUDO_STATE_PLAYER_CHOICE) {
        auto localSetup = setup;
        lastActedCounter = state->changeCounter;
        lastActedState = state->state;
        lastActedIndex = index;
        lock.unlock();
        auto sequence = LudoBot::movePiece(*state, *localSetup, LudoBot::kDefaultIQ);
        std::shared_ptr<std::vector<uint8_t>> bytes;
        uint16_t type = RfbMsg::kSkipPower;
        if (sequence && !sequence->moves.empty()) {
            flatbuffers::FlatBufferBuilder fbb(128);
            sequence->moves.front().serializeToFlatBufferFinal(fbb);
            bytes = std::make_shared<std::vector<uint8_t>>(fbb.GetBufferPointer(),
                                                           fbb.GetBufferPointer() + fbb.GetSize());
            type = RfbMsg::kPieceMove;
            ++movesSent;
        } else if (!state->isSetToShowPowerSkipButton(*localSetup)) {
            return;
        }
        {
            std::lock_guard<std::mutex> guard(mutex);
            awaitingState = true;
            actionSentAt = Clock::now();
        }
        pump->post([this, bytes, type] {
            if (bytes) {
                sendFrame(type, bytes->data(), static_cast<int>(bytes->size()));
            } else {
                sendFrame(type, nullptr, 0);
            }
        });
    }
}
