#include "Classes/model/LudoBot.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// ---- metrics helpers ----

int blurScore(int score, int iq) {
    if (iq <= 59) {
        if (std::rand() % 3 != 0) return score;
        const float u = static_cast<float>(std::rand()) * 4.656612873077393e-10f;  // 2^-31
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

// A small set of sids without allocation (at most four players).
struct SidSet {
    long sids[8];
    int count = 0;
    void insert(long sid) {
        for (int i = 0; i < count; ++i) {
            if (sids[i] == sid) return;
        }
        if (count < 8) sids[count++] = sid;
    }
};

// ---- what makes two moves the same choice ----

struct MoveKey {
    int diceNumber;
    int diceIndex;
    int rootPosition;
    int rootPower;  // -1 when the piece had none
    int rootLevel;
    bool operator==(const MoveKey&) const = default;
    auto operator<=>(const MoveKey&) const = default;
};

MoveKey moveKey(const LudoGameState& root, const PieceMoveAction& m) {
    const Piece* p = root.getPieceById(m.getPieceId());
    const Power* pw = root.getPowerWithPiece(m.getPieceId());
    return MoveKey{m.getDiceNumber(), m.getDiceUsedTillIndex(), p != nullptr ? p->position : INT32_MIN,
                   pw != nullptr ? static_cast<int>(pw->power) : -1, pw != nullptr ? pw->level : 0};
}

bool samePower(const Power* a, const Power* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->power == b->power && a->level == b->level && a->range == b->range;
}

// Two pieces of one pocket that stand together with equal powers, now and at the root, lead to
// mirror-image sub-searches whose sequences are all duplicates of each other.
bool interchangeable(const LudoGameState& root, const LudoGameState& s, const Piece& a, const Piece& b) {
    if (a.pocketId != b.pocketId || a.position != b.position || a.state != b.state) return false;
    if (!samePower(s.getPowerWithPiece(a.pieceId), s.getPowerWithPiece(b.pieceId))) return false;
    const Piece* ra = root.getPieceById(a.pieceId);
    const Piece* rb = root.getPieceById(b.pieceId);
    if (ra == nullptr || rb == nullptr || ra->position != rb->position) return false;
    const Power* pa = root.getPowerWithPiece(a.pieceId);
    const Power* pb = root.getPowerWithPiece(b.pieceId);
    if (pa == nullptr || pb == nullptr) return pa == pb;
    return pa->power == pb->power && pa->level == pb->level;
}

void applyAndSettle(LudoGameState& s, const LudoGameSetup& setup, const PieceMoveAction& move) {
    s.onPieceMoveActionByClient(setup, nullptr, move);
    while (s.state != LUDO_STATE_MOVE_PHASE_OVER && s.moveToNextState(setup)) {
    }
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// What decides the rest of a search from a state: positions, powers, pending kills and the dice.
std::pair<uint64_t, uint64_t> positionKey(const LudoGameState& s) {
    uint64_t a = 0x12345678ULL, b = 0x87654321ULL;
    auto add = [&](int64_t v) {
        a = mix(a, static_cast<uint64_t>(v));
        b = mix(b ^ 0x5bd1e995ULL, static_cast<uint64_t>(v) * 0xc6a4a7935bd1e995ULL);
    };
    add(s.state);
    add(s.dice.usedTillIndex);
    add(s.bonusTurnCounter);
    add(s.currentPowerAction.power);
    for (const Piece& p : s.pieces) {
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
    // Only kills whose killer still stands on its victim can still happen, and the order in which
    // they were recorded does not change what they do.
    uint64_t kills[32];
    int n = 0;
    for (const KillInfo& k : s.killInfos) {
        const Piece* killer = s.getPieceById(k.killerPieceId);
        const Piece* victim = s.getPieceById(k.victimPieceId);
        if (k.power != EPiecePower_SEND_HOME &&
            (killer == nullptr || victim == nullptr || killer->position != victim->position))
            continue;
        if (n < 32)
            kills[n++] = (static_cast<uint64_t>(static_cast<uint32_t>(k.killerPieceId)) << 32) |
                         static_cast<uint32_t>(k.victimPieceId);
    }
    std::sort(kills, kills + n);
    for (int i = 0; i < n; ++i) add(static_cast<int64_t>(kills[i]));
    return {a, b};
}

struct PairHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const { return static_cast<size_t>(p.first ^ p.second); }
};

// The bot's search: depth-first over the revealed dice on per-depth scratch states (assignment
// reuses their storage), scoring each complete sequence as it is found. Orders of moves that reach
// the same position with dice still to use are searched once.
class BotSearch {
public:
    BotSearch(LudoGameState& root, const LudoGameSetup& setup, int iq)
        : m_root(root), m_setup(setup), m_iq(iq), m_sid(root.sidOnTurn) {
        const int dice = std::max(1, root.dice.currentIndex - root.dice.usedTillIndex + 1);
        m_scratch.resize(static_cast<size_t>(dice) + 2, LudoGameState(root.gameId));
        m_moves.reserve(static_cast<size_t>(dice) + 2);
    }

    std::unique_ptr<PieceMoveSequence_> run() {
        search(static_cast<const LudoGameState&>(m_root), 0);
        if (!m_best) return nullptr;
        m_best->score = MetricsCalculator::calculateForSID(m_sid, m_best->state, m_setup, &m_best->metrics);
        m_best->score = m_bestScore;
        return std::move(m_best);
    }

private:
    void search(const LudoGameState& s, size_t depth) {
        const int u = s.dice.usedTillIndex;
        if (u == s.dice.currentIndex || u == s.dice.lastIndex()) {
            leaf(s);
            return;
        }
        if (u + 1 < 0 || u + 1 > s.dice.lastIndex()) return;
        const int8_t die = s.dice.numbers[u + 1];
        LudoGameState& next = m_scratch[depth];
        for (signed char pocketId : m_setup.getPocketIDsForSID(s.sidOnTurn)) {
            for (size_t i = 0; i < s.pieces.size(); ++i) {
                const Piece& piece = s.pieces[i];
                if (piece.pocketId != pocketId) continue;
                if (!const_cast<LudoGameState&>(s).canPieceBeMovedByNumber(piece.pieceId, die)) continue;
                bool mirror = false;
                for (size_t j = 0; j < i && !mirror; ++j) {
                    mirror = interchangeable(m_root, s, s.pieces[j], piece) &&
                             const_cast<LudoGameState&>(s).canPieceBeMovedByNumber(s.pieces[j].pieceId, die);
                }
                if (mirror) continue;
                next = s;
                PieceMoveAction move;
                move.setClientSID(s.sidOnTurn);
                move.setPieceId(piece.pieceId);
                move.setDiceUsedTillIndex(u + 1);
                move.setDiceNumber(die);
                applyAndSettle(next, m_setup, move);
                const int nu = next.dice.usedTillIndex;
                const bool complete = nu == next.dice.currentIndex || nu == next.dice.lastIndex();
                if (!complete && !m_seen.insert(positionKey(next)).second) continue;
                m_moves.push_back(move);
                search(next, depth + 1);
                m_moves.pop_back();
            }
        }
    }

    void leaf(const LudoGameState& s) {
        uint64_t a = 0x2545F4914F6CDD1DULL, b = 0x9E3779B97F4A7C15ULL;
        for (const PieceMoveAction& m : m_moves) {
            const MoveKey k = moveKey(m_root, m);
            for (int v : {k.diceNumber, k.diceIndex, k.rootPosition, k.rootPower, k.rootLevel}) {
                a = mix(a, static_cast<uint64_t>(static_cast<int64_t>(v)));
                b = mix(b ^ 0xA5A5A5A5ULL, static_cast<uint64_t>(static_cast<int64_t>(v)) * 0xc6a4a7935bd1e995ULL);
            }
        }
        if (!m_signatures.insert({a, b}).second) return;
        // Different move orders often end in the same position: score each position once.
        const auto key = positionKey(s);
        auto it = m_scores.find(key);
        if (it == m_scores.end())
            it = m_scores.emplace(key, MetricsCalculator::calculateForSID(m_sid, s, m_setup)).first;
        const int score = blurScore(it->second, m_iq);
        if (m_best && score <= m_bestScore) return;
        if (!m_best) m_best = std::make_unique<PieceMoveSequence_>();
        m_best->moves = m_moves;
        m_best->state = s;
        m_bestScore = score;
    }

    LudoGameState& m_root;
    const LudoGameSetup& m_setup;
    const int m_iq;
    const long m_sid;
    std::vector<LudoGameState> m_scratch;
    std::vector<PieceMoveAction> m_moves;
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> m_seen;
    std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> m_signatures;
    std::unordered_map<std::pair<uint64_t, uint64_t>, int, PairHash> m_scores;
    std::unique_ptr<PieceMoveSequence_> m_best;
    int m_bestScore = 0;
};

// ---- counting sequences on the mover's pieces alone ----
// During a move phase only the mover's pieces move and nothing else changes what they may do, so
// which sequences exist is decided by their distances and powers.

struct CountPiece {
    int distance;  // -1 yard, 56 home
    bool frozen;
    bool doubleMove;
    int rootPosition;
    int rootPower;
    int rootLevel;
    signed char pocketId;
};

class SequenceCounter {
public:
    SequenceCounter(const int8_t* dice, int remaining, bool keepDie, size_t limit)
        : m_dice(dice), m_remaining(remaining), m_keepDie(keepDie), m_limit(limit) {}

    size_t run(std::vector<CountPiece>& pieces) {
        m_key.clear();
        search(pieces, 0, 0, m_keepDie);
        return m_found.size();
    }

private:
    static bool canMove(const CountPiece& p, int die) {
        if (p.frozen) return false;
        if (p.distance < 0) return die == 6;
        if (p.distance >= 56) return false;
        return p.distance + (p.doubleMove ? die * 2 : die) < 57;
    }

    uint64_t configKey(const std::vector<CountPiece>& pieces, int used, bool keep) const {
        uint64_t h = mix(static_cast<uint64_t>(used), keep ? 1 : 2);
        for (const CountPiece& p : pieces) {
            h = mix(h, static_cast<uint64_t>(p.distance + 2) | (p.frozen ? 1ULL << 20 : 0) |
                               (p.doubleMove ? 1ULL << 21 : 0));
        }
        return h;
    }

    // Returns whether this subtree holds any complete sequence.
    bool search(std::vector<CountPiece>& pieces, int used, int depth, bool keep) {
        if (m_found.size() >= m_limit) return true;
        if (used == m_remaining) {
            m_found.insert(m_key);
            return true;
        }
        const uint64_t ck = configKey(pieces, used, keep);
        if (m_dead.count(ck) != 0) return false;
        const int die = m_dice[used];
        bool any = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!canMove(pieces[i], die)) continue;
            bool mirror = false;
            for (size_t j = 0; j < i && !mirror; ++j) {
                const CountPiece& a = pieces[j];
                const CountPiece& b = pieces[i];
                mirror = a.pocketId == b.pocketId && a.distance == b.distance && a.frozen == b.frozen &&
                         a.doubleMove == b.doubleMove && a.rootPosition == b.rootPosition &&
                         a.rootPower == b.rootPower && a.rootLevel == b.rootLevel;
            }
            if (mirror) continue;
            const CountPiece saved = pieces[i];
            if (pieces[i].distance < 0)
                pieces[i].distance = 0;
            else
                pieces[i].distance += pieces[i].doubleMove ? die * 2 : die;
            m_key.push_back(MoveKey{die, used, saved.rootPosition, saved.rootPower, saved.rootLevel});
            // With the keep-the-die power the first move leaves the die for another move.
            const bool sub = search(pieces, keep ? used : used + 1, depth + 1, false);
            m_key.pop_back();
            pieces[i] = saved;
            any = any || sub;
            if (m_found.size() >= m_limit) return true;
        }
        if (!any) m_dead.insert(ck);
        return any;
    }

    const int8_t* m_dice;
    const int m_remaining;
    const bool m_keepDie;
    const size_t m_limit;
    std::vector<MoveKey> m_key;
    std::set<std::vector<MoveKey>> m_found;
    std::unordered_set<uint64_t> m_dead;
};

}  // namespace

// ======================= MetricsCalculator =======================

int MetricsCalculator::calculateAgilityOfPiece(int pieceId, const LudoGameState& state,
                                               const LudoGameSetup& /*setup*/) {
    const Piece* p = state.getPieceById(pieceId);
    if (p == nullptr) return 0;
    if (p->state == EPieceState_ON_BOARD) {
        const Power* pw = state.getPowerWithPiece(pieceId);
        return pw != nullptr && pw->power == EPiecePower_BOMBER ? 5 : 30;
    }
    return p->state == EPieceState_HOME ? 30 : 0;
}

int MetricsCalculator::calculateDangerOfPiece(int pieceId, const LudoGameState& state, const LudoGameSetup& setup) {
    const Piece* piece = state.getPieceById(pieceId);
    if (piece == nullptr) return 0;
    const Power* own = state.getPowerWithPiece(pieceId);
    if (piece->position > 1000 || (own != nullptr && own->power == EPiecePower_BOMBER) ||
        setup.isPositionCastle(piece->position))
        return 0;
    const long owner = setup.getSIDForPocketID(piece->pocketId);
    SidSet bands[2][3];
    bool yard = false, yardBomber = false;
    for (int i = 1; i <= 17; ++i) {
        const int f = LudoGameState::s_normalizePosition(piece->position - i);
        const int band = i <= 5 ? 0 : i <= 12 ? 1 : 2;
        for (const Piece& other : state.pieces) {
            if (other.position != f) continue;
            const long otherOwner = setup.getSIDForPocketID(other.pocketId);
            if (otherOwner == owner) continue;
            const Power* pw = state.getPowerWithPiece(other.pieceId);
            const int bomber = pw != nullptr && pw->power == EPiecePower_BOMBER ? 1 : 0;
            bands[bomber][band].insert(otherOwner);
        }
        if (i <= 4) {
            const int pocketId = state.getPocketIdForStartingPosition(setup, f);
            if (pocketId > 0) {
                const auto pid = static_cast<signed char>(pocketId);
                if (state.getNumberOfInPocketPieces(pid) > 0) yard = true;
                if (state.getNumberOfInPocketPiecesWithPower(pid, EPiecePower_BOMBER) > 0) yardBomber = true;
            }
        }
    }
    return 6 * bands[0][0].count + 2 * bands[0][1].count + bands[0][2].count + 18 * bands[1][0].count +
           6 * bands[1][1].count + 2 * bands[1][2].count + (yard ? 2 : 0) + (yardBomber ? 6 : 0);
}

PieceProgressMetrics MetricsCalculator::claculateMetricsOfPiece(int pieceId, const LudoGameState& state,
                                                                const LudoGameSetup& setup) {
    return PieceProgressMetrics{calculateAgilityOfPiece(pieceId, state, setup),
                                calculateDangerOfPiece(pieceId, state, setup),
                                calculateProgressOfPiece(pieceId, state, setup)};
}

namespace {

// Everything the danger of a piece looks up, gathered once per evaluated state: which players
// stand on each track cell (ordinary pieces and bombers apart) and the yards of the pockets.
struct BoardView {
    uint8_t ordinary[52] = {};
    uint8_t bombers[52] = {};
    signed char startPocket[52];
    bool yardHasPieces[4] = {};
    bool yardHasBombers[4] = {};
    long owners[8];
    int ownerCount = 0;

    int ownerBit(long sid) {
        for (int i = 0; i < ownerCount; ++i) {
            if (owners[i] == sid) return 1 << i;
        }
        if (ownerCount == 8) return 0;
        owners[ownerCount] = sid;
        return 1 << ownerCount++;
    }
};

bool buildView(const LudoGameState& state, const LudoGameSetup& setup, BoardView* view,
               std::vector<const Power*>* firstPowers, std::vector<int>* ownerBits) {
    long pocketOwner[4];
    for (int p = 0; p < 4; ++p) pocketOwner[p] = setup.getSIDForPocketID(static_cast<signed char>(p));
    for (int c = 0; c < 52; ++c) view->startPocket[c] = -1;
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        const int start = state.getStartingPositionForPocket(pocket->pocketId);
        if (start >= 0 && start < 52 && view->startPocket[start] < 0) view->startPocket[start] = pocket->pocketId;
    }
    firstPowers->resize(state.pieces.size());
    ownerBits->resize(state.pieces.size());
    for (size_t i = 0; i < state.pieces.size(); ++i) {
        const Piece& p = state.pieces[i];
        if (p.pocketId < 0 || p.pocketId > 3) return false;
        const Power* pw = state.getPowerWithPiece(p.pieceId);
        (*firstPowers)[i] = pw;
        const int bit = view->ownerBit(pocketOwner[static_cast<int>(p.pocketId)]);
        (*ownerBits)[i] = bit;
        const bool bomber = pw != nullptr && pw->power == EPiecePower_BOMBER;
        if (p.position >= 0 && p.position < 52) (bomber ? view->bombers : view->ordinary)[p.position] |= bit;
        if (p.state == EPieceState_IN_YARD) {
            view->yardHasPieces[static_cast<int>(p.pocketId)] = true;
            if (bomber) view->yardHasBombers[static_cast<int>(p.pocketId)] = true;
        }
    }
    return true;
}

int fastDanger(const Piece& piece, const Power* own, int ownBit, const BoardView& view, const LudoGameSetup& setup) {
    if (piece.position > 1000 || (own != nullptr && own->power == EPiecePower_BOMBER) ||
        setup.isPositionCastle(piece.position))
        return 0;
    int masks[2][3] = {};
    bool yard = false, yardBomber = false;
    for (int i = 1; i <= 17; ++i) {
        const int f = LudoGameState::s_normalizePosition(piece.position - i);
        if (f < 0 || f >= 52) continue;
        const int band = i <= 5 ? 0 : i <= 12 ? 1 : 2;
        masks[0][band] |= view.ordinary[f] & ~ownBit;
        masks[1][band] |= view.bombers[f] & ~ownBit;
        if (i <= 4) {
            const int pocketId = view.startPocket[f];
            if (pocketId > 0) {
                yard = yard || view.yardHasPieces[pocketId];
                yardBomber = yardBomber || view.yardHasBombers[pocketId];
            }
        }
    }
    static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    auto n = [](int m) { return kBits[m & 15] + kBits[(m >> 4) & 15]; };
    return 6 * n(masks[0][0]) + 2 * n(masks[0][1]) + n(masks[0][2]) + 18 * n(masks[1][0]) + 6 * n(masks[1][1]) +
           2 * n(masks[1][2]) + (yard ? 2 : 0) + (yardBomber ? 6 : 0);
}

}  // namespace

int MetricsCalculator::calculateForSID(long sid, const LudoGameState& state, const LudoGameSetup& setup,
                                       std::vector<PieceProgressMetrics>* metrics) {
    if (metrics != nullptr) metrics->clear();
    thread_local BoardView view;
    thread_local std::vector<const Power*> firstPowers;
    thread_local std::vector<int> ownerBits;
    view = BoardView();
    const bool fast = buildView(state, setup, &view, &firstPowers, &ownerBits);
    long ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    for (const Pocket& pocket : setup.pockets) {
        if (!pocket.isValid()) continue;
        for (size_t i = 0; i < state.pieces.size(); ++i) {
            const Piece& p = state.pieces[i];
            if (p.pocketId != pocket.pocketId) continue;
            PieceProgressMetrics m;
            if (fast) {
                const Power* pw = firstPowers[i];
                const bool bomber = pw != nullptr && pw->power == EPiecePower_BOMBER;
                m.agility = p.state == EPieceState_ON_BOARD ? (bomber ? 5 : 30) : p.state == EPieceState_HOME ? 30 : 0;
                m.danger = fastDanger(p, pw, ownerBits[i], view, setup);
            } else {
                m = claculateMetricsOfPiece(p.pieceId, state, setup);
            }
            if (metrics != nullptr) metrics->push_back(m);
            if (pocket.ownerSid == sid) {
                ownAgility += m.agility;
                ownDanger += m.danger;
            } else {
                oppAgility += m.agility;
                oppDanger += m.danger;
            }
        }
    }
    const double score =
            static_cast<double>(ownAgility - ownDanger) + static_cast<double>(oppAgility - oppDanger) * -0.25;
    return static_cast<int>(std::trunc(score));
}

// ======================= LudoBot =======================

std::vector<EPiecePower> LudoBot::selectPowersOnGameStart(const LudoGameSetup& setup) {
    if (setup.gameId != EGameId::KESTREL) return {};
    (void)std::rand();
    return {EPiecePower_SEND_HOME};
}

PowerActivateAction LudoBot::selectPowerToActivate(LudoGameState& state, const LudoGameSetup& setup) {
    PowerActivateAction action(state.sidOnTurn, EPiecePower_NONE, {}, {});
    if (setup.gameId != EGameId::KESTREL) return action;
    const auto powers = state.getApplicablePowersByClientID(setup, state.sidOnTurn);
    if (powers.empty()) return action;
    action.power = powers[static_cast<size_t>(std::rand()) % powers.size()].power;
    return action;
}

std::unique_ptr<PieceMoveSequence_> LudoBot::movePiece(LudoGameState& state, const LudoGameSetup& setup, int iq) {
    const int u = state.dice.usedTillIndex;
    if (u == state.dice.currentIndex || u == state.dice.lastIndex()) return nullptr;
    BotSearch search(state, setup, iq);
    return search.run();
}

void LudoBot::collectAllPossibleMoveBranches(LudoGameState& root, LudoGameState& from, const LudoGameSetup& setup,
                                             const PieceMoveSequence_& sequence, std::vector<PieceMoveSequence_>* out) {
    const int u = from.dice.usedTillIndex;
    if (u == from.dice.currentIndex || u == from.dice.lastIndex()) {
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
        for (const Piece& p : from.pieces) {
            if (p.pocketId == pocketId) ids.push_back(p.pieceId);
        }
        for (int id : ids) {
            if (!from.canPieceBeMovedByNumber(id, die)) continue;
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

size_t LudoBot::countMoveSequences(const LudoGameState& state, const LudoGameSetup& setup, size_t limit) {
    if (limit == 0) return 0;
    const int u = state.dice.usedTillIndex;
    const int c = state.dice.currentIndex;
    if (u == c || u == state.dice.lastIndex()) return 1;
    if (u + 1 < 0 || c > state.dice.lastIndex() || c <= u) return 0;
    std::vector<CountPiece> pieces;
    pieces.reserve(8);
    auto& s = const_cast<LudoGameState&>(state);
    for (signed char pocketId : setup.getPocketIDsForSID(state.sidOnTurn)) {
        for (const Piece& p : state.pieces) {
            if (p.pocketId != pocketId) continue;
            const Power* pw = state.getPowerWithPiece(p.pieceId);
            CountPiece cp;
            cp.distance = p.state == EPieceState_IN_YARD ? -1
                          : p.state == EPieceState_HOME  ? 56
                                                         : s.getDistanceTravelled(p.pocketId, p.position);
            cp.frozen = pw != nullptr && pw->power == EPiecePower_FREEZE;
            cp.doubleMove = pw != nullptr && pw->power == EPiecePower_DOUBLE_MOVE;
            cp.rootPosition = p.position;
            cp.rootPower = pw != nullptr ? static_cast<int>(pw->power) : -1;
            cp.rootLevel = pw != nullptr ? pw->level : 0;
            cp.pocketId = p.pocketId;
            pieces.push_back(cp);
        }
    }
    const bool keepDie = state.currentPowerAction.power == EPiecePower_KEEP_DIE;
    SequenceCounter counter(state.dice.numbers.data() + u + 1, c - u, keepDie, limit);
    return counter.run(pieces);
}
