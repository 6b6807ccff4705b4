#pragma once
// The game-facing layer of the game server: places joining players into rooms, runs every room's
// periodic step once per tick, and broadcasts the rooms' setup, state, client list, ranking and
// statistics. The concrete server (LudoGameServer) supplies the room factory, the join-request
// decoding, the validators and its own message dispatch.
//
// The rooms are the room manager's (RoomManager owns them). The operations named for the core take
// the core's view of a room (IGameRoom) and work on the server's own room of that id.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_core/foundation/EGameId.h"
#include "app_core/server/BaseGameServer2.h"

class GameRoom;
class RoomManager;
class RoomWorkers;
class UserGameChoices;

class GameServer : public BaseGameServer2 {
public:
    explicit GameServer(ServerConfig* config);
    ~GameServer() override;

    void initialize();
    // The room workers start with the first start (a fixed number, whatever the number of players).
    int startServer() override;

    std::string getServerStatus() override;
    void broadCastBufferInRoom(IGameRoom* room, const char* data, int length) override;
    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                             std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                             const char* payload) override;
    void periodicCheck() override;
    void actionOnSocketClose(std::shared_ptr<ClientInfo> client) override;
    void broadCastGameStateInRoom(IGameRoom* room) override;
    void broadCastClientListInRoom(IGameRoom* room) override;
    void broadCastBankRutpcyNotice(IGameRoom* /*room*/) override {}

    // A new room for the request, or null when the request cannot have one.
    virtual std::unique_ptr<GameRoom> createNewRoom(EGameId gameId, int roomId, int third,
                                                    std::shared_ptr<UserGameChoices> choices, ServerConfig* config) = 0;
    virtual void initUserGameChoicesValidators() = 0;
    virtual void broadCastRoomRankingInRoom(IGameRoom* room);
    virtual void broadcastRoomStatsInRoom(IGameRoom* room);
    virtual std::shared_ptr<UserGameChoices> deserializeUserGameChoices(const rfbClientToServerMsg& header,
                                                                        const char* payload) = 0;

    GameRoom* findFreeRoomAndAddPlayer(std::shared_ptr<ClientInfo> client);
    void broadCastGameSetupInRoom(IGameRoom* room);

    std::shared_ptr<RoomManager> getRoomManager() const { return m_rooms; }

    // Of the tick period, the share the rooms' passes may take before the rest waits for the next
    // tick (at least one room is always served).
    static constexpr double kRoomWorkShareOfTick = 0.5;
    // From this many rooms on, a tick's room passes (and the broadcasts its messages made pending)
    // are shared out with the room workers; below, the loop serves them alone, in ascending id.
    static constexpr size_t kRoomsForWorkers = 64;
    // The room workers' threads (none before the first start).
    size_t roomWorkerCount() const;
    // Before the first start: how many room workers it makes and from how many rooms on they take a
    // tick's passes (RoomWorkers::defaultThreadCount() and kRoomsForWorkers unless told), so that a
    // test serves a few tables through them on any machine.
    void setRoomWorkers(size_t threads, size_t fromRooms);

protected:
    void noteRoomActivity(long roomId) override;
    // The broadcasts the tick's messages made pending go out in the same tick, not at the next.
    void afterMessagesTaken() override;
    void onSettingsReloaded() override;
    // One room's pass of a tick: a bot joins when due, pending broadcasts go out, its own step runs.
    void passOverRoom(GameRoom& room);
    // The client list, the state, the game-over notice and the statistics, when pending.
    void sendPendingBroadcasts(GameRoom& room);
    std::chrono::microseconds roomWorkBudget() const;

    // The same passes over many rooms, shared out with the room workers: the rooms that went empty
    // are removed first and the next passes scheduled after, on the loop thread.
    void passOverRoomsOnWorkers(const std::vector<int64_t>& rooms, std::chrono::steady_clock::time_point started,
                                std::chrono::microseconds budget);

    // This server's room that the core's view names; null for a room of no one's here.
    GameRoom* gameRoomOf(IGameRoom* room) const;

    void broadcastBuffer(GameRoom& room, const char* data, int length);
    // Sends one finished buffer as a frame of the given type to every client of the room.
    void broadcastFrame(GameRoom& room, uint16_t type, const uint8_t* data, int length);
    void broadcastGameState(GameRoom& room);
    void broadcastGameSetup(GameRoom& room);
    void broadcastClientList(GameRoom& room);
    void onJoinRequest(const std::shared_ptr<ClientInfo>& client, const rfbClientToServerMsg& header,
                       const char* payload);

    std::shared_ptr<RoomManager> m_rooms;

private:
    std::vector<int64_t> m_roomsLeftOver;
    // The rooms the current tick's messages went to (loop thread).
    std::vector<int64_t> m_messagedRooms;
    std::atomic<bool> m_settingsReloaded{false};
    std::once_flag m_workersMade;
    std::unique_ptr<RoomWorkers> m_workers;
    size_t m_workerThreads;
    size_t m_roomsForWorkers = kRoomsForWorkers;
    // Loop thread only, and the lanes of a job: the rooms of a job on the workers, when each room's
    // pass ended (or that it was not served, gone or empty) and when its next pass is due.
    std::vector<GameRoom*> m_jobRooms;
    std::vector<int64_t> m_passEnded;
    std::vector<int64_t> m_passDue;
};
