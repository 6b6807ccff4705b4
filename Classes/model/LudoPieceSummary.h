#pragma once
// What the rules ask of the pieces at every step of a turn, kept beside the list of pieces: which
// pieces each pocket holds, how many of them are home, which pieces each die can move (powers
// aside) and how many pieces stand on each track cell. Each of those questions is then a few words
// read instead of a walk over every piece. The state keeps the summary up to date as its own
// routines move pieces and makes it again from the list after any other change; it holds boards of
// up to 16 pieces in pockets 0 to 7, and says so when a list is beyond that.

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
            m_usable = pieces[i].pocketId >= 0 && pieces[i].pocketId < kMostPockets;
            if (m_usable) add(static_cast<int>(i), pieces[i]);
        }
    }

    // The piece at the index (of the list summed up) changed from `was` to `now`, its id and pocket
    // as they were.
    void update(int index, const Piece& was, const Piece& now) {
        if (!m_usable) return;
        remove(index, was);
        add(index, now);
    }

    // False when the list is beyond what the summary holds: the questions are then asked of it.
    bool usable() const { return m_usable; }
    // Bits of the indices in the list of the pocket's pieces.
    uint16_t piecesOf(signed char pocketId) const { return inRange(pocketId) ? m_ofPocket[pocketId] : 0; }
    int homeCount(signed char pocketId) const { return inRange(pocketId) ? m_home[pocketId] : 0; }
    int notHomeCount(signed char pocketId) const { return inRange(pocketId) ? m_notHome[pocketId] : 0; }
    // Bits of the pieces the die (1 to 6) can move when no power is in play; 0 for other numbers.
    uint16_t movableBy(int die) const { return die >= 1 && die <= 6 ? m_movable[die - 1] : 0; }
    // How many pieces stand on the track cell (0 to 51).
    int onCell(int cell) const { return cell >= 0 && cell < kTrackCells ? m_onCell[cell] : 0; }
    PocketIdSet unfinishedPockets() const {
        PocketIdSet set;
        for (int p = 0; p < kMostPockets; ++p) {
            if (m_notHome[p] != 0) set.insert(static_cast<signed char>(p));
        }
        return set;
    }

    bool operator==(const PieceSummary&) const = default;

private:
    static bool inRange(signed char pocketId) { return pocketId >= 0 && pocketId < kMostPockets; }

    // The dice (bit d - 1 for die d) that move the piece: as canMove without a power.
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

    void add(int index, const Piece& p) { change(index, p, +1); }
    void remove(int index, const Piece& p) { change(index, p, -1); }

    void change(int index, const Piece& p, int by) {
        const auto bit = static_cast<uint16_t>(1u << index);
        if (by > 0)
            m_ofPocket[p.pocketId] |= bit;
        else
            m_ofPocket[p.pocketId] &= static_cast<uint16_t>(~bit);
        if (p.state == EPieceState_HOME)
            m_home[p.pocketId] = static_cast<uint8_t>(m_home[p.pocketId] + by);
        else
            m_notHome[p.pocketId] = static_cast<uint8_t>(m_notHome[p.pocketId] + by);
        for (unsigned dice = diceMoving(p); dice != 0; dice &= dice - 1) {
            uint16_t& movable = m_movable[std::countr_zero(dice)];
            movable = by > 0 ? static_cast<uint16_t>(movable | bit) : static_cast<uint16_t>(movable & ~bit);
        }
        if (p.position >= 0 && p.position < kTrackCells)
            m_onCell[p.position] = static_cast<uint8_t>(m_onCell[p.position] + by);
    }

    uint16_t m_ofPocket[kMostPockets] = {};
    uint16_t m_movable[6] = {};
    uint8_t m_home[kMostPockets] = {};
    uint8_t m_notHome[kMostPockets] = {};
    uint8_t m_onCell[kTrackCells] = {};
    bool m_usable = false;
};

}  // namespace ludo_rules
