#include "Classes/model/LudoBotSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <type_traits>
#include <vector>

#include "Classes/model/LudoRules.h"
#include "Classes/model/MetricsCalculator.h"
#include "Classes/model/SearchTables.h"

namespace {

using Key = KeySet128::Key;

constexpr int kMaxPieces = 16;

// ---- the skill's blur, drawn when a sequence is found and applied once its score is known ----

struct Blur {
    bool hit = false;
    float factor = 1.0f;

    static Blur draw(int iq) {
        Blur b;
        if (iq <= 59) {
            if (std::rand() % 3 != 0) return b;
            const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;  // 2^-31
            b = Blur{true, static_cast<float>(0.7 + 0.6 * static_cast<double>(u))};
        } else if (iq <= 69) {
            if (std::rand() % 10 != 0) return b;
            const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;
            b = Blur{true, 0.875f + 0.25f * u};
        }
        return b;
    }

    int apply(int score) const { return hit ? static_cast<int>(static_cast<float>(score) * factor) : score; }
};

// ---- keys ----

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// Two independent 64-bit lanes of multiply and shift, finished with a full mix of each.
struct KeyBuilder {
    uint64_t a = 0x12345678ULL, b = 0x87654321ULL;
    void add(uint64_t v) {
        a = (a ^ v) * 0x9e3779b97f4a7c15ULL;
        a ^= a >> 32;
        b = (b + v) * 0xc6a4a7935bd1e995ULL;
        b ^= b >> 29;
    }
    Key key() const { return Key{mix(a, 0x5bd1e995ULL), mix(b, 0x27d4eb2fULL)}; }
};

// A piece in its place in the list, as a term of a key: the keys of two lists are equal when every
// piece is, and a list's key changes by two terms when one piece moves.
uint64_t splitmix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Key pieceTerm(size_t slot, const Piece& p) {
    const uint64_t w = static_cast<uint64_t>(static_cast<uint32_t>(p.position)) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(p.pieceId)) << 16 |
                       static_cast<uint64_t>(static_cast<uint8_t>(p.pocketId)) << 8 | static_cast<uint8_t>(p.state);
    return Key{splitmix(w ^ (slot + 1) * 0x9e3779b97f4a7c15ULL), splitmix(w + (slot + 1) * 0xc2b2ae3d27d4eb4fULL)};
}

Key piecesKey(std::span<const Piece> pieces) {
    Key k;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Key t = pieceTerm(i, pieces[i]);
        k.a ^= t.a;
        k.b ^= t.b;
    }
    return k;
}

// What decides the rest of a search from a position: the state, the dice used, the bonus turns, the
// power in use, the pieces (by their key) and their powers, and the kills still to happen (a killer
// that moved on kills nothing; the order in which kills were recorded does not change what they do).
// live holds the kills still to happen as killer id << 32 | victim id; it is sorted here.
Key positionKey(int state, int usedTill, int bonus, int power, const Key& piecesKey, size_t pieceCount,
                std::span<const Power> powers, uint64_t* live, size_t n) {
    KeyBuilder k;
    k.add(static_cast<uint64_t>(state) << 32 | static_cast<uint32_t>(usedTill));
    k.add(static_cast<uint64_t>(static_cast<uint32_t>(bonus)) << 32 | static_cast<uint32_t>(power));
    k.add(piecesKey.a);
    k.add(piecesKey.b);
    k.add(pieceCount);
    for (const Power& p : powers) {
        k.add(static_cast<uint64_t>(static_cast<uint32_t>(p.pieceId)) << 32 | static_cast<uint32_t>(p.power));
        k.add(static_cast<uint64_t>(static_cast<uint32_t>(p.level)) << 32 | static_cast<uint32_t>(p.range));
    }
    std::sort(live, live + n);
    k.add(n);
    for (size_t i = 0; i < n; ++i) k.add(live[i]);
    return k.key();
}

uint64_t killPair(int killerId, int victimId) {
    return static_cast<uint64_t>(static_cast<uint32_t>(killerId)) << 32 | static_cast<uint32_t>(victimId);
}

Key positionKey(const LudoGameState& s) {
    const std::span<const Piece> pieces = s.pieces();
    uint64_t live[64];
    size_t n = 0;
    for (const KillInfo& kill : s.killInfos) {
        const Piece* killer = ludo_rules::findPiece(pieces, kill.killerPieceId);
        const Piece* victim = ludo_rules::findPiece(pieces, kill.victimPieceId);
        if (kill.power != EPiecePower_SEND_HOME &&
            (killer == nullptr || victim == nullptr || killer->position != victim->position))
            continue;
        if (n < 64) live[n++] = killPair(kill.killerPieceId, kill.victimPieceId);
    }
    return positionKey(s.state, s.dice.usedTillIndex, s.bonusTurnCounter, s.currentPowerAction.power,
                       piecesKey(s.pieces()), s.pieces().size(), s.piecePowers, live, n);
}

// A move as the choice it is: the die, its index, and where the moved piece stood at the root with
// which power. Sequences of equal choices are one sequence.
Key extendSignature(const Key& signature, const PieceMoveAction& m, const Piece* rootPiece, const Power* rootPower) {
    KeyBuilder k{signature.a, signature.b};
    k.add(static_cast<uint64_t>(static_cast<uint8_t>(m.getDiceNumber())) << 32 |
          static_cast<uint32_t>(m.getDiceUsedTillIndex()));
    k.add(static_cast<uint32_t>(rootPiece != nullptr ? rootPiece->position : INT32_MIN));
    k.add(rootPower != nullptr ? static_cast<uint64_t>(static_cast<uint32_t>(rootPower->power)) << 32 |
                                         static_cast<uint32_t>(rootPower->level)
                               : ~uint64_t{0});
    return k.key();
}

bool samePower(const Power* a, const Power* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->power == b->power && a->level == b->level && a->range == b->range;
}

// The part of the test below that does not ask where the pieces stand now: one pocket, equal powers,
// and at the root the same cell and powers.
bool twinsAtRoot(const LudoGameState& root, std::span<const Power> powers, const Piece& a, const Piece& b) {
    if (a.pocketId != b.pocketId) return false;
    if (!samePower(ludo_rules::firstPower(powers, a.pieceId), ludo_rules::firstPower(powers, b.pieceId))) return false;
    const Piece* ra = root.getPieceById(a.pieceId);
    const Piece* rb = root.getPieceById(b.pieceId);
    if (ra == nullptr || rb == nullptr || ra->position != rb->position) return false;
    const Power* pa = root.getPowerWithPiece(a.pieceId);
    const Power* pb = root.getPowerWithPiece(b.pieceId);
    if (pa == nullptr || pb == nullptr) return pa == pb;
    return pa->power == pb->power && pa->level == pb->level;
}

// Two pieces of one pocket that stand together with equal powers, now and at the root, lead to
// mirror-image searches: only the first is searched.
bool interchangeable(const LudoGameState& root, std::span<const Power> powers, const Piece& a, const Piece& b) {
    return a.position == b.position && a.state == b.state && twinsAtRoot(root, powers, a, b);
}

PieceMoveAction makeMove(long sid, int pieceId, int index, signed char die) {
    PieceMoveAction move;
    move.setClientSID(sid);
    move.setPieceId(pieceId);
    move.setDiceUsedTillIndex(index);
    move.setDiceNumber(die);
    return move;
}

// A move on a whole state, with the state machine run on until the move phase is over or stops.
void applyAndSettle(LudoGameState& s, const LudoGameSetup& setup, const PieceMoveAction& move) {
    s.onPieceMoveActionByClient(setup, nullptr, move);
    while (s.state != LUDO_STATE_MOVE_PHASE_OVER && s.moveToNextState(setup)) {
    }
}

bool complete(const LudoGameState& s) {
    const int u = s.dice.usedTillIndex;
    return u == s.dice.currentIndex || u == s.dice.lastIndex();
}

// Room for the pieces of a compact position, left unset: only the first ones counted are written
// and read. (Piece's members have initialisers, so a plain array of them is cleared each time it is
// made: on every decision and every leaf with kills, a cost that shows in short decisions.)
static_assert(std::is_trivially_copyable_v<Piece> && std::is_trivially_destructible_v<Piece>);
union PieceSlots {
    PieceSlots() {}
    Piece at[kMaxPieces];
};

// ---- per-thread storage ----

// A kill recorded in the compact search: its pieces by id and by place in the list.
struct CompactKill {
    int killerId, victimId;
    int8_t killer, victim;  // -1 for an id no piece has
};

struct Workspace {
    KeySet128 seen;
    KeySet128 signatures;
    std::vector<PieceMoveAction> path;
    std::vector<Key> pathSignatures;
    std::vector<PieceMoveAction> best;
    std::deque<LudoGameState> states;  // one per depth; a deque keeps them in place as it grows
    LudoGameState bestState{EGameId::LUDO};
    std::vector<CompactKill> kills;
    std::vector<Piece> firstPieces;
    std::vector<Power> firstPowers;
    MetricsCalculator::Scorer::Fixed fixed;
    std::optional<MetricsCalculator::Scorer> scorer;  // the last one made on this thread
};

Workspace& workspace() {
    thread_local Workspace w;
    return w;
}

class Search {
public:
    Search(const LudoGameState& root, const LudoGameSetup& setup, int iq)
        : m_w(workspace()), m_root(root), m_setup(setup), m_iq(iq), m_sid(root.sidOnTurn) {
        m_w.seen.clear();
        m_w.signatures.clear();
        m_w.path.clear();
        m_w.best.clear();
        m_w.pathSignatures.assign(1, Key{0x2545F4914F6CDD1DULL, 0x9E3779B97F4A7C15ULL});
    }

    // firstMoveOnly: only the chosen sequence's moves are wanted, not its score or state.
    void run(bool firstMoveOnly) {
        if (compactFits()) {
            if (!(firstMoveOnly && onlyChoice())) compactSearch();
        } else {
            search(m_root, 0);
        }
    }

    bool found() const { return m_leaves > 0; }
    std::span<const PieceMoveAction> best() const { return m_w.best; }

    int bestScore() {
        if (!m_bestScored) {
            m_bestScore = m_firstBlur.apply(scoreOf(m_w.firstPieces, m_w.firstPowers, m_firstMoverOnly));
            m_bestScored = true;
        }
        return m_bestScore;
    }

    // The whole state after the chosen sequence: kept when the sequence was found on whole states,
    // else played out on a copy of the root (such a sequence draws nothing from rand()).
    const LudoGameState& bestState() {
        if (!m_bestStateKept) {
            m_w.bestState = m_root;
            for (const PieceMoveAction& m : m_w.best) applyAndSettle(m_w.bestState, m_setup, m);
        }
        return m_w.bestState;
    }

private:
    // ---- shared by both kinds of search ----

    const MetricsCalculator::Scorer& scorer() {
        if (m_scorer == nullptr) {
            // Made again only when the pockets differ from the last search's on this thread.
            std::optional<MetricsCalculator::Scorer>& kept = m_w.scorer;
            if (kept && kept->madeFor(m_setup.pockets))
                kept->useSetup(m_setup);
            else
                kept.emplace(m_setup);
            m_scorer = &*kept;
        }
        return *m_scorer;
    }

    // The score of a complete sequence for the mover. Where only the mover's pieces differ from the
    // root's (a compact sequence that sent nobody home), the others' part of the score is the root's,
    // read once.
    int scoreOf(std::span<const Piece> pieces, std::span<const Power> powers, bool moverOnly) {
        const MetricsCalculator::Scorer& s = scorer();
        if (moverOnly) {
            if (!m_fixedTried) {
                m_fixedTried = true;
                m_fixedWorks = s.fixOthers(&m_w.fixed, m_sid, m_root.pieces(), m_root.piecePowers);
            }
            int score = 0;
            if (m_fixedWorks && s.scoreWithMoverMoved(m_w.fixed, m_sid, pieces, &score)) return score;
        }
        return s.score(m_sid, pieces, powers);
    }

    LudoGameState& stateAt(size_t depth) {
        while (m_w.states.size() <= depth) m_w.states.emplace_back(EGameId::LUDO);
        return m_w.states[depth];
    }

    // A move onto the path; the moved piece and its power at the root are looked up unless given.
    void push(const PieceMoveAction& move, const Piece* rootPiece = nullptr, const Power* rootPower = nullptr) {
        if (rootPiece == nullptr) {
            rootPiece = m_root.getPieceById(move.getPieceId());
            rootPower = m_root.getPowerWithPiece(move.getPieceId());
        }
        m_w.path.push_back(move);
        m_w.pathSignatures.resize(m_w.path.size() + 1);
        m_w.pathSignatures[m_w.path.size()] =
                extendSignature(m_w.pathSignatures[m_w.path.size() - 1], move, rootPiece, rootPower);
    }

    void pop() { m_w.path.pop_back(); }

    // A complete sequence, with the pieces and piece powers it ends in; wholeState when it was
    // found on whole states; moverOnly when they are the root's with only the mover's moved.
    void leaf(std::span<const Piece> pieces, std::span<const Power> powers, const LudoGameState* wholeState,
              bool moverOnly = false) {
        if (!m_w.signatures.insert(m_w.pathSignatures[m_w.path.size()])) return;
        const Blur blur = Blur::draw(m_iq);
        if (++m_leaves == 1) {
            // The first sequence is taken whatever its score; it is scored only if another comes.
            m_w.firstPieces.assign(pieces.begin(), pieces.end());
            m_w.firstPowers.assign(powers.begin(), powers.end());
            m_firstBlur = blur;
            m_firstMoverOnly = moverOnly;
            takeBest(wholeState);
            return;
        }
        bestScore();  // the first sequence is scored once another competes with it
        const int score = blur.apply(scoreOf(pieces, powers, moverOnly));
        if (score <= m_bestScore) return;
        m_bestScore = score;
        takeBest(wholeState);
    }

    void takeBest(const LudoGameState* wholeState) {
        m_w.best.assign(m_w.path.begin(), m_w.path.end());
        m_bestStateKept = wholeState != nullptr;
        if (wholeState != nullptr) m_w.bestState = *wholeState;
    }

    // A child found on a whole state: searched on unless it is a position already searched.
    void child(const LudoGameState& next, const PieceMoveAction& move, size_t depth) {
        if (!complete(next) && !m_w.seen.insert(positionKey(next))) return;
        push(move);
        search(next, depth + 1);
        pop();
    }

    // ---- the search on whole states ----

    void search(const LudoGameState& s, size_t depth) {
        const int u = s.dice.usedTillIndex;
        if (u == s.dice.currentIndex || u == s.dice.lastIndex()) {
            leaf(s.pieces(), s.piecePowers, &s);
            return;
        }
        if (u + 1 < 0 || u + 1 > s.dice.lastIndex()) return;
        const int8_t die = s.dice.numbers[u + 1];
        auto& asked = const_cast<LudoGameState&>(s);  // the questions below change nothing
        for (const Pocket& pocket : m_setup.pockets) {
            if (pocket.ownerSid != s.sidOnTurn) continue;
            for (size_t i = 0; i < s.pieces().size(); ++i) {
                const Piece& piece = s.pieces()[i];
                if (piece.pocketId != pocket.pocketId) continue;
                if (!asked.canPieceBeMovedByNumber(piece.pieceId, die)) continue;
                bool mirror = false;
                for (size_t j = 0; j < i && !mirror; ++j) {
                    mirror = interchangeable(m_root, s.piecePowers, s.pieces()[j], piece) &&
                             asked.canPieceBeMovedByNumber(s.pieces()[j].pieceId, die);
                }
                if (mirror) continue;
                LudoGameState& next = stateAt(depth);
                next = s;
                const PieceMoveAction move = makeMove(s.sidOnTurn, piece.pieceId, u + 1, die);
                applyAndSettle(next, m_setup, move);
                child(next, move, depth);
            }
        }
    }

    // ---- the compact search ----

    // Whether every move from the root stays an ordinary move until its phase ends: nothing that
    // blasts, no board artifacts, no power in use that keeps a die, dice to use in order, a game
    // that goes on, and setups and pieces whose ids are unique.
    bool compactFits() {
        const LudoGameState& r = m_root;
        if (r.state != LUDO_STATE_SINGLE_MOVE && r.state != LUDO_STATE_PLAYER_CHOICE) return false;
        if (r.pieces().size() > kMaxPieces || !r.boardArtifacts.empty() || !r.requiredArtifactActions.empty())
            return false;
        if (r.powerSkipped || r.currentPowerAction.power == EPiecePower_KEEP_DIE) return false;
        const int u = r.dice.usedTillIndex;
        if (u < -1 || u >= r.dice.currentIndex || r.dice.currentIndex > r.dice.lastIndex()) return false;
        for (const Power& p : r.piecePowers) {
            if (p.power == EPiecePower_TIME_BOMB || p.power == EPiecePower_BOMBER) return false;
        }
        for (const KillInfo& k : r.killInfos) {
            if (k.power != EPiecePower_NONE) return false;
        }
        // Pocket ids are unique and small enough to serve as bits, and so are piece ids.
        uint64_t pocketIds = 0;
        long ownerOfPocket[64];  // read only where pocketIds has the bit
        int moverPockets = 0;
        for (const Pocket& pocket : m_setup.pockets) {
            if (pocket.pocketId < 0 || pocket.pocketId >= 64 || (pocketIds >> pocket.pocketId & 1) != 0) return false;
            pocketIds |= uint64_t{1} << pocket.pocketId;
            ownerOfPocket[pocket.pocketId] = pocket.ownerSid;
            if (pocket.ownerSid == m_sid) ++moverPockets;
        }
        uint64_t pieceIds = 0;
        uint64_t unfinished = 0;  // the pockets with pieces not home
        m_count = r.pieces().size();
        for (size_t i = 0; i < m_count; ++i) {
            const Piece& p = r.pieces()[i];
            if (p.pieceId < 0 || p.pieceId >= 64 || p.pocketId < 0 || p.pocketId >= 64) return false;
            if ((pieceIds >> p.pieceId & 1) != 0) return false;
            pieceIds |= uint64_t{1} << p.pieceId;
            m_pieces[i] = p;
            if (p.state != EPieceState_HOME) unfinished |= uint64_t{1} << p.pocketId;
            m_powers[i] = r.piecePowers.empty() ? nullptr : r.getPowerWithPiece(p.pieceId);
            m_owners[i] = (pocketIds >> p.pocketId & 1) != 0 ? ownerOfPocket[p.pocketId] : -1;
            if (m_owners[i] == m_sid) {
                // The mover's pieces in the order the rules try them: by pocket, then in the list.
                if (moverPockets == 1) m_moverSlots[m_moverCount++] = static_cast<uint8_t>(i);
                continue;
            }
            // Only the mover's pieces move here, so the others stand where they stood until the
            // kills at the end: the cells where a move may kill are known now.
            if (m_powers[i] != nullptr && m_powers[i]->power == EPiecePower_CANNOT_BE_KILLED) continue;
            if (p.position >= 0 && p.position < 64) {
                const uint64_t cell = uint64_t{1} << p.position;
                if ((m_victimCells & cell) == 0) m_victimsAt[p.position] = 0;
                m_victimCells |= cell;
                m_victimsAt[p.position] |= static_cast<uint16_t>(1U << i);
            } else
                m_victimsElsewhere[m_victimsElsewhereCount++] = p.position;
        }
        if (moverPockets > 1) {
            for (const Pocket& pocket : m_setup.pockets) {
                if (pocket.ownerSid != m_sid) continue;
                for (size_t i = 0; i < m_count; ++i) {
                    if (m_pieces[i].pocketId == pocket.pocketId) m_moverSlots[m_moverCount++] = static_cast<uint8_t>(i);
                }
            }
        }
        m_w.kills.clear();
        if (!r.killInfos.empty()) {
            int8_t slotOfId[64];  // read only where pieceIds has the bit
            for (size_t i = 0; i < m_count; ++i) slotOfId[m_pieces[i].pieceId] = static_cast<int8_t>(i);
            auto slotOf = [&](int id) -> int8_t {
                return id >= 0 && id < 64 && (pieceIds >> id & 1) != 0 ? slotOfId[id] : int8_t{-1};
            };
            for (const KillInfo& k : r.killInfos)
                m_w.kills.push_back(CompactKill{k.killerPieceId, k.victimPieceId, slotOf(k.killerPieceId),
                                                slotOf(k.victimPieceId)});
        }
        if (playersLeft(unfinished) < 2 || !severalOwners()) return false;
        if (r.dice.currentIndex - u > 1) m_piecesKey = piecesKey(pieces());  // keys only when dice are left
        m_bonus = r.bonusTurnCounter;
        m_used = u;
        return true;
    }

    std::span<const Piece> pieces() const { return {m_pieces, m_count}; }

    bool mayKillOn(int position) const {
        if (position >= 0 && position < 64) return (m_victimCells >> position & 1) != 0;
        for (int k = 0; k < m_victimsElsewhereCount; ++k) {
            if (m_victimsElsewhere[k] == position) return true;
        }
        return false;
    }

    bool severalOwners() const {
        long first = 0;
        bool any = false;
        for (const Pocket& p : m_setup.pockets) {
            if (!p.isValid()) continue;
            if (any && p.ownerSid != first) return true;
            first = p.ownerSid;
            any = true;
        }
        return false;
    }

    // Whether the mover has brought every piece home.
    bool moverHome() const {
        for (int k = 0; k < m_moverCount; ++k) {
            if (m_pieces[m_moverSlots[k]].state != EPieceState_HOME) return false;
        }
        return true;
    }

    // Distinct players of valid pockets still with pieces to bring home, counted up to two.
    int playersLeft() const {
        uint64_t unfinished = 0;  // the pockets with pieces not home
        for (size_t i = 0; i < m_count; ++i) {
            if (m_pieces[i].state != EPieceState_HOME) unfinished |= uint64_t{1} << m_pieces[i].pocketId;
        }
        return playersLeft(unfinished);
    }

    // The same, given the pockets with pieces not home.
    int playersLeft(uint64_t unfinished) const {
        long first = 0;
        int n = 0;
        for (const Pocket& p : m_setup.pockets) {
            if (!p.isValid() || (unfinished >> p.pocketId & 1) == 0) continue;
            // A player is unfinished when any of his pockets is.
            if (n == 0) {
                first = p.ownerSid;
                n = 1;
            } else if (p.ownerSid != first) {
                return 2;
            }
        }
        return n;
    }

    // Whether the revealed dice after the index can still all be used, in order.
    bool diceUsableAfter(int used) const {
        ludo_rules::CompactPiece compact[kMaxPieces];
        for (int k = 0; k < m_moverCount; ++k) {
            const int i = m_moverSlots[k];
            compact[k] = ludo_rules::compactOf(m_pieces[i], m_powers[i]);
        }
        const int left = std::min(m_root.dice.currentIndex - used, 24);
        return ludo_rules::canUseDiceInOrder(compact, m_moverCount, m_root.dice.numbers.data() + used + 1, left);
    }

    bool powersApplicable() const {
        bool any = false;
        ludo_rules::forEachApplicablePocketPower(m_root.pocketPowers, pieces(), m_root.dice.getCurrentNumberOnTop(),
                                                 m_setup, m_sid, [&any](const Power&) {
                                                     any = true;
                                                     return false;
                                                 });
        return any;
    }

    enum class After {
        COMPLETE,   // the move used the last revealed die: the move phase is over
        DICE_LEFT,  // dice remain: the move phase goes on unless nothing can use them
        UNCOMMON,   // the rules do more than an ordinary move here
    };

    // The move of piece slot i with the next die, as the rules play it on a whole state.
    After play(size_t i, signed char die) {
        Piece& p = m_pieces[i];
        m_used += 1;
        if (p.state == EPieceState_IN_YARD) {
            p.position = ludo_rules::startCell(p.pocketId);
            p.state = EPieceState_ON_BOARD;
        } else {
            const int cells = m_powers[i] != nullptr && m_powers[i]->power == EPiecePower_DOUBLE_MOVE ? die * 2 : die;
            if (ludo_rules::advance(p, cells)) {
                ++m_bonus;
                if (playersLeft() < 2) return After::UNCOMMON;  // the game is over
            }
            if (p.position >= 0 && p.position < 64) {
                if ((m_victimCells >> p.position & 1) != 0 && !m_setup.isCastle(p.position)) {
                    for (unsigned v = m_victimsAt[p.position]; v != 0; v &= v - 1) {
                        const int j = __builtin_ctz(v);
                        m_w.kills.push_back(CompactKill{p.pieceId, m_pieces[j].pieceId, static_cast<int8_t>(i),
                                                        static_cast<int8_t>(j)});
                    }
                }
            } else if (mayKillOn(p.position) && !m_setup.isCastle(p.position)) {
                const long owner = m_owners[i];
                for (size_t j = 0; j < m_count; ++j) {
                    const Piece& other = m_pieces[j];
                    if (other.position != p.position || m_owners[j] == owner) continue;
                    if (m_powers[j] != nullptr && m_powers[j]->power == EPiecePower_CANNOT_BE_KILLED) continue;
                    m_w.kills.push_back(
                            CompactKill{p.pieceId, other.pieceId, static_cast<int8_t>(i), static_cast<int8_t>(j)});
                }
            }
        }
        if (m_bonus != 0 && moverHome()) m_bonus = 0;
        if (m_used == m_root.dice.currentIndex || m_used == m_root.dice.lastIndex()) return After::COMPLETE;
        return After::DICE_LEFT;
    }

    // The mover's pieces listed before slot i that can stand in for it wherever the two stand
    // together (see interchangeable): the same pocket and, at the root, the same cell and powers.
    // Found once per search and slot, when first asked; what is left to ask is whether they stand
    // together now.
    unsigned twinsOf(size_t i) {
        if ((m_twinsKnown >> i & 1) != 0) return m_twins[i];
        const std::span<const Piece> root = m_root.pieces();  // in slot order
        unsigned twins = 0;
        for (int k = 0; k < m_moverCount; ++k) {
            const size_t j = m_moverSlots[k];
            if (j < i && root[j].position == root[i].position &&
                twinsAtRoot(m_root, m_root.piecePowers, root[j], root[i]))
                twins |= 1U << j;
        }
        m_twins[i] = static_cast<uint16_t>(twins);
        m_twinsKnown |= static_cast<uint16_t>(1U << i);
        return twins;
    }

    // With one die to use, every piece that can use it ends a sequence, and the sequences of pieces
    // that stood on the same cell with the same power are one: when all of them are one, that
    // sequence is the choice, and its blur is drawn as the search would draw it.
    bool onlyChoice() {
        if (m_root.dice.currentIndex - m_used != 1) return false;
        const int8_t die = m_root.dice.numbers[m_used + 1];
        int first = -1;
        for (int k = 0; k < m_moverCount; ++k) {
            const size_t i = m_moverSlots[k];
            if (!ludo_rules::canMove(m_pieces[i], m_powers[i], die)) continue;
            if (first < 0) {
                first = static_cast<int>(i);
                continue;
            }
            const Power* a = m_powers[first];
            const Power* b = m_powers[i];
            const bool samePowers =
                    a == nullptr || b == nullptr ? a == b : a->power == b->power && a->level == b->level;
            if (m_pieces[i].position != m_pieces[first].position || !samePowers) return false;
        }
        if (first < 0) return false;
        (void)Blur::draw(m_iq);
        m_w.best.assign(1, makeMove(m_sid, m_pieces[first].pieceId, m_used + 1, die));
        m_leaves = 1;
        return true;
    }

    // The end of the move phase: the kills whose killers still stand on their victims happen.
    void compactLeaf() {
        if (m_w.kills.empty()) {
            leaf(pieces(), m_root.piecePowers, nullptr, true);
            return;
        }
        bool sentHome = false;
        PieceSlots leafSlots;
        Piece* const after = leafSlots.at;
        std::copy(m_pieces, m_pieces + m_count, after);
        for (const CompactKill& k : m_w.kills) {
            if (k.victim < 0 || k.killer < 0) continue;
            Piece& victim = after[k.victim];
            const Piece& killer = after[k.killer];
            if (killer.state == EPieceState_IN_YARD || killer.position != victim.position) continue;
            victim.position = -1;
            victim.state = EPieceState_IN_YARD;
            sentHome = true;
        }
        leaf(std::span<const Piece>(after, m_count), m_root.piecePowers, nullptr, !sentHome);
    }

    // A move after which the rules do more than the compact search plays: the position is rebuilt
    // with the rules from the root, and searched on whole states.
    void uncommon(const PieceMoveAction& move) {
        LudoGameState& next = stateAt(m_w.path.size());
        next = m_root;
        for (const PieceMoveAction& m : m_w.path) applyAndSettle(next, m_setup, m);
        applyAndSettle(next, m_setup, move);
        child(next, move, m_w.path.size());
    }

    // The kills recorded so far that would still happen, for the position's key.
    // Within one compact search the state, the power in use and the piece powers are the root's,
    // so only the rest goes into the key. (The whole states this search goes on from have ended
    // their move phase or the game: another state value, so their keys never meet these.)
    Key compactKey() const {
        uint64_t live[64];
        size_t n = 0;
        for (const CompactKill& k : m_w.kills) {
            if (k.killer < 0 || k.victim < 0 || m_pieces[k.killer].position != m_pieces[k.victim].position) continue;
            if (n < 64) live[n++] = killPair(k.killerId, k.victimId);
        }
        KeyBuilder key;
        key.add(static_cast<uint64_t>(static_cast<uint32_t>(m_bonus)) << 32 | static_cast<uint32_t>(m_used));
        key.add(m_piecesKey.a);
        key.add(m_piecesKey.b);
        if (n > 0) {
            std::sort(live, live + n);
            key.add(n);
            for (size_t i = 0; i < n; ++i) key.add(live[i]);
        }
        return key.key();
    }

    void compactSearch() {
        const int8_t die = m_root.dice.numbers[m_used + 1];
        for (int slot = 0; slot < m_moverCount; ++slot) {
            const size_t i = m_moverSlots[slot];
            if (!ludo_rules::canMove(m_pieces[i], m_powers[i], die)) continue;
            // Only the mover's pieces of the same pocket can stand in for this one.
            bool mirror = false;
            for (unsigned t = twinsOf(i); t != 0 && !mirror; t &= t - 1) {
                const size_t j = static_cast<size_t>(__builtin_ctz(t));
                mirror = m_pieces[j].position == m_pieces[i].position && m_pieces[j].state == m_pieces[i].state &&
                         ludo_rules::canMove(m_pieces[j], m_powers[j], die);
            }
            if (mirror) continue;
            const Piece saved = m_pieces[i];
            const int bonus = m_bonus;
            const int used = m_used;
            const size_t kills = m_w.kills.size();
            const Key piecesBefore = m_piecesKey;
            const PieceMoveAction move = makeMove(m_sid, saved.pieceId, used + 1, die);
            switch (play(i, die)) {
                case After::COMPLETE:
                    push(move, &m_root.pieces()[i], m_powers[i]);
                    compactLeaf();
                    pop();
                    break;
                case After::DICE_LEFT: {
                    const Key before = pieceTerm(i, saved), now = pieceTerm(i, m_pieces[i]);
                    m_piecesKey.a ^= before.a ^ now.a;
                    m_piecesKey.b ^= before.b ^ now.b;
                    // A position seen before went on then, so it goes on now: it is skipped before
                    // asking whether the dice left can still be used.
                    const Key key = compactKey();
                    if (m_w.seen.contains(key)) break;
                    if (powersApplicable() || diceUsableAfter(m_used)) {
                        m_w.seen.insert(key);
                        push(move, &m_root.pieces()[i], m_powers[i]);
                        compactSearch();
                        pop();
                    } else {
                        uncommon(move);  // nothing can use the dice left: the move phase ends early
                    }
                    break;
                }
                case After::UNCOMMON:
                    uncommon(move);
                    break;
            }
            m_pieces[i] = saved;
            m_piecesKey = piecesBefore;
            m_bonus = bonus;
            m_used = used;
            m_w.kills.resize(kills);
        }
    }

    Workspace& m_w;
    const LudoGameState& m_root;
    const LudoGameSetup& m_setup;
    const MetricsCalculator::Scorer* m_scorer = nullptr;  // taken when a second sequence is to be scored
    const int m_iq;
    const long m_sid;

    // The compact position: the pieces in the root's order with their (unchanging) first powers and
    // owners, the bonus turns and the dice used; the kills recorded are in the workspace.
    PieceSlots m_slots;
    Piece* const m_pieces = m_slots.at;
    const Power* m_powers[kMaxPieces];  // (the arrays are set for the pieces counted, as m_pieces is)
    long m_owners[kMaxPieces];          // the sid owning each piece's pocket
    uint64_t m_victimCells = 0;         // the cells (below 64) of the pieces a move of the mover's may kill
    uint16_t m_victimsAt[64];           // ...and on each of them, those pieces by slot (set where a bit is)
    uint16_t m_twins[kMaxPieces];       // see twinsOf, set where m_twinsKnown has the slot's bit
    uint16_t m_twinsKnown = 0;
    int m_victimsElsewhere[kMaxPieces];  // ...and their other positions (the yard, home columns)
    int m_victimsElsewhereCount = 0;
    size_t m_count = 0;
    uint8_t m_moverSlots[kMaxPieces];  // the mover's pieces in the order they are tried
    int m_moverCount = 0;
    Key m_piecesKey;
    int m_bonus = 0;
    int m_used = -1;

    int m_leaves = 0;
    Blur m_firstBlur;
    bool m_firstMoverOnly = false;
    bool m_fixedTried = false;
    bool m_fixedWorks = false;
    int m_bestScore = 0;
    bool m_bestScored = false;
    bool m_bestStateKept = false;
};

}  // namespace

LudoBotSearch::Result LudoBotSearch::run(const LudoGameState& root, const LudoGameSetup& setup, int iq,
                                         bool withScoreAndState) {
    Result result;
    if (complete(root)) return result;
    Search search(root, setup, iq);
    search.run(!withScoreAndState);
    if (!search.found()) return result;
    result.moves = search.best();
    if (withScoreAndState) {
        result.score = search.bestScore();
        result.state = &search.bestState();
    }
    return result;
}
