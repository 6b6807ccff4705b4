#include "Classes/model/LudoGameState.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <set>
#include <utility>

#include "Classes/model/BoardGameWire.h"
#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameState_generated.h"
#include "Classes/model/LudoRules.h"

namespace {

using ludo_rules::CompactPiece;
using ludo_rules::startCell;

}  // namespace

// ======================= BaseLudoGameState =======================

BaseLudoGameState::BaseLudoGameState(EGameId id) : BoardGameState(id) {}

const ludo_rules::PieceSummary& BaseLudoGameState::freshPieceSummary() const {
    if (m_piecesStale) {
        m_summary.rebuild(m_pieces);
        m_piecesStale = false;
        return m_summary;
    }
#ifndef NDEBUG
    // A piece written through a pointer kept across a rules call would leave the summary behind.
    ludo_rules::PieceSummary fresh;
    fresh.rebuild(m_pieces);
    assert(fresh == m_summary);
#endif
    return m_summary;
}

void BaseLudoGameState::placePiece(size_t index, int position, EPieceState pieceState) {
    Piece& piece = m_pieces[index];
    const Piece was = piece;
    piece.position = position;
    piece.state = pieceState;
    notePieceMoved(index);
    if (!m_piecesStale) m_summary.update(static_cast<int>(index), was, piece);
}

void BaseLudoGameState::rotateTurn(const GameSetup& gameSetup) {
    const ludo_rules::PieceSummary& summary = pieceSummary();
    if (m_generalPaths || !summary.usable()) return BoardGameState::rotateTurn(gameSetup);
    // A player's pieces are all home when none of his pockets is unfinished, which the summary
    // answers without a call for each player passed over.
    const std::vector<Pocket>& pockets = static_cast<const BoardGameSetup&>(gameSetup).pockets;
    passTurnOver(pockets, [&](long sid) {
        for (const Pocket& pocket : pockets) {
            if (pocket.ownerSid == sid && summary.unfinished(pocket.pocketId)) return false;
        }
        return true;
    });
}

void BaseLudoGameState::settleMovePhase(const BoardGameSetup& setup) {
    applyKillInfo(setup);
    identifyRequiredBoartArtifactActions();
    state = isActionRequiredOnAnyArtifact() ? LUDO_STATE_ARTIFACT_ANSWERS : LUDO_STATE_MOVE_PHASE_OVER;
    resetTurnStartTime();
}

void BaseLudoGameState::blastAndSettle(const BoardGameSetup& setup) {
    doBlastOnTimeBombsAndBomberPieces(setup);
    doBlastOnLandMines(setup);
    settleMovePhase(setup);
}

void BaseLudoGameState::placeOnCells(const BoardGameSetup& setup, const int (&cells)[16]) {
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (int index = 0; index < setup.piecesPerPocket; ++index) {
            const int id = setup.getPieceIdForPocket(pocket->pocketId, index);
            Piece* piece = getPieceById(id);
            if (piece == nullptr || id < 0 || id >= 16) continue;
            piece->position = cells[id];
            piece->state = EPieceState_ON_BOARD;
            checkLimitsOnPosition(piece);
        }
    }
}

bool BaseLudoGameState::canPieceReach(int pieceId, signed char diceNumber, int goalDistance) {
    const Piece* piece = std::as_const(*this).getPieceById(pieceId);
    if (piece == nullptr) return false;
    return ludo_rules::dieMoves(
            piece->state, [&] { return getDistanceTravelled(piece->pocketId, piece->position); },
            getDiceNumberOnPowerApply(pieceId, diceNumber), diceNumber, goalDistance);
}

void BaseLudoGameState::copyLudoSettingsFrom(const BaseLudoGameState& other) {
    bombLevel = other.bombLevel;
    bombRange = other.bombRange;
}

bool BaseLudoGameState::allPiecesReachedHomeForSID(const BoardGameSetup& setup, long sid) const {
    if (const ludo_rules::PieceSummary& summary = pieceSummary(); summary.usable()) {
        for (const Pocket& pocket : setup.pockets) {
            if (pocket.ownerSid == sid && summary.unfinished(pocket.pocketId)) return false;
        }
        return true;
    }
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid != sid) continue;
        for (const Piece& p : pieces()) {
            if (p.pocketId == pocket.pocketId && p.state != EPieceState_HOME) return false;
        }
    }
    return true;
}

void BaseLudoGameState::checkAndSetGameOver(const GameSetup& gameSetup, IRoomStats* stats) {
    const ludo_rules::PieceSummary& summary = pieceSummary();
    settleGameOver(static_cast<const BoardGameSetup&>(gameSetup), stats,
                   summary.usable() ? summary.unfinishedPockets() : ludo_rules::unfinishedPockets(pieces()));
}

namespace {

// The usual case of the end-of-game check, on every move until a player finishes: every valid
// pocket has pieces to bring home and the valid pockets have two owners or more. Nobody is then
// done, nobody is ranked and the game goes on: the walk below would change nothing.
bool everyValidPocketUnfinishedAndShared(const std::vector<Pocket>& pockets, const ludo_rules::PocketIdSet& unfinished) {
    long first = -1;  // no valid pocket has that owner
    bool shared = false;
    for (const Pocket& pocket : pockets) {
        if (!pocket.isValid()) continue;
        if (!unfinished.contains(pocket.pocketId)) return false;
        if (first == -1)
            first = pocket.ownerSid;
        else
            shared |= pocket.ownerSid != first;
    }
    return shared;
}

}  // namespace

void BaseLudoGameState::settleGameOver(const BoardGameSetup& setup, IRoomStats* stats,
                                       const ludo_rules::PocketIdSet& unfinished) {
    // The turn order is the owners of the valid pockets, a player on two pockets listed twice. A
    // player is done when none of his pockets has pieces to bring home; the players still playing
    // are therefore the owners of the valid pockets that have.
    if (!m_generalPaths && everyValidPocketUnfinishedAndShared(setup.pockets, unfinished)) return;  // nobody is done
    size_t entries = 0;
    long first = -1, playing = -1;
    bool severalPlayers = false, anyPlaying = false, twoPlaying = false, anyDone = false;
    for (const Pocket& pocket : setup.pockets) {
        if (!pocket.isValid()) continue;
        const long sid = pocket.ownerSid;
        if (entries++ == 0) first = sid;
        severalPlayers |= sid != first;
        if (!unfinished.contains(pocket.pocketId)) {
            anyDone = true;  // this pocket is finished; its player may have another that is not
        } else if (!anyPlaying) {
            anyPlaying = true;
            playing = sid;
        } else {
            twoPlaying |= sid != playing;
        }
    }
    if (entries > 0 && !severalPlayers) state = LUDO_STATE_RANKED;
    // A single entry is ranked whatever its pieces, so then nobody is still playing.
    if (entries == 1) twoPlaying = false;
    if (stats != nullptr && (anyDone || entries == 1)) {
        // A player with this pocket unfinished is not done, so his other pockets need no look.
        for (const Pocket& pocket : setup.pockets) {
            if (pocket.isValid() &&
                (entries == 1 || (!unfinished.contains(pocket.pocketId) &&
                                  ludo_rules::allHome(setup, pocket.ownerSid, unfinished))))
                rankFromTop(stats, pocket.ownerSid);
        }
    }
    if (twoPlaying) return;
    state = LUDO_STATE_RANKED;
    if (stats == nullptr) return;
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.isValid()) rankFromTop(stats, pocket.ownerSid);
    }
}

void BaseLudoGameState::rankFromTop(IRoomStats* stats, long sid) {
    if (stats->getRankForSID(sid) <= 0) stats->assignRankFromTop(sid);
}

void BaseLudoGameState::updateKillAndReachHomeStats(const BoardGameSetup& setup, IRoomStats* stats) {
    if (stats == nullptr || sidOnTurn == -1) return;
    long home = 0;
    const ludo_rules::PieceSummary& summary = pieceSummary();
    for (const Pocket& pocket : setup.pockets) {
        if (pocket.ownerSid != sidOnTurn) continue;
        if (summary.usable()) {
            home += summary.homeCount(pocket.pocketId);
            continue;
        }
        for (const Piece& p : pieces()) {
            if (p.pocketId == pocket.pocketId && p.state == EPieceState_HOME) ++home;
        }
    }
    stats->updateLudoKillAndHomeStats(sidOnTurn, !killInfos.empty(), home);
}

bool BaseLudoGameState::onPieceMoveActionByClient(const BoardGameSetup& setup, IRoomStats* stats,
                                                  const PieceMoveAction& action) {
    // Only a move of the turn that the rules allow; anything else changes nothing.
    const Piece* piece = std::as_const(*this).getPieceById(action.getPieceId());
    if (piece == nullptr || !isMoveOfTurn(setup, action, *piece)) return false;
    if (!canPieceBeMovedByNumber(action.getPieceId(), action.getDiceNumber())) return false;
    const int index = action.getDiceUsedTillIndex();

    if (currentPowerAction.power != EPiecePower_KEEP_DIE) setDiceUsedTillIndex(index);
    movePieceByDiceNumber(setup, stats, action.getPieceId(), action.getDiceNumber(), true);
    currentPowerAction.clear();
    updateKillAndReachHomeStats(setup, stats);
    afterPieceMovedByUser(setup, action);
    incrementTurnCounter();
    resetTurnStartTime();
    return true;
}

void BaseLudoGameState::afterPieceMovedByUser(const BoardGameSetup& setup, const PieceMoveAction& action) {
    if (Power* p = getPowerWithPiece(action.getPieceId())) {
        if (p->power == EPiecePower_TIME_BOMB || p->power == EPiecePower_BOMBER) --p->level;
    }
    pieceMovesOfTurn.push_back(action);
    incrementChangeCounter();
    moveToNextState(setup);
}

void BaseLudoGameState::movePieceByDiceNumber(const BoardGameSetup& setup, IRoomStats* stats, int pieceId,
                                              signed char diceNumber, bool recordKills) {
    Piece* piece = getPieceById(pieceId);
    if (piece == nullptr) return;
    if (piece->state == EPieceState_IN_YARD) {
        // Only a six brings a piece out; the start cell is a castle, so nothing else can happen.
        if (diceNumber != 6) return;
        piece->position = getStartingPositionForPocket(piece->pocketId);
        piece->state = EPieceState_ON_BOARD;
        return;
    }
    const int travelled = getDistanceTravelled(piece->pocketId, piece->position);
    const int n = getDiceNumberOnPowerApply(pieceId, diceNumber);
    piece->position = ludo_rules::advancedPosition(piece->position, travelled, n);
    checkLimitsOnPosition(piece);
    checkAndSetGameOver(setup, stats);
    if (recordKills) fillKillInfo(setup, pieceId);
}

void BaseLudoGameState::applyKillInfo(const BoardGameSetup& setup) {
    if (killInfos.empty()) return;
    // Nothing below adds or removes kill infos, so the list is walked as it stands.
    for (size_t i = 0; i < killInfos.size(); ++i) {
        const KillInfo k = killInfos[i];
        const Piece* victim = std::as_const(*this).getPieceById(k.victimPieceId);
        if (victim == nullptr) continue;
        if (k.power != EPiecePower_SEND_HOME) {
            // A killer that a blast has sent back to the yard kills nothing, though it and its
            // victim now share the yard's position.
            const Piece* killer = std::as_const(*this).getPieceById(k.killerPieceId);
            if (killer == nullptr || killer->state == EPieceState_IN_YARD || killer->position != victim->position)
                continue;
        }
        const Power* victimPower = getPowerWithPiece(k.victimPieceId);
        if (victimPower != nullptr && victimPower->power == EPiecePower_TIME_BOMB) {
            doBlastOnPiece(setup, k.victimPieceId, victimPower->range);
            continue;
        }
        placePiece(indexOf(*victim), -1, EPieceState_IN_YARD);
        if (k.power != EPiecePower_SEND_HOME) ++bonusTurnCounter;
    }
    killInfos.clear();
}

bool BaseLudoGameState::canPieceBeKilled(int /*killerId*/, int victimId) {
    const Power* p = getPowerWithPiece(victimId);
    return !(p != nullptr && p->power == EPiecePower_CANNOT_BE_KILLED);
}

void BaseLudoGameState::removeOrHideAllThingsAttachedToSID(long sid, const BoardGameSetup& setup, IRoomStats* stats) {
    if (stats != nullptr) {
        // Ranked among the players: one who plays two pockets is one entry of the ranking, not two.
        const std::vector<long> entries = setup.getAllClientSIDsPlaying();
        const std::set<long> players(entries.begin(), entries.end());
        stats->assignRankFromBottom(sid, static_cast<int>(players.size()));
    }
    // The departing pieces take their piece powers with them.
    for (signed char pocketId : setup.getPocketIDsForSID(sid)) {
        for (const Piece& p : pieces()) {
            if (p.pocketId == pocketId) removePowerWithPiece(p.pieceId);
        }
    }
    BoardGameState::removeOrHideAllThingsAttachedToSID(sid, setup, stats);
}

// ======================= LudoGameState =======================

LudoGameState::LudoGameState() : LudoGameState(EGameId::LUDO) {}

LudoGameState::LudoGameState(EGameId id) : BaseLudoGameState(id) { bonusTurnCounter = 0; }

bool LudoGameState::isGameOver() const { return state == LUDO_STATE_FINISHED; }

int LudoGameState::getStartingPositionForPocket(signed char pocketId) const { return ludo_rules::startCell(pocketId); }

int LudoGameState::getDistanceTravelled(signed char pocketId, int position) {
    return ludo_rules::distanceTravelled(pocketId, position);
}

int LudoGameState::s_normalizePosition(int position) { return ludo_rules::normalizePosition(position); }

int LudoGameState::normalizePosition(int position) const { return s_normalizePosition(position); }

const std::vector<int>& LudoGameState::getAllCornerPositions() {
    static const std::vector<int> corners = {4, 5, 10, 12, 17, 18, 23, 25, 30, 31, 36, 38, 43, 44, 49, 51};
    return corners;
}

void LudoGameState::checkLimitsOnPosition(Piece* piece) {
    if (ludo_rules::limitPosition(&piece->position)) {
        piece->state = EPieceState_HOME;
        ++bonusTurnCounter;
    }
}

bool LudoGameState::onPieceMoveActionByClient(const BoardGameSetup& setup, IRoomStats* stats,
                                              const PieceMoveAction& action) {
    // The general move asks each of its steps of the whole state; without powers and artifacts in
    // play, what the steps need of the pieces is read here in one pass.
    if (!piecePowers.empty() || !boardArtifacts.empty() || currentPowerAction.power != EPiecePower_NONE ||
        takesGeneralPaths())
        return BaseLudoGameState::onPieceMoveActionByClient(setup, stats, action);
    const ludo_rules::PieceSummary& before = pieceSummary();
    const int known = before.usable() ? before.indexOfId(action.getPieceId()) : -1;
    const Piece* found =
            known >= 0 ? &m_pieces[static_cast<size_t>(known)] : std::as_const(*this).getPieceById(action.getPieceId());
    const signed char die = action.getDiceNumber();
    if (found == nullptr) return false;
    const ludo_rules::MoveScan scan = ludo_rules::scanForMove(setup.pockets, sidOnTurn, found->pocketId);
    if (!isMoveOfTurnBy(action, scan.moverOwner) || !ludo_rules::canMove(*found, nullptr, die)) return false;
    const size_t index = indexOf(*found);
    dice.usedTillIndex = action.getDiceUsedTillIndex();
    long home = -1;  // the mover's pieces home, when counted on the way
    const Piece mover = m_pieces[index];
    if (mover.state == EPieceState_IN_YARD) {
        // Out onto its start cell, a castle: no kill, and nobody finishes.
        placePiece(index, startCell(mover.pocketId), EPieceState_ON_BOARD);
    } else {
        Piece moved = mover;
        if (ludo_rules::advance(moved, die)) ++bonusTurnCounter;
        placePiece(index, moved.position, moved.state);
        const int cell = moved.position;
        const ludo_rules::OwnedPockets own = stats != nullptr ? scan.own : ludo_rules::OwnedPockets{0, 0, false};
        const ludo_rules::PieceSummary& summary = pieceSummary();
        bool othersOnCell = false;
        long mineHome = 0;
        if (summary.usable()) {
            for (uint64_t ids = own.ids; ids != 0; ids &= ids - 1)
                mineHome += summary.homeCount(static_cast<signed char>(std::countr_zero(ids)));
            if (cell >= 0 && cell < ludo_rules::kTrackCells) {
                othersOnCell = summary.onCell(cell) > 1;  // the mover is one of them
            } else {
                const unsigned others = summary.piecesOf(mover.pocketId) & ~(1u << index);
                for (unsigned bits = others; bits != 0 && !othersOnCell; bits &= bits - 1)
                    othersOnCell = m_pieces[static_cast<size_t>(std::countr_zero(bits))].position == cell;
            }
        } else {
            for (size_t i = 0; i < m_pieces.size(); ++i) {
                const Piece& p = m_pieces[i];
                if (p.state == EPieceState_HOME && own.has(p.pocketId)) ++mineHome;
                othersOnCell |= (p.position == cell) & (i != index);
            }
        }
        if (own.usual) home = mineHome;
        // While nobody is done the check changes nothing, so its usual case is asked here first: from
        // the pass over the pockets when it has the answer, else by walking them.
        const bool scanned = summary.usable() && scan.validUsual;
        if (!scanned || !scan.nobodyDone(summary.unfinishedIds())) {
            // Built in place: assigning a set made apart copies it through words that the stores of
            // its making have not yet finished, a stall on every move.
            const ludo_rules::PocketIdSet unfinished =
                    summary.usable() ? summary.unfinishedPockets() : ludo_rules::unfinishedPockets(m_pieces);
            if (scanned || !everyValidPocketUnfinishedAndShared(setup.pockets, unfinished))
                settleGameOver(setup, stats, unfinished);
        }
        if (othersOnCell) fillKillInfo(setup, mover.pieceId);
    }
    currentPowerAction.clear();
    if (home >= 0 && sidOnTurn != -1)
        stats->updateLudoKillAndHomeStats(sidOnTurn, !killInfos.empty(), home);
    else
        updateKillAndReachHomeStats(setup, stats);
    incrementChangeCounter();
    const int u = dice.usedTillIndex;
    if ((state == LUDO_STATE_SINGLE_MOVE || state == LUDO_STATE_PLAYER_CHOICE) &&
        (powerSkipped || u == dice.currentIndex || u == dice.lastIndex()) && killInfos.empty() &&
        requiredArtifactActions.empty()) {
        // The move used the last die revealed and left nothing to carry out: the move phase ends here
        // as the state machine's next step would end it (endMovePhase's usual case), and the move
        // is not kept, as the end of the phase would forget it at once.
        if (bonusTurnCounter != 0 && allPiecesReachedHomeForSID(setup, sidOnTurn)) bonusTurnCounter = 0;
        state = LUDO_STATE_MOVE_PHASE_OVER;
        powerSkipped = false;
        pieceMovesOfTurn.clear();
    } else {
        pieceMovesOfTurn.push_back(action);
        moveToNextState(setup);
    }
    incrementTurnCounter();
    resetTurnStartTime();
    return true;
}

bool LudoGameState::canPieceBeMovedByNumber(int pieceId, signed char diceNumber) {
    const Piece* piece = std::as_const(*this).getPieceById(pieceId);
    return piece != nullptr && ludo_rules::canMove(*piece, getPowerWithPiece(pieceId), diceNumber);
}

namespace {

// The pieces of the given pockets, in that order, at most 16.
template <typename ForEachPocketId>
int compactPiecesOf(LudoGameState& s, ForEachPocketId&& forEachPocketId, CompactPiece* out) {
    int count = 0;
    const ludo_rules::PieceSummary& summary = s.pieceSummary();
    const std::vector<Piece>& pieces = s.pieces();
    forEachPocketId([&](signed char pocketId) {
        if (summary.usable()) {
            for (unsigned of = summary.piecesOf(pocketId); of != 0 && count < 16; of &= of - 1) {
                const Piece& p = pieces[static_cast<size_t>(std::countr_zero(of))];
                out[count++] = ludo_rules::compactOf(p, s.getPowerWithPiece(p.pieceId));
            }
            return;
        }
        for (const Piece& p : pieces) {
            if (p.pocketId == pocketId && count < 16)
                out[count++] = ludo_rules::compactOf(p, s.getPowerWithPiece(p.pieceId));
        }
    });
    return count;
}

}  // namespace

bool LudoGameState::canUserMovePieces(const BoardGameSetup& /*setup*/, std::vector<signed char> pocketIds) {
    const int u = dice.usedTillIndex;
    const int c = dice.currentIndex;
    if (u == c || u == dice.lastIndex()) return true;
    if (u + 1 < 0 || c > dice.lastIndex() || c <= u) return false;
    CompactPiece compact[16];
    const int count = compactPiecesOf(
            *this,
            [&](auto&& take) {
                for (signed char pocketId : pocketIds) take(pocketId);
            },
            compact);
    return ludo_rules::canUseDiceInOrder(compact, count, dice.numbers.data() + u + 1, c - u);
}

bool LudoGameState::hasAnyMoveSequence(const BoardGameSetup& setup) {
    const int u = dice.usedTillIndex;
    const int c = dice.currentIndex;
    if (u == c || u == dice.lastIndex()) return true;
    if (u + 1 < 0 || c > dice.lastIndex() || c <= u) return false;
    CompactPiece compact[16];
    const int count = compactPiecesOf(
            *this,
            [&](auto&& take) {
                for (const Pocket& pocket : setup.pockets) {
                    if (pocket.ownerSid == sidOnTurn) take(pocket.pocketId);
                }
            },
            compact);
    // With the keep-the-die power the next move leaves its die for one more move.
    int8_t chain[24];
    int n = 0;
    if (currentPowerAction.power == EPiecePower_KEEP_DIE) chain[n++] = dice.numbers[u + 1];
    for (int i = u + 1; i <= c && n < 24; ++i) chain[n++] = dice.numbers[i];
    return ludo_rules::canUseDiceInOrder(compact, count, chain, n);
}

bool LudoGameState::isValidDiceResult(const DiceResult& d, const BoardGameSetup& setup) {
    // A chain is a die or a few: a plain loop, without the unrolled search's set-up.
    for (const int8_t n : d.numbers) {
        if (n != setup.highestDie) return true;
    }
    return false;
}

void LudoGameState::initializePieces(const BoardGameSetup& setup) {
    BoardGameState::initializePieces(setup);
    if (gameId == EGameId::KESTREL) {
        initPowersForPieces(setup);
        if (setup.players <= 2 && setup.pocketsPerPlayer == 1) initializeBoardArtifacts();
    }
}

bool LudoGameState::isSetToMovePieceID(const BoardGameSetup& setup, int pieceId) {
    if (isSetToShowPieceSelectionForPower()) return false;
    const Piece* piece = std::as_const(*this).getPieceById(pieceId);
    if (piece == nullptr || setup.getSIDForPocketID(piece->pocketId) != sidOnTurn) return false;
    if (state != LUDO_STATE_PLAYER_CHOICE) return false;
    const int u = dice.usedTillIndex;
    if (u == dice.currentIndex || u == dice.lastIndex() || u + 1 < 0) return false;
    return canPieceBeMovedByNumber(pieceId, dice.numbers[u + 1]);
}

std::vector<int> LudoGameState::getIntermediatePositions(int from, int to, signed char pocketId) {
    constexpr size_t kMaxSteps = 100;
    if (from < 0) return {to};
    const int start = getStartingPositionForPocket(pocketId);
    std::vector<int> walk;
    if (to < 0) {
        auto previous = [](int p) {
            switch (p) {
                case 0:
                    return 51;
                case 1012:
                    return 11;
                case 1025:
                    return 24;
                case 1038:
                    return 37;
                case 1051:
                    return 50;
                default:
                    return p - 1;
            }
        };
        int p = from;
        bool arrived = p == start;
        while (!arrived) {
            if (walk.size() >= kMaxSteps + 1) break;
            p = previous(p);
            walk.push_back(p);
            arrived = p == start || (pocketId == 0 && p == 0);
        }
        if (!arrived) walk.assign(1, start);
        const auto& corners = getAllCornerPositions();
        std::vector<int> out;
        for (int w : walk) {
            if (std::binary_search(corners.begin(), corners.end(), w)) out.push_back(w);
        }
        out.push_back(start);
        out.push_back(-1);
        return out;
    }
    auto inColumn = [to](int first) { return to >= first && to <= first + 5; };
    int p = from;
    while (p != to) {
        if (p == 51 && to <= 51)
            p = 0;
        else if (p == 50 && inColumn(1051))
            p = 1051;
        else if (p == 11 && inColumn(1012))
            p = 1012;
        else if (p == 24 && inColumn(1025))
            p = 1025;
        else if (p == 37 && inColumn(1038))
            p = 1038;
        else
            ++p;
        walk.push_back(p);
        if (walk.size() > kMaxSteps) return {to};
    }
    return walk;
}

void LudoGameState::TEST_placeAtDummyLocations(const BoardGameSetup& setup) {
    static const int cells[16] = {1, 43, 13, 23, 10, 25, 35, 9, 39, 24, 4, 49, 19, 8, 34, 4};
    placeOnCells(setup, cells);
}

// ---- the state machine ----

void LudoGameState::passTurn(const BoardGameSetup& setup, bool* rotated) {
    if (bonusTurnCounter > 0) {
        --bonusTurnCounter;
        *rotated = false;
    } else {
        rotateTurn(setup);
        *rotated = true;
    }
}

void LudoGameState::endMovePhase(const BoardGameSetup& setup) {
    if (!takesGeneralPaths() && piecePowers.empty() && boardArtifacts.empty() && killInfos.empty() &&
        requiredArtifactActions.empty()) {
        // The classic board's usual end of a move: no power to take off or to blast, no kill to carry
        // out and no artifact to answer, so the steps below would only clear the turn's records and
        // settle straight to the end of the phase.
        currentPowerAction.clear();
        state = LUDO_STATE_MOVE_PHASE_OVER;
        resetTurnStartTime();
        powerSkipped = false;
        pieceMovesOfTurn.clear();
        return;
    }
    if (!piecePowers.empty()) {
        for (const Piece& p : pieces()) {
            if (p.position >= 1001) removePowerWithPiece(p.pieceId);
        }
    }
    currentPowerAction.clear();
    if (anyPieceAboutToBlast(setup)) {
        state = LUDO_STATE_BLASTS;
    } else {
        settleMovePhase(setup);
    }
    powerSkipped = false;
    applyBoardArtifactsToPieces();
    pieceMovesOfTurn.clear();
}

void LudoGameState::runMovePhaseCheck(const BoardGameSetup& setup) {
    const int u = dice.usedTillIndex;
    bool ends = powerSkipped || u == dice.currentIndex || u == dice.lastIndex();
    if (!ends && !isSetToShowPieceSelectionForPower() && !hasApplicablePowers(setup, sidOnTurn)) {
        ends = !hasAnyMoveSequence(setup);
    }
    if (ends) endMovePhase(setup);
}

bool LudoGameState::moveToNextState(const BoardGameSetup& setup) {
    if (bonusTurnCounter != 0 && allPiecesReachedHomeForSID(setup, sidOnTurn)) bonusTurnCounter = 0;
    bool rotated = false;
    switch (state) {
        case LUDO_STATE_NOT_STARTED:
            initializePieces(setup);
            setCurrentTurnToFirstPlayer(setup);
            state = LUDO_STATE_REVEAL_DICE;
            repopulateDiceResult(setup);
            resetTurnStartTime();
            incrementChangeCounter();
            return true;

        case LUDO_STATE_REVEAL_DICE: {
            // Whether the player can move matters only when he may reveal one die at a time.
            if (setup.oneDieAtATime && dice.currentIndex < dice.lastIndex() &&
                canUserMovePieces(setup, setup.getPocketIDsForSID(sidOnTurn)))
                return false;
            state = LUDO_STATE_DICE_REVEALED;
            incrementChangeCounter();
            return true;
        }

        case LUDO_STATE_DICE_REVEALED: {
            const bool havePowers = hasApplicablePowers(setup, sidOnTurn);
            // An invalid chain (all sixes) passes the turn even when a power could be used: the
            // powers need the choice state, which this chain never reaches, so waiting here would
            // only stall the game.
            if (!isValidDiceResult(dice, setup)) {
                passTurn(setup, &rotated);
                currentPowerAction.clear();
                state = LUDO_STATE_REVEAL_DICE;
                repopulateDiceResult(setup);
                resetTurnStartTime();
                incrementChangeCounter();
                return true;
            }
            const size_t sequences = LudoBot::countMoveSequences(*this, static_cast<const LudoGameSetup&>(setup), 2);
            if (havePowers) {
                state = LUDO_STATE_PLAYER_CHOICE;
            } else if (sequences == 1) {
                currentPowerAction.clear();
                state = LUDO_STATE_SINGLE_MOVE;
            } else if (sequences == 0) {
                passTurn(setup, &rotated);
                currentPowerAction.clear();
                state = LUDO_STATE_REVEAL_DICE;
                repopulateDiceResult(setup);
                resetTurnStartTime();
            } else {
                state = LUDO_STATE_PLAYER_CHOICE;
                resetTurnStartTime();
            }
            incrementChangeCounter();
            return true;
        }

        case LUDO_STATE_SINGLE_MOVE:
        case LUDO_STATE_PLAYER_CHOICE:
            runMovePhaseCheck(setup);
            return false;

        case LUDO_STATE_BLASTS:
            blastAndSettle(setup);
            incrementChangeCounter();
            return true;

        case LUDO_STATE_MOVE_PHASE_OVER:
            currentPowerAction.clear();
            if (dice.currentIndex == dice.lastIndex() || setup.oneDieAtATime) {
                passTurn(setup, &rotated);
                if (rotated && !piecePowers.empty()) decreasePowerLevelOnFreezedPieces(setup);
                repopulateDiceResult(setup);
                resetTurnStartTime();
            }
            state = LUDO_STATE_REVEAL_DICE;
            incrementChangeCounter();
            return true;

        default:
            return false;
    }
}

// ---- wire form ----

void LudoGameState::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) {
    const boardwire::StateTables tables = boardwire::writeStateTables(fbb, *this);
    const flatbuffers::uoffset_t pocketPowersVec = boardwire::writeTables(fbb, pocketPowers);
    const auto powerTable = currentPowerAction.serializeToFlatBuffer(fbb);
    FBSLudoGameStateBuilder b(fbb);
    boardwire::addStateFields(b, *this, tables);
    b.add_pocket_powers(pocketPowersVec);
    b.add_current_power_action(powerTable.o);
    b.add_paused(paused);
    fbb.Finish(b.Finish());
}

bool LudoGameState::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = reinterpret_cast<const FBSLudoGameState*>(table);
    boardwire::readStateFields(*this, t);
    boardwire::readTables(pocketPowers, t->pocket_powers());
    if (const auto* a = t->current_power_action()) {
        currentPowerAction.deserializeFromFlatBuffer(reinterpret_cast<const flatbuffers::Table*>(a));
    } else {
        currentPowerAction.clear();
    }
    paused = t->paused();
    return true;
}

LudoGameState* LudoGameState::createAndDeserializeFromFlatBuffer(const char* buffer) {
    auto* state = new LudoGameState(EGameId::LUDO);
    state->deserializeFromFlatBuffer(flatbuffers::GetRoot<flatbuffers::Table>(buffer));
    return state;
}

LudoGameState* LudoGameState::createAndDeserializeFromFlatBuffer(const char* buffer, size_t length) {
    if (buffer == nullptr) return nullptr;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    if (!verifier.VerifyBuffer<FBSLudoGameState>(nullptr)) return nullptr;
    return createAndDeserializeFromFlatBuffer(buffer);
}
