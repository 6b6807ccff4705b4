#pragma once
// What must hold of the pieces after every step of a game: their number, unique ids, and a
// position that fits each piece's state and pocket. Checked after every step of a self-play run
// that may move pieces, so the check looks again only at what changed, and allocates nothing once
// a game has begun.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The same rules after every state of one game, at the cost of what changed: pieces that are as
// they were in the last state checked still hold, and while no id changes the ids stay unique.
class PieceChecker {
public:
    explicit PieceChecker(size_t expectedCount) : m_expected(expectedCount) {}

    PieceRule check(const std::vector<Piece>& pieces, int* pieceId) {
        if (pieces.size() != m_expected) return PieceRule::COUNT;
        if (m_last.size() != pieces.size()) {
            const PieceRule broken = brokenPieceRule(pieces, m_expected, pieceId);
            if (broken == PieceRule::HOLDS) m_last = pieces;
            return broken;
        }
        const size_t n = pieces.size();
        const Piece* now = pieces.data();
        Piece* last = m_last.data();
        for (size_t i = 0; i < n; ++i) {
            if (same(now[i], last[i])) continue;
            if (pieces[i].pieceId != m_last[i].pieceId) {
                // An id changed: all ids are looked at again.
                const PieceRule broken = brokenPieceRule(pieces, m_expected, pieceId);
                if (broken == PieceRule::HOLDS) m_last = pieces;
                return broken;
            }
            if (!legalPosition(pieces[i])) {
                *pieceId = pieces[i].pieceId;
                return PieceRule::LEGAL_POSITION;
            }
            m_last[i] = pieces[i];
        }
        return PieceRule::HOLDS;
    }

private:
    // Byte by byte: a piece is copied whole, so the bytes between its fields are copied too, and
    // when they are not (a piece made anew) the fields below decide.
    static bool same(const Piece& a, const Piece& b) { return std::memcmp(&a, &b, sizeof(Piece)) == 0; }

    size_t m_expected;
    std::vector<Piece> m_last;
};

}  // namespace selfplay
