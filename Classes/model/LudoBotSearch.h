#pragma once
// The bot's move search: every distinct way of using the turn's revealed dice, each scored and
// blurred by the bot's skill, the best kept. Orders of moves that reach the same position with dice
// still to use are searched once, and a move order that only swaps two pieces standing together
// counts once.
//
// Most searches run on a compact copy of the pieces, with the moves played by the board's arithmetic
// (LudoRules.h) and undone after each branch: an ordinary move phase changes nothing else. Where the
// rules may do more (bombs and mines, board artifacts, the end of the game, a move phase ending
// before its dice are used, the keep-the-die power), the position is rebuilt with the rules
// themselves and that branch searched on whole states. Either way the same sequences are found in
// the same order and the same random numbers drawn. Nothing is allocated once the search's storage,
// kept per thread, has grown to the largest search seen.

#include <span>

#include "Classes/model/LudoGameState.h"

class LudoBotSearch {
public:
    struct Result {
        // The chosen sequence; empty when no sequence uses the revealed dice.
        std::span<const PieceMoveAction> moves;
        // Its blurred score, when asked for.
        int score = 0;
        // The state after the sequence, when asked for (valid until the next search on the thread).
        const LudoGameState* state = nullptr;
    };

    // Searches the revealed unused dice of the sid on turn. The root state is only read.
    static Result run(const LudoGameState& root, const LudoGameSetup& setup, int iq, bool withScoreAndState);
};
