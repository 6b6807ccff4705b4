#pragma once
// State base: whose turn it is, the state machine's value and the counters clients order states by.

#include <cstdint>

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/IRoomStats.h"
#include "app_core/foundation/EGameId.h"

class GameSetup;

class GameState {
public:
    explicit GameState(EGameId gameId);
    GameState(const GameState&) = default;
    GameState& operator=(const GameState&) = default;

    virtual ~GameState() = default;
    virtual void rotateTurn(const GameSetup& setup);
    virtual void substituteSID(long oldSid, long newSid);
    virtual void checkAndSetGameOver(const GameSetup& setup, IRoomStats* stats) = 0;
    virtual bool isGameOver() const = 0;
    virtual void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) = 0;
    virtual bool deserializeFromFlatBuffer(const flatbuffers::Table* table) = 0;

    void incrementChangeCounter() {
        ++changeCounter;
        forceFrame = false;
    }
    void setForceFrame() { forceFrame = true; }
    // Restarts the turn clock. The time is read when the start is first looked at, not here: the
    // rules restart the clock several times a move, and a clock read costs more than a step of the
    // rules. A room looks after the steps it makes (when it works out its next pass), so it sees the
    // step's time to within a tick; self-play never looks and never reads the clock.
    void resetTurnStartTime() { m_turnStartPending = true; }
    // When the turn (or the step the clock was last restarted at) began: the test clock when one is
    // set, else the wall clock as the kernel last ticked, read at the first look since the restart.
    long turnStartTime() const {
        if (m_turnStartPending) {
            m_turnStart = turnClockMillis();
            m_turnStartPending = false;
        }
        return m_turnStart;
    }
    void incrementTurnCounter() { ++turnCounter; }
    void resetTurnCounter() { turnCounter = 0; }

    EGameId gameId;
    int state = 0;
    long sidOnTurn = -1;
    uint8_t turnCounter = 0;
    long changeCounter = 0;
    bool forceFrame = false;
    int8_t tutorialLevel = -1;
    bool paused = false;

private:
    static int64_t turnClockMillis();

    mutable long m_turnStart = 0;
    mutable bool m_turnStartPending = false;
};
