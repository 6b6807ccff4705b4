/*
 * Scores a board for one player: the agility less the danger of its own pieces, minus a quarter of
 * the same difference for the other pieces. The rule is written out plainly in dangerOf, and the
 * Scorer reaches the same sums with 52-bit masks of track cells. Its constructor derives owner,
 * pocket and start cell tables from the setup, and score then tries the cheapest reading first,
 * falling back step by step to slowScore when a board does not fit. For many boards that differ in
 * one player's pieces, fixOthers must succeed first, and scoreWithMoverMoved then reuses what it
 * stored. The weights and distances are repeated in several of these paths, so a change to the
 * rule has to be made in each of them.
 */
#include "Classes/model/MetricsCalculator.h"

#include <cmath>
#include <cstdint>

#include "Classes/model/LudoRules.h"

namespace {

using ludo_rules::firstPower;

// A piece without a power gives a null pointer here and counts as ordinary.
bool isBomber(const Power* p) { return p != nullptr && p->power == EPiecePower_BOMBER; }

// A piece on the board is worth 30, or 5 as a bomber, and a piece at home 30 in either case. Other
// states, the yard among them, give 0.
int agilityOf(const Piece& p, bool bomber) {
    if (p.state == EPieceState_ON_BOARD) return bomber ? 5 : 30;
    return p.state == EPieceState_HOME ? 30 : 0;
}

// A small set of sids without allocation.
struct SidSet {
    long sids[16];
    int count = 0;
    // Keeps sids distinct, so a player with several pieces in one band is counted once there. The
    // count stops at 16, and further new sids are dropped.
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
    // Positions above 1000, bombers and pieces on a castle cell are never in danger. The
    // mask-based paths repeat these three tests and must agree with them.
    if (piece.position > 1000 || isBomber(firstPower(powers, piece.pieceId)) || setup.isCastle(piece.position))
        return 0;
    const long owner = setup.getSIDForPocketID(piece.pocketId);
    SidSet bands[2][3];
    bool yard = false, yardBomber = false;
    // Starts at 1, so pieces on the same cell are no danger. One player can count in several
    // bands: ordinary pieces of one opponent 3, 4 and 10 cells behind give 6 for the near band,
    // once, and 2 for the middle one, 8 in all.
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
        // No owner is compared for the yards, so a piece's own pocket counts as well when its
        // start cell lies 1 to 4 cells behind.
        const int pocketId = ludo_rules::pocketStartingOn(setup, f);
        if (pocketId <= 0) continue;
        for (const Piece& p : pieces) {
            if (p.pocketId != pocketId || p.state != EPieceState_IN_YARD) continue;
            yard = true;
            if (isBomber(firstPower(powers, p.pieceId))) yardBomber = true;
        }
    }
    // A yard gives its 2 points once however many pieces wait there, and a bomber in a yard adds 6
    // on top, making 8. A bomber on the track weighs at least twice as much as an ordinary piece
    // in the same band: 18, 6 and 2 against 6, 2 and 1.
    return 6 * bands[0][0].count + 2 * bands[0][1].count + bands[0][2].count + 18 * bands[1][0].count +
           6 * bands[1][1].count + 2 * bands[1][2].count + (yard ? 2 : 0) + (yardBomber ? 6 : 0);
}

// For example, own sums 60 and 10 with opposing sums 90 and 20 give 50 - 17.5 = 32.5, returned as
// 32. Truncation goes toward zero, so -32.5 becomes -32. All paths end here, which keeps their
// rounding the same.
int scoreFromSums(long ownAgility, long ownDanger, long oppAgility, long oppDanger) {
    const double score =
            static_cast<double>(ownAgility - ownDanger) + static_cast<double>(oppAgility - oppDanger) * -0.25;
    return static_cast<int>(std::trunc(score));
}

// The low 52 bits, one for each track cell. Masks have to stay within them, because onBy shifts
// the high bits round to the start of the track.
constexpr uint64_t kTrack = (uint64_t{1} << 52) - 1;

// Track cells as bits (cell c in bit c), moved k cells on along the track.
constexpr uint64_t onBy(uint64_t cells, int k) { return ((cells << k) | (cells >> (52 - k))) & kTrack; }

// The cells that have one of the given cells First to Last cells behind them.
template <int First, int Last>
constexpr uint64_t spread(uint64_t cells) {
    // For cells 13 to 17 behind, the width grows 1, 2, 4, covering 13 to 16, and the last step
    // shifts that by 1 to add 17. Overlap does no harm since the parts are joined with OR.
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

// The bands of a piece on each track cell.
struct BandTable {
    // Entry c holds the cells ahead of c that a piece on c endangers. For cell 50 the near band is
    // 51, 0, 1, 2 and 3, across the end of the track. The table is built at compile time, so
    // bandsOf just joins entries.
    Bands of[52];
    constexpr BandTable() : of{} {
        for (int c = 0; c < 52; ++c) {
            const uint64_t cell = uint64_t{1} << c;
            of[c] = Bands{spread<1, 5>(cell), spread<6, 12>(cell), spread<13, 17>(cell)};
        }
    }
};
constexpr BandTable kBands;

// The cells one owner's pieces endanger, in the three bands: those of each of its cells, which are few.
Bands bandsOf(uint64_t cells) {
    // Joining with OR means that two pieces of one owner reaching the same cell in the same band
    // count once, as SidSet does in dangerOf. Cells of different owners must therefore never be
    // put into one call. An empty mask gives empty bands.
    Bands b{0, 0, 0};
    for (; cells != 0; cells &= cells - 1) {
        const Bands& one = kBands.of[__builtin_ctzll(cells)];
        b.near |= one.near;
        b.middle |= one.middle;
        b.far |= one.far;
    }
    return b;
}

// Meant for a single cell in at, since each band adds its weight once however many bits match.
// Several bands can apply together when the owner has pieces at different distances.
int dangerFrom(const Bands& b, uint64_t at, int nearWeight, int middleWeight, int farWeight) {
    return ((b.near & at) != 0 ? nearWeight : 0) + ((b.middle & at) != 0 ? middleWeight : 0) +
           ((b.far & at) != 0 ? farWeight : 0);
}

}  // namespace

// ======================= per piece =======================

int MetricsCalculator::calculateAgilityOfPiece(int pieceId, const LudoGameState& state,
                                               const LudoGameSetup& /*setup*/) {
    // An id that the state does not know gives 0 rather than an error, here and for the danger.
    const Piece* p = state.getPieceById(pieceId);
    return p == nullptr ? 0 : agilityOf(*p, isBomber(state.getPowerWithPiece(pieceId)));
}

int MetricsCalculator::calculateDangerOfPiece(int pieceId, const LudoGameState& state, const LudoGameSetup& setup) {
    const Piece* piece = state.getPieceById(pieceId);
    return piece == nullptr ? 0 : dangerOf(*piece, state.pieces(), state.piecePowers, setup);
}

PieceProgressMetrics MetricsCalculator::claculateMetricsOfPiece(int pieceId, const LudoGameState& state,
                                                                const LudoGameSetup& setup) {
    return PieceProgressMetrics{calculateAgilityOfPiece(pieceId, state, setup),
                                calculateDangerOfPiece(pieceId, state, setup),
                                calculateProgressOfPiece(pieceId, state, setup)};
}

int MetricsCalculator::calculateForSID(long sid, const LudoGameState& state, const LudoGameSetup& setup,
                                       std::vector<PieceProgressMetrics>* metrics) {
    // The Scorer, with its tables, is built anew for this one call. Code that scores many boards
    // of one setup can keep a Scorer and call score on it.
    return Scorer(setup).score(sid, state.pieces(), state.piecePowers, metrics);
}

// ======================= the scorer =======================

MetricsCalculator::Scorer::Scorer(const LudoGameSetup& setup) : m_setup(&setup) {
    // The setup is kept by pointer, so it must outlive the Scorer. The tables below are worked out
    // once, so later changes to its pockets would not reach them.
    const std::vector<Pocket>& pockets = setup.pockets;
    m_pocketCount = pockets.size();
    // The count is stored even when there are too many pockets to copy, so m_pockets is filled
    // only if m_pocketCount is at most kKeptPockets.
    if (m_pocketCount <= kKeptPockets) std::copy(pockets.begin(), pockets.end(), m_pockets);
    // Each pocket can bring a new owner, and owner -1 needs a slot too, so fewer than kOwners
    // pockets are certain to fit. With more, m_fast goes off and the other tables stay unfilled;
    // scoring then goes through slowScore.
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
    // A repeated pocket id, or one outside the table, clears m_pocketsUnique. That turns off the
    // sums by owner and fixOthers, which rely on an id naming one pocket.
    for (const Pocket& pocket : pockets) {
        if (pocket.pocketId < 0 || pocket.pocketId >= kPocketIds || (ids >> pocket.pocketId & 1) != 0)
            m_pocketsUnique = false;
        else
            ids |= 1U << pocket.pocketId;
    }
    // Asked for first, so owner -1 takes index 0. All ids start out with it, and those that belong
    // to a pocket are overwritten below.
    const auto none = static_cast<int8_t>(indexOf(-1));
    for (int8_t& o : m_ownerOfPocket) o = none;
    for (size_t i = pockets.size(); i-- > 0;) {
        const int index = indexOf(pockets[i].ownerSid);
        if (pockets[i].pocketId >= 0 && pockets[i].pocketId < kPocketIds)
            m_ownerOfPocket[pockets[i].pocketId] = static_cast<int8_t>(index);
    }
    // Ownership above takes in all pockets, while this loop takes the valid ones alone. Pieces of
    // a pocket that is not valid can thus still endanger others, though their own agility and
    // danger are not counted.
    for (const Pocket& pocket : pockets) {
        if (!pocket.isValid()) continue;
        // With a repeated valid id the bit mask can no longer say how often a piece counts.
        // Clearing m_validPocketsUnique sends pieceByPieceScore through the pockets one by one
        // instead.
        if (pocket.pocketId < 0 || pocket.pocketId >= kPocketIds || (m_validPockets >> pocket.pocketId & 1) != 0) {
            m_validPocketsUnique = false;
        } else {
            m_validPockets |= uint64_t{1} << pocket.pocketId;
            m_validOwner[pocket.pocketId] = pocket.ownerSid;
        }
        // Each start cell is kept once, for the first valid pocket that has it. The pocket id is
        // stored without a range check, so readers of m_starts test it before shifting by it.
        const int cell = ludo_rules::startCell(pocket.pocketId);
        bool taken = false;
        for (int i = 0; i < m_startCount; ++i) taken = taken || m_starts[i].cell == cell;
        if (!taken) m_starts[m_startCount++] = Start{cell, pocket.pocketId};
    }
}

// Applies the rule directly and needs none of the tables, so it takes boards the others cannot:
// too many pockets or pieces, or pocket ids out of range. It goes pocket by pocket, so a piece
// counts once for every valid pocket with its id. The metrics come out in that order, with
// progress left at 0.
int MetricsCalculator::Scorer::slowScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                                         std::vector<PieceProgressMetrics>* metrics) const {
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (const Pocket& pocket : m_setup->pockets) {
        if (!pocket.isValid()) continue;
        for (const Piece& p : pieces) {
            if (p.pocketId != pocket.pocketId) continue;
            const PieceProgressMetrics m{agilityOf(p, isBomber(firstPower(powers, p.pieceId))),
                                         dangerOf(p, pieces, powers, *m_setup), 0};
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
    // The quicker paths sum by owner and never work out a single piece's danger, so a request for
    // metrics has to take the piece-by-piece path. The same goes for setups with repeated pocket
    // ids.
    if (m_fast && m_pocketsUnique && metrics == nullptr) {
        int plain = 0;
        // A false result means the board does not fit the plain reading, for example because of a
        // bomber. Nothing has been written to plain then, and the next path starts afresh.
        if (plainScore(sid, pieces, powers, &plain)) return plain;
        return ownerByOwnerScore(sid, pieces, powers);
    }
    return pieceByPieceScore(sid, pieces, powers, metrics);
}

namespace {

int bits(uint64_t cells) {
    int n = 0;
    for (; cells != 0; cells &= cells - 1) ++n;  // the cells asked about hold few pieces
    return n;
}

}  // namespace

namespace {

using Owners = MetricsCalculator::Scorer::Owners;
constexpr int kOwnerSlots = MetricsCalculator::Scorer::kOwners;

// The entries of stacked are left as they are, since stackedCount at 0 already hides them. The
// other fields are filled with OR and addition by add, so they have to start at zero.
void clear(Owners* o) {
    for (int w = 0; w < kOwnerSlots; ++w) {
        o->ordinary[w] = o->bombers[w] = o->inDanger[w] = 0;
        o->inYard[w] = o->agility[w] = 0;
    }
    o->counted = o->yardPockets = o->yardBomberPockets = 0;
    o->stackedCount = 0;
}

// The cells that endanger pieces: each owner's bands, and the cells with a pocket's start cell
// holding pieces in its yard 1 to 4 cells behind.
struct Threats {
    Threats(Bands* ordinaryBands, Bands* bomberBands) : ordinary(ordinaryBands), bombers(bomberBands) {}

    // The arrays belong to the caller and need not be initialised. An entry may be read only if
    // the owner's bit is set in withOrdinary or withBombers, for the matching array.
    Bands* ordinary;  // by owner, for the owners with such pieces
    Bands* bombers;
    unsigned withOrdinary = 0, withBombers = 0;
    uint64_t yardBehind = 0, yardBomberBehind = 0;

    void bandsOf(const Owners& o, unsigned owners) {
        for (unsigned left = owners; left != 0; left &= left - 1) {
            const int w = __builtin_ctz(left);
            if (o.ordinary[w] != 0) {
                // The leading :: picks the free function, which the member of the same name would
                // otherwise hide.
                ordinary[w] = ::bandsOf(o.ordinary[w]);
                withOrdinary |= 1U << w;
            }
            if (o.bombers[w] != 0) {
                bombers[w] = ::bandsOf(o.bombers[w]);
                withBombers |= 1U << w;
            }
        }
    }

    // The danger to pieces on the cells (one per cell) from the owners' pieces.
    int bandHits(unsigned from, uint64_t cells) const {
        // Each bit stands for one piece, so further pieces on the same cell need a call of their
        // own. Two cells in the near band of one ordinary owner give 6 * 2 = 12, and a second
        // owner reaching them adds its own weight.
        if (cells == 0) return 0;
        int d = 0;
        for (unsigned o = withOrdinary & from; o != 0; o &= o - 1) {
            const Bands& b = ordinary[__builtin_ctz(o)];
            d += 6 * bits(b.near & cells) + 2 * bits(b.middle & cells) + bits(b.far & cells);
        }
        for (unsigned o = withBombers & from; o != 0; o &= o - 1) {
            const Bands& b = bombers[__builtin_ctz(o)];
            d += 18 * bits(b.near & cells) + 6 * bits(b.middle & cells) + 2 * bits(b.far & cells);
        }
        return d;
    }

    // A pocket with a bomber in its yard is in both masks, so its cells get 2 + 6 = 8, as in
    // dangerOf.
    int yardHits(uint64_t cells) const { return 2 * bits(yardBehind & cells) + 6 * bits(yardBomberBehind & cells); }

    // The danger to the counted pieces of owner w, from the owners' bands (with the yards if asked).
    int dangerTo(const Owners& o, int w, unsigned from, bool yards) const {
        constexpr uint64_t kYard = uint64_t{1} << 51;  // a piece in the yard has cell 51's cells behind it
        auto on = [&](uint64_t cells) { return bandHits(from, cells) + (yards ? yardHits(cells) : 0); };
        // The danger is gathered in three parts: the first piece on each cell from the mask, the
        // yard pieces as one result times their number, and the extra pieces on shared cells
        // singly. Three pieces on cell 10 give one bit in inDanger and two entries in stacked, so
        // that cell's danger is counted three times.
        int d = on(o.inDanger[w]);
        if (o.inYard[w] > 0) d += o.inYard[w] * on(kYard);
        for (int k = 0; k < o.stackedCount; ++k) {
            if (o.stacked[k].owner == w) d += on(uint64_t{1} << o.stacked[k].cell);
        }
        return d;
    }
};

}  // namespace

// Every piece of every board scored goes through here.
[[gnu::always_inline]] inline bool MetricsCalculator::Scorer::add(Owners* o, const Piece& p, bool bomber) const {
    // The pocket id indexes a table and is used as a shift, so callers check its range first. A
    // false return leaves the Owners half filled, and its contents must not be used for a score.
    const int w = m_ownerOfPocket[p.pocketId];
    const bool onTrack = p.position >= 0 && p.position < 52;
    // Comes before the test for valid pockets, because a piece threatens others whether or not it
    // counts itself.
    if (onTrack) (bomber ? o->bombers : o->ordinary)[w] |= uint64_t{1} << p.position;
    if (p.state == EPieceState_IN_YARD) {
        o->yardPockets |= 1U << p.pocketId;
        if (bomber) o->yardBomberPockets |= 1U << p.pocketId;
    }
    if ((m_validPockets >> p.pocketId & 1) == 0) return true;  // only pieces of valid pockets count
    o->counted |= 1U << w;
    o->agility[w] += agilityOf(p, bomber);
    // Has to follow the agility line: bombers and pieces on castles or above 1000 have no danger
    // but keep their agility.
    if (p.position > 1000 || bomber || m_setup->isCastle(p.position)) return true;
    if (onTrack) {
        const uint64_t cell = uint64_t{1} << p.position;
        // A mask holds one piece per cell. The second and later ones of the same owner go to the
        // stacked list, which has room for 16 over all owners together.
        if ((o->inDanger[w] & cell) == 0) {
            o->inDanger[w] |= cell;
        } else if (o->stackedCount < 16) {
            o->stacked[o->stackedCount++] = Owners::Stacked{static_cast<int8_t>(w), static_cast<int8_t>(p.position)};
        } else {
            return false;
        }
    } else if (p.position == -1) {
        ++o->inYard[w];
    } else {
        return false;  // off the usual cells: only the piece-by-piece score knows its danger
    }
    return true;
}

// With owner at 0 or above, that owner's pieces alone are read; except leaves one owner out. Owner
// indices are never negative, so -1 for both reads every piece.
bool MetricsCalculator::Scorer::read(Owners* o, std::span<const Piece> pieces, std::span<const Power> powers, int owner,
                                     int except) const {
    for (const Piece& p : pieces) {
        // Tested even for pieces that are then passed over, because the owner lookup on the next
        // line needs a valid index.
        if (p.pocketId < 0 || p.pocketId >= kPocketIds) return false;
        const int w = m_ownerOfPocket[p.pocketId];
        if ((owner >= 0 && w != owner) || w == except) continue;
        if (!add(o, p, !powers.empty() && isBomber(firstPower(powers, p.pieceId)))) return false;
    }
    return true;
}

namespace {

// Turns the pockets with waiting pieces into the cells they threaten: a start cell 13 with a piece
// in its yard covers cells 14 to 17. Pocket ids of 0 and below are passed over, as in dangerOf.
template <typename Starts>
void yardsBehind(Threats* t, const Starts& starts, int startCount, uint32_t yardPockets, uint32_t yardBomberPockets,
                 int pocketIds) {
    uint64_t cells = 0, bomberCells = 0;
    for (int k = 0; k < startCount; ++k) {
        const int pocketId = starts[k].pocketId;
        if (pocketId <= 0 || pocketId >= pocketIds) continue;
        const uint64_t cell = uint64_t{1} << starts[k].cell;
        if ((yardPockets >> pocketId & 1) != 0) cells |= cell;
        if ((yardBomberPockets >> pocketId & 1) != 0) bomberCells |= cell;
    }
    t->yardBehind = spread<1, 4>(cells);
    t->yardBomberBehind = spread<1, 4>(bomberCells);
}

}  // namespace

// Reads a board known to hold no bombers, which the caller must have checked. Fields of r are only
// added to, so they must start at zero. The callback runs for pieces of invalid pockets too, and
// on a false return both r and whatever the callback collected are incomplete.
template <typename OnPiece>
bool MetricsCalculator::Scorer::readPlain(std::span<const Piece> pieces, PlainReading* r, OnPiece&& onPiece) const {
    for (const Piece& p : pieces) {
        // A negative id becomes large when cast, -1 turning into 255, so one comparison rejects
        // both ends of the range. The test for the track below works the same way, with -1 for the
        // yard falling outside it.
        const unsigned id = static_cast<uint8_t>(p.pocketId);
        if (id >= kPocketIds) return false;
        const int w = m_ownerOfPocket[id];
        const int position = p.position;
        const bool onTrack = static_cast<unsigned>(position) < 52;
        // Off the track the mask is empty, so the OR that follows changes nothing and needs no
        // branch.
        const uint64_t cell = onTrack ? uint64_t{1} << position : 0;
        r->cells[w] |= cell;
        if (p.state == EPieceState_IN_YARD) r->yardPockets |= 1U << id;
        onPiece(p, w, cell);
        if ((m_validPockets >> id & 1) == 0) continue;  // only pieces of valid pockets count
        r->agility[w] += agilityOf(p, false);
        if (position > 1000 || m_setup->isCastle(position)) continue;
        if (onTrack) {
            // Two layers hold up to two pieces of an owner on a cell, the second layer being used
            // only where the first is taken. A third counted piece there ends the plain reading,
            // and the stacked list of the owner-by-owner path takes over.
            if ((r->targets[w][0] & cell) == 0)
                r->targets[w][0] |= cell;
            else if ((r->targets[w][1] & cell) == 0)
                r->targets[w][1] |= cell;
            else
                return false;
        } else if (position == -1) {
            ++r->inYard[w];
        } else {
            return false;
        }
    }
    return true;
}

// Does what yardsBehind does, for boards where no yard can hold a bomber.
inline uint64_t MetricsCalculator::Scorer::yardBehindOf(uint32_t yardPockets) const {
    uint64_t yardStarts = 0;
    for (int k = 0; k < m_startCount; ++k) {
        const int pocketId = m_starts[k].pocketId;
        if (pocketId > 0 && pocketId < kPocketIds && (yardPockets >> pocketId & 1) != 0)
            yardStarts |= uint64_t{1} << m_starts[k].cell;
    }
    return spread<1, 4>(yardStarts);
}

bool MetricsCalculator::Scorer::plainScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                                           int* score) const {
    // The owner-by-owner score of the usual board, read in one pass into local masks: no bombers,
    // pieces on the track, in the yards, home columns or home, at most two counted pieces of an
    // owner to a cell. False for any other board.
    for (const Power& p : powers) {
        // Any bomber power in the list rejects the board, without looking up whether its piece is
        // there.
        if (p.power == EPiecePower_BOMBER) return false;
    }
    PlainReading r;
    if (!readPlain(pieces, &r, [](const Piece&, int, uint64_t) {})) return false;
    const auto& cells = r.cells;
    const auto& targets = r.targets;
    const auto& inYard = r.inYard;
    const auto& agility = r.agility;
    Bands bands[kOwners];
    unsigned withCells = 0;
    for (int w = 0; w < m_ownerCount; ++w) {
        if (cells[w] == 0) continue;
        bands[w] = bandsOf(cells[w]);
        withCells |= 1U << w;
    }
    const uint64_t yardBehind = yardBehindOf(r.yardPockets);
    constexpr uint64_t kYard = uint64_t{1} << 51;  // a piece in the yard has cell 51's cells behind it
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (int w = 0; w < m_ownerCount; ++w) {
        const uint64_t first = targets[w][0], second = targets[w][1];
        // The yards are counted once for each target owner, outside the loop over opponents,
        // because they threaten pieces of any owner, the pocket's own included.
        int danger = 2 * (bits(yardBehind & first) + bits(yardBehind & second));
        if (inYard[w] > 0) danger += inYard[w] * ((yardBehind & kYard) != 0 ? 2 : 0);
        // An owner's own bit is left out, as its pieces are no danger to each other. An opponent
        // with pieces on cells 17 and 10 gives a piece on cell 20 6 for the one 3 behind and 2 for
        // the one 10 behind.
        for (unsigned left = withCells & ~(1U << w); left != 0; left &= left - 1) {
            const Bands& b = bands[__builtin_ctz(left)];
            // Skips three counts when none of the bands touches the targets; the sum would be 0
            // anyway.
            if ((first & (b.near | b.middle | b.far)) != 0)
                danger += 6 * bits(b.near & first) + 2 * bits(b.middle & first) + bits(b.far & first);
            if (second != 0) danger += 6 * bits(b.near & second) + 2 * bits(b.middle & second) + bits(b.far & second);
            if (inYard[w] > 0) danger += inYard[w] * dangerFrom(b, kYard, 6, 2, 1);
        }
        // Owner indices stand for distinct sids, so at most one index is the player's own. If none
        // matches, the whole board counts as opposing.
        if (m_owners[w] == sid) {
            ownAgility += agility[w];
            ownDanger += danger;
        } else {
            oppAgility += agility[w];
            oppDanger += danger;
        }
    }
    *score = scoreFromSums(ownAgility, ownDanger, oppAgility, oppDanger);
    return true;
}

// Takes the boards plainScore refuses because of bombers or a third piece on a cell. If even this
// reading fails, the piece-by-piece path gives the score, so a result is always returned.
int MetricsCalculator::Scorer::ownerByOwnerScore(long sid, std::span<const Piece> pieces,
                                                 std::span<const Power> powers) const {
    // The sums without each piece's metrics: the danger of all of one owner's pieces on the track
    // is counted a band at a time, the pieces as bits of cells.
    Owners o;
    clear(&o);
    if (!read(&o, pieces, powers, -1, -1)) return pieceByPieceScore(sid, pieces, powers, nullptr);
    Bands ordinaryBands[kOwners], bomberBands[kOwners];
    Threats t(ordinaryBands, bomberBands);
    // Bands are made for every owner with pieces on the track, but danger is summed below just for
    // those in counted. Owners with no piece in a valid pocket therefore act as threats and
    // nothing more.
    t.bandsOf(o, (1U << m_ownerCount) - 1);
    yardsBehind(&t, m_starts, m_startCount, o.yardPockets, o.yardBomberPockets, kPocketIds);
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (unsigned left = o.counted; left != 0; left &= left - 1) {
        const int w = __builtin_ctz(left);
        const int danger = t.dangerTo(o, w, ~(1U << w), true);
        (m_owners[w] == sid ? ownAgility : oppAgility) += o.agility[w];
        (m_owners[w] == sid ? ownDanger : oppDanger) += danger;
    }
    return scoreFromSums(ownAgility, ownDanger, oppAgility, oppDanger);
}

// Prepares f for scoring many boards in which only the pieces of sid move. After a false return f
// must not be passed to scoreWithMoverMoved. On true, later boards must list the pieces in the
// same order, with the others' pieces and the powers unchanged.
bool MetricsCalculator::Scorer::fixOthers(Fixed* f, long sid, std::span<const Piece> pieces,
                                          std::span<const Power> powers) const {
    if (!m_fast || !m_pocketsUnique) return false;
    f->mover = -1;
    for (int w = 0; w < m_ownerCount; ++w) {
        if (m_owners[w] == sid) f->mover = w;
    }
    if (f->mover < 0) return false;
    f->slotCount = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].pocketId < 0 || pieces[i].pocketId >= kPocketIds) return false;
        if (m_ownerOfPocket[pieces[i].pocketId] != f->mover) continue;
        // Slots are indices into pieces, not piece ids, and the bomber flags are read here once. A
        // power gained or lost later means the position has to be fixed again.
        if (f->slotCount == 16) return false;
        f->bomber[f->slotCount] = !powers.empty() && isBomber(firstPower(powers, pieces[i].pieceId));
        f->slots[f->slotCount++] = static_cast<uint8_t>(i);
    }
    // These are views, not copies. After a plain reading the others may be read from them much
    // later, so the arrays must still be alive then.
    f->fixedPieces = pieces;
    f->fixedPowers = powers;
    if (fixPlain(*f, pieces, powers)) return true;
    // Needed here because the general reading fills f.others, which fixPlain does not. Anything
    // fixPlain set before giving up is overwritten on this path.
    if (!readOthers(*f)) return false;
    Threats t(f->ordinaryBands, f->bomberBands);
    const unsigned others = ((1U << m_ownerCount) - 1) & ~(1U << f->mover);
    t.bandsOf(f->others, others);
    f->withOrdinary = t.withOrdinary;
    f->withBombers = t.withBombers;
    f->dangerAmongOthers = 0;
    f->othersAgility = 0;
    for (unsigned left = f->others.counted; left != 0; left &= left - 1) {
        const int w = __builtin_ctz(left);
        // Leaves out the mover's pieces and all yards, since both can change when the mover moves.
        // What remains holds for every later board.
        f->dangerAmongOthers += t.dangerTo(f->others, w, others & ~(1U << w), false);
        f->othersAgility += f->others.agility[w];
    }
    // Its outcome does not affect the result: if the shortcut is not usable, scoreWithMoverMoved
    // reads the mover's pieces again in full.
    fixOneMove(*f, pieces);
    return true;
}

// Reads everyone except the mover and stores whether it worked, so that one success serves all
// later boards. After a failure the flag stays false and the next call tries again.
bool MetricsCalculator::Scorer::readOthers(Fixed& f) const {
    clear(&f.others);
    f.othersRead = read(&f.others, f.fixedPieces, f.fixedPowers, -1, f.mover);
    return f.othersRead;
}

bool MetricsCalculator::Scorer::fixPlain(Fixed& f, std::span<const Piece> pieces, std::span<const Power> powers) const {
    // The usual board (as plainScore reads it) in one pass: every owner's cells and counted pieces,
    // then the others' part of the score and the mover's part as it stands, for leaves with one
    // piece moved. The others' reading for other leaves is left until one needs it.
    for (const Power& p : powers) {
        if (p.power == EPiecePower_BOMBER) return false;
    }
    const int m = f.mover;
    Fixed::OneMove& o = f.oneMove;
    uint64_t moverSeen = 0;
    o.stacked = 0;
    std::fill(std::begin(o.inYard), std::end(o.inYard), 0);
    PlainReading r;
    const bool usual = readPlain(pieces, &r, [&](const Piece& p, int w, uint64_t cell) {
        if (w != m) return;
        // Must come before the cell is added to moverSeen, or every piece would seem to share its
        // cell. The bit tells scoreOneMove that the cell stays occupied when one piece leaves.
        o.stacked |= moverSeen & cell;
        moverSeen |= cell;
        // Counted by pocket rather than by owner, because a yard's threat ends when its own last
        // piece leaves.
        if (p.state == EPieceState_IN_YARD) ++o.inYard[static_cast<uint8_t>(p.pocketId)];
    });
    if (!usual) return false;
    const auto& cells = r.cells;
    const auto& targets = r.targets;
    const auto& inYard = r.inYard;
    const auto& agility = r.agility;
    const unsigned everyone = (1U << m_ownerCount) - 1;
    unsigned withCells = 0;
    for (int w = 0; w < m_ownerCount; ++w) {
        if (cells[w] == 0) continue;
        f.ordinaryBands[w] = bandsOf(cells[w]);
        withCells |= 1U << w;
    }
    const uint64_t yardBehind = yardBehindOf(r.yardPockets);
    constexpr uint64_t kYard = uint64_t{1} << 51;
    const int yardOnYard = (yardBehind & kYard) != 0 ? 2 : 0;
    // The danger to owner w's counted pieces from the owners given, without the yards.
    auto hits = [&](int w, unsigned from) {
        const uint64_t first = targets[w][0], second = targets[w][1];
        int d = 0;
        for (unsigned left = from & withCells & ~(1U << w); left != 0; left &= left - 1) {
            const Bands& b = f.ordinaryBands[__builtin_ctz(left)];
            d += 6 * bits(b.near & first) + 2 * bits(b.middle & first) + bits(b.far & first);
            if (second != 0) d += 6 * bits(b.near & second) + 2 * bits(b.middle & second) + bits(b.far & second);
            if (inYard[w] > 0) d += inYard[w] * dangerFrom(b, kYard, 6, 2, 1);
        }
        return d;
    };
    auto yardHits = [&](int w) {
        return 2 * (bits(yardBehind & targets[w][0]) + bits(yardBehind & targets[w][1])) + inYard[w] * yardOnYard;
    };
    const unsigned others = everyone & ~(1U << m);
    // The mover's bands were also written to ordinaryBands, but its bit is dropped here so they
    // are not taken for a threat from the others. That slot is free for scoreWithMoverMoved to
    // overwrite.
    f.withOrdinary = withCells & others;
    f.withBombers = 0;
    f.dangerAmongOthers = 0;
    f.othersAgility = 0;
    // The field f.others has not been filled on this path. The flag makes scoreWithMoverMoved call
    // readOthers before using it.
    f.othersRead = false;
    o.othersYards = 0;
    o.yardTargets = 0;
    o.layers = 0;
    std::fill(std::begin(o.targets), std::end(o.targets), 0);
    // Stores how many of the others' pieces stand on a cell by using one layer for each: three
    // pieces set the bit in layers 0, 1 and 2. A fifth piece on a cell has no layer left and
    // fails. The number of layers in use is kept so that scoreOneMove can stop early.
    auto target = [&o](uint64_t bit) {
        for (int k = 0; k < 4; ++k) {
            if ((o.targets[k] & bit) != 0) continue;
            o.targets[k] |= bit;
            o.layers = std::max(o.layers, k + 1);
            return true;
        }
        return false;
    };
    for (unsigned left = others; left != 0; left &= left - 1) {
        const int w = __builtin_ctz(left);
        f.dangerAmongOthers += hits(w, others);
        f.othersAgility += agility[w];
        o.othersYards += yardHits(w);
        for (const uint64_t layer : targets[w]) {
            for (uint64_t rest = layer; rest != 0; rest &= rest - 1) {
                // The expression rest & -rest is the lowest set bit. On failure fixOthers goes on
                // to the general reading.
                if (!target(rest & -rest)) return false;
            }
        }
        // Yard pieces all face the same threats, as if on cell 51, so their number is enough.
        o.yardTargets += inYard[w];
    }
    // Copies of the mover's pieces as they stand now, which scoreOneMove compares with later
    // boards to find the piece that moved.
    for (int k = 0; k < f.slotCount; ++k) o.pieces[k] = pieces[f.slots[k]];
    o.agility = agility[m];
    o.danger = hits(m, others) + yardHits(m);
    o.cells = cells[m];
    o.yardBehind = yardBehind;
    o.usable = true;
    return true;
}

// Fills the same shortcut data as fixPlain, but from the general reading, for boards such as those
// with three pieces of an owner on a cell. It needs f.others and the others' bands, so it must run
// after them.
void MetricsCalculator::Scorer::fixOneMove(Fixed& f, std::span<const Piece> pieces) const {
    Fixed::OneMove& o = f.oneMove;
    // Cleared first, so that every early return leaves the shortcut switched off. It is set again
    // on the last line, when all fields are complete.
    o.usable = false;
    const int m = f.mover;
    // The shortcut uses the ordinary weights throughout, so bombers that can threaten rule it out.
    // An opposing bomber off the track and out of the yards threatens nothing and is allowed; its
    // agility is already in othersAgility.
    if (f.withBombers != 0 || f.others.yardBomberPockets != 0) return;
    for (int k = 0; k < f.slotCount; ++k) {
        if (f.bomber[k]) return;
    }
    Owners mover;
    clear(&mover);
    uint64_t seen = 0;
    o.stacked = 0;
    std::fill(std::begin(o.inYard), std::end(o.inYard), 0);
    for (int k = 0; k < f.slotCount; ++k) {
        const Piece& p = pieces[f.slots[k]];
        o.pieces[k] = p;
        if (!add(&mover, p, false)) return;
        if (p.position >= 0 && p.position < 52) {
            const uint64_t cell = uint64_t{1} << p.position;
            o.stacked |= seen & cell;
            seen |= cell;
        }
        if (p.state == EPieceState_IN_YARD) ++o.inYard[p.pocketId];
    }
    Threats t(f.ordinaryBands, f.bomberBands);
    t.withOrdinary = f.withOrdinary;
    // Both sides' yards go in, since each can threaten any piece. This stays valid for later
    // boards because scoreOneMove refuses moves that would empty or refill a yard.
    yardsBehind(&t, m_starts, m_startCount, f.others.yardPockets | mover.yardPockets, 0, kPocketIds);
    const unsigned others = ((1U << m_ownerCount) - 1) & ~(1U << m);
    o.agility = mover.agility[m];
    o.danger = (mover.counted & (1U << m)) != 0 ? t.dangerTo(mover, m, others, true) : 0;
    o.cells = seen;
    o.yardBehind = t.yardBehind;
    o.othersYards = 0;
    std::fill(std::begin(o.targets), std::end(o.targets), 0);
    o.yardTargets = 0;
    // An upper limit rather than the number in use; empty layers add 0 in scoreOneMove.
    o.layers = 4;
    auto target = [&o](int cell) {
        const uint64_t bit = uint64_t{1} << cell;
        for (uint64_t& layer : o.targets) {
            if ((layer & bit) == 0) {
                layer |= bit;
                return true;
            }
        }
        return false;
    };
    constexpr uint64_t kYard = uint64_t{1} << 51;
    for (unsigned left = f.others.counted; left != 0; left &= left - 1) {
        const int w = __builtin_ctz(left);
        // The yards' danger to the others, kept apart from the mover's. Pieces on shared cells are
        // added singly below, as the mask shows a cell once.
        o.othersYards += t.yardHits(f.others.inDanger[w]) + f.others.inYard[w] * t.yardHits(kYard);
        for (uint64_t cells = f.others.inDanger[w]; cells != 0; cells &= cells - 1) {
            if (!target(__builtin_ctzll(cells))) return;
        }
        for (int k = 0; k < f.others.stackedCount; ++k) {
            if (f.others.stacked[k].owner != w) continue;
            o.othersYards += t.yardHits(uint64_t{1} << f.others.stacked[k].cell);
            if (!target(f.others.stacked[k].cell)) return;
        }
        o.yardTargets += f.others.inYard[w];
    }
    o.usable = true;
}

// On false nothing is written to score, and the caller falls back to reading all the mover's
// pieces.
bool MetricsCalculator::Scorer::scoreOneMove(const Fixed& f, long sid, std::span<const Piece> pieces,
                                             int* score) const {
    // The leaf differs from the fixed position in one of the mover's pieces, which moved from a to
    // b without emptying a yard: the mover's agility and danger change by that piece's, and the
    // others' danger by what the mover's bands now reach.
    const Fixed::OneMove& o = f.oneMove;
    if (!o.usable) return false;
    int moved = -1;
    for (int k = 0; k < f.slotCount; ++k) {
        const Piece& p = pieces[f.slots[k]];
        const Piece& was = o.pieces[k];
        // A piece counts as moved if its position, state or pocket differs. A second such piece,
        // or none at all, is left to the full reading.
        if (p.position == was.position && p.state == was.state && p.pocketId == was.pocketId) continue;
        if (moved >= 0) return false;
        moved = k;
    }
    if (moved < 0) return false;
    const Piece& a = o.pieces[moved];
    const Piece& b = pieces[f.slots[moved]];
    // Both cases would change which yards hold pieces, and with them the stored yard masks. With
    // two pieces in a yard, one may leave and the shortcut still holds.
    if (b.state == EPieceState_IN_YARD || (a.state == EPieceState_IN_YARD && o.inYard[a.pocketId] == 1)) return false;
    auto usual = [](const Piece& p) {
        return p.position == -1 || (p.position >= 0 && p.position < 52) || p.position > 1000;
    };
    // Other positions, such as 60, have no bit to stand for them, and the pocket id is used as a
    // shift below.
    if (!usual(a) || !usual(b) || b.pocketId < 0 || b.pocketId >= kPocketIds) return false;
    const int m = f.mover;
    const unsigned others = ((1U << m_ownerCount) - 1) & ~(1U << m);
    auto counted = [this](const Piece& p) { return (m_validPockets >> p.pocketId & 1) != 0; };
    auto agility = [&](const Piece& p) { return counted(p) ? agilityOf(p, false) : 0; };
    // The danger of one ordinary piece of the mover, using the stored bands and yards. It is
    // subtracted for the old place and added for the new one, so the mover's other pieces need no
    // second look.
    auto danger = [&](const Piece& p) {
        if (!counted(p) || p.position > 1000 || m_setup->isCastle(p.position)) return 0;
        const uint64_t at = uint64_t{1} << (p.position < 0 ? 51 : p.position);
        int d = (o.yardBehind & at) != 0 ? 2 : 0;
        for (unsigned v = f.withOrdinary & others; v != 0; v &= v - 1)
            d += dangerFrom(f.ordinaryBands[__builtin_ctz(v)], at, 6, 2, 1);
        return d;
    };
    uint64_t cells = o.cells;
    // The old cell is cleared unless another of the mover's pieces stands there. Clearing before
    // setting matters when the position is unchanged and only the state differs: the bit is then
    // put back.
    if (a.position >= 0 && a.position < 52 && (o.stacked >> a.position & 1) == 0) cells &= ~(uint64_t{1} << a.position);
    if (b.position >= 0 && b.position < 52) cells |= uint64_t{1} << b.position;
    const Bands reach = bandsOf(cells);
    long fromMover = 0;
    // Each layer holds at most one piece per cell, so counting bits counts pieces. Two pieces on a
    // cell in the near band appear in layers 0 and 1 and give 6 + 6 = 12.
    for (int k = 0; k < o.layers; ++k) {
        const uint64_t layer = o.targets[k];
        fromMover += 6 * bits(layer & reach.near) + 2 * bits(layer & reach.middle) + bits(layer & reach.far);
    }
    fromMover += o.yardTargets * dangerFrom(reach, uint64_t{1} << 51, 6, 2, 1);
    // A piece going from the yard to the board, for instance, takes away 0 and adds 30.
    const long moverAgility = o.agility - agility(a) + agility(b);
    const long moverDanger = o.danger - danger(a) + danger(b);
    const long othersDanger = f.dangerAmongOthers + o.othersYards + fromMover;
    *score = m_owners[m] == sid ? scoreFromSums(moverAgility, moverDanger, f.othersAgility, othersDanger)
                                : scoreFromSums(f.othersAgility, othersDanger, moverAgility, moverDanger);
    return true;
}

// Requires an f that fixOthers accepted. On false, score is not set and the board has to be scored
// another way. The call can write to f, so one Fixed must not be used by two threads at once.
bool MetricsCalculator::Scorer::scoreWithMoverMoved(Fixed& f, long sid, std::span<const Piece> pieces,
                                                    int* score) const {
    if (scoreOneMove(f, sid, pieces, score)) return true;
    // After a plain fix this is where the others are first read, and only if a board needs it.
    if (!f.othersRead && !readOthers(f)) return false;
    // The mover's pieces read again; the others' parts as fixed, plus what the mover's pieces and the
    // yards (which the mover's pieces may have left) do to them.
    const int m = f.mover;
    Owners mover;
    clear(&mover);
    for (int k = 0; k < f.slotCount; ++k) {
        if (!add(&mover, pieces[f.slots[k]], f.bomber[k])) return false;
    }
    // The mover's bands go in its own slot of the others' arrays, which the others' parts never read.
    Threats t(f.ordinaryBands, f.bomberBands);
    // The masks are copied into t, so adding the mover's bit on the next call leaves those in f
    // with the others alone.
    t.withOrdinary = f.withOrdinary;
    t.withBombers = f.withBombers;
    t.bandsOf(mover, 1U << m);
    yardsBehind(&t, m_starts, m_startCount, f.others.yardPockets | mover.yardPockets,
                f.others.yardBomberPockets | mover.yardBomberPockets, kPocketIds);
    const unsigned others = ((1U << m_ownerCount) - 1) & ~(1U << m);
    long ownDanger = (mover.counted & (1U << m)) != 0 ? t.dangerTo(mover, m, others, true) : 0;
    long oppDanger = f.dangerAmongOthers;
    for (unsigned left = f.others.counted; left != 0; left &= left - 1) {
        // The stored danger among the others excludes the mover and the yards, so both are added
        // here for each owner. Passing the mover's bit alone as the source keeps the others'
        // threats from being counted twice.
        const int w = __builtin_ctz(left);
        // From the mover's pieces, and from the yards.
        oppDanger += t.dangerTo(f.others, w, 1U << m, false);
        constexpr uint64_t kYard = uint64_t{1} << 51;
        int yards = t.yardHits(f.others.inDanger[w]);
        if (f.others.inYard[w] > 0) yards += f.others.inYard[w] * t.yardHits(kYard);
        for (int k = 0; k < f.others.stackedCount; ++k) {
            if (f.others.stacked[k].owner == w) yards += t.yardHits(uint64_t{1} << f.others.stacked[k].cell);
        }
        oppDanger += yards;
    }
    *score = m_owners[m] == sid ? scoreFromSums(mover.agility[m], ownDanger, f.othersAgility, oppDanger)
                                : scoreFromSums(f.othersAgility, oppDanger, mover.agility[m], ownDanger);
    return true;
}

// Gives the result of slowScore without comparing every piece with every other, and can also fill
// the metrics. Both limits in the first test keep indices within the fixed arrays.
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
        // Goes back to slowScore even if earlier pieces were already read. Nothing has been added
        // to metrics by then, so the list cannot end up with duplicates.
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
        // The mask holds every valid pocket id only while these are unique and in range. Otherwise
        // it may lack one, so danger is worked out for all pieces and the pocket loop below
        // decides which count.
        if ((m_validPockets >> p.pocketId & 1) == 0 && m_validPocketsUnique) continue;
        if (p.position > 1000 || bomber[i] || m_setup->isCastle(p.position)) continue;
        // Such positions have no bit in the masks, so the rule itself is applied to this one piece
        // while the rest keep the quick way.
        if (p.position < -1 || p.position > 51) {
            danger[i] = dangerOf(p, pieces, powers, *m_setup);
            continue;
        }
        // The yard (-1) has the same cells behind it as cell 51.
        const uint64_t at = uint64_t{1} << (p.position < 0 ? 51 : p.position);
        // Applies to the bands alone. The yard terms on the next line have no owner left out, in
        // line with dangerOf.
        const unsigned others = ~(1U << owner[i]);
        int d = ((yardBehind & at) != 0 ? 2 : 0) + ((yardBomberBehind & at) != 0 ? 6 : 0);
        for (unsigned o = withOrdinary & others; o != 0; o &= o - 1)
            d += dangerFrom(ordinaryBands[__builtin_ctz(o)], at, 6, 2, 1);
        for (unsigned o = withBombers & others; o != 0; o &= o - 1)
            d += dangerFrom(bomberBands[__builtin_ctz(o)], at, 18, 6, 2);
        danger[i] = d;
    }
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    // Here a piece belongs to one valid pocket at most and no order has to be kept, so a single
    // pass is enough.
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
        // Going by pocket keeps the metrics in the same order as slowScore and counts a piece
        // again for each valid pocket that repeats its id.
        for (const Pocket& pocket : m_setup->pockets) {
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
