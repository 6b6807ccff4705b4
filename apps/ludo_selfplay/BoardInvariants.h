#pragma once
// What must hold of the pieces after every step of a game: their number, unique ids, and a
// position that fits each piece's state and pocket. Checked after every step of a self-play run
// that may move pieces, so the check looks again only at what the state says changed, and
// allocates nothing once a game has begun.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Classes/model/LudoGameState.h"

namespace selfplay {

inline bool legalPosition(const Piece& p) {
    const int home = p.pocketId == 0 ? 1056 : 1000 + 13 * p.pocketId + 4;
    switch (p.state) {
        case EPieceState_IN_YARD:
            return p.position == -1;
        case EPieceState_ON_BOARD:
            return (p.position >= 0 && p.position <= 51) || (p.position >= home - 5 && p.position < home);
        case EPieceState_HOME:
            return p.position == home;
        default:
            return false;
    }
}

// The steps that may move pieces, by the state they start from: the player's choice (a move, a
// power, a skip that ends the move phase and carries out its kills) and the blasts. The others
// reveal dice, decide what the dice allow or pass the turn.
inline bool stepMayMovePieces(int stateBefore) {
    return stateBefore == LUDO_STATE_SINGLE_MOVE || stateBefore == LUDO_STATE_PLAYER_CHOICE ||
           stateBefore == LUDO_STATE_BLASTS;
}

enum class PieceRule {
    HOLDS,
    COUNT,
    UNIQUE_IDS,
    LEGAL_POSITION,
};

// The first rule the pieces break; *pieceId names the piece for the last two.
inline PieceRule brokenPieceRule(const std::vector<Piece>& pieces, size_t expectedCount, int* pieceId) {
    if (pieces.size() != expectedCount) return PieceRule::COUNT;
    uint64_t seen = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        *pieceId = p.pieceId;
        if (p.pieceId >= 0 && p.pieceId < 64) {
            const uint64_t bit = uint64_t{1} << p.pieceId;
            if ((seen & bit) != 0) return PieceRule::UNIQUE_IDS;
            seen |= bit;
        } else {
            for (size_t j = 0; j < i; ++j) {
                if (pieces[j].pieceId == p.pieceId) return PieceRule::UNIQUE_IDS;
            }
        }
        if (!legalPosition(p)) return PieceRule::LEGAL_POSITION;
    }
    return PieceRule::HOLDS;
}

// The same rules after every state of one game, at the cost of what changed: the state names the
// pieces that may have changed since it was last asked (all of them when its list was handed out),
// the others still hold, and while no id changes the ids stay unique.
class PieceChecker {
public:
    explicit PieceChecker(size_t expectedCount) : m_expected(expectedCount) {}

    // touched: bits of the indices of the pieces that may have changed since the last check.
    PieceRule check(const std::vector<Piece>& pieces, uint64_t touched, int* pieceId) {
        if (pieces.size() != m_expected) return PieceRule::COUNT;
        if (m_ids.size() != pieces.size() || touched == ~uint64_t{0}) return checkAll(pieces, pieceId);
        for (uint64_t bits = touched; bits != 0; bits &= bits - 1) {
            const auto i = static_cast<size_t>(std::countr_zero(bits));
            if (i >= pieces.size()) break;
            // An id changed: all ids are looked at again.
            if (pieces[i].pieceId != m_ids[i]) return checkAll(pieces, pieceId);
            if (!legalPosition(pieces[i])) {
                *pieceId = pieces[i].pieceId;
                return PieceRule::LEGAL_POSITION;
            }
        }
        return PieceRule::HOLDS;
    }

private:
    PieceRule checkAll(const std::vector<Piece>& pieces, int* pieceId) {
        const PieceRule broken = brokenPieceRule(pieces, m_expected, pieceId);
        m_ids.clear();
        if (broken == PieceRule::HOLDS) {
            for (const Piece& p : pieces) m_ids.push_back(p.pieceId);
        }
        return broken;
    }

    size_t m_expected;
    std::vector<int> m_ids;  // as last checked whole; empty when that check failed
};

}  // namespace selfplay
