/*
 * Fills the common fields of a join request in one call.
 */
#include "app_core/net/UserGameChoices.h"

void UserGameChoices::initialize(long preferredRoomId, EJoinAS joinMode, EGameId gameId, EGameMode gameMode,
                                 long amount, long entryAmount, bool tutorial, signed char players) {
    m_preferredRoomId = preferredRoomId;
    m_joinMode = joinMode;
    m_gameId = gameId;
    m_gameMode = gameMode;
    m_amount = amount;
    m_entryAmount = entryAmount;
    m_tutorial = tutorial;
    m_players = players;
    // Neither is a parameter; resetting both keeps a reused object from carrying over earlier
    // values.
    m_roomByte = -1;
    m_roomId = -1;
}
