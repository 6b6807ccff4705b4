#pragma once
// What LudoGameState's turn steps look up in the pieces again and again, kept beside its list of
// pieces: which pieces each pocket holds, how many of them are home, which pieces each die can move
// (powers aside) and how many pieces stand on each track cell. Each lookup is then a few words read
// instead of a walk over every piece. The state updates the summary as its own moves, kills and
// blasts place pieces and rebuilds it from the list after any other change; it holds boards of up
// to 16 pieces in pockets 0 to 7, and reports itself unusable when a list is beyond that.

#include <bit>
#include <cstdint>
#include <span>

#include "Classes/model/LudoRules.h"
#include "app_core/net/BoardGameRecords.h"

namespace ludo_rules {

class PieceSummary {
public:
    static constexpr int kMostPieces = 16;
    static constexpr int kMostPockets = 8;

    void rebuild(std::span<const Piece> pieces) {
        *this = PieceSummary{};
        m_usable = pieces.size() <= kMostPieces;
        for (size_t i = 0; i < pieces.size() && m_usable; ++i) {
            const Piece& p = pieces[i];
            m_usable = holds(p);
            if (!m_usable) break;
            const auto bit = static_cast<uint16_t>(1u << i);
            m_ofPocket[p.pocketId] |= bit;
            ++(p.state == EPieceState_HOME ? m_home : m_notHome)[p.pocketId];
            m_diceOf[i] = static_cast<uint8_t>(diceMoving(p));
            setMovable(bit, 0, m_diceOf[i]);
            if (p.position >= 0 && p.position < kTrackCells) ++m_onCell[p.position];
            if (p.pieceId >= 0 && p.pieceId < kMostPieces && m_indexOfId[p.pieceId] < 0)
                m_indexOfId[p.pieceId] = static_cast<int8_t>(i);
        }
        if (!m_usable) {
            *this = PieceSummary{};
            return;
        }
        for (int pocket = 0; pocket < kMostPockets; ++pocket) noteUnfinished(pocket);
    }

    // The piece at the index (of the list summed up) moved from `was` to `now`: its id and pocket
    // are as they were.
    void update(int index, const Piece& was, const Piece& now) {
        if (!m_usable) return;
        if (!holds(now)) {
            *this = PieceSummary{};
            return;
        }
        const signed char pocket = now.pocketId;
        if ((was.state == EPieceState_HOME) != (now.state == EPieceState_HOME)) {
            const int toHome = now.state == EPieceState_HOME ? 1 : -1;
            m_home[pocket] = static_cast<uint8_t>(m_home[pocket] + toHome);
            m_notHome[pocket] = static_cast<uint8_t>(m_notHome[pocket] - toHome);
            noteUnfinished(pocket);
        }
        // The dice that moved the piece before are those kept for it, the summary following the list:
        // only its new place is worked out.
        const auto dice = static_cast<uint8_t>(diceMoving(now));
        setMovable(static_cast<uint16_t>(1u << index), m_diceOf[index], dice);
        m_diceOf[index] = dice;
        if (was.position >= 0 && was.position < kTrackCells) --m_onCell[was.position];
        if (now.position >= 0 && now.position < kTrackCells) ++m_onCell[now.position];
    }

    // False when the list is beyond what the summary holds: callers then walk the list itself.
    bool usable() const { return m_usable; }
    // Bits of the indices in the list of the pocket's pieces.
    uint16_t piecesOf(signed char pocketId) const { return inRange(pocketId) ? m_ofPocket[pocketId] : 0; }
    int homeCount(signed char pocketId) const { return inRange(pocketId) ? m_home[pocketId] : 0; }
    int notHomeCount(signed char pocketId) const { return inRange(pocketId) ? m_notHome[pocketId] : 0; }
    // Bits of the pieces the die (1 to 6) can move when no power is in play; 0 for other numbers.
    uint16_t movableBy(int die) const { return die >= 1 && die <= 6 ? m_movable[die - 1] : 0; }
    // How many pieces stand on the track cell (0 to 51). Off the track a cell is only ever its own
    // pocket's: the yard, the home column and the home cell.
    int onCell(int cell) const { return cell >= 0 && cell < kTrackCells ? m_onCell[cell] : 0; }
    // The index in the list of the first piece with the id, -1 when there is none; ids from 0 to 15.
    int indexOfId(int pieceId) const { return pieceId >= 0 && pieceId < kMostPieces ? m_indexOfId[pieceId] : -1; }
    PocketIdSet unfinishedPockets() const { return PocketIdSet::ofUsualIds(m_unfinished); }
    // The same as bits of the pocket ids.
    uint64_t unfinishedIds() const { return m_unfinished; }
    // Whether the pocket (any id) has pieces not yet home.
    bool unfinished(signed char pocketId) const { return inRange(pocketId) && (m_unfinished >> pocketId & 1u) != 0; }

    bool operator==(const PieceSummary&) const = default;

private:
    static bool inRange(signed char pocketId) { return pocketId >= 0 && pocketId < kMostPockets; }

    // A piece of pockets 0 to 7 where its state puts it: in the yard at -1, home on its pocket's home
    // cell, on the board on the track or in its pocket's home column. For such pieces the answers read
    // from the summary equal those of walking the list, and no two pockets share a cell off the
    // track.
    static bool holds(const Piece& p) {
        if (!inRange(p.pocketId)) return false;
        const int home = p.pocketId == 0 ? 1056 : 1000 + 13 * p.pocketId + 4;
        switch (p.state) {
            case EPieceState_IN_YARD:
                return p.position == -1;
            case EPieceState_ON_BOARD:
                return (p.position >= 0 && p.position < kTrackCells) || (p.position >= home - 5 && p.position < home);
            case EPieceState_HOME:
                return p.position == home;
            default:
                return false;
        }
    }

    // The dice (bit d - 1 for die d) that move the piece: what ludo_rules::canMove answers with no
    // power in play.
    static unsigned diceMoving(const Piece& p) {
        switch (p.state) {
            case EPieceState_IN_YARD:
                return 1u << 5;
            case EPieceState_ON_BOARD: {
                const int room = kHomeDistance - distanceTravelled(p.pocketId, p.position);
                return room <= 0 ? 0u : room >= 6 ? 0x3fu : (1u << room) - 1u;
            }
            default:
                return 0;
        }
    }

    void noteUnfinished(int pocket) {
        const auto bit = static_cast<uint8_t>(1u << pocket);
        m_unfinished = static_cast<uint8_t>(m_notHome[pocket] != 0 ? m_unfinished | bit : m_unfinished & ~bit);
    }

    void setMovable(uint16_t bit, unsigned was, unsigned now) {
        for (unsigned changed = was ^ now; changed != 0; changed &= changed - 1)
            m_movable[std::countr_zero(changed)] ^= bit;
    }

    uint16_t m_ofPocket[kMostPockets] = {};
    uint16_t m_movable[6] = {};
    uint8_t m_diceOf[kMostPieces] = {};  // by index: the dice (as in m_movable) that move the piece
    uint8_t m_home[kMostPockets] = {};
    uint8_t m_notHome[kMostPockets] = {};
    uint8_t m_unfinished = 0;  // bits of the pockets whose count of pieces not home is not 0
    uint8_t m_onCell[kTrackCells] = {};
    int8_t m_indexOfId[kMostPieces] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool m_usable = false;
};

}  // namespace ludo_rules
