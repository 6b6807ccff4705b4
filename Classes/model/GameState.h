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
    void resetTurnStartTime() {
        if (m_turnClockHeld.n == 0) turnStartTime = turnClockMillis();
    }
    void incrementTurnCounter() { ++turnCounter; }
    void resetTurnCounter() { turnCounter = 0; }

    EGameId gameId;
    int state = 0;
    long sidOnTurn = -1;
    long turnStartTime = 0;
    uint8_t turnCounter = 0;
    long changeCounter = 0;
    bool forceFrame = false;
    int8_t tutorialLevel = -1;
    bool paused = false;

protected:
    // Holds the turn clock for the length of a rules call that restarts it as its last step: the
    // restarts of the steps inside it would be overwritten before anybody reads the clock, and a
    // clock read costs more than a step of the rules.
    class TurnClockHold {
    public:
        explicit TurnClockHold(GameState& state) : m_state(state) { ++m_state.m_turnClockHeld.n; }
        ~TurnClockHold() { --m_state.m_turnClockHeld.n; }
        TurnClockHold(const TurnClockHold&) = delete;
        TurnClockHold& operator=(const TurnClockHold&) = delete;

    private:
        GameState& m_state;
    };

private:
    static int64_t turnClockMillis();

    // The nested holds: 0 outside rules calls. A copy starts with none held.
    struct HoldCount {
        int n = 0;
        HoldCount() = default;
        HoldCount(const HoldCount&) {}
        HoldCount& operator=(const HoldCount&) { return *this; }
    } m_turnClockHeld;
};
