/*
 * Decides whether a Ludo client's frame is well formed and whether a join request asks for a game
 * that can be played. The frame check comes first, on raw bytes; the request check works on the
 * record read from them. Both fall back on their base class for the common rules.
 */
#include "app_core/net/LudoFlatBufferValidator.h"

#include "app_core/net/BoardGameRecords_generated.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/LudoUserGameChoices_generated.h"

bool LudoFlatBufferValidator::checkMessageValidityForRoom(IGameRoom* room, const rfbClientToServerMsg& header,
                                                          char* payload) {
    const size_t n = header.length;
    const bool inRoom = room != nullptr;
    switch (header.type) {
        case RfbMsg::kJoinRequest:
            return checkTable<FBSLudoUserGameChoices>(payload, n);
        case RfbMsg::kDiceRoll:
            // Widths go by field id: vtable slot 4 is the 8-byte field, slot 6 the 4-byte one.
            return inRoom && checkFieldBounds(payload, n, {8, 4});
        case RfbMsg::kPieceMove:
            return inRoom && checkTable<FBSPieceMoveAction>(payload, n);
        case RfbMsg::kBoardArtifactAction:
            return inRoom && checkFieldBounds(payload, n, {4, 8, 4});
        case RfbMsg::kPowerActivate:
            return inRoom && checkTable<FBSPowerActivateAction>(payload, n);
        case RfbMsg::kSkipPower:
            // The payload is not looked at, so its content must not be relied on.
            return inRoom;
        default:
            return FlatBufferMessageValidator::checkMessageValidityForRoom(room, header, payload);
    }
}

bool LudoUserGameChoicesValidator::isValid(UserGameChoices* choices) {
    // Also refuses null, which the calls below depend on.
    if (!BaseUserGameChoicesValidator::isValid(choices)) {
        return false;
    }
    // Snakes and ladders has its own validator; a Ludo room cannot play it.
    if (choices->getGameId() == EGameId::SNL) {
        return false;
    }
    // A tutorial step the tutorial has no script for would start a game whose dice never come.
    const signed char step = choices->getTutorialStep();
    // Steps 0, 6 and 8 pass, while 1 and 7 are refused.
    if (step >= 1 && step != kTutorialStepFirstMove && step != kTutorialStepSecondMove) {
        return false;
    }
    const EJoinAS mode = choices->getJoinMode();
    // Other modes skip the table shape checks below.
    if (mode != JOIN_AS_NORMAL && mode != JOIN_AS_CREATE_PRIVATE_ROOM) {
        return true;
    }
    // The shape fields exist only in the Ludo record, so any other record type is refused.
    auto* ludo = dynamic_cast<LudoUserGameChoices*>(choices);
    if (ludo == nullptr) {
        return false;
    }
    return ludo->getPocketsOnBoard() >= 1 && ludo->getPiecesPerPocket() >= 1 && ludo->getPocketsPerPlayer() >= 1 &&
           ludo->getPlayers() >= 2 && ludo->getPlayers() <= 4;
}
