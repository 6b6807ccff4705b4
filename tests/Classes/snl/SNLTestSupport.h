#pragma once
// Small fixtures for the snakes-and-ladders tests: seated setups, placed pieces and fixed chains.
// The records' helpers (moves, ranks, wire fields) are the Ludo model tests' own.

#include <initializer_list>
#include <memory>
#include <vector>

#include "Classes/model/LudoTestSupport.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState.h"

namespace snltest {

using ludotest::kSidA;
using ludotest::kSidB;
using ludotest::kSidC;
using ludotest::kSidD;

// Players on pockets 0.. in the order A, B, C, D; piece ids are pocket * 4 + index.
inline std::shared_ptr<SNLGameSetup> makeSetup(int players = 2, int piecesPerPocket = 1) {
    auto setup = SNLGameSetup::createShared(EGameId::SNL, 1, static_cast<signed char>(players),
                                            static_cast<signed char>(piecesPerPocket));
    const std::vector<long> all = {kSidA, kSidB, kSidC, kSidD};
    setup->initializePockets(std::vector<long>(all.begin(), all.begin() + players));
    return setup;
}

// Pieces built, the first player on turn, the chain fully revealed and unused, in the given state.
inline SNLGameState makeState(const SNLGameSetup& setup, std::initializer_list<int> chain = {},
                              int state = LUDO_STATE_PLAYER_CHOICE) {
    SNLGameState s;
    s.initializePieces(setup);
    s.setCurrentTurnToFirstPlayer(setup);
    for (int d : chain) s.dice.numbers.push_back(static_cast<int8_t>(d));
    s.dice.currentIndex = s.dice.lastIndex();
    s.dice.usedTillIndex = -1;
    s.state = state;
    return s;
}

// On the track at a cell (1..99), at home (100) or in the yard (-1).
inline void place(SNLGameState& s, int pieceId, int position) {
    Piece* p = s.getPieceById(pieceId);
    p->position = position;
    p->state = position < 0 ? EPieceState_IN_YARD : position >= 100 ? EPieceState_HOME : EPieceState_ON_BOARD;
}

}  // namespace snltest
