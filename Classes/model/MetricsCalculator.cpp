#include "Classes/model/MetricsCalculator.h"

#include <cmath>
#include <cstdint>

#include "Classes/model/LudoRules.h"

namespace {

using ludo_rules::firstPower;

bool isBomber(const Power* p) { return p != nullptr && p->power == EPiecePower_BOMBER; }

int agilityOf(const Piece& p, bool bomber) {
    if (p.state == EPieceState_ON_BOARD) return bomber ? 5 : 30;
    return p.state == EPieceState_HOME ? 30 : 0;
}

// A small set of sids without allocation.
struct SidSet {
    long sids[16];
    int count = 0;
    void insert(long sid) {
        for (int i = 0; i < count; ++i) {
            if (sids[i] == sid) return;
        }
        if (count < 16) sids[count++] = sid;
    }
};

// The danger of a piece as the rule states it: the players with pieces 1 to 17 cells behind it, in
// three bands, bombers apart, and the yards of the pockets starting 1 to 4 cells behind it.
int dangerOf(const Piece& piece, std::span<const Piece> pieces, std::span<const Power> powers,
             const LudoGameSetup& setup) {
    if (piece.position > 1000 || isBomber(firstPower(powers, piece.pieceId)) || setup.isCastle(piece.position))
        return 0;
    const long owner = setup.getSIDForPocketID(piece.pocketId);
    SidSet bands[2][3];
    bool yard = false, yardBomber = false;
    for (int i = 1; i <= 17; ++i) {
        const int f = ludo_rules::normalizePosition(piece.position - i);
        const int band = i <= 5 ? 0 : i <= 12 ? 1 : 2;
        for (const Piece& other : pieces) {
            if (other.position != f) continue;
            const long otherOwner = setup.getSIDForPocketID(other.pocketId);
            if (otherOwner == owner) continue;
            bands[isBomber(firstPower(powers, other.pieceId)) ? 1 : 0][band].insert(otherOwner);
        }
        if (i > 4) continue;
        const int pocketId = ludo_rules::pocketStartingOn(setup, f);
        if (pocketId <= 0) continue;
        for (const Piece& p : pieces) {
            if (p.pocketId != pocketId || p.state != EPieceState_IN_YARD) continue;
            yard = true;
            if (isBomber(firstPower(powers, p.pieceId))) yardBomber = true;
        }
    }
    return 6 * bands[0][0].count + 2 * bands[0][1].count + bands[0][2].count + 18 * bands[1][0].count +
           6 * bands[1][1].count + 2 * bands[1][2].count + (yard ? 2 : 0) + (yardBomber ? 6 : 0);
}

int scoreFromSums(long ownAgility, long ownDanger, long oppAgility, long oppDanger) {
    const double score =
            static_cast<double>(ownAgility - ownDanger) + static_cast<double>(oppAgility - oppDanger) * -0.25;
    return static_cast<int>(std::trunc(score));
}

constexpr uint64_t kTrack = (uint64_t{1} << 52) - 1;

// Track cells as bits (cell c in bit c), moved k cells on along the track.
uint64_t onBy(uint64_t cells, int k) { return ((cells << k) | (cells >> (52 - k))) & kTrack; }

// The cells that have one of the given cells First to Last cells behind them.
template <int First, int Last>
uint64_t spread(uint64_t cells) {
    uint64_t covered = onBy(cells, First);  // First .. First + width - 1 behind, the width doubling
    int width = 1;
    while (width * 2 <= Last - First + 1) {
        covered |= onBy(covered, width);
        width *= 2;
    }
    if (width < Last - First + 1) covered |= onBy(covered, Last - First + 1 - width);
    return covered;
}

using Bands = MetricsCalculator::Scorer::Bands;

// The cells one owner's pieces endanger, in the three bands.
Bands bandsOf(uint64_t cells) { return Bands{spread<1, 5>(cells), spread<6, 12>(cells), spread<13, 17>(cells)}; }

int dangerFrom(const Bands& b, uint64_t at, int nearWeight, int middleWeight, int farWeight) {
    return ((b.near & at) != 0 ? nearWeight : 0) + ((b.middle & at) != 0 ? middleWeight : 0) +
           ((b.far & at) != 0 ? farWeight : 0);
}

}  // namespace

// ======================= per piece =======================

int MetricsCalculator::calculateAgilityOfPiece(int pieceId, const LudoGameState& state,
                                               const LudoGameSetup& /*setup*/) {
    const Piece* p = state.getPieceById(pieceId);
    return p == nullptr ? 0 : agilityOf(*p, isBomber(state.getPowerWithPiece(pieceId)));
}

int MetricsCalculator::calculateDangerOfPiece(int pieceId, const LudoGameState& state, const LudoGameSetup& setup) {
    const Piece* piece = state.getPieceById(pieceId);
    return piece == nullptr ? 0 : dangerOf(*piece, state.pieces, state.piecePowers, setup);
}

PieceProgressMetrics MetricsCalculator::claculateMetricsOfPiece(int pieceId, const LudoGameState& state,
                                                                const LudoGameSetup& setup) {
    return PieceProgressMetrics{calculateAgilityOfPiece(pieceId, state, setup),
                                calculateDangerOfPiece(pieceId, state, setup),
                                calculateProgressOfPiece(pieceId, state, setup)};
}

int MetricsCalculator::calculateForSID(long sid, const LudoGameState& state, const LudoGameSetup& setup,
                                       std::vector<PieceProgressMetrics>* metrics) {
    return Scorer(setup).score(sid, state.pieces, state.piecePowers, metrics);
}

// ======================= the scorer =======================

MetricsCalculator::Scorer::Scorer(const LudoGameSetup& setup) : m_setup(setup) {
    const std::vector<Pocket>& pockets = setup.pockets;
    if (pockets.size() >= kOwners) {
        m_fast = false;
        return;
    }
    // Owners are told apart by index: one per distinct pocket owner, and one for the pocket ids no
    // pocket has (owner -1). Walking the pockets backwards leaves the first pocket of an id in place.
    auto indexOf = [&](long sid) {
        for (int i = 0; i < m_ownerCount; ++i) {
            if (m_owners[i] == sid) return i;
        }
        m_owners[m_ownerCount] = sid;
        return m_ownerCount++;
    };
    uint32_t ids = 0;
    for (const Pocket& pocket : pockets) {
        if (pocket.pocketId < 0 || pocket.pocketId >= kPocketIds || (ids >> pocket.pocketId & 1) != 0)
            m_pocketsUnique = false;
        else
            ids |= 1U << pocket.pocketId;
    }
    const auto none = static_cast<int8_t>(indexOf(-1));
    for (int8_t& o : m_ownerOfPocket) o = none;
    for (size_t i = pockets.size(); i-- > 0;) {
        const int index = indexOf(pockets[i].ownerSid);
        if (pockets[i].pocketId >= 0 && pockets[i].pocketId < kPocketIds)
            m_ownerOfPocket[pockets[i].pocketId] = static_cast<int8_t>(index);
    }
    for (const Pocket& pocket : pockets) {
        if (!pocket.isValid()) continue;
        if (pocket.pocketId < 0 || pocket.pocketId >= kPocketIds || (m_validPockets >> pocket.pocketId & 1) != 0) {
            m_validPocketsUnique = false;
        } else {
            m_validPockets |= uint64_t{1} << pocket.pocketId;
            m_validOwner[pocket.pocketId] = pocket.ownerSid;
        }
        const int cell = ludo_rules::startCell(pocket.pocketId);
        bool taken = false;
        for (int i = 0; i < m_startCount; ++i) taken = taken || m_starts[i].cell == cell;
        if (!taken) m_starts[m_startCount++] = Start{cell, pocket.pocketId};
    }
}

int MetricsCalculator::Scorer::slowScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                                         std::vector<PieceProgressMetrics>* metrics) const {
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (const Pocket& pocket : m_setup.pockets) {
        if (!pocket.isValid()) continue;
        for (const Piece& p : pieces) {
            if (p.pocketId != pocket.pocketId) continue;
            const PieceProgressMetrics m{agilityOf(p, isBomber(firstPower(powers, p.pieceId))),
                                         dangerOf(p, pieces, powers, m_setup), 0};
            if (metrics != nullptr) metrics->push_back(m);
            (pocket.ownerSid == sid ? ownAgility : oppAgility) += m.agility;
            (pocket.ownerSid == sid ? ownDanger : oppDanger) += m.danger;
        }
    }
    return scoreFromSums(ownAgility, ownDanger, oppAgility, oppDanger);
}

int MetricsCalculator::Scorer::score(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                                     std::vector<PieceProgressMetrics>* metrics) const {
    if (metrics != nullptr) metrics->clear();
    if (m_fast && m_pocketsUnique && metrics == nullptr) return ownerByOwnerScore(sid, pieces, powers);
    return pieceByPieceScore(sid, pieces, powers, metrics);
}

namespace {

int bits(uint64_t cells) {
    int n = 0;
    for (; cells != 0; cells &= cells - 1) ++n;  // the cells asked about hold few pieces
    return n;
}

}  // namespace

int MetricsCalculator::Scorer::ownerByOwnerScore(long sid, std::span<const Piece> pieces,
                                                 std::span<const Power> powers) const {
    // The sums without each piece's metrics: the danger of all of one owner's pieces on the track
    // is counted a band at a time, the pieces as bits of cells. A second piece on a cell and a
    // piece in the yard (which has the cells behind cell 51 behind it) are counted one by one.
    uint64_t ordinary[kOwners] = {}, bombers[kOwners] = {}, counted[kOwners] = {};
    int agility[kOwners] = {}, danger[kOwners] = {}, inYard[kOwners] = {};
    uint32_t yardPockets = 0, yardBomberPockets = 0;
    unsigned withOrdinary = 0, withBombers = 0, owners = 0;
    struct Stacked {
        int8_t owner;
        int8_t cell;
    } stacked[64];
    int stackedCount = 0;
    for (const Piece& p : pieces) {
        if (p.pocketId < 0 || p.pocketId >= kPocketIds) return pieceByPieceScore(sid, pieces, powers, nullptr);
        const int o = m_ownerOfPocket[p.pocketId];
        const bool bomber = !powers.empty() && isBomber(firstPower(powers, p.pieceId));
        const bool onTrack = p.position >= 0 && p.position < 52;
        if (onTrack) {
            (bomber ? bombers : ordinary)[o] |= uint64_t{1} << p.position;
            (bomber ? withBombers : withOrdinary) |= 1U << o;
        }
        if (p.state == EPieceState_IN_YARD) {
            yardPockets |= 1U << p.pocketId;
            if (bomber) yardBomberPockets |= 1U << p.pocketId;
        }
        if ((m_validPockets >> p.pocketId & 1) == 0) continue;  // only pieces of valid pockets count
        owners |= 1U << o;
        agility[o] += agilityOf(p, bomber);
        if (p.position > 1000 || bomber || m_setup.isCastle(p.position)) continue;
        if (onTrack) {
            const uint64_t cell = uint64_t{1} << p.position;
            if ((counted[o] & cell) == 0) {
                counted[o] |= cell;
            } else if (stackedCount < 64) {
                stacked[stackedCount++] = Stacked{static_cast<int8_t>(o), static_cast<int8_t>(p.position)};
            }
        } else if (p.position == -1) {
            ++inYard[o];
        } else {
            return pieceByPieceScore(sid, pieces, powers, nullptr);  // off the usual cells
        }
    }
    uint64_t yardStarts = 0, yardBomberStarts = 0;
    for (int k = 0; k < m_startCount; ++k) {
        const int pocketId = m_starts[k].pocketId;
        if (pocketId <= 0 || pocketId >= kPocketIds) continue;
        const uint64_t cell = uint64_t{1} << m_starts[k].cell;
        if ((yardPockets >> pocketId & 1) != 0) yardStarts |= cell;
        if ((yardBomberPockets >> pocketId & 1) != 0) yardBomberStarts |= cell;
    }
    Bands ordinaryBands[kOwners], bomberBands[kOwners];
    for (unsigned o = withOrdinary; o != 0; o &= o - 1) {
        const int k = __builtin_ctz(o);
        ordinaryBands[k] = bandsOf(ordinary[k]);
    }
    for (unsigned o = withBombers; o != 0; o &= o - 1) {
        const int k = __builtin_ctz(o);
        bomberBands[k] = bandsOf(bombers[k]);
    }
    const uint64_t yardBehind = spread<1, 4>(yardStarts);
    const uint64_t yardBomberBehind = spread<1, 4>(yardBomberStarts);
    // The danger to pieces of owner w on the given cells, one count per piece.
    auto dangerOn = [&](int w, uint64_t cells) {
        int d = 2 * bits(yardBehind & cells) + 6 * bits(yardBomberBehind & cells);
        for (unsigned o = withOrdinary & ~(1U << w); o != 0; o &= o - 1) {
            const Bands& b = ordinaryBands[__builtin_ctz(o)];
            d += 6 * bits(b.near & cells) + 2 * bits(b.middle & cells) + bits(b.far & cells);
        }
        for (unsigned o = withBombers & ~(1U << w); o != 0; o &= o - 1) {
            const Bands& b = bomberBands[__builtin_ctz(o)];
            d += 18 * bits(b.near & cells) + 6 * bits(b.middle & cells) + 2 * bits(b.far & cells);
        }
        return d;
    };
    // The same for one piece of owner w on the cell.
    auto dangerAt = [&](int w, int cell) {
        const uint64_t at = uint64_t{1} << cell;
        int d = ((yardBehind & at) != 0 ? 2 : 0) + ((yardBomberBehind & at) != 0 ? 6 : 0);
        for (unsigned o = withOrdinary & ~(1U << w); o != 0; o &= o - 1)
            d += dangerFrom(ordinaryBands[__builtin_ctz(o)], at, 6, 2, 1);
        for (unsigned o = withBombers & ~(1U << w); o != 0; o &= o - 1)
            d += dangerFrom(bomberBands[__builtin_ctz(o)], at, 18, 6, 2);
        return d;
    };
    for (unsigned o = owners; o != 0; o &= o - 1) {
        const int w = __builtin_ctz(o);
        danger[w] += dangerOn(w, counted[w]);
        if (inYard[w] > 0) danger[w] += inYard[w] * dangerAt(w, 51);
    }
    for (int k = 0; k < stackedCount; ++k) danger[stacked[k].owner] += dangerAt(stacked[k].owner, stacked[k].cell);
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (unsigned o = owners; o != 0; o &= o - 1) {
        const int w = __builtin_ctz(o);
        if (m_owners[w] == sid) {
            ownAgility += agility[w];
            ownDanger += danger[w];
        } else {
            oppAgility += agility[w];
            oppDanger += danger[w];
        }
    }
    return scoreFromSums(ownAgility, ownDanger, oppAgility, oppDanger);
}

int MetricsCalculator::Scorer::pieceByPieceScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                                                 std::vector<PieceProgressMetrics>* metrics) const {
    constexpr size_t kMaxPieces = 64;
    if (!m_fast || pieces.size() > kMaxPieces) return slowScore(sid, pieces, powers, metrics);
    // One pass over the pieces: each owner's track cells (bombers apart), the pockets with pieces in
    // their yards, and each piece's owner and first power.
    uint64_t ordinary[kOwners] = {}, bombers[kOwners] = {};
    uint64_t yardPockets[2] = {}, yardBomberPockets[2] = {};
    int8_t owner[kMaxPieces];
    bool bomber[kMaxPieces];
    unsigned withOrdinary = 0, withBombers = 0;  // the owners with such pieces on the track
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.pocketId < 0 || p.pocketId >= kPocketIds) return slowScore(sid, pieces, powers, metrics);
        owner[i] = m_ownerOfPocket[p.pocketId];
        bomber[i] = !powers.empty() && isBomber(firstPower(powers, p.pieceId));
        if (p.position >= 0 && p.position < 52) {
            (bomber[i] ? bombers : ordinary)[owner[i]] |= uint64_t{1} << p.position;
            (bomber[i] ? withBombers : withOrdinary) |= 1U << owner[i];
        }
        if (p.state == EPieceState_IN_YARD) {
            yardPockets[0] |= uint64_t{1} << p.pocketId;
            if (bomber[i]) yardBomberPockets[0] |= uint64_t{1} << p.pocketId;
        }
    }
    uint64_t yardStarts = 0, yardBomberStarts = 0;
    for (int k = 0; k < m_startCount; ++k) {
        const int pocketId = m_starts[k].pocketId;
        if (pocketId <= 0) continue;
        const uint64_t cell = uint64_t{1} << m_starts[k].cell;
        if ((yardPockets[pocketId >> 6] >> (pocketId & 63) & 1) != 0) yardStarts |= cell;
        if ((yardBomberPockets[pocketId >> 6] >> (pocketId & 63) & 1) != 0) yardBomberStarts |= cell;
    }
    // For each owner, the cells that have one of its pieces 1 to 5, 6 to 12 and 13 to 17 cells
    // behind; and the cells that have the start cell of a pocket with pieces in its yard 1 to 4
    // cells behind.
    Bands ordinaryBands[kOwners], bomberBands[kOwners];
    for (unsigned o = withOrdinary; o != 0; o &= o - 1) {
        const int k = __builtin_ctz(o);
        ordinaryBands[k] = bandsOf(ordinary[k]);
    }
    for (unsigned o = withBombers; o != 0; o &= o - 1) {
        const int k = __builtin_ctz(o);
        bomberBands[k] = bandsOf(bombers[k]);
    }
    const uint64_t yardBehind = spread<1, 4>(yardStarts);
    const uint64_t yardBomberBehind = spread<1, 4>(yardBomberStarts);
    // Each piece's metrics; only pieces of valid pockets count, so only theirs are worked out.
    int agility[kMaxPieces], danger[kMaxPieces];
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        agility[i] = agilityOf(p, bomber[i]);
        danger[i] = 0;
        if ((m_validPockets >> p.pocketId & 1) == 0 && m_validPocketsUnique) continue;
        if (p.position > 1000 || bomber[i] || m_setup.isCastle(p.position)) continue;
        if (p.position < -1 || p.position > 51) {
            danger[i] = dangerOf(p, pieces, powers, m_setup);
            continue;
        }
        // The yard (-1) has the same cells behind it as cell 51.
        const uint64_t at = uint64_t{1} << (p.position < 0 ? 51 : p.position);
        const unsigned others = ~(1U << owner[i]);
        int d = ((yardBehind & at) != 0 ? 2 : 0) + ((yardBomberBehind & at) != 0 ? 6 : 0);
        for (unsigned o = withOrdinary & others; o != 0; o &= o - 1)
            d += dangerFrom(ordinaryBands[__builtin_ctz(o)], at, 6, 2, 1);
        for (unsigned o = withBombers & others; o != 0; o &= o - 1)
            d += dangerFrom(bomberBands[__builtin_ctz(o)], at, 18, 6, 2);
        danger[i] = d;
    }
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    if (m_validPocketsUnique && metrics == nullptr) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            const signed char id = pieces[i].pocketId;
            if ((m_validPockets >> id & 1) == 0) continue;
            if (m_validOwner[id] == sid) {
                ownAgility += agility[i];
                ownDanger += danger[i];
            } else {
                oppAgility += agility[i];
                oppDanger += danger[i];
            }
        }
    } else {
        for (const Pocket& pocket : m_setup.pockets) {
            if (!pocket.isValid()) continue;
            for (size_t i = 0; i < pieces.size(); ++i) {
                if (pieces[i].pocketId != pocket.pocketId) continue;
                if (metrics != nullptr) metrics->push_back(PieceProgressMetrics{agility[i], danger[i], 0});
                (pocket.ownerSid == sid ? ownAgility : oppAgility) += agility[i];
                (pocket.ownerSid == sid ? ownDanger : oppDanger) += danger[i];
            }
        }
    }
    return scoreFromSums(ownAgility, ownDanger, oppAgility, oppDanger);
}
