#pragma once
// The concrete game server: GameServer completed for Ludo. It decodes and validates join
// requests, makes Ludo rooms (and snakes-and-ladders rooms for game 600) and sends each game
// action to the sender's room.

#include "Classes/server/GameServer.h"

class LudoGameServer : public GameServer {
public:
    explicit LudoGameServer(ServerConfig* config);
    ~LudoGameServer() override;

    std::unique_ptr<FlatBufferMessageValidator> createFlatbufferValidator() override;
    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                             std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                             const char* payload) override;
    std::unique_ptr<GameRoom> createNewRoom(EGameId gameId, int roomId, int third,
                                            std::shared_ptr<UserGameChoices> choices, ServerConfig* config) override;
    void initUserGameChoicesValidators() override;
    std::shared_ptr<UserGameChoices> deserializeUserGameChoices(const rfbClientToServerMsg& header,
                                                                const char* payload) override;

    // The buy-in limits of a new room: the band that holds the entry amount, so that every entry of
    // the band (not only its lower bound) finds the room. The upper bound itself opens the next band.
    static std::pair<long, long> roomBuyInLimitsForEntry(long entryAmount);
};
