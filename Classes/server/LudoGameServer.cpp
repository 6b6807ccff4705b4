/*
 * Completes GameServer for two board games, Ludo and snakes and ladders. A join request is decoded
 * by deserializeUserGameChoices, checked by the validators registered here, and turned into a room
 * by createNewRoom when RoomManager finds no open one. Later messages reach onMessageFromClient,
 * which ties each game action to the sender's session id and hands it to the sender's room.
 * Requests that fail a check produce a null result or are dropped without a reply from here.
 */
#include "Classes/server/LudoGameServer.h"

#include <limits>

#include "Classes/model/GameSetup.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/SNLGameRoom.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLUserGameChoicesValidator.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/BuyInLimits.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

LudoGameServer::LudoGameServer(ServerConfig* config) : GameServer(config) {}

// Shutdown has to run in this destructor: once it ends, virtual calls no longer reach the
// overrides of this class.
LudoGameServer::~LudoGameServer() { shutdown(); }

std::unique_ptr<FlatBufferMessageValidator> LudoGameServer::createFlatbufferValidator() {
    return std::make_unique<LudoFlatBufferValidator>();
}

void LudoGameServer::initUserGameChoicesValidators() {
    // The validators are alternatives. RoomManager accepts choices as soon as one of them does, so
    // a Ludo request need not satisfy the snakes-and-ladders rules, nor the other way round.
    m_rooms->addUserChoicesValidator(std::make_shared<LudoUserGameChoicesValidator>());
    m_rooms->addUserChoicesValidator(std::make_shared<SNLUserGameChoicesValidator>());
}

std::shared_ptr<UserGameChoices> LudoGameServer::deserializeUserGameChoices(const rfbClientToServerMsg& /*header*/,
                                                                            const char* payload) {
    // A null result is a refusal: RoomManager rejects null choices before it looks for a room.
    if (!payload) return nullptr;
    auto choices = LudoUserGameChoices::create();
    // GetRoot just casts the buffer and verifies nothing, so the payload must have passed the
    // validator before it gets here.
    choices->deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSLudoUserGameChoices>(payload));
    return choices;
}

std::pair<long, long> LudoGameServer::roomBuyInLimitsForEntry(long entryAmount) {
    // Bands are half-open while a room's limits are inclusive, hence the minus one. With a band of
    // 100 to 500, an entry of 100 or 350 gives {100, 499}, and an entry of 500 belongs to the next
    // band. A second value not above the first marks the open-ended band.
    const auto band = BuyInLimitsManager::getBuyInLimitsForAmount(entryAmount);
    if (band.second > band.first) return {band.first, band.second - 1};
    // The top band has no upper end.
    return {band.first, std::numeric_limits<long>::max()};
}

std::unique_ptr<GameRoom> LudoGameServer::createNewRoom(EGameId gameId, int roomId, int /*third*/,
                                                        std::shared_ptr<UserGameChoices> choices,
                                                        ServerConfig* config) {
    // The cast gives null both for null choices and for choices of another type, so one test
    // covers both before the pointer is used.
    auto ludo = std::dynamic_pointer_cast<LudoUserGameChoices>(choices);
    if (!ludo) return nullptr;
    // The connection's game decides the room; a request naming snakes and ladders on a connection
    // of another game (or the other way round) fits neither room.
    if ((gameId == EGameId::SNL) != (ludo->getGameId() == EGameId::SNL)) {
        // Just the snakes-and-ladders side is compared. A connection of that game with a Ludo
        // request gives true != false and ends here; two differing Ludo variants pass, and the
        // room takes the connection's gameId.
        ServerLog::log(LOGLEVEL_INFO, "join request refused: it names another game than its connection");
        return nullptr;
    }
    const auto limits = roomBuyInLimitsForEntry(ludo->getEntryAmount());
    if (gameId == EGameId::SNL) {
        // A tutorial step of 1 or more is refused for this board, while the Ludo branch below
        // passes the step on to its room.
        if (!SNLGameSetup::isPlayableCombination(ludo->getPocketsPerPlayer(), ludo->getPlayers(),
                                                 ludo->getPiecesPerPocket()) ||
            ludo->getTutorialStep() >= 1) {
            ServerLog::log(LOGLEVEL_INFO, "join request refused: the snakes-and-ladders board cannot hold it");
            return nullptr;
        }
        return std::make_unique<SNLGameRoom>(gameId, roomId, false, limits.first, limits.second, config,
                                             ludo->getPocketsPerPlayer(), ludo->getPlayers(),
                                             ludo->getPiecesPerPocket(), ludo->getTutorialStep());
    }
    // Only boards the rules can play: a request from the network names its own dimensions.
    if (!LudoGameSetup::isPlayableCombination(ludo->getPocketsPerPlayer(), ludo->getPlayers(),
                                              ludo->getPiecesPerPocket())) {
        ServerLog::log(LOGLEVEL_INFO, "join request refused: the board cannot hold it");
        return nullptr;
    }
    // Ownership goes to the caller; RoomManager moves the room into its map before it seats
    // anybody.
    return std::make_unique<LudoGameRoom>(gameId, roomId, false, limits.first, limits.second, config,
                                          ludo->getPocketsPerPlayer(), ludo->getPlayers(), ludo->getPiecesPerPocket(),
                                          ludo->getTutorialStep());
}

void LudoGameServer::onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* iroom,
                                         std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                                         const char* payload) {
    // Each game's room answers the actions it has (snakes and ladders has no powers and no pause).
    GameRoom* room = gameRoomOf(iroom);
    // Every action case needs a room, so a message from a client without one ends here. Types not
    // listed go to the base class.
    switch (header.type) {
        case RfbMsg::kDiceRoll: {
            if (!room || !payload) return;
            const auto* msg = flatbuffers::GetRoot<FBSDiceRollMsg>(payload);
            // The message names a session id of its own. It must equal the connection's, or one
            // player could act for another: a roll naming 9 from the connection with id 7 is
            // dropped.
            if (msg->sid() != client->sid) return;
            room->onDiceRollByClient(msg->sid(), msg->dice_index());
            return;
        }
        case RfbMsg::kPieceMove: {
            if (!room || !payload) return;
            // The action lives on this stack frame and goes to the room by reference, so it is
            // gone once the case returns.
            PieceMoveAction action;
            action.deserializeFromFlatRawBuffer(payload);  // the validator has accepted the frame
            if (action.getClientSID() != client->sid) return;
            room->onPieceMoveActionByClient(action);
            return;
        }
        case RfbMsg::kBoardArtifactAction: {
            if (!room || !payload) return;
            ActionOnBoardArtifact action;
            action.deserializeFromFlatRawBuffer(payload);  // the validator has accepted the frame
            // No id is compared here because the room is given the connection's own session id.
            room->onActionOnBoardArtifactByClient(client->sid, action);
            return;
        }
        case RfbMsg::kPowerActivate: {
            if (!room || !payload) return;
            PowerActivateAction action;
            action.deserializeFromFlatRawBuffer(payload);  // the validator has accepted the frame
            if (action.sid != client->sid) return;
            room->onPowerActivationByClient(action);
            return;
        }
        case RfbMsg::kSkipPower:
            // This message needs no payload: the sender's session id says all the room has to
            // know.
            if (room) room->onSkipPowerByClient(client->sid);
            return;
        case RfbMsg::kPauseRequest: {
            // With pause_supported off in the configuration, pause requests are ignored for every
            // room.
            if (!room || !payload || !m_config->pause_supported) return;
            // Repeats the validator's bounds checks against this frame's own length.
            if (!FlatBufferMessageValidator::checkFieldBounds(payload, header.length, {8, 1})) return;
            const auto* msg = flatbuffers::GetRoot<FBSPauseRequestMsg>(payload);
            if (msg->sid() != client->sid) return;
            room->onPauseRequestFromClient(msg->sid(), msg->pause());
            return;
        }
        default:
            // Passes on the original iroom, not the converted pointer, so the base class gets the
            // call's arguments unchanged.
            GameServer::onMessageFromClient(client, iroom, socket, header, payload);
            return;
    }
}
