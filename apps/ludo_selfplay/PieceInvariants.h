#pragma once
// What must hold of the pieces after every state of a game: their number, unique ids, and a
// position that fits each piece's state and pocket. Checked after every state of a self-play run,
// so it is a single pass over the pieces with no allocation.

#include <cstddef>
#include <cstdint>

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

enum class PieceRule {
    HOLDS,
    COUNT,
    UNIQUE_IDS,
    LEGAL_POSITION,
};

// The first rule the pieces break; *pieceId names the piece for the last two.
inline PieceRule brokenPieceRule(const LudoGameState& s, size_t expectedCount, int* pieceId) {
    if (s.pieces.size() != expectedCount) return PieceRule::COUNT;
    uint64_t seen = 0;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        const Piece& p = s.pieces[i];
        *pieceId = p.pieceId;
        if (p.pieceId >= 0 && p.pieceId < 64) {
            const uint64_t bit = uint64_t{1} << p.pieceId;
            if ((seen & bit) != 0) return PieceRule::UNIQUE_IDS;
            seen |= bit;
        } else {
            for (size_t j = 0; j < i; ++j) {
                if (s.pieces[j].pieceId == p.pieceId) return PieceRule::UNIQUE_IDS;
            }
        }
        if (!legalPosition(p)) return PieceRule::LEGAL_POSITION;
    }
    return PieceRule::HOLDS;
}

}  // namespace selfplay
