#pragma once
// Places joining players into rooms: a private room by its key, the preferred room, a friend's
// room, any open room of the same kind, or a new room, filled with bots when the request asks.
// Every operation runs on the game-logic thread under the server lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app_core/server/FlatIdMap.h"
#include "app_core/server/IGameRoom.h"

class BaseUserGameChoicesValidator;
class GameRoom;
class GameServer;
class UserGameChoices;

// Every room of this system has type 0; the named values are kept for the wire's sake.
enum ERoomType : int {
    ROOM_TYPE_DEFAULT = 0,
};
std::string ERoomType_toString(ERoomType type);
ERoomType ERoomType_fromString(const std::string& text);

// Owns the rooms of a server, by id. Rooms are kept in ascending id for the passes over all of them;
// a look-up by id, which the loop makes for every room it serves, goes through a hash index.
class BaseRoomManager : public IRoomManager {
public:
    using RoomMap = std::map<int64_t, std::unique_ptr<GameRoom>>;

    BaseRoomManager();
    ~BaseRoomManager() override;

    // Process-wide and shared by every manager: the first id handed out is 2.
    static int getIncrementedRoomId();
    // Starts the room ids afresh (the next one is 2), as in a new process; for tests, with no server
    // running.
    static void resetRoomIdsForTests();

    // Takes the room; a room the manager held under the same id goes. Returns the room.
    GameRoom* addNewRoom(std::unique_ptr<GameRoom> room);
    IGameRoom* getRoomWithId(long roomId) override;
    // The same room as the game layer knows it, or null.
    GameRoom* getGameRoomWithId(long roomId) const;
    virtual void removeEmptyRooms() = 0;

    // For reading: rooms are added with addNewRoom and removed with eraseRoom only.
    std::shared_ptr<RoomMap> getRoomMap() const { return m_roomMap; }

    // ---- which rooms the server's next pass looks at ----
    // Something happened to the room: the next pass looks at it.
    void wake(int64_t roomId);
    // Every room: the next pass looks at each once (after the settings changed).
    void wakeAll();
    // The room's own pass is next due at dueMs (GameRoom::kNever: only an event wakes it).
    void schedule(GameRoom& room, int64_t dueMs);
    // The rooms woken or due by nowMs, each once, in ascending id; each is off the schedule until
    // scheduled again.
    std::vector<int64_t> takeDueRooms(int64_t nowMs);

protected:
    // Removes the room at it from the map and the index; returns the next room.
    RoomMap::iterator eraseRoom(RoomMap::iterator it);

    std::shared_ptr<RoomMap> m_roomMap;

private:
    FlatIdMap<GameRoom*> m_byId;
    static std::mutex s_roomIdLock;
    static int s_roomIdCounter;

    // The room leaves the wheel (or the late list) if it is on it.
    void unschedule(GameRoom& room);
    void placeOnWheel(GameRoom& room, size_t slot);

    // Rooms woken since the last takeDueRooms. Room passes on the room workers wake their own room,
    // so the list has a lock of its own.
    std::mutex m_wokenLock;
    std::vector<int64_t> m_woken;

    // The due times: a wheel with one slot per millisecond (kWheelSlots of them, a time far ahead
    // goes round more than once), each scheduled room in exactly one place. m_wheelMs is the last
    // millisecond takeDueRooms swept: every room on the wheel is due after it; a room named for it
    // or before it (the clock went back, or the time was already past) waits in the late list,
    // the wheel's last slot, which every take looks through.
    static constexpr size_t kWheelSlots = 2048;
    static constexpr int64_t kNotSwept = INT64_MIN;
    std::vector<std::vector<GameRoom*>> m_wheel = std::vector<std::vector<GameRoom*>>(kWheelSlots + 1);
    int64_t m_wheelMs = kNotSwept;
};

class RoomManager : public BaseRoomManager {
public:
    RoomManager() = default;
    ~RoomManager() override = default;

    void addUserChoicesValidator(std::shared_ptr<BaseUserGameChoicesValidator> validator);
    bool areUserGameChoicesValid(const std::shared_ptr<UserGameChoices>& choices) const;

    GameRoom* findFreeRoomAndAddPlayer(std::shared_ptr<ClientInfo> client, std::shared_ptr<ClientInfo> friendClient,
                                       GameServer* server);
    GameRoom* findPreferredRoom(const std::shared_ptr<ClientInfo>& client, long roomId, long& removedBotId);
    GameRoom* findFriendsRoom(const std::shared_ptr<ClientInfo>& client,
                              const std::shared_ptr<ClientInfo>& friendClient, long& removedBotId);
    GameRoom* findNonPrivateCompatibleRoom(const std::shared_ptr<ClientInfo>& client, long& removedBotId);
    void addToExistingRoom(const std::shared_ptr<ClientInfo>& client, GameRoom* room,
                           const std::shared_ptr<ClientInfo>& friendClient, long removedBotId);
    bool doNeedHackerIsolation(const std::shared_ptr<ClientInfo>& client,
                               const std::shared_ptr<ClientInfo>& other) const;

    void removeEmptyRooms() override;
    // Removes the room at it when it has no playing or waiting human; true when it was removed (it
    // then names the next room).
    bool removeIfEmpty(RoomMap::iterator& it);
    // The same for the room of that id, when there is one.
    bool removeIfEmpty(int64_t roomId);
    // The same for a room this manager holds.
    bool removeIfEmpty(GameRoom& room);
    virtual void cleanupBeoreRemovingRoom(GameRoom* room);

    const std::map<int64_t, int64_t>& getKeyMap() const { return m_keyMap; }

private:
    // With the switch on, a search that finds a full compatible room with a bot frees one seat.
    long freeBotSeatIfFull(GameRoom* room);

    std::vector<std::shared_ptr<BaseUserGameChoicesValidator>> m_validators;
    bool m_botSeatSwitch = false;
    bool m_sessionHandoverSwitch = false;
    std::map<int64_t, int64_t> m_keyMap;
};

// A pool of short room keys (0 to 9), each handed out once in random order before any repeats.
class RoomSecretKeyManager {
public:
    int64_t getNextKey();
    void repopulateKeys();

private:
    std::vector<int64_t> m_keys;
    std::mutex m_mutex;
};
