#include "Classes/model/GameState.h"

#include <time.h>

#include "app_core/foundation/Utils.h"

// The time a turn or step began: the test clock when one is set, else the wall clock as the kernel
// last ticked (a few milliseconds behind at most). Turn time-outs and bot delays are seconds long,
// and a room looks at the turn's start at every pass, where a precise reading would show.
int64_t GameState::turnClockMillis() {
#ifdef CLOCK_REALTIME_COARSE
    if (!Utils::isTestClockSet()) {
        timespec now;
        if (clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0)
            return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
#endif
    return Utils::getTimeInMillis();
}

GameState::GameState(EGameId id) : gameId(id), m_turnStart(Utils::getTimeInMillis()) {}

void GameState::rotateTurn(const GameSetup& /*setup*/) {}

void GameState::substituteSID(long oldSid, long newSid) {
    if (sidOnTurn == oldSid) sidOnTurn = newSid;
}


