/*
 * Chooses a sequence of piece moves by walking depth-first through the ways to play the dice that
 * are shown but not yet used, and scoring the position at the end of each. referenceMovePiece
 * gives the root state to a Search, which copies the state for each candidate, plays the move on
 * the copy and recurses until leaf scores the result. Two filters trim the walk: hashed positions
 * while dice remain, and move signatures at the end. blur draws random numbers per scored leaf, so
 * a change to a filter or to the loop order also changes the draws that follow.
 */
#include "ReferenceBot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ludotest {

namespace {

// Up to iq 59 one score in three is scaled by 0.7 to 1.3, from 60 to 69 one in ten by 0.875 to
// 1.125, and from 70 on no random number is drawn. A scaled score costs a second draw: with u at
// 0, a score of 200 becomes about 140 in the lowest band and 175 in the next.
int blur(int score, int iq) {
    if (iq <= 59) {
        if (std::rand() % 3 != 0) return score;
        const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;
        const float f = static_cast<float>(0.7 + 0.6 * static_cast<double>(u));
        return static_cast<int>(static_cast<float>(score) * f);
    }
    if (iq <= 69) {
        if (std::rand() % 10 != 0) return score;
        const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;
        const float f = 0.875f + 0.25f * u;
        return static_cast<int>(static_cast<float>(score) * f);
    }
    return score;
}

// Folds v into h so that the order of the values matters: the same values added in another order
// give another hash.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

using Key = std::pair<uint64_t, uint64_t>;

struct KeyHash {
    size_t operator()(const Key& k) const { return static_cast<size_t>(k.first ^ k.second); }
};

// Positions, powers, live kills and the dice: what decides the rest of a search.
Key positionKey(const LudoGameState& s) {
    uint64_t a = 0x12345678ULL, b = 0x87654321ULL;
    // Each value goes into two hashes with different constants. A collision would make the search
    // drop a position it has not seen, so the pair of both is the key.
    auto add = [&](int64_t v) {
        a = mix(a, static_cast<uint64_t>(v));
        b = mix(b ^ 0x5bd1e995ULL, static_cast<uint64_t>(v) * 0xc6a4a7935bd1e995ULL);
    };
    add(s.state);
    add(s.dice.usedTillIndex);
    add(s.bonusTurnCounter);
    add(s.currentPowerAction.power);
    for (const Piece& p : s.pieces()) {
        add(p.pieceId);
        add(p.position);
        add(p.state);
    }
    for (const Power& p : s.piecePowers) {
        add(p.pieceId);
        add(p.power);
        add(p.level);
        add(p.range);
    }
    std::vector<uint64_t> kills;
    for (const KillInfo& k : s.killInfos) {
        const Piece* killer = s.getPieceById(k.killerPieceId);
        const Piece* victim = s.getPieceById(k.victimPieceId);
        // A kill other than SEND_HOME counts only while killer and victim still share a cell; a
        // stale one must not make equal positions look different.
        if (k.power != EPiecePower_SEND_HOME &&
            (killer == nullptr || victim == nullptr || killer->position != victim->position))
            continue;
        // Killer 4 and victim 12 pack to 4 in the high half and 12 in the low. The step through
        // uint32_t keeps a negative victim id from spreading its sign over the killer's half.
        kills.push_back(static_cast<uint64_t>(static_cast<uint32_t>(k.killerPieceId)) << 32 |
                        static_cast<uint32_t>(k.victimPieceId));
    }
    // Sorting makes the key independent of the order in which the kills were recorded.
    std::sort(kills.begin(), kills.end());
    for (uint64_t k : kills) add(static_cast<int64_t>(k));
    return {a, b};
}

// The moved piece as it stood in the root state: what makes two moves the same choice.
std::vector<int64_t> moveKey(const LudoGameState& root, const PieceMoveAction& m) {
    // The piece id itself stays out of the key, so two powerless pieces in the yard give the same
    // five numbers for the same die.
    const Piece* p = root.getPieceById(m.getPieceId());
    const Power* pw = root.getPowerWithPiece(m.getPieceId());
    return {m.getDiceNumber(), m.getDiceUsedTillIndex(), p != nullptr ? p->position : INT32_MIN,
            pw != nullptr ? static_cast<int>(pw->power) : -1, pw != nullptr ? pw->level : 0};
}

bool samePower(const Power* a, const Power* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->power == b->power && a->level == b->level && a->range == b->range;
}

bool interchangeable(const LudoGameState& root, const LudoGameState& s, const Piece& a, const Piece& b) {
    if (a.pocketId != b.pocketId || a.position != b.position || a.state != b.state) return false;
    if (!samePower(s.getPowerWithPiece(a.pieceId), s.getPowerWithPiece(b.pieceId))) return false;
    // Equal now is not enough: pieces that share cell 11 but stood on 5 and 11 in the root have
    // different move keys, so both must be tried.
    const Piece* ra = root.getPieceById(a.pieceId);
    const Piece* rb = root.getPieceById(b.pieceId);
    if (ra == nullptr || rb == nullptr || ra->position != rb->position) return false;
    const Power* pa = root.getPowerWithPiece(a.pieceId);
    const Power* pb = root.getPowerWithPiece(b.pieceId);
    if (pa == nullptr || pb == nullptr) return pa == pb;
    return pa->power == pb->power && pa->level == pb->level;
}

// Good for one run: the filters fill up during the walk and run moves the result out. It holds
// references, so the root state and the setup must outlive it.
class Search {
public:
    Search(LudoGameState& root, const LudoGameSetup& setup, int iq)
        : m_root(root), m_setup(setup), m_iq(iq), m_sid(root.sidOnTurn) {}

    std::unique_ptr<PieceMoveSequence_> run() {
        search(m_root, {});
        // No leaf was reached, because on every path some die had no piece to use it.
        if (!m_best) return nullptr;
        for (const Pocket* pocket : m_setup.getAllValidPockets()) {
            for (const Piece& p : m_best->state.pieces()) {
                if (p.pocketId == pocket->pocketId)
                    m_best->metrics.push_back(
                            MetricsCalculator::claculateMetricsOfPiece(p.pieceId, m_best->state, m_setup));
            }
        }
        m_best->score = m_bestScore;
        return std::move(m_best);
    }

private:
    void search(const LudoGameState& s, const std::vector<PieceMoveAction>& moves) {
        const int u = s.dice.usedTillIndex;
        // With the chain {6, 4} and index 0 shown, used -1 leads to one move with the 6; with
        // index 1 shown the walk goes two moves deep.
        if (u == s.dice.currentIndex || u == s.dice.lastIndex()) {
            leaf(s, moves);
            return;
        }
        if (u + 1 < 0 || u + 1 > s.dice.lastIndex()) return;
        const int8_t die = s.dice.numbers[u + 1];
        for (signed char pocketId : m_setup.getPocketIDsForSID(s.sidOnTurn)) {
            for (size_t i = 0; i < s.pieces().size(); ++i) {
                const Piece& piece = s.pieces()[i];
                if (piece.pocketId != pocketId) continue;
                auto& probe = const_cast<LudoGameState&>(s);  // asks only, changes nothing
                if (!probe.canPieceBeMovedByNumber(piece.pieceId, die)) continue;
                bool mirror = false;
                // Of a group of interchangeable pieces the first movable one stands for all; the
                // later ones are skipped before a state is copied.
                for (size_t j = 0; j < i && !mirror; ++j) {
                    mirror = interchangeable(m_root, s, s.pieces()[j], piece) &&
                             probe.canPieceBeMovedByNumber(s.pieces()[j].pieceId, die);
                }
                if (mirror) continue;
                LudoGameState next = s;
                PieceMoveAction move;
                move.setClientSID(s.sidOnTurn);
                move.setPieceId(piece.pieceId);
                move.setDiceUsedTillIndex(u + 1);
                move.setDiceNumber(die);
                next.onPieceMoveActionByClient(m_setup, nullptr, move);
                // Runs the follow-up states of the move, such as blasts, and stops at the end of
                // the move phase, before the step that could pass the turn.
                while (next.state != LUDO_STATE_MOVE_PHASE_OVER && next.moveToNextState(m_setup)) {
                }
                const int nu = next.dice.usedTillIndex;
                const bool complete = nu == next.dice.currentIndex || nu == next.dice.lastIndex();
                // Positions with dice left are pruned by key. Complete ones go on to leaf, which
                // tells them apart by their moves instead.
                if (!complete && !m_seen.insert(positionKey(next)).second) continue;
                std::vector<PieceMoveAction> longer = moves;
                longer.push_back(move);
                search(next, longer);
            }
        }
    }

    void leaf(const LudoGameState& s, const std::vector<PieceMoveAction>& moves) {
        std::vector<int64_t> signature;
        for (const PieceMoveAction& m : moves) {
            const auto k = moveKey(m_root, m);
            signature.insert(signature.end(), k.begin(), k.end());
        }
        // This comes before blur, so a repeated sequence draws no random number.
        if (!m_signatures.insert(signature).second) return;
        const int score = blur(referenceScore(m_sid, s, m_setup), m_iq);
        // A tie keeps the sequence found first. The test of m_best lets a first leaf with a
        // negative score in, although m_bestScore starts at 0.
        if (m_best && score <= m_bestScore) return;
        if (!m_best) m_best = std::make_unique<PieceMoveSequence_>();
        m_best->moves = moves;
        m_best->state = s;
        m_bestScore = score;
    }

    LudoGameState& m_root;
    const LudoGameSetup& m_setup;
    const int m_iq;
    // Taken from the root, so leaves are scored for the same player whoever is on turn in the
    // copy.
    const long m_sid;
    std::unordered_set<Key, KeyHash> m_seen;
    std::set<std::vector<int64_t>> m_signatures;
    std::unique_ptr<PieceMoveSequence_> m_best;
    int m_bestScore = 0;
};

}  // namespace

int referenceScore(long sid, const LudoGameState& state, const LudoGameSetup& setup) {
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (const Piece& p : state.pieces()) {
            if (p.pocketId != pocket->pocketId) continue;
            const PieceProgressMetrics m = MetricsCalculator::claculateMetricsOfPiece(p.pieceId, state, setup);
            (pocket->ownerSid == sid ? ownAgility : oppAgility) += m.agility;
            (pocket->ownerSid == sid ? ownDanger : oppDanger) += m.danger;
        }
    }
    // Opponents count a quarter, against the player: own 30 and opponents 21 give 30 - 5.25 =
    // 24.75, cut toward zero to 24.
    return static_cast<int>(std::trunc(static_cast<double>(ownAgility - ownDanger) +
                                       static_cast<double>(oppAgility - oppDanger) * -0.25));
}

std::unique_ptr<PieceMoveSequence_> referenceMovePiece(LudoGameState& state, const LudoGameSetup& setup, int iq) {
    const int u = state.dice.usedTillIndex;
    // Without this check the search would reach a leaf at once and return a sequence with no
    // moves.
    if (u == state.dice.currentIndex || u == state.dice.lastIndex()) return nullptr;
    return Search(state, setup, iq).run();
}

}  // namespace ludotest
