/*
 * Filters join requests from the general to the particular: shared checks and game id first, then
 * the join mode, then the table asked for.
 */
#include "Classes/snl/SNLUserGameChoicesValidator.h"

#include "Classes/snl/SNLGameSetup.h"
#include "app_core/net/LudoUserGameChoices.h"

bool SNLUserGameChoicesValidator::isValid(UserGameChoices* choices) {
    if (!BaseUserGameChoicesValidator::isValid(choices) || choices->getGameId() != EGameId::SNL) return false;
    const EJoinAS mode = choices->getJoinMode();
    // Other join modes pass here without their table settings being looked at.
    if (mode != JOIN_AS_NORMAL && mode != JOIN_AS_CREATE_PRIVATE_ROOM) return true;
    const auto* request = dynamic_cast<LudoUserGameChoices*>(choices);
    if (request == nullptr || request->getPocketsOnBoard() < 1 || request->getTutorialStep() >= 1) return false;
    return SNLGameSetup::isPlayableCombination(request->getPocketsPerPlayer(), request->getPlayers(),
                                               request->getPiecesPerPocket());
}
