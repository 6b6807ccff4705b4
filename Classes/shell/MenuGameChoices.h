#pragma once
// The join requests the menus and the intro tutorial build for the game table, and how the table
// connects for them.
#include <memory>
#include <vector>

#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"

namespace menus {

// The play modes of the second main menu, as the game mode of their join requests.
enum class EPlayMode : int {
    VS_COMPUTER = 0,
    LOCAL = 1,  // every player on this phone
    ONLINE = 2,
};

// What the first menu stores before the second (2 players, entry 1000, an online request with no
// tutorial unless a step is given).
std::shared_ptr<LudoUserGameChoices> defaultChoices(EGameId gameId, signed char tutorialStep);

// A game of the second menu: the mode picks the game mode, the connections and the bots-only flag;
// the powers are those brought into a game with powers.
std::shared_ptr<LudoUserGameChoices> playModeChoices(EPlayMode mode, EGameId gameId, signed char players, long entry,
                                                     EJoinAS joinMode, const std::vector<EPiecePower>& powers);
// The connection of a play mode: the in-app server against the computer and on one phone, the
// remote servers online.
std::shared_ptr<ClientConnectionPrefrences> playModeConnection(EPlayMode mode, EGameId gameId);

// The intro tutorial's game of a step (2 players against the in-app server's bot, game 500).
std::shared_ptr<LudoUserGameChoices> tutorialChoices(signed char step);

}  // namespace menus
