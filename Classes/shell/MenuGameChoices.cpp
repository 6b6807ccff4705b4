/*
 * Turns a few menu inputs into the join request and connection preferences the table starts from.
 * The requests of both menus go through one helper, which fills in the shared arguments and clears
 * the tutorial step and private room key to -1. The tutorial's request calls the factory directly.
 * No state is kept here between calls.
 */
#include "Classes/shell/MenuGameChoices.h"

namespace menus {

namespace {
std::shared_ptr<LudoUserGameChoices> choices(signed char players, EJoinAS joinMode, EGameId gameId, int gameMode,
                                             long entry, int connections, bool botsOnly) {
    auto made = LudoUserGameChoices::create(4, 1, players, 4, -1, joinMode, gameId, static_cast<EGameMode>(gameMode),
                                            -1, entry, connections, botsOnly);
    made->setTutorialStep(-1);
    made->setPrivateRoomKey(-1);
    return made;
}
}  // namespace

std::shared_ptr<LudoUserGameChoices> defaultChoices(EGameId gameId, signed char tutorialStep) {
    auto made = choices(2, JOIN_AS_NORMAL, gameId, GAME_MODE_MENU, 1000, 1, false);
    // Has to follow the helper, which has just set the step to -1.
    made->setTutorialStep(tutorialStep);
    return made;
}

std::shared_ptr<LudoUserGameChoices> playModeChoices(EPlayMode mode, EGameId gameId, signed char players, long entry,
                                                     EJoinAS joinMode, const std::vector<EPiecePower>& powers) {
    // A local game opens one connection for each player, so 4 players give 4; the other modes open
    // one.
    const int connections = mode == EPlayMode::LOCAL ? players : 1;
    auto made = choices(players, joinMode, gameId, static_cast<int>(mode), entry, connections,
                        mode == EPlayMode::VS_COMPUTER);
    // For other games the powers passed in are ignored.
    if (gameId == EGameId::KESTREL) {
        std::vector<Power> brought;
        for (EPiecePower power : powers) brought.emplace_back(-1, power, 0);
        made->setPowers(std::move(brought));
    }
    return made;
}

std::shared_ptr<ClientConnectionPrefrences> playModeConnection(EPlayMode mode, EGameId gameId) {
    // Both VS_COMPUTER and LOCAL take the local connection.
    return ClientConnectionPrefrences::create(
            mode == EPlayMode::ONLINE ? CONNECTION_MODE_REMOTE : CONNECTION_MODE_LOCAL, gameId);
}

std::shared_ptr<LudoUserGameChoices> tutorialChoices(signed char step) {
    auto made = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::KESTREL, GAME_MODE_DEFAULT, -1,
                                            1000, 1, true);
    made->setTutorialStep(step);
    return made;
}

}  // namespace menus
