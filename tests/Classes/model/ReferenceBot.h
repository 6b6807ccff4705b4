#pragma once
// The bot's move choice as it was before its search was made allocation-free: full copies of the
// state for every candidate move, hash sets of the positions and sequences seen, and each piece
// scored one by one. Kept as the oracle the fast search is checked against: for the same state and
// the same state of rand() both must choose the same sequence with the same score and draw the same
// numbers.

#include <memory>

#include "Classes/model/LudoBot.h"

namespace ludotest {

std::unique_ptr<PieceMoveSequence_> referenceMovePiece(LudoGameState& state, const LudoGameSetup& setup, int iq);

// The score of a state for a sid, summed piece by piece from the per-piece metrics.
int referenceScore(long sid, const LudoGameState& state, const LudoGameSetup& setup);

}  // namespace ludotest
