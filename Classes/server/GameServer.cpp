#include "Classes/server/GameServer.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cstring>

#include "Classes/model/GameSetup.h"
#include "Classes/model/GameState.h"
#include "Classes/server/GameRoom.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/RoomStats.h"
#include "Classes/server/RoomWorkers.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerLog.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/server/ServerConfig.h"

namespace {
constexpr size_t kInitialBuilderBytes = 1024;

// A broadcast's builder, one per thread (the loop and each room worker) and reused: a state goes
// out many thousands of times a second.
flatbuffers::FlatBufferBuilder& broadcastBuilder() {
    thread_local flatbuffers::FlatBufferBuilder builder(kInitialBuilderBytes);
    builder.Clear();
    return builder;
}

// A broadcast frame, header and payload together, so each receiver's queue takes it in one step;
// one per thread as well.
std::vector<char>& broadcastFrameBytes() {
    thread_local std::vector<char> frame;
    return frame;
}
}  // namespace

GameServer::GameServer(ServerConfig* config)
    : BaseGameServer2(config),
      m_rooms(std::make_shared<RoomManager>()),
      m_workerThreads(RoomWorkers::defaultThreadCount()) {
    m_roomManager = m_rooms;
}

GameServer::~GameServer() { shutdown(); }

void GameServer::initialize() { initUserGameChoicesValidators(); }

int GameServer::startServer() {
    // Before the loop thread exists (the first start makes it), so the loop sees the pool made.
    std::call_once(m_workersMade, [this] { m_workers = std::make_unique<RoomWorkers>(m_workerThreads); });
    return BaseGameServer2::startServer();
}

size_t GameServer::roomWorkerCount() const { return m_workers ? m_workers->threadCount() : 0; }

void GameServer::setRoomWorkers(size_t threads, size_t fromRooms) {
    m_workerThreads = threads;
    m_roomsForWorkers = std::max<size_t>(1, fromRooms);
}

// ---------------------------------------------------------------- messages

void GameServer::onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                                     std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                                     const char* payload) {
    switch (header.type) {
        case RfbMsg::kUsersRoomStats:
            return;
        case RfbMsg::kJoinRequest:
            onJoinRequest(client, header, payload);
            return;
        default:
            BaseGameServer2::onMessageFromClient(client, room, socket, header, payload);
            return;
    }
}

void GameServer::onJoinRequest(const std::shared_ptr<ClientInfo>& client, const rfbClientToServerMsg& header,
                               const char* payload) {
    auto choices = deserializeUserGameChoices(header, payload);
    if (!choices) {
        client->markClosed(false);
        return;
    }
    // One player record sits in one room: a connection that already plays in a room keeps that
    // seat; once that room's game is over the player may go on to a new one.
    if (client->roomId >= 1) {
        auto* current = m_rooms->getGameRoomWithId(client->roomId);
        if (current && current->getClientOfId(client->sid) == client) {
            if (!current->isGameOver()) {
                ServerLog::log(LOGLEVEL_INFO, "join request ignored: SID " + std::to_string(client->sid) +
                                                      " already plays in room " + std::to_string(client->roomId));
                return;
            }
            current->removeClientFromRoom(client->sid);
            m_rooms->removeIfEmpty(client->roomId);
        }
        client->roomId = -1;
    }
    client->userGameChoices = choices;
    GameRoom* room = findFreeRoomAndAddPlayer(client);
    if (!room) return;
    broadcastClientList(*room);
    if (room->getGSTPBroadCastPending()) broadcastGameSetup(*room);
    if (room->getGSBroadCastPending()) broadcastGameState(*room);
    client->roomId = room->getId();
}

GameRoom* GameServer::findFreeRoomAndAddPlayer(std::shared_ptr<ClientInfo> client) {
    std::shared_ptr<ClientInfo> friendClient;
    const long friendUserId = client->userGameChoices ? client->userGameChoices->getFriendUserId() : -1;
    if (friendUserId >= 1) friendClient = m_clientManager->getClientOfUserId(friendUserId);
    return m_rooms->findFreeRoomAndAddPlayer(client, friendClient, this);
}

// ---------------------------------------------------------------- the tick

void GameServer::periodicCheck() {
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck:: before pinging");
    const int64_t now = Utils::getTimeInMillis();
    if (m_config->ping_enabled && now - m_lastPingTime > m_config->ping_interval) {
        PingAll();
        m_lastPingTime = now;
    }
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck:: after pinging");
    if (m_settingsReloaded.exchange(false)) m_rooms->wakeAll();

    // The rooms something happened to and the rooms whose own step is due, in ascending id; a
    // room the last tick had no time left for goes first. A room's pass never changes another
    // room. Empty rooms go as they come up, as a sweep over every room would take them.
    std::vector<int64_t> rooms = std::move(m_roomsLeftOver);
    m_roomsLeftOver.clear();
    const size_t leftOver = rooms.size();
    for (const int64_t id : m_rooms->takeDueRooms(now)) {
        if (!std::binary_search(rooms.begin(), rooms.begin() + static_cast<long>(leftOver), id)) rooms.push_back(id);
    }
    const auto started = std::chrono::steady_clock::now();
    const auto budget = roomWorkBudget();
    if (rooms.size() >= m_roomsForWorkers && m_workers && m_workers->threadCount() > 0) {
        passOverRoomsOnWorkers(rooms, started, budget);
        return;
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (i > 0 && std::chrono::steady_clock::now() - started > budget) {
            // The rest waits for the next tick rather than stretch this one.
            m_roomsLeftOver.assign(rooms.begin() + static_cast<long>(i), rooms.end());
            std::sort(m_roomsLeftOver.begin(), m_roomsLeftOver.end());
            break;
        }
        GameRoom* room = m_rooms->getGameRoomWithId(rooms[i]);
        if (!room || m_rooms->removeIfEmpty(*room)) continue;
        passOverRoom(*room);
        const int64_t afterMs = Utils::getTimeInMillis();
        // What the pass itself left to send (a game that just ended, its statistics) goes out at
        // the next pass, as it did when every room had a pass every tick.
        m_rooms->schedule(*room, room->hasPendingBroadcasts() ? afterMs : room->nextPassTime(afterMs));
    }
}

void GameServer::passOverRoomsOnWorkers(const std::vector<int64_t>& rooms,
                                        std::chrono::steady_clock::time_point started,
                                        std::chrono::microseconds budget) {
    // What each room's lane did with it: looked it up, passed over it, or found it empty (the
    // serial pass removes such a room when it comes to it; here the loop does after the job, as no
    // pass makes another room empty). The look-ups and the emptiness test only read: nothing
    // writes the room map during the job.
    constexpr int64_t kNotServed = -1;
    constexpr int64_t kGone = -2;
    constexpr int64_t kEmpty = -3;
    m_jobRooms.assign(rooms.size(), nullptr);
    m_passEnded.assign(rooms.size(), kNotServed);
    m_passDue.resize(rooms.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> outOfTime{false};
    m_workers->run([&](size_t) {
        // What this lane's passes send leaves together when the lane ends: one wake-up per I/O thread.
        IoThreads::FlushBatch sends(ioThreads());
        for (size_t i = next.fetch_add(1); i < rooms.size(); i = next.fetch_add(1)) {
            // At least one room is always served; past the budget the rest waits for the next tick.
            if (i > 0 && (outOfTime.load() || std::chrono::steady_clock::now() - started > budget)) {
                outOfTime.store(true);
                break;
            }
            GameRoom* room = m_rooms->getGameRoomWithId(rooms[i]);
            m_jobRooms[i] = room;
            if (!room) {
                m_passEnded[i] = kGone;
                continue;
            }
            if (room->getNumClients(true, false, false) == 0) {
                m_passEnded[i] = kEmpty;
                continue;
            }
            try {
                passOverRoom(*room);
            } catch (const SocketException&) {
                // A failed send is dealt with by the next connection checks.
            }
            // When the room's next pass is due is the room's own to tell (it only reads it): the
            // loop then only puts it on the schedule.
            const int64_t ended = Utils::getTimeInMillis();
            m_passEnded[i] = ended;
            m_passDue[i] = room->hasPendingBroadcasts() ? ended : room->nextPassTime(ended);
        }
    });
    // Back on the loop thread, in the order of the rooms: the empty rooms go, the next passes are
    // scheduled, and the rooms there was no time for wait for the next tick.
    for (size_t i = 0; i < rooms.size(); ++i) {
        const int64_t ended = m_passEnded[i];
        if (ended == kNotServed) {
            m_roomsLeftOver.push_back(rooms[i]);
        } else if (ended == kEmpty) {
            m_rooms->removeIfEmpty(*m_jobRooms[i]);
        } else if (ended >= 0) {
            m_rooms->schedule(*m_jobRooms[i], m_passDue[i]);
        }
    }
    std::sort(m_roomsLeftOver.begin(), m_roomsLeftOver.end());
    m_jobRooms.clear();
}

void GameServer::passOverRoom(GameRoom& room) {
    room.checkAndAddBot();
    sendPendingBroadcasts(room);
    if (!room.isGameOver() && !room.isPaused()) {
        room.periodicCheck();
        if (room.getGSTPBroadCastPending()) broadcastGameSetup(room);
        if (room.getGSBroadCastPending()) broadcastGameState(room);
    }
}

void GameServer::sendPendingBroadcasts(GameRoom& room) {
    if (room.getClListBroadcastPending()) broadcastClientList(room);
    if (room.getGSBroadCastPending()) {
        broadcastGameState(room);
        room.setGSBroadCastPending(false);
    }
    if (room.getGameOverNoticePending()) {
        broadCastRoomRankingInRoom(&room);
        room.setGameOverNoticePending(false);
    }
    if (room.getRoomStatsBroadcastPending()) {
        broadcastRoomStatsInRoom(&room);
        room.setRoomStatsBroadcastPending(false);
    }
}

std::chrono::microseconds GameServer::roomWorkBudget() const {
    const int fps = m_config->main_loop_fps > 0 ? m_config->main_loop_fps : 1;
    return std::chrono::microseconds(static_cast<int64_t>(1e6 * kRoomWorkShareOfTick / fps));
}

void GameServer::noteRoomActivity(long roomId) {
    m_rooms->wake(roomId);
    m_messagedRooms.push_back(roomId);
}

void GameServer::afterMessagesTaken() {
    std::sort(m_messagedRooms.begin(), m_messagedRooms.end());
    m_messagedRooms.erase(std::unique(m_messagedRooms.begin(), m_messagedRooms.end()), m_messagedRooms.end());
    // Each stays woken: its own step and a joining bot wait for its pass at the next tick.
    if (m_messagedRooms.size() < m_roomsForWorkers || !m_workers || m_workers->threadCount() == 0) {
        for (const int64_t id : m_messagedRooms) {
            if (GameRoom* room = m_rooms->getGameRoomWithId(id)) sendPendingBroadcasts(*room);
        }
        m_messagedRooms.clear();
        return;
    }
    m_jobRooms.clear();
    for (const int64_t id : m_messagedRooms) {
        if (GameRoom* room = m_rooms->getGameRoomWithId(id)) m_jobRooms.push_back(room);
    }
    m_messagedRooms.clear();
    std::atomic<size_t> next{0};
    m_workers->run([&](size_t) {
        IoThreads::FlushBatch sends(ioThreads());
        for (size_t i = next.fetch_add(1); i < m_jobRooms.size(); i = next.fetch_add(1)) {
            try {
                sendPendingBroadcasts(*m_jobRooms[i]);
            } catch (const SocketException&) {
                // A failed send is dealt with by the next connection checks.
            }
        }
    });
    m_jobRooms.clear();
}

void GameServer::onSettingsReloaded() { m_settingsReloaded.store(true); }

void GameServer::actionOnSocketClose(std::shared_ptr<ClientInfo> client) {
    if (!client) return;
    ServerLog::log(LOGLEVEL_INFO, "**********actionOnSocketClose************* SID = " + std::to_string(client->sid));
    auto record = m_clientManager->getClientOfId(client->sid);
    m_clientManager->removeClientInfo(client->sid);
    if (record && record->roomId >= 1) {
        if (auto* room = m_rooms->getGameRoomWithId(record->roomId)) {
            room->removeClientFromRoom(record->sid);
        }
        // Only the room it left can have become empty.
        m_rooms->removeIfEmpty(record->roomId);
    }
}

// ---------------------------------------------------------------- broadcasts

GameRoom* GameServer::gameRoomOf(IGameRoom* room) const {
    return room ? m_rooms->getGameRoomWithId(room->getId()) : nullptr;
}

void GameServer::broadCastBufferInRoom(IGameRoom* room, const char* data, int length) {
    if (GameRoom* own = gameRoomOf(room)) broadcastBuffer(*own, data, length);
}

void GameServer::broadCastGameStateInRoom(IGameRoom* room) {
    if (GameRoom* own = gameRoomOf(room)) broadcastGameState(*own);
}

void GameServer::broadCastGameSetupInRoom(IGameRoom* room) {
    if (GameRoom* own = gameRoomOf(room)) broadcastGameSetup(*own);
}

void GameServer::broadCastClientListInRoom(IGameRoom* room) {
    if (GameRoom* own = gameRoomOf(room)) broadcastClientList(*own);
}

void GameServer::broadcastBuffer(GameRoom& room, const char* data, int length) {
    ServerLog::log(LOGLEVEL_DETAIL, "before sending broadCastBufferInRoom");
    // The room's own list: a send changes no room. A bot's record is skipped: it has no connection,
    // and a bot that took over the seat of a player who went on to another table keeps that
    // player's session id, which names the player's connection at the new table.
    for (const auto& client : room.getClients()) {
        if (!client->isBot) sendToClientId(client->sid, data, length);
    }
    ServerLog::log(LOGLEVEL_DETAIL, "GameServer::broadCastBufferInRoom end");
}

void GameServer::broadcastFrame(GameRoom& room, uint16_t type, const uint8_t* data, int length) {
    if (length > RfbMsg::kMaxPayload) {
        // Every receiver would refuse it, drop its connection, reconnect and get it again.
        ServerLog::log(LOGLEVEL_ERROR, "broadcast of message " + std::to_string(type) + " of " +
                                               std::to_string(length) + " bytes not sent: larger than a frame may be");
        return;
    }
    std::vector<char>& frame = broadcastFrameBytes();
    frame.resize(rfbClientToServerMsg::kSize + static_cast<size_t>(length));
    rfbClientToServerMsg::make(type, static_cast<uint16_t>(length)).toBytes(frame.data());
    if (length > 0) std::memcpy(frame.data() + rfbClientToServerMsg::kSize, data, static_cast<size_t>(length));
    broadcastBuffer(room, frame.data(), static_cast<int>(frame.size()));
}

void GameServer::broadcastGameState(GameRoom& room) {
    if (!room.getCurrentGameState()) return;
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::start");
    flatbuffers::FlatBufferBuilder& fbb = broadcastBuilder();
    room.getCurrentGameState()->serializeToFlatBufferFinal(fbb);
    broadcastFrame(room, RfbMsg::kGameState, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
    room.setGSBroadCastPending(false);
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::end");
}

void GameServer::broadcastGameSetup(GameRoom& room) {
    if (!room.getGameSetup()) return;
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::start");
    flatbuffers::FlatBufferBuilder& fbb = broadcastBuilder();
    room.getGameSetup()->serializeToFlatBufferFinal(fbb);
    broadcastFrame(room, RfbMsg::kGameSetup, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
    room.setGSTPBroadCastPending(false);
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::end");
}

void GameServer::broadcastClientList(GameRoom& room) {
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastClientListInRoom::start");
    ServerLog::log(LOGLEVEL_INFO, "periodicCheck::broadCastClientListInRoom::" + std::to_string(room.getId()));
    RFBClientListClass list;
    for (const auto& client : room.getClients()) list.addClient(client);
    flatbuffers::FlatBufferBuilder& fbb = broadcastBuilder();
    fbb.Finish(list.serializeToFlatBuffer(fbb));
    broadcastFrame(room, RfbMsg::kClientList, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
    room.setClListBroadcastPending(false);
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastClientListInRoom::end");
}

void GameServer::broadcastRoomStatsInRoom(IGameRoom* iroom) {
    GameRoom* room = gameRoomOf(iroom);
    if (!room || !room->getRoomStats()) return;
    flatbuffers::FlatBufferBuilder& fbb = broadcastBuilder();
    room->getRoomStats()->serializeToFlatBufferFinal(fbb);
    broadcastFrame(*room, RfbMsg::kRoomStats, fbb.GetBufferPointer(), static_cast<int>(fbb.GetSize()));
}

void GameServer::broadCastRoomRankingInRoom(IGameRoom* iroom) {
    GameRoom* room = gameRoomOf(iroom);
    if (!room) return;
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::start");
    // The players in the game; no bot's record (see broadcastBuffer).
    for (const auto& client : room->getClients()) {
        if (client->isBot || client->clientState != 3) continue;
        const long sid = client->sid;
        sendRoomRankToClient(sid, room->getTournamentRoomRank(sid), room->getPrizeAmount(sid), 10);
    }
    broadcastGameSetup(*room);
    ServerLog::log(LOGLEVEL_DETAIL, "periodicCheck::broadCastGameStateInRoom::end");
}

// ---------------------------------------------------------------- status

std::string GameServer::getServerStatus() {
    std::lock_guard<std::mutex> guard(m_serverLock);
    std::string text = "size of roomIdRoomMap=" + std::to_string(m_rooms->getRoomMap()->size()) + "\n";
    text += "size of _SIDClientMap=" + std::to_string(m_clientManager->size()) + "\n\n";
    for (const auto& [id, room] : *m_rooms->getRoomMap()) {
        text += "------stats for roomid=" + std::to_string(id) + "------\n";
    }
    return text;
}
