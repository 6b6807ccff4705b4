/*
 * Owns the server's rooms, seats joiners in them and decides which rooms are due for a pass.
 * BaseRoomManager keeps an owning map, an id index over the same rooms, and a timer wheel of raw
 * room pointers; adding and erasing must keep all three in step. A room gets its pass either
 * because wake queued it or because its due time was swept, and takeDueRooms merges both into one
 * list of ids. RoomManager builds on this: findFreeRoomAndAddPlayer validates the choices, looks
 * for an open seat, creates a room if there is none, then adds bots and starts the game. Rooms
 * without clients are removed through eraseRoom.
 */
#include "Classes/server/RoomManager.h"

#include <algorithm>
#include <random>

#include "Classes/server/GameRoom.h"
#include "Classes/server/GameServer.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/ServerLog.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/server/ServerConfig.h"

std::string ERoomType_toString(ERoomType type) {
    switch (type) {
        case ROOM_TYPE_DEFAULT:
            return "DEFAULT";
        default:
            return "DEFAULT";
    }
}

ERoomType ERoomType_fromString(const std::string& /*text*/) { return ROOM_TYPE_DEFAULT; }

// ---------------------------------------------------------------- base

std::mutex BaseRoomManager::s_roomIdLock;
// Shared by all managers of the process, which is why it has a static lock. The counter is raised
// before it is returned, so the first id handed out is 2.
int BaseRoomManager::s_roomIdCounter = 1;

BaseRoomManager::BaseRoomManager() : m_roomMap(std::make_shared<RoomMap>()) {}
BaseRoomManager::~BaseRoomManager() = default;

int BaseRoomManager::getIncrementedRoomId() {
    std::lock_guard<std::mutex> guard(s_roomIdLock);
    return ++s_roomIdCounter;
}

void BaseRoomManager::resetRoomIdsForTests() {
    std::lock_guard<std::mutex> guard(s_roomIdLock);
    // Ids repeat after this, and addNewRoom replaces a room that has the same id, so rooms made
    // earlier should be gone from the manager by then.
    s_roomIdCounter = 1;
}

GameRoom* BaseRoomManager::addNewRoom(std::unique_ptr<GameRoom> room) {
    if (!room) return nullptr;
    // For a new id, operator[] inserts an empty slot. For an id in use, the old room must leave
    // the wheel first, because the assignment below destroys it and the wheel would keep a
    // dangling pointer.
    auto& slot = (*m_roomMap)[room->getId()];
    if (slot) unschedule(*slot);
    slot = std::move(room);
    m_byId.assign(slot->getId(), slot.get());
    slot->m_manager = this;
    slot->m_passDueMs = GameRoom::kNever;
    // The flag must be down before wake, which returns early for a room already marked. The wake
    // gives the new room a pass at the next takeDueRooms, though it has no due time yet.
    slot->m_woken = false;
    wake(slot->getId());
    return slot.get();
}

void BaseRoomManager::wake(int64_t roomId) {
    GameRoom* room = getGameRoomWithId(roomId);
    // The flag is the room's own: only the thread serving the room's pass, or the loop, sets it.
    if (!room || room->m_woken) return;
    // Keeps a room from being queued twice between two calls of takeDueRooms. The lock below
    // guards just the shared list, as several rooms can be woken at the same time.
    room->m_woken = true;
    std::lock_guard<std::mutex> guard(m_wokenLock);
    m_woken.push_back(roomId);
}

void BaseRoomManager::wakeAll() {
    for (const auto& [id, room] : *m_roomMap) wake(id);
}

void BaseRoomManager::unschedule(GameRoom& room) {
    // A slot of -1 means the room is not on the wheel, so a second call does nothing.
    if (room.m_wheelSlot < 0) return;
    std::vector<GameRoom*>& slot = m_wheel[static_cast<size_t>(room.m_wheelSlot)];
    // Removes in constant time by moving the last room into the gap. From [A, B, C], removing A
    // gives [C, B], and C's index must become 0 or its own removal would hit the wrong entry. If
    // the room is itself the last, the copy changes nothing and pop_back removes it.
    GameRoom* last = slot.back();
    slot[room.m_wheelIndex] = last;
    last->m_wheelIndex = room.m_wheelIndex;
    slot.pop_back();
    room.m_wheelSlot = -1;
}

void BaseRoomManager::placeOnWheel(GameRoom& room, size_t slot) {
    room.m_wheelSlot = static_cast<int>(slot);
    // The index is the size before the push, which is the place the room is about to take. The
    // room must be off the wheel already, or its old entry would be lost track of.
    room.m_wheelIndex = m_wheel[slot].size();
    m_wheel[slot].push_back(&room);
}

void BaseRoomManager::schedule(GameRoom& room, int64_t dueMs) {
    // An unchanged time means the room is already placed, or is off the wheel with kNever. This
    // relies on takeDueRooms resetting the time whenever it takes a room off.
    if (dueMs == room.m_passDueMs) return;
    unschedule(room);
    room.m_passDueMs = dueMs;
    if (dueMs == GameRoom::kNever) return;
    // A due time at or before the swept mark would land in a slot not visited again until the
    // wheel comes round, so it goes to the extra list at index kWheelSlots. Before the first sweep
    // nothing counts as late.
    if (m_wheelMs != kNotSwept && dueMs <= m_wheelMs) {
        placeOnWheel(room, kWheelSlots);  // late: its slot was swept already
    } else {
        // One slot stands for one millisecond, modulo the wheel size. If the wheel had 1000 slots,
        // a due time of 12345 would go to slot 345, together with 13345.
        placeOnWheel(room, static_cast<size_t>(static_cast<uint64_t>(dueMs) % kWheelSlots));
    }
}

std::vector<int64_t> BaseRoomManager::takeDueRooms(int64_t nowMs) {
    std::vector<int64_t> rooms;
    {
        std::lock_guard<std::mutex> guard(m_wokenLock);
        // The swap empties the shared list while holding the lock only briefly; the rest works on
        // the local copy.
        rooms.swap(m_woken);
    }
    for (const int64_t id : rooms) {
        // With the flag cleared, a wake during the coming pass queues the room again. A room
        // erased after it was woken is skipped here, but its id stays in the result, so the caller
        // must cope with an id that has no room.
        if (GameRoom* room = getGameRoomWithId(id)) room->m_woken = false;
    }
    // Takes the rooms of a slot that are due by now; the others stay where they are.
    const auto sweep = [&](size_t index) {
        std::vector<GameRoom*>& slot = m_wheel[index];
        for (size_t i = 0; i < slot.size();) {
            GameRoom* room = slot[i];
            // Rooms due on a later turn of the wheel share the slot, so the time itself decides.
            // With 1000 slots, a sweep at 1345 takes the room due at 1345 and leaves the one due
            // at 2345.
            if (room->m_passDueMs > nowMs) {
                ++i;
                continue;
            }
            rooms.push_back(room->getId());
            // Without this reset, scheduling the room again for the same time would return early
            // and leave it off the wheel.
            room->m_passDueMs = GameRoom::kNever;
            unschedule(*room);  // the slot's last room takes index i: looked at next
        }
    };
    // The late list belongs to no particular millisecond, so every call looks at it.
    sweep(kWheelSlots);
    if (m_wheelMs == kNotSwept || nowMs - m_wheelMs >= static_cast<int64_t>(kWheelSlots)) {
        // After a gap of a whole turn, or on the first call, one visit to each slot covers
        // everything; going millisecond by millisecond would visit slots more than once.
        for (size_t index = 0; index < kWheelSlots; ++index) sweep(index);
        m_wheelMs = nowMs;
    } else if (nowMs > m_wheelMs) {
        // Starts just after the last swept millisecond: with the mark at 100 and now at 103, slots
        // 101, 102 and 103 are swept. A room scheduled for 100 after that sweep is on the late
        // list instead.
        for (int64_t ms = m_wheelMs + 1; ms <= nowMs; ++ms) {
            sweep(static_cast<size_t>(static_cast<uint64_t>(ms) % kWheelSlots));
        }
        m_wheelMs = nowMs;
    }
    // A clock gone back leaves the swept mark where it was: the rooms on the wheel are due after
    // it, so none of them is due yet.
    std::sort(rooms.begin(), rooms.end());
    // A room can be both woken and due, and so be listed twice. unique drops only neighbouring
    // duplicates, hence the sort before it.
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    return rooms;
}

IGameRoom* BaseRoomManager::getRoomWithId(long roomId) { return getGameRoomWithId(roomId); }

GameRoom* BaseRoomManager::getGameRoomWithId(long roomId) const {
    GameRoom* const* found = m_byId.find(roomId);
    // Unknown ids give null, which callers rely on when an id has outlived its room, as in the
    // woken list.
    return found ? *found : nullptr;
}

BaseRoomManager::RoomMap::iterator BaseRoomManager::eraseRoom(RoomMap::iterator it) {
    // The raw pointers in the wheel and the index must go before the map entry, whose erasure
    // destroys the room. The returned iterator lets a loop over the map continue.
    unschedule(*it->second);
    m_byId.erase(it->first);
    return m_roomMap->erase(it);
}

// ---------------------------------------------------------------- manager

void RoomManager::addUserChoicesValidator(std::shared_ptr<BaseUserGameChoicesValidator> validator) {
    // Null validators are left out, so areUserGameChoicesValid can call each one without a test.
    if (validator) m_validators.push_back(std::move(validator));
}

bool RoomManager::areUserGameChoicesValid(const std::shared_ptr<UserGameChoices>& choices) const {
    if (!choices) return false;
    // One acceptance is enough. With no validator registered, every request is refused.
    for (const auto& validator : m_validators) {
        if (validator->isValid(choices.get())) return true;
    }
    return false;
}

long RoomManager::freeBotSeatIfFull(GameRoom* room) {
    // The value -1 means that no bot left. At most one bot is removed per call, so callers ask
    // isFull again before they use the seat.
    if (!m_botSeatSwitch || !room->isFull(true, true, true) || room->getBots().empty()) return -1;
    return room->removeOneBotAndItsHand();
}

GameRoom* RoomManager::findPreferredRoom(const std::shared_ptr<ClientInfo>& client, long roomId, long& removedBotId) {
    if (roomId == -1) return nullptr;
    auto* room = getGameRoomWithId(roomId);
    // Compatibility is tested before freeBotSeatIfFull, here and in the two searches below, so no
    // bot loses its seat to a joiner the room would not take.
    if (!room || !room->isCompatibleWithJoiningRequest(client)) return nullptr;
    removedBotId = freeBotSeatIfFull(room);
    if (room->isFull(true, true, true)) return nullptr;
    return room;
}

GameRoom* RoomManager::findFriendsRoom(const std::shared_ptr<ClientInfo>& client,
                                       const std::shared_ptr<ClientInfo>& friendClient, long& removedBotId) {
    if (!friendClient) return nullptr;
    auto* room = getGameRoomWithId(friendClient->roomId);
    if (!room || !room->isCompatibleWithJoiningRequest(client)) return nullptr;
    removedBotId = freeBotSeatIfFull(room);
    // Following a friend gives no seat a full table lacks: the game would start with more players
    // than seats.
    if (room->isFull(true, true, true)) return nullptr;
    return room;
}

GameRoom* RoomManager::findNonPrivateCompatibleRoom(const std::shared_ptr<ClientInfo>& client, long& removedBotId) {
    for (auto& [id, owned] : *m_roomMap) {
        GameRoom* room = owned.get();
        // Just this open search passes over private rooms; the lookups by preferred room and by
        // friend do not test for it.
        if (room->getIsPrivate()) continue;
        if (!room->isCompatibleWithJoiningRequest(client)) continue;
        removedBotId = freeBotSeatIfFull(room);
        if (!room->isFull(true, true, true)) return room;
    }
    return nullptr;
}

bool RoomManager::doNeedHackerIsolation(const std::shared_ptr<ClientInfo>& client,
                                        const std::shared_ptr<ClientInfo>& other) const {
    // True when exactly one of the two is isolated. The caller gets here with a client that is
    // not, so true means the friend is: the friend's room is then left out, but the open search
    // still runs.
    if (!client || !other || client->isolated == other->isolated) return false;
    ServerLog::log(LOGLEVEL_INFO, "Hackers got isolated userIds :" + std::to_string(client->userId) + " ," +
                                          std::to_string(other->userId) + "names = " + ServerLog::escape(client->name) +
                                          ", " + ServerLog::escape(other->name));
    return true;
}

void RoomManager::addToExistingRoom(const std::shared_ptr<ClientInfo>& client, GameRoom* room,
                                    const std::shared_ptr<ClientInfo>& friendClient, long removedBotId) {
    // The count has to be taken before addClient, which would otherwise add the joiner to it. An
    // empty room gives state 3, an occupied one state 2.
    client->setClientState(room->getNumClients(false, false, false) < 1 ? 3 : 2);
    room->addClient(client, friendClient);
    // Runs after addClient and gives the removed bot's session id and the joiner's to the room.
    // With the switch off, or with -1, the joiner simply takes a seat.
    if (m_sessionHandoverSwitch && removedBotId != -1) room->substituteSID(removedBotId, client->sid);
}

GameRoom* RoomManager::findFreeRoomAndAddPlayer(std::shared_ptr<ClientInfo> client,
                                                std::shared_ptr<ClientInfo> friendClient, GameServer* server) {
    if (!client || !areUserGameChoicesValid(client->userGameChoices)) return nullptr;
    auto choices = client->userGameChoices;
    GameRoom* room = nullptr;
    long removedBotId = -1;

    // There are three routes. A private request looks only at its key; an ordinary one tries the
    // preferred room, then the friend's, then any open one; bots-only and isolated clients skip
    // the search and get a room of their own.
    if (choices->getJoinMode() == JOIN_AS_CREATE_PRIVATE_ROOM) {
        auto it = m_keyMap.find(choices->getPrivateRoomKey());
        if (it != m_keyMap.end()) {
            auto* keyed = getGameRoomWithId(it->second);
            // If the key's room is gone, locked or full, room stays null and a new table is made
            // below, which then takes the key.
            if (keyed && !keyed->isLocked() && !keyed->isFull(true, true, true)) {
                // The key's open table seats only what it can play (board, fee band, game) and keeps
                // hacker isolation. Another request is refused: a second table would take the key
                // over, and the friends who come later would land there.
                if (!keyed->isCompatibleWithJoiningRequest(client)) {
                    // The key admits to the table: the log names the room, never the key.
                    ServerLog::log(LOGLEVEL_INFO, "join request refused: the private table of room " +
                                                          std::to_string(keyed->getId()) + " cannot seat it, SID " +
                                                          std::to_string(client->sid));
                    return nullptr;
                }
                room = keyed;
            }
        }
    } else if (!choices->isBotsOnly() && !client->isolated) {
        room = findPreferredRoom(client, choices->getPreferredRoomId(), removedBotId);
        const bool isolate = doNeedHackerIsolation(client, friendClient);
        if (!room && friendClient && !isolate) room = findFriendsRoom(client, friendClient, removedBotId);
        if (!room) room = findNonPrivateCompatibleRoom(client, removedBotId);
    }

    bool created = false;
    if (!room) {
        const int roomId = getIncrementedRoomId();
        auto made =
                server->createNewRoom(static_cast<EGameId>(client->gameId), roomId, 0, choices, server->getConfig());
        // Nothing has been stored yet, so a refusal needs no undoing. The id drawn above is simply
        // not used.
        if (!made) return nullptr;
        room = addNewRoom(std::move(made));
        if (client->isolated) room->setHackerRoom(true);
        created = true;
    }

    // The joiner is seated before the bots, so that seatsLeft below already counts that seat as
    // taken.
    addToExistingRoom(client, room, friendClient, removedBotId);

    if (created) {
        if (choices->getJoinMode() == JOIN_AS_CREATE_PRIVATE_ROOM) {
            room->setIsPrivate(true);
            room->setPrivateRoomKey(choices->getPrivateRoomKey());
            // Overwrites an earlier entry for the key, so later joiners are led to this table.
            m_keyMap[choices->getPrivateRoomKey()] = room->getId();
        } else {
            // A bots-only game for 4 players asks for 4 - 1 = 3 bots; other public rooms ask for
            // starting_room_bots. Private tables get none here.
            int bots = choices->isBotsOnly() ? choices->getPlayers() - 1 : server->getConfig()->starting_room_bots;
            // Never more records than the room has seats: the joiner already holds one.
            bots = std::min(bots, room->seatsLeft());
            for (int i = 0; i < bots; ++i) room->addBot(true);
        }
        // Called for new rooms only, once the joiner and any bots are seated. A joiner to an
        // existing room does not start it again.
        room->startGame();
    }
    return room;
}

bool RoomManager::removeIfEmpty(RoomMap::iterator& it) {
    GameRoom* room = it->second.get();
    if (room->getNumClients(true, false, false) != 0) return false;
    cleanupBeoreRemovingRoom(room);
    // On removal the iterator moves to the next room; otherwise it stays as it was. Callers use
    // the result to tell which happened.
    it = eraseRoom(it);
    return true;
}

bool RoomManager::removeIfEmpty(int64_t roomId) {
    GameRoom* room = getGameRoomWithId(roomId);
    return room && removeIfEmpty(*room);
}

bool RoomManager::removeIfEmpty(GameRoom& room) {
    // The ordered map is searched only for a room that goes.
    if (room.getNumClients(true, false, false) != 0) return false;
    // The room must belong to this manager, since the result of find is used without a test for
    // end. After a true result the caller's reference is dangling.
    auto it = m_roomMap->find(room.getId());
    return removeIfEmpty(it);
}

void RoomManager::removeEmptyRooms() {
    for (auto it = m_roomMap->begin(); it != m_roomMap->end();) {
        // Steps on only if nothing was removed, as removal has already advanced the iterator;
        // stepping twice would skip a room.
        if (!removeIfEmpty(it)) ++it;
    }
}

// Must run before eraseRoom, because the key is read from the room itself.
void RoomManager::cleanupBeoreRemovingRoom(GameRoom* room) { m_keyMap.erase(room->getPrivateRoomKey()); }

// ---------------------------------------------------------------- keys

int64_t RoomSecretKeyManager::getNextKey() {
    // Held across the refill as well: repopulateKeys takes no lock of its own, and locking this
    // mutex again there would deadlock.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_keys.empty()) repopulateKeys();
    const int64_t key = m_keys.back();
    m_keys.pop_back();
    return key;
}

void RoomSecretKeyManager::repopulateKeys() {
    for (int64_t k = 0; k < 10; ++k) m_keys.push_back(k);
    // One generator per thread, seeded at its first use, so later refills on that thread do not
    // seed again.
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::shuffle(m_keys.begin(), m_keys.end(), rng);
}
