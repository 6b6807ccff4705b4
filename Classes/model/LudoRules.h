#pragma once
// The Ludo board's arithmetic and the questions the rules ask of a list of pieces, as plain
// functions: the state's own operations answer through them, and so does the bot's search, which
// plays moves on compact copies of the pieces instead of whole states.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Classes/model/GameSetup.h"
#include "app_core/net/BoardGameRecords.h"

namespace ludo_rules {

constexpr int kTrackCells = 52;
constexpr int kHomeDistance = 56;
constexpr int kLastTrackDistance = 50;

inline int startCell(signed char pocketId) { return pocketId >= 1 && pocketId <= 3 ? 13 * pocketId : 0; }

// Cells travelled from the pocket's start cell: -1 in the yard, 51 to 55 in the home column, 56 home.
inline int distanceTravelled(signed char pocketId, int position) {
    if (position == -1) return -1;
    const int d = position - startCell(pocketId);
    if (position > 999) return d < 1051 ? d - 948 : d - 1000;
    return d < 0 ? d + kTrackCells : d;
}

// A set of pocket ids (any int8 value) as bits; the usual ids, 0 to 63, in one word.
class PocketIdSet {
public:
    // The set of the ids (0 to 63) whose bits are set.
    static PocketIdSet ofUsualIds(uint64_t bits) {
        PocketIdSet set;
        set.m_usual = bits;
        return set;
    }
    void insert(signed char id) {
        const unsigned i = static_cast<uint8_t>(id);
        if (i < 64)
            m_usual |= uint64_t{1} << i;
        else
            m_others[(i >> 6) - 1] |= uint64_t{1} << (i & 63);
    }
    bool contains(signed char id) const {
        const unsigned i = static_cast<uint8_t>(id);
        return ((i < 64 ? m_usual : m_others[(i >> 6) - 1]) >> (i & 63) & 1) != 0;
    }

private:
    uint64_t m_usual = 0;
    uint64_t m_others[3] = {};
};

// The pockets with pieces not yet home.
inline PocketIdSet unfinishedPockets(std::span<const Piece> pieces) {
    PocketIdSet unfinished;
    for (const Piece& p : pieces) {
        if (p.state != EPieceState_HOME) unfinished.insert(p.pocketId);
    }
    return unfinished;
}

// Whether every piece of every pocket of the sid is home, given the pockets with pieces that are not.
inline bool allHome(const BoardGameSetup& setup, long sid, const PocketIdSet& unfinished) {
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid == sid && unfinished.contains(pocket.pocketId)) return false;
    }
    return true;
}

// The pockets a sid owns, as bits of their ids, for questions asked of all its pieces at once.
// Usable (usual) when every id is distinct and within 0 to 63; count is how many pockets it owns.
struct OwnedPockets {
    uint64_t ids = 0;
    int count = 0;
    bool usual = true;

    bool has(signed char pocketId) const {
        const unsigned i = static_cast<uint8_t>(pocketId);
        return i < 64 && (ids >> i & 1) != 0;
    }
};

// What a classic move asks of the pockets, read in one pass instead of one walk per question: the
// owner of the mover's pocket (its first entry, -1 when it has none), the pockets of the player on
// turn, and whether every valid pocket still has pieces to bring home while two players or more
// own valid pockets (the usual case of the end-of-game check, in which nobody is done).
struct MoveScan {
    long moverOwner = -1;
    OwnedPockets own;
    uint64_t validIds = 0;   // the valid pockets' ids, when they are all below 64
    bool validUsual = true;  // false when a valid pocket's id is 64 or more
    bool shared = false;     // the valid pockets have two owners or more

    // The usual case of the end-of-game check, given the unfinished pockets among ids 0 to 63; only
    // when validUsual (else ask the pockets one by one).
    bool nobodyDone(uint64_t unfinishedIds) const { return shared && (validIds & ~unfinishedIds) == 0; }
};

inline MoveScan scanForMove(const std::vector<Pocket>& pockets, long sidOnTurn, signed char moverPocket) {
    MoveScan scan;
    bool moverSeen = false;
    long first = -1;  // no valid pocket has that owner
    for (const Pocket& pocket : pockets) {
        const unsigned i = static_cast<uint8_t>(pocket.pocketId);
        if (!moverSeen && pocket.pocketId == moverPocket) {
            moverSeen = true;
            scan.moverOwner = pocket.ownerSid;
        }
        if (pocket.ownerSid == sidOnTurn) {
            ++scan.own.count;
            if (i >= 64 || (scan.own.ids >> i & 1) != 0) scan.own.usual = false;
            if (i < 64) scan.own.ids |= uint64_t{1} << i;
        }
        if (!pocket.isValid()) continue;
        if (i < 64)
            scan.validIds |= uint64_t{1} << i;
        else
            scan.validUsual = false;
        if (first == -1)
            first = pocket.ownerSid;
        else
            scan.shared |= pocket.ownerSid != first;
    }
    return scan;
}

// The first piece power of a piece, as the state's lookup gives it.
inline const Power* firstPower(std::span<const Power> powers, int pieceId) {
    for (const Power& p : powers) {
        if (p.pieceId == pieceId) return &p;
    }
    return nullptr;
}

inline const Piece* findPiece(std::span<const Piece> pieces, int pieceId) {
    for (const Piece& p : pieces) {
        if (p.pieceId == pieceId) return &p;
    }
    return nullptr;
}

// Whether a die moves a piece in the state: out of the yard with a six, and along the track while
// the cells it moves keep its distance (asked only then) within the goal's; a piece home moves no more.
template <typename Distance>
bool dieMoves(EPieceState state, Distance&& distance, int cells, signed char die, int goalDistance) {
    switch (state) {
        case EPieceState_IN_YARD:
            return die == 6;
        case EPieceState_ON_BOARD:
            return distance() + cells < goalDistance + 1;
        default:
            return false;
    }
}

// Whether the piece may move with the die: a frozen piece never, a yard piece with a six, a piece
// on the board when it lands at most on its home cell (twice the die with the double move).
inline bool canMove(const Piece& piece, const Power* power, signed char die) {
    if (power != nullptr && power->power == EPiecePower_FREEZE) return false;
    const int cells = power != nullptr && power->power == EPiecePower_DOUBLE_MOVE ? die * 2 : die;
    return dieMoves(
            piece.state, [&] { return distanceTravelled(piece.pocketId, piece.position); }, cells, die, kHomeDistance);
}

// A piece as far as the question "can these dice be used?" sees it: during a move phase only the
// mover's pieces move, and what they may do depends on their distances and powers alone.
struct CompactPiece {
    int distance;  // -1 in the yard, 56 home
    bool frozen;
    bool doubleMove;
};

inline bool canMove(const CompactPiece& p, int die) {
    if (p.frozen) return false;
    if (p.distance < 0) return die == 6;
    if (p.distance >= kHomeDistance) return false;
    return p.distance + (p.doubleMove ? die * 2 : die) < kHomeDistance + 1;
}

// Whether some piece can use each of the dice in turn, every move a real one.
inline bool canUseDiceInOrder(CompactPiece* pieces, int count, const int8_t* dice, int remaining) {
    if (remaining == 0) return true;
    const int die = dice[0];
    for (int i = 0; i < count; ++i) {
        if (!canMove(pieces[i], die)) continue;
        // Pieces standing together with the same powers are interchangeable.
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) {
            seen = pieces[j].distance == pieces[i].distance && pieces[j].frozen == pieces[i].frozen &&
                   pieces[j].doubleMove == pieces[i].doubleMove;
        }
        if (seen) continue;
        const CompactPiece saved = pieces[i];
        pieces[i].distance = pieces[i].distance < 0 ? 0 : pieces[i].distance + (pieces[i].doubleMove ? die * 2 : die);
        const bool ok = canUseDiceInOrder(pieces, count, dice + 1, remaining - 1);
        pieces[i] = saved;
        if (ok) return true;
    }
    return false;
}

inline CompactPiece compactOf(const Piece& p, const Power* power) {
    return CompactPiece{p.state == EPieceState_IN_YARD ? -1
                        : p.state == EPieceState_HOME  ? kHomeDistance
                                                       : distanceTravelled(p.pocketId, p.position),
                        power != nullptr && power->power == EPiecePower_FREEZE,
                        power != nullptr && power->power == EPiecePower_DOUBLE_MOVE};
}

// After a move: a position in or past a home cell becomes the home cell (true: the piece reached
// home); a position past the end of the track wraps to its start.
inline bool limitPosition(int* position) {
    int& pos = *position;
    if (pos > 1000) {
        int home = 0;
        if (pos >= 1056)
            home = 1056;
        else if (pos >= 1017 && pos <= 1024)
            home = 1017;
        else if (pos >= 1030 && pos <= 1037)
            home = 1030;
        else if (pos >= 1043 && pos <= 1050)
            home = 1043;
        if (home == 0) return false;
        pos = home;
        return true;
    }
    if (pos >= kTrackCells) pos -= kTrackCells;
    return false;
}

// The position a piece on the board reaches by the cells, before the limits: a piece still on
// the track enters its home column once its distance passes the last track cell.
inline int advancedPosition(int position, int travelled, int cells) {
    const int to = position + cells;
    return travelled + cells > kLastTrackDistance && position < 1000 ? to + 1000 : to;
}

// The move of a piece on the board by the cells: true when it reached its home cell (and is home).
inline bool advance(Piece& piece, int cells) {
    piece.position = advancedPosition(piece.position, distanceTravelled(piece.pocketId, piece.position), cells);
    if (!limitPosition(&piece.position)) return false;
    piece.state = EPieceState_HOME;
    return true;
}

// The first valid pocket (setup order) whose start cell is the cell, or -1.
inline int pocketStartingOn(const BoardGameSetup& setup, int cell) {
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.isValid() && startCell(pocket.pocketId) == cell) return pocket.pocketId;
    }
    return -1;
}

inline int normalizePosition(int position) {
    if (position < 0) return position + kTrackCells;
    if (position >= kTrackCells && position <= 999) return position - kTrackCells;
    if (position > 1056) return position - kTrackCells;
    return position;
}

// A piece the send-home or freeze power may hit: out of the yard, off the castles, another player's.
inline bool canPowerHit(const Piece& piece, EPiecePower power, long sid, const BoardGameSetup& setup) {
    if (piece.state == EPieceState_IN_YARD) return false;
    if (setup.isPositionCastle(piece.position)) return false;
    if (power != EPiecePower_SEND_HOME && power != EPiecePower_FREEZE) return false;
    return setup.getSIDForPocketID(piece.pocketId) != sid;
}

// Calls take(power) for each pocket power the sid may use now, as often and in the order the list
// of applicable powers holds it, until take returns false. topDie is the die now shown (-1 none).
template <typename Take>
void forEachApplicablePocketPower(std::span<const Power> pocketPowers, std::span<const Piece> pieces, int topDie,
                                  const BoardGameSetup& setup, long sid, Take&& take) {
    for (const Power& p : pocketPowers) {
        if (setup.getSIDForPocketID(p.pocketId) != sid) continue;
        switch (p.power) {
            case EPiecePower_KEEP_DIE:
                if (topDie == 6) {
                    if (!take(p)) return;
                } else {
                    for (const Pocket& pocket : setup.pockets) {
                        if (pocket.ownerSid != sid) continue;
                        for (const Piece& piece : pieces) {
                            if (piece.pocketId == pocket.pocketId && piece.state == EPieceState_ON_BOARD) {
                                if (!take(p)) return;
                                break;
                            }
                        }
                    }
                }
                break;
            case EPiecePower_REROLL:
                if (!take(p)) return;
                break;
            case EPiecePower_SUPER_SIX:
                if (topDie != 6 && !take(p)) return;
                break;
            case EPiecePower_SEND_HOME:
            case EPiecePower_FREEZE:
                for (const Piece& piece : pieces) {
                    // The state looks pieces up by id: the first piece with the id decides.
                    const Piece* target = findPiece(pieces, piece.pieceId);
                    if (canPowerHit(*target, p.power, sid, setup) && !take(p)) return;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace ludo_rules
