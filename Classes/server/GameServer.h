#pragma once
// The game-facing layer of the game server: places joining players into rooms, runs every room's
// periodic step once per tick, and broadcasts the rooms' setup, state, client list, ranking and
// statistics. The concrete server (LudoGameServer) supplies the room factory, the join-request
// decoding, the validators and its own message dispatch.

#include <memory>
#include <string>

#include "app_core/server/BaseGameServer2.h"

class GameRoom;
class RoomManager;

class GameServer : public BaseGameServer2 {
public:
    explicit GameServer(ServerConfig* config);
    ~GameServer() override;

    void initialize();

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

    virtual GameRoom* createNewRoom(EGameId gameId, int roomId, int third, std::shared_ptr<UserGameChoices> choices,
                                    ServerConfig* config) = 0;
    virtual void initUserGameChoicesValidators() = 0;
    virtual void broadCastRoomRankingInRoom(IGameRoom* room);
    virtual void broadcastRoomStatsInRoom(IGameRoom* room);
    virtual std::shared_ptr<UserGameChoices> deserializeUserGameChoices(const rfbClientToServerMsg& header,
                                                                        const char* payload) = 0;

    GameRoom* findFreeRoomAndAddPlayer(std::shared_ptr<ClientInfo> client);
    void broadCastGameSetupInRoom(IGameRoom* room);

    std::shared_ptr<RoomManager> getRoomManager() const { return m_rooms; }

protected:
    // Sends one finished buffer as a frame of the given type to every client of the room.
    void broadCastFrameInRoom(IGameRoom* room, uint16_t type, const uint8_t* data, int length);
    void onJoinRequest(const std::shared_ptr<ClientInfo>& client, const rfbClientToServerMsg& header,
                       const char* payload);

    std::shared_ptr<RoomManager> m_rooms;
};
