#include "Classes/model/GameState.h"

#include "app_core/foundation/Utils.h"

GameState::GameState(EGameId id) : gameId(id), turnStartTime(Utils::getTimeInMillis()) {}

void GameState::rotateTurn(const GameSetup& /*setup*/) {}

void GameState::substituteSID(long oldSid, long newSid) {
    if (sidOnTurn == oldSid) sidOnTurn = newSid;
}

void GameState::incrementChangeCounter() {
    ++changeCounter;
    forceFrame = false;
}

void GameState::resetTurnStartTime() { turnStartTime = Utils::getTimeInMillis(); }
