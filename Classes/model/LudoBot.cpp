/*
 * Picks the bot's powers and moves, and counts how many different move sequences the revealed dice
 * allow. Choosing a move is handed to LudoBotSearch, whose result is repackaged here. Counting
 * takes the cheapest route that fits: bit masks for one die without powers, a short list of
 * choices for one die with powers, and a depth-first search for several dice or a kept die. These
 * routes and the full enumeration of branches share one notion of sameness: moves are equal when
 * die, die index, and the piece's position and power at the start of the phase agree.
 */
#include "Classes/model/LudoBot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Classes/model/LudoBotSearch.h"
#include "Classes/model/LudoRules.h"
#include "Classes/model/SearchTables.h"

namespace {

// ---- what makes two moves the same choice ----

struct MoveKey {
    int diceNumber;
    int diceIndex;
    // Taken from the state before the first move, so it doesn't change when the piece moves again
    // later in the sequence.
    int rootPosition;
    int rootPower;  // -1 when the piece had none
    int rootLevel;
    bool operator==(const MoveKey&) const = default;
};

// Describes a move by where its piece stood in root rather than by piece id. Two pieces without
// powers that both stand on 10 give equal keys for the same die, so moving either one is the same
// choice. An id that root doesn't hold gets INT32_MIN as its position.
MoveKey moveKey(const LudoGameState& root, const PieceMoveAction& m) {
    const Piece* p = root.getPieceById(m.getPieceId());
    const Power* pw = root.getPowerWithPiece(m.getPieceId());
    return MoveKey{m.getDiceNumber(), m.getDiceUsedTillIndex(), p != nullptr ? p->position : INT32_MIN,
                   pw != nullptr ? static_cast<int>(pw->power) : -1, pw != nullptr ? pw->level : 0};
}

// Applies the move without room statistics, then steps the state machine until the move phase is
// over or it reports no further step. Callers can then read the dice indices of a settled state.
void applyAndSettle(LudoGameState& s, const LudoGameSetup& setup, const PieceMoveAction& move) {
    s.onPieceMoveActionByClient(setup, nullptr, move);
    while (s.state != LUDO_STATE_MOVE_PHASE_OVER && s.moveToNextState(setup)) {
    }
}

// Folds one value into a running hash. The order of calls matters, so a path of moves and its
// reverse are mixed differently.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// Derives the key of a path from the key of the path one move shorter, so the search never hashes
// a whole sequence again. The two halves are mixed differently to make up a 128-bit key.
KeySet128::Key extend(const KeySet128::Key& k, const MoveKey& m) {
    uint64_t a = k.a, b = k.b;
    for (int v : {m.diceNumber, m.diceIndex, m.rootPosition, m.rootPower, m.rootLevel}) {
        a = mix(a, static_cast<uint64_t>(static_cast<int64_t>(v)));
        b = mix(b ^ 0xA5A5A5A5ULL, static_cast<uint64_t>(static_cast<int64_t>(v)) * 0xc6a4a7935bd1e995ULL);
    }
    return {a, b};
}

// ---- counting sequences on the mover's pieces alone ----
// During a move phase only the mover's pieces move and nothing else changes what they may do, so
// which sequences exist is decided by their distances and powers.

struct CountPiece {
    int distance;  // -1 yard, 56 home
    bool frozen;
    bool doubleMove;
    // The three root fields keep their starting values during the search, while distance follows
    // the moves. Path keys are built from the root fields, and legal moves are decided by the
    // distance.
    int rootPosition;
    int rootPower;
    int rootLevel;
    signed char pocketId;
};

// Storage kept per thread: the state machine counts on every turn.
struct CountStorage {
    std::vector<CountPiece> pieces;
    std::vector<KeySet128::Key> path;
    // found holds the keys of complete sequences; dead holds positions from which no sequence can
    // be completed.
    KeySet128 found;
    KeySet128 dead;
};

// Counts distinct complete sequences by trying each die in order on each piece that can use it,
// undoing every move on the way back. The pieces must be in the storage before run is called,
// since run clears only the sets and the path.
class SequenceCounter {
public:
    SequenceCounter(CountStorage& storage, const int8_t* dice, int remaining, bool keepDie, size_t limit)
        : m_s(storage), m_dice(dice), m_remaining(remaining), m_keepDie(keepDie), m_limit(limit) {}

    size_t run() {
        m_s.found.clear();
        m_s.dead.clear();
        // The path starts with a fixed key, so back() is valid before the first move is added.
        m_s.path.assign(1, KeySet128::Key{0x2545F4914F6CDD1DULL, 0x9E3779B97F4A7C15ULL});
        search(0, m_keepDie);
        return m_found;
    }

private:
    static bool canMove(const CountPiece& p, int die) {
        return ludo_rules::canMove(ludo_rules::CompactPiece{p.distance, p.frozen, p.doubleMove}, die);
    }

    uint64_t configKey(int used, bool keep) const {
        uint64_t h = mix(static_cast<uint64_t>(used), keep ? 1 : 2);
        for (const CountPiece& p : m_s.pieces) {
            // Adding 2 makes the yard's -1 a 1 and home's 56 a 58, which keeps the distance
            // positive and clear of the flag bits 20 and 21.
            h = mix(h, static_cast<uint64_t>(p.distance + 2) | (p.frozen ? 1ULL << 20 : 0) |
                               (p.doubleMove ? 1ULL << 21 : 0));
        }
        return h;
    }

    // Returns whether this subtree holds any complete sequence.
    bool search(int used, bool keep) {
        // Once the limit is reached the answer must be true: false would let callers record a
        // position as dead that was merely not explored to its end.
        if (m_found >= m_limit) return true;
        if (used == m_remaining) {
            // A path already found isn't counted again, but it still proves that this subtree can
            // be completed.
            if (m_s.found.insert(m_s.path.back())) ++m_found;
            return true;
        }
        const KeySet128::Key config{configKey(used, keep), 0};
        // Only failures are remembered. A position that can be completed has to be searched again
        // when reached by another path, because each path to it may be a different sequence.
        if (m_s.dead.contains(config)) return false;
        const int die = m_dice[used];
        bool any = false;
        std::vector<CountPiece>& pieces = m_s.pieces;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!canMove(pieces[i], die)) continue;
            bool mirror = false;
            // Skips a piece when an earlier one is its twin both now and at the root, as their
            // subtrees would give the same keys. With two powerless pieces in one yard and a 6,
            // only the first is tried. Twins in different pockets are both searched, and the found
            // set then merges any equal paths.
            for (size_t j = 0; j < i && !mirror; ++j) {
                const CountPiece& a = pieces[j];
                const CountPiece& b = pieces[i];
                mirror = a.pocketId == b.pocketId && a.distance == b.distance && a.frozen == b.frozen &&
                         a.doubleMove == b.doubleMove && a.rootPosition == b.rootPosition &&
                         a.rootPower == b.rootPower && a.rootLevel == b.rootLevel;
            }
            if (mirror) continue;
            const CountPiece saved = pieces[i];
            // Leaving the yard puts the piece on distance 0 whatever the die. Otherwise a piece at
            // 10 goes to 14 with a 4, or to 18 with double move.
            if (pieces[i].distance < 0)
                pieces[i].distance = 0;
            else
                pieces[i].distance += pieces[i].doubleMove ? die * 2 : die;
            m_s.path.push_back(
                    extend(m_s.path.back(), MoveKey{die, used, saved.rootPosition, saved.rootPower, saved.rootLevel}));
            // With the keep-the-die power the first move leaves the die for another move.
            const bool sub = search(keep ? used : used + 1, false);
            m_s.path.pop_back();
            // The list is shared by the whole recursion, so the piece must be put back before the
            // next one is tried.
            pieces[i] = saved;
            any = any || sub;
            if (m_found >= m_limit) return true;
        }
        if (!any) m_s.dead.insert(config);
        return any;
    }

    CountStorage& m_s;
    const int8_t* m_dice;
    const int m_remaining;
    const bool m_keepDie;
    const size_t m_limit;
    size_t m_found = 0;
};

// Gathers the pieces of every pocket the sid on turn owns and searches the dice after
// usedTillIndex up to currentIndex. With used index -1 and current index 1, that is two dice
// starting at numbers[0]. The caller must have checked that this range lies within numbers.
size_t countSequencesOfSeveralDice(const LudoGameState& state, const LudoGameSetup& setup, size_t limit) {
    const int u = state.dice.usedTillIndex;
    const int c = state.dice.currentIndex;
    // Reused by later calls on the same thread, so the pieces of the previous count have to be
    // cleared first.
    thread_local CountStorage storage;
    storage.pieces.clear();
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid != state.sidOnTurn) continue;
        for (const Piece& p : state.pieces()) {
            if (p.pocketId != pocket.pocketId) continue;
            const Power* pw = state.getPowerWithPiece(p.pieceId);
            const ludo_rules::CompactPiece compact = ludo_rules::compactOf(p, pw);
            storage.pieces.push_back(CountPiece{compact.distance, compact.frozen, compact.doubleMove, p.position,
                                                pw != nullptr ? static_cast<int>(pw->power) : -1,
                                                pw != nullptr ? pw->level : 0, p.pocketId});
        }
    }
    const bool keepDie = state.currentPowerAction.power == EPiecePower_KEEP_DIE;
    SequenceCounter counter(storage, state.dice.numbers.data() + u + 1, c - u, keepDie, limit);
    return counter.run();
}

// The sequences of one die when powers are in play, or the pieces are beyond the summary: one per
// distinct choice of a piece and its power. Apart from countMoveSequences, whose usual case, asked
// on every revealed die, is then a short function.
[[gnu::noinline]] size_t countOneDieChoices(const LudoGameState& state, const LudoGameSetup& setup, size_t limit,
                                            signed char die) {
    struct Choice {
        int position, power, level;  // the piece and its power as the choice
    } distinct[16];
    size_t found = 0;
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid != state.sidOnTurn) continue;
        for (const Piece& p : state.pieces()) {
            if (p.pocketId != pocket.pocketId) continue;
            // The power lookup is skipped when no piece has a power.
            const Power* pw = state.piecePowers.empty() ? nullptr : state.getPowerWithPiece(p.pieceId);
            if (!ludo_rules::canMove(ludo_rules::compactOf(p, pw), die)) continue;
            const Choice choice{p.position, pw != nullptr ? static_cast<int>(pw->power) : -1,
                                pw != nullptr ? pw->level : 0};
            bool same = false;
            // The pocket isn't compared, in line with moveKey: yard pieces of two pockets both
            // stand at -1 and are one choice if their powers agree.
            for (size_t k = 0; k < found && !same; ++k) {
                same = distinct[k].position == choice.position && distinct[k].power == choice.power &&
                       distinct[k].level == choice.level;
            }
            if (same) continue;
            // A seventeenth distinct choice doesn't fit the array, so the general search counts
            // again from the start.
            if (found == 16) return countSequencesOfSeveralDice(state, setup, limit);
            distinct[found++] = choice;
            if (found >= limit) return found;
        }
    }
    return found;
}

}  // namespace

// ======================= LudoBot =======================

std::vector<EPiecePower> LudoBot::selectPowersOnGameStart(const LudoGameSetup& setup) {
    // Only KESTREL has starting powers; other games get an empty list.
    if (setup.gameId != EGameId::KESTREL) return {};
    (void)std::rand();
    return {EPiecePower_SEND_HOME};
}

// Picks one of the applicable powers at random. The action keeps EPiecePower_NONE when the game
// isn't KESTREL or nothing is applicable, so callers must be ready for an action without a power.
PowerActivateAction LudoBot::selectPowerToActivate(LudoGameState& state, const LudoGameSetup& setup) {
    PowerActivateAction action(state.sidOnTurn, EPiecePower_NONE, {}, {});
    if (setup.gameId != EGameId::KESTREL) return action;
    const auto powers = state.getApplicablePowersByClientID(setup, state.sidOnTurn);
    // Must come before the draw below, where an empty list would mean a remainder by zero.
    if (powers.empty()) return action;
    action.power = powers[static_cast<size_t>(std::rand()) % powers.size()].power;
    return action;
}

// Returns the chosen sequence with its end state, metrics and score, or null when the search
// yields no move. The caller's state still names the player being measured, whatever the end state
// says.
std::unique_ptr<PieceMoveSequence_> LudoBot::movePiece(LudoGameState& state, const LudoGameSetup& setup, int iq) {
    const LudoBotSearch::Result chosen = LudoBotSearch::run(state, setup, iq, true);
    if (chosen.moves.empty()) return nullptr;
    auto sequence = std::make_unique<PieceMoveSequence_>();
    sequence->moves.assign(chosen.moves.begin(), chosen.moves.end());
    sequence->state = *chosen.state;
    MetricsCalculator::calculateForSID(state.sidOnTurn, sequence->state, setup, &sequence->metrics);
    sequence->score = chosen.score;
    return sequence;
}

// For callers that need just the next move: it passes false as the search's last argument and
// reads nothing but the moves.
std::optional<PieceMoveAction> LudoBot::chooseFirstMove(const LudoGameState& state, const LudoGameSetup& setup,
                                                        int iq) {
    const LudoBotSearch::Result chosen = LudoBotSearch::run(state, setup, iq, false);
    if (chosen.moves.empty()) return std::nullopt;
    return chosen.moves.front();
}

// Recursively plays every legal piece for the next unused die and appends each finished sequence
// that isn't a duplicate to out. root stays the same at every depth because duplicates are judged
// by starting positions. A branch whose next die no piece can use adds nothing.
void LudoBot::collectAllPossibleMoveBranches(LudoGameState& root, LudoGameState& from, const LudoGameSetup& setup,
                                             const PieceMoveSequence_& sequence, std::vector<PieceMoveSequence_>* out) {
    const int u = from.dice.usedTillIndex;
    if (u == from.dice.currentIndex || u == from.dice.lastIndex()) {
        // Each finished sequence is compared with all those kept so far, so the cost grows with
        // the square of their number.
        for (const PieceMoveSequence_& existing : *out) {
            if (isDuplicateMoveSequence(root, setup, sequence, existing)) return;
        }
        out->push_back(sequence);
        return;
    }
    if (u + 1 < 0 || u + 1 > from.dice.lastIndex()) return;
    const int8_t die = from.dice.numbers[u + 1];
    for (signed char pocketId : setup.getPocketIDsForSID(from.sidOnTurn)) {
        std::vector<int> ids;
        for (const Piece& p : from.pieces()) {
            if (p.pocketId == pocketId) ids.push_back(p.pieceId);
        }
        for (int id : ids) {
            if (!from.canPieceBeMovedByNumber(id, die)) continue;
            // Each piece is tried on its own copy, leaving from unchanged for its siblings.
            LudoGameState copy(from.gameId);
            copy = static_cast<const LudoGameState&>(from);
            PieceMoveAction move;
            move.setClientSID(from.sidOnTurn);
            move.setPieceId(id);
            move.setDiceUsedTillIndex(u + 1);
            move.setDiceNumber(die);
            applyAndSettle(copy, setup, move);
            PieceMoveSequence_ extended;
            extended.moves = sequence.moves;
            extended.moves.push_back(move);
            extended.state = copy;
            collectAllPossibleMoveBranches(root, copy, setup, extended, out);
        }
    }
}

// Compares move by move in order, so the same moves played in a different order count as different
// sequences. Piece ids may differ as long as the root positions and powers match.
bool LudoBot::isDuplicateMoveSequence(const LudoGameState& root, const LudoGameSetup& /*setup*/,
                                      const PieceMoveSequence_& a, const PieceMoveSequence_& b) {
    if (a.moves.size() != b.moves.size()) return false;
    for (size_t i = 0; i < a.moves.size(); ++i) {
        const PieceMoveAction& ma = a.moves[i];
        const PieceMoveAction& mb = b.moves[i];
        if (ma.getClientSID() != mb.getClientSID() || ma.getDiceNumber() != mb.getDiceNumber() ||
            ma.getDiceUsedTillIndex() != mb.getDiceUsedTillIndex())
            return false;
        if (!(moveKey(root, ma) == moveKey(root, mb))) return false;
    }
    return true;
}

// Counts distinct sequences up to limit, so a result equal to limit means at least that many.
// Callers that only ask whether a move exists can pass 1 and get the quickest answer.
size_t LudoBot::countMoveSequences(const LudoGameState& state, const LudoGameSetup& setup, size_t limit) {
    if (limit == 0) return 0;
    const int u = state.dice.usedTillIndex;
    const int c = state.dice.currentIndex;
    // With no die left to use there is exactly one sequence, the empty one.
    if (u == c || u == state.dice.lastIndex()) return 1;
    // Rejects dice indices that would read outside numbers, which the counters below don't check
    // themselves.
    if (u + 1 < 0 || c > state.dice.lastIndex() || c <= u) return 0;
    const bool keepDie = state.currentPowerAction.power == EPiecePower_KEEP_DIE;
    // A kept die is played twice, so even a single die then needs the full search.
    if (c - u != 1 || keepDie) return countSequencesOfSeveralDice(state, setup, limit);
    // One die, as on most turns: one sequence per distinct choice of a piece that can use it.
    const auto die = static_cast<signed char>(state.dice.numbers[u + 1]);
    const ludo_rules::PieceSummary& summary = state.pieceSummary();
    if (!state.piecePowers.empty() || !summary.usable() || die < 1 || die > 6)
        return countOneDieChoices(state, setup, limit, die);
    // Without powers a choice is a position: pieces standing together are one choice.
    unsigned own = 0;
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid == state.sidOnTurn) own |= summary.piecesOf(pocket.pocketId);
    }
    // Bit i stands for piece i in the state's list. With own pieces 0 to 3 (binary 1111) and
    // pieces 0, 2 and 5 movable (100101), 101 is left: pieces 0 and 2.
    unsigned movable = own & summary.movableBy(die);
    if (movable == 0) return 0;
    if ((movable & (movable - 1)) == 0 || limit == 1) return 1;  // one piece, or one is enough
    // Sixteen entries are enough because a usable summary covers at most 16 pieces.
    int positions[16];
    size_t found = 0;
    // Each pass clears the lowest set bit. Three movable pieces on 10, 10 and 20 give two choices.
    for (; movable != 0 && found < limit; movable &= movable - 1) {
        const int position = state.pieces()[static_cast<size_t>(std::countr_zero(movable))].position;
        // At most limit positions so far, usually one: a plain loop.
        bool seen = false;
        for (size_t k = 0; k < found && !seen; ++k) seen = positions[k] == position;
        if (!seen) positions[found++] = position;
    }
    return found;
}
