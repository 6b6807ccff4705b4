/*
 * Chooses a computer player's move by trying out the revealed dice on copies of the game state.
 * The search goes through the dice in order, branches on each piece that can use the current die,
 * and keeps a sequence once its dice are used up, unless an equivalent one is already there. Each
 * kept sequence carries the state it leads to, which the metrics calculator scores from the
 * mover's side. The highest score wins, and the caller's state is left for the caller to change.
 */
#include "Classes/snl/SNLBot.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A piece without a power has a null record, which counts as no bomber.
bool isBomber(const Power* power) { return power != nullptr && power->power == EPiecePower_BOMBER; }

bool isMovePhase(int state) { return state == LUDO_STATE_SINGLE_MOVE || state == LUDO_STATE_PLAYER_CHOICE; }

// Threat weights by distance band (1-5, 6-12, 13-17 cells behind), without and with the bomber power.
constexpr int kBandWeights[2][3] = {{6, 2, 1}, {18, 6, 2}};

// No bounds are checked: the caller passes 1 to 17, so 5 gives band 0, 12 gives band 1 and 13
// gives band 2.
int distanceBand(int distance) { return distance <= 5 ? 0 : distance <= 12 ? 1 : 2; }

}  // namespace

// ======================= SNLMetricsCalculator =======================

int SNLMetricsCalculator::calculateAgilityOfPiece(int pieceId, const SNLGameState& state,
                                                  const SNLGameSetup& /*setup*/) {
    // A piece earns something only while it is on the board, so bringing one out raises the score
    // by 30, or by 5 for a bomber, before danger is taken off.
    const Piece* piece = state.getPieceById(pieceId);
    if (piece == nullptr || piece->state != EPieceState_ON_BOARD) return 0;
    return isBomber(state.getPowerWithPiece(pieceId)) ? 5 : 30;
}

int SNLMetricsCalculator::calculateDangerOfPiece(int pieceId, const SNLGameState& state, const SNLGameSetup& setup) {
    const Piece* piece = state.getPieceById(pieceId);
    // A piece at home is out of the race, as a piece in Ludo's home column is out of reach.
    if (piece == nullptr || piece->state == EPieceState_HOME || piece->position > 1000 ||
        isBomber(state.getPowerWithPiece(pieceId)) || setup.isPositionCastle(piece->position))
        return 0;
    // Ownership is compared by player and not by pocket, so pieces from two pockets of one player
    // do not threaten each other.
    const long owner = setup.getSIDForPocketID(piece->pocketId);
    // Each opponent counts once per band, however many of its pieces stand there.
    std::set<long> threats[2][3];
    bool yardBehind = false;
    bool yardBomberBehind = false;
    for (int distance = 1; distance <= 17; ++distance) {
        // Counting back may pass the beginning of the numbering, so the result is normalised
        // before it is compared with real positions.
        const int cell = SNLGameState::s_normalizePosition(piece->position - distance);
        for (const Piece& other : state.pieces()) {
            if (other.position != cell) continue;
            const long otherOwner = setup.getSIDForPocketID(other.pocketId);
            if (otherOwner == owner) continue;
            threats[isBomber(state.getPowerWithPiece(other.pieceId)) ? 1 : 0][distanceBand(distance)].insert(
                    otherOwner);
        }
        // Starting cells matter only up to 4 cells behind, while pieces on the track are looked
        // for up to 17.
        if (distance > 4) continue;
        const int pocketId = state.getPocketIdForStartingPosition(setup, cell);
        if (pocketId <= 0) continue;
        const auto pocket = static_cast<signed char>(pocketId);
        yardBehind = yardBehind || state.getNumberOfInPocketPieces(pocket) > 0;
        yardBomberBehind = yardBomberBehind || state.getNumberOfInPocketPiecesWithPower(pocket, EPiecePower_BOMBER) > 0;
    }
    // These are flags, not counts: several waiting pieces still add 2 once, and a waiting bomber
    // adds 6 once, so both together give 8.
    int danger = (yardBehind ? 2 : 0) + (yardBomberBehind ? 6 : 0);
    for (int bomber = 0; bomber < 2; ++bomber) {
        for (int band = 0; band < 3; ++band) {
            // An opponent with plain pieces 4 and 10 cells behind adds 6 + 2 = 8; another of its
            // plain pieces 3 cells behind adds nothing, as it falls in a band already counted.
            danger += static_cast<int>(threats[bomber][band].size()) * kBandWeights[bomber][band];
        }
    }
    return danger;
}

PieceProgressMetrics SNLMetricsCalculator::claculateMetricsOfPiece(int pieceId, const SNLGameState& state,
                                                                   const SNLGameSetup& setup) {
    PieceProgressMetrics m;
    m.agility = calculateAgilityOfPiece(pieceId, state, setup);
    m.danger = calculateDangerOfPiece(pieceId, state, setup);
    m.progress = calculateProgressOfPiece(pieceId, state, setup);
    return m;
}

int SNLMetricsCalculator::calculateForSID(long sid, const SNLGameState& state, const SNLGameSetup& setup,
                                          std::vector<PieceProgressMetrics>* metrics) {
    // The list is optional. When given it is emptied first and then filled pocket by pocket, so
    // its order follows the pockets and not the piece ids.
    if (metrics != nullptr) metrics->clear();
    long own = 0;
    long opponents = 0;
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (const Piece& piece : state.pieces()) {
            if (piece.pocketId != pocket->pocketId) continue;
            const PieceProgressMetrics m = claculateMetricsOfPiece(piece.pieceId, state, setup);
            if (metrics != nullptr) metrics->push_back(m);
            (pocket->ownerSid == sid ? own : opponents) += m.agility - m.danger;
        }
    }
    // Opponents' totals count against the player at a quarter of their weight, and the fraction is
    // cut off towards zero. With 60 for the player and 50 for the opponents the result is 60 -
    // 12.5 = 47.5, returned as 47.
    return static_cast<int>(std::trunc(static_cast<double>(own) + static_cast<double>(opponents) * -0.25));
}

// ======================= SNLBot =======================

std::unique_ptr<SNLPieceMoveSequence> SNLBot::movePiece(SNLGameState& state, const SNLGameSetup& setup) {
    const long sid = state.sidOnTurn;
    // Returning here also keeps the search from recording an empty sequence, since its first test
    // is whether the dice are used up.
    if (state.areRevealedDiceUsed()) return nullptr;
    std::vector<SNLPieceMoveSequence> sequences;
    // The search starts from a copy, while the original serves as the fixed reference for spotting
    // duplicates.
    SNLGameState from = state;
    collectAllPossibleMoveBranches(state, from, setup, SNLPieceMoveSequence(), &sequences);
    if (sequences.empty()) return nullptr;
    for (SNLPieceMoveSequence& s : sequences)
        s.score = SNLMetricsCalculator::calculateForSID(sid, s.state, setup, &s.metrics);
    // Among equal scores the first one found wins, so ties depend on the order of pockets and
    // pieces.
    const auto best = std::max_element(
            sequences.begin(), sequences.end(),
            [](const SNLPieceMoveSequence& a, const SNLPieceMoveSequence& b) { return a.score < b.score; });
    // The list is local and about to go, so the winner can be moved out of it.
    return std::make_unique<SNLPieceMoveSequence>(std::move(*best));
}

void SNLBot::collectAllPossibleMoveBranches(SNLGameState& root, SNLGameState& state, const SNLGameSetup& setup,
                                            const SNLPieceMoveSequence& sequence,
                                            std::vector<SNLPieceMoveSequence>* out) {
    if (state.areRevealedDiceUsed()) {
        for (const SNLPieceMoveSequence& existing : *out) {
            // The earlier sequence stays and the new one is dropped.
            if (isDuplicateMoveSequence(root, setup, sequence, existing)) return;
        }
        out->push_back(sequence);
        return;
    }
    // After a move the state has left the move phase only when the dice left could not be used.
    if (!sequence.moves.empty() && !isMovePhase(state.state)) return;
    // The index names the last die used, so -1 means none and leads to die 0. The check below
    // guards the conversion to an unsigned index.
    const int next = state.dice.usedTillIndex + 1;
    if (next < 0) return;
    const signed char die = state.dice.numbers[static_cast<size_t>(next)];
    for (signed char pocketId : setup.getPocketIDsForSID(state.sidOnTurn)) {
        std::vector<int> ids;
        for (const Piece& p : state.pieces()) {
            if (p.pocketId == pocketId && state.canPieceBeMovedByNumber(p.pieceId, die)) ids.push_back(p.pieceId);
        }
        for (int id : ids) {
            // Each candidate gets its own copy of moves and state, so the pieces tried after it
            // start from the same position.
            SNLPieceMoveSequence extended;
            extended.moves = sequence.moves;
            extended.state = state;
            PieceMoveAction move;
            move.setClientSID(state.sidOnTurn);
            move.setPieceId(id);
            move.setDiceUsedTillIndex(next);
            move.setDiceNumber(die);
            if (!extended.state.onPieceMoveActionByClient(setup, nullptr, move)) continue;
            // The work is done in the condition: the state is driven on until the move phase is
            // over or it reports that it cannot go further, so the next die is tried on a settled
            // position.
            while (extended.state.state != LUDO_STATE_MOVE_PHASE_OVER && extended.state.moveToNextState(setup)) {
            }
            extended.moves.push_back(move);
            collectAllPossibleMoveBranches(root, extended.state, setup, extended, out);
        }
    }
}

// Moves are compared pair by pair in order. With one die and two plain tokens on the same cell,
// moving either counts as the same choice.
bool SNLBot::isDuplicateMoveSequence(const SNLGameState& root, const SNLGameSetup& /*setup*/,
                                     const SNLPieceMoveSequence& a, const SNLPieceMoveSequence& b) {
    if (a.moves.size() != b.moves.size()) return false;
    for (size_t i = 0; i < a.moves.size(); ++i) {
        const PieceMoveAction& ma = a.moves[i];
        const PieceMoveAction& mb = b.moves[i];
        if (ma.getClientSID() != mb.getClientSID() || ma.getDiceNumber() != mb.getDiceNumber() ||
            ma.getDiceUsedTillIndex() != mb.getDiceUsedTillIndex())
            return false;
        // Positions are read from the state before any move. A piece that cannot be found makes
        // the sequences count as different, so neither is lost.
        const Piece* pa = root.getPieceById(ma.getPieceId());
        const Piece* pb = root.getPieceById(mb.getPieceId());
        if (pa == nullptr || pb == nullptr || pa->position != pb->position) return false;
        const Power* wa = root.getPowerWithPiece(ma.getPieceId());
        const Power* wb = root.getPowerWithPiece(mb.getPieceId());
        // Having a power on one side only is a difference; when both have one, kind and level must
        // match.
        if ((wa == nullptr) != (wb == nullptr)) return false;
        if (wa != nullptr && (wa->power != wb->power || wa->level != wb->level)) return false;
    }
    return true;
}
