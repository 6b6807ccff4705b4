#pragma once
// The snakes-and-ladders computer player: every distinct way to use the turn's revealed dice,
// played out on copies of the state, scored by the position it leads to, the best played. It has
// no skill level and never uses powers. Stateless: the server's bot identity lives with the room.

#include <memory>
#include <vector>

#include "Classes/model/LudoBot.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState.h"
#include "app_core/net/BoardGameRecords.h"

// One node of the search: the moves so far and the state they lead to, with its metrics and score.
struct SNLPieceMoveSequence {
    std::vector<PieceMoveAction> moves;
    SNLGameState state;
    std::vector<PieceProgressMetrics> metrics;
    int score = 0;
};

class SNLMetricsCalculator {
public:
    // Fills every seated piece's metrics (pocket order) and returns the score of the state for sid.
    static int calculateForSID(long sid, const SNLGameState& state, const SNLGameSetup& setup,
                               std::vector<PieceProgressMetrics>* metrics = nullptr);
    static PieceProgressMetrics claculateMetricsOfPiece(int pieceId, const SNLGameState& state,
                                                        const SNLGameSetup& setup);
    static int calculateAgilityOfPiece(int pieceId, const SNLGameState& state, const SNLGameSetup& setup);
    static int calculateDangerOfPiece(int pieceId, const SNLGameState& state, const SNLGameSetup& setup);
    static int calculateProgressOfPiece(int /*pieceId*/, const SNLGameState& /*state*/, const SNLGameSetup& /*setup*/) {
        return 0;
    }
};

class SNLBot {
public:
    // The best sequence for the player on turn, or null when the revealed dice are used or cannot
    // be used. Of sequences with the same score the one found first is chosen.
    static std::unique_ptr<SNLPieceMoveSequence> movePiece(SNLGameState& state, const SNLGameSetup& setup);

    // Appends to out every distinct complete sequence that extends sequence from state, using the
    // revealed dice in chain order, one piece per die. A branch that cannot use every die yields
    // nothing. Duplicates are judged against root.
    static void collectAllPossibleMoveBranches(SNLGameState& root, SNLGameState& state, const SNLGameSetup& setup,
                                               const SNLPieceMoveSequence& sequence,
                                               std::vector<SNLPieceMoveSequence>* out);
    // The same moves, die by die, of pieces that stood on the same cell with the same power at root.
    static bool isDuplicateMoveSequence(const SNLGameState& root, const SNLGameSetup& setup,
                                        const SNLPieceMoveSequence& a, const SNLPieceMoveSequence& b);
};
