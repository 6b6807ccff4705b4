/*
 * Holds the base rules and bookkeeping shared by games played with pieces on a board of pockets; a
 * concrete game overrides the virtual ones and supplies the movement. Pieces live in one list, and
 * each mutable lookup or removal first marks them as changed, so that takeTouchedPieces() and a
 * game's summary of the pieces stay right. Powers, artifacts, required actions and kills sit in
 * separate lists that refer to a piece by id or to a cell by position. Kills are recorded here and
 * carried out by the game's applyKillInfo(). A dice roll checks whose turn it is, reveals dice and
 * then may ask the game to move to its next state.
 */
#include "Classes/model/BoardGameState.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

BoardGameState::BoardGameState(EGameId id) : GameState(id) {}

// ---- turn ----

void BoardGameState::rotateTurn(const GameSetup& setup) {
    // The cast is unchecked, so the caller must pass a setup that really is a BoardGameSetup.
    const auto& board = static_cast<const BoardGameSetup&>(setup);
    // Players whose pieces are all home are stepped over. With pockets owned by 7, 9, 7, 9 and 7
    // on turn, the turn goes to 9, or stays with 7 if 9 is done.
    passTurnOver(board.pockets, [&](long sid) { return allPiecesReachedHomeForSID(board, sid); });
}

// With no valid pocket the turn stays as it was. The turn's start time is not reset here, unlike
// in rotateTurn().
void BoardGameState::setCurrentTurnToFirstPlayer(const BoardGameSetup& setup) {
    const auto valid = setup.getAllValidPockets();
    if (!valid.empty()) sidOnTurn = valid.front()->ownerSid;
}

// ---- rules with a base behaviour ----

void BoardGameState::initializePieces(const BoardGameSetup& setup) {
    // The list is rebuilt, so an index bit kept from before would point at another piece; hence
    // all are marked.
    noteAllPiecesChanged();
    m_pieces.clear();
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (int index = 0; index < setup.piecesPerPocket; ++index) {
            // Each piece starts in the yard at position -1, which is not a board cell.
            m_pieces.emplace_back(setup.getPieceIdForPocket(pocket->pocketId, index), index, pocket->pocketId, -1,
                                  EPieceState_IN_YARD);
        }
    }
}

int BoardGameState::getStartingPositionForPocket(signed char /*pocketId*/) const { return 0; }

bool BoardGameState::isValidDiceResult(const DiceResult& /*dice*/, const BoardGameSetup& /*setup*/) { return true; }

int BoardGameState::getDistanceTravelledByPiece(int pieceId) {
    // as_const picks the read-only lookup. The mutable one would mark the piece as touched and the
    // summary as stale for a mere read.
    const Piece* p = std::as_const(*this).getPieceById(pieceId);
    // An unknown piece gives -1, which stays distinct from a distance of 0.
    if (p == nullptr) return -1;
    return getDistanceTravelled(p->pocketId, p->position);
}

int BoardGameState::getDistanceTravelled(signed char /*pocketId*/, int /*position*/) { return 0; }

bool BoardGameState::allPiecesReachedHomeForSID(const BoardGameSetup& /*setup*/, long /*sid*/) const { return false; }

std::vector<int> BoardGameState::getIntermediatePositions(int /*from*/, int /*to*/, signed char /*pocketId*/) {
    return {};
}

// The first valid pocket that matches wins. With the base getStartingPositionForPocket(), which is
// 0 for every pocket, position 0 gives the first valid pocket and any other position gives -1.
int BoardGameState::getPocketIdForStartingPosition(const BoardGameSetup& setup, int position) const {
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        if (getStartingPositionForPocket(pocket->pocketId) == position) return pocket->pocketId;
    }
    return -1;
}

void BoardGameState::repopulateDiceResult(const BoardGameSetup& setup) {
    dice.faces = setup.highestDie;
    dice.mostExtraDice = setup.mostExtraDice;
    dice.repopulate(DiceResult::FRESH);
}

bool BoardGameState::isActionRequiredOnAnyArtifact() const { return !requiredArtifactActions.empty(); }

bool BoardGameState::isActionRequiredOnArtifactForPieceID(int pieceId) const {
    return std::any_of(requiredArtifactActions.begin(), requiredArtifactActions.end(),
                       [pieceId](const ActionOnBoardArtifact& a) { return a.pieceId == pieceId; });
}

bool BoardGameState::isSetToShowPowerSkipButton(const BoardGameSetup& /*setup*/) { return false; }

bool BoardGameState::canPieceBeMovedByNumber(int /*pieceId*/, signed char /*diceNumber*/) { return true; }

void BoardGameState::removeOrHideAllThingsAttachedToSID(long sid, const BoardGameSetup& setup, IRoomStats* /*stats*/) {
    for (signed char pocketId : setup.getPocketIDsForSID(sid)) removePiecesWithPocketID(pocketId);
}

// ---- pieces ----

std::vector<Piece*> BoardGameState::getPiecesOfPocketID(signed char pocketId) {
    // The caller gets writable pointers, so every piece counts as changed, even those that don't
    // match. Code that only reads should go through a const state. The pointers aim into m_pieces
    // and dangle once the list is rebuilt or shrinks.
    noteAllPiecesChanged();
    std::vector<Piece*> out;
    for (Piece& p : m_pieces) {
        if (p.pocketId == pocketId) out.push_back(&p);
    }
    return out;
}

std::vector<const Piece*> BoardGameState::getPiecesOfPocketID(signed char pocketId) const {
    std::vector<const Piece*> out;
    for (const Piece& p : m_pieces) {
        if (p.pocketId == pocketId) out.push_back(&p);
    }
    return out;
}

std::vector<Piece*> BoardGameState::getPiecesInState(signed char pocketId, EPieceState st) {
    noteAllPiecesChanged();
    std::vector<Piece*> out;
    for (Piece& p : m_pieces) {
        if (p.pocketId == pocketId && p.state == st) out.push_back(&p);
    }
    return out;
}

std::vector<const Piece*> BoardGameState::getPiecesInState(signed char pocketId, EPieceState st) const {
    std::vector<const Piece*> out;
    for (const Piece& p : m_pieces) {
        if (p.pocketId == pocketId && p.state == st) out.push_back(&p);
    }
    return out;
}

std::vector<Piece*> BoardGameState::getPiecesAtPosition(int position) {
    noteAllPiecesChanged();
    std::vector<Piece*> out;
    for (Piece& p : m_pieces) {
        if (p.position == position) out.push_back(&p);
    }
    return out;
}

// Asking for position -1 finds the pieces still where initializePieces() put them.
std::vector<const Piece*> BoardGameState::getPiecesAtPosition(int position) const {
    std::vector<const Piece*> out;
    for (const Piece& p : m_pieces) {
        if (p.position == position) out.push_back(&p);
    }
    return out;
}

std::vector<Piece*> BoardGameState::getAllPiecesWithSID(long sid, const BoardGameSetup& setup) {
    noteAllPiecesChanged();
    std::vector<Piece*> out;
    for (signed char pocketId : setup.getPocketIDsForSID(sid)) {
        for (Piece& p : m_pieces) {
            if (p.pocketId == pocketId) out.push_back(&p);
        }
    }
    return out;
}

int BoardGameState::getNumberOfInPocketPieces(signed char pocketId) const {
    return static_cast<int>(std::count_if(m_pieces.begin(), m_pieces.end(), [pocketId](const Piece& p) {
        return p.pocketId == pocketId && p.state == EPieceState_IN_YARD;
    }));
}

// A piece with no entry in piecePowers is never counted, even when the power asked for is
// EPiecePower_NONE.
int BoardGameState::getNumberOfInPocketPiecesWithPower(signed char pocketId, EPiecePower power) const {
    int n = 0;
    for (const Piece& p : m_pieces) {
        if (p.pocketId != pocketId || p.state != EPieceState_IN_YARD) continue;
        const Power* pw = getPowerWithPiece(p.pieceId);
        if (pw != nullptr && pw->power == power) ++n;
    }
    return n;
}

void BoardGameState::removePiece(int pieceId) {
    // Erasing shifts the later pieces down: with index 1 gone, the piece at 2 is now at 1. Marking
    // one bit would not cover that.
    noteAllPiecesChanged();
    std::erase_if(m_pieces, [pieceId](const Piece& p) { return p.pieceId == pieceId; });
}

void BoardGameState::removePiecesWithPocketID(signed char pocketId) {
    noteAllPiecesChanged();
    std::erase_if(m_pieces, [pocketId](const Piece& p) { return p.pocketId == pocketId; });
}

// ---- powers ----

void BoardGameState::setPowerForPiece(int pieceId, EPiecePower power, int level) {
    // Overwriting the entry keeps one power per piece, which matters because getPowerWithPiece()
    // stops at the first match.
    if (Power* existing = getPowerWithPiece(pieceId)) {
        existing->power = power;
        existing->level = level;
        return;
    }
    piecePowers.emplace_back(pieceId, power, level);
}

void BoardGameState::removePowerWithPiece(int pieceId) {
    std::erase_if(piecePowers, [pieceId](const Power& p) { return p.pieceId == pieceId; });
}

// Pocket powers stack: adding the same one twice leaves two entries, each spent separately by
// removeOnePocketPower(). The range is not stored.
void BoardGameState::addPowerToPocket(signed char pocketId, EPiecePower power, int level, int /*range*/) {
    pocketPowers.emplace_back(pocketId, power, level);
}

std::vector<Power> BoardGameState::getPocketPowersWithClientSID(long sid, const BoardGameSetup& setup) const {
    std::vector<Power> out;
    for (const Power& p : pocketPowers) {
        if (setup.getSIDForPocketID(p.pocketId) == sid) out.push_back(p);
    }
    return out;
}

void BoardGameState::removeOnePocketPower(const BoardGameSetup& setup, EPiecePower power, long sid) {
    for (auto it = pocketPowers.begin(); it != pocketPowers.end(); ++it) {
        if (it->power == power && setup.getSIDForPocketID(it->pocketId) == sid) {
            pocketPowers.erase(it);
            // Returning at once spends a single entry and avoids using the iterator that erase()
            // has just invalidated.
            return;
        }
    }
}

// Counts per entry, so a power held twice costs twice. Powers already on pieces are not included.
long BoardGameState::getTotalGemsCostOfPowers() const {
    long total = 0;
    for (const Power& p : pocketPowers) total += EPiecePower_getGemsCost(p.power);
    return total;
}

int BoardGameState::getDiceNumberOnPowerApply(int pieceId, signed char diceNumber) const {
    const Power* p = getPowerWithPiece(pieceId);
    // The product is an int, so doubling cannot overflow the signed char: a 6 becomes 12. The
    // power's level plays no part.
    if (p != nullptr && p->power == EPiecePower_DOUBLE_MOVE) return diceNumber * 2;
    return diceNumber;
}

// ---- board artifacts ----

void BoardGameState::addBoardArtifact(EBoardArtifact::Enum kind, int position, int value) {
    boardArtifacts.emplace_back(kind, position, value);
}

// If several artifacts share a position, the first added is returned, and removal takes that same
// one, uncovering the next. The pointer is valid only until boardArtifacts changes.
const BoardArtifact* BoardGameState::getBoardArtifactAtPosition(int position) const {
    for (const BoardArtifact& a : boardArtifacts) {
        if (a.position == position) return &a;
    }
    return nullptr;
}

void BoardGameState::removeBoardArtifactAtPosition(int position) {
    for (auto it = boardArtifacts.begin(); it != boardArtifacts.end(); ++it) {
        if (it->position == position) {
            boardArtifacts.erase(it);
            return;
        }
    }
}

// Drops one action per call; a piece with two pending still counts as requiring action afterwards.
void BoardGameState::removeActionRequiredOnArtifactForPiece(int pieceId) {
    for (auto it = requiredArtifactActions.begin(); it != requiredArtifactActions.end(); ++it) {
        if (it->pieceId == pieceId) {
            requiredArtifactActions.erase(it);
            return;
        }
    }
}

// ---- kills ----

void BoardGameState::fillKillInfo(const BoardGameSetup& setup, int pieceId) {
    const Piece* mover = std::as_const(*this).getPieceById(pieceId);
    if (mover == nullptr) return;
    const int position = mover->position;
    // Nobody is killed on a castle cell.
    if (setup.isPositionCastle(position)) return;
    const long moverOwner = setup.getSIDForPocketID(mover->pocketId);
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& other = m_pieces[i];
        if (other.position != position || &other == mover) continue;
        // Ownership is compared by player and not by pocket, so a player's second pocket is spared
        // too.
        if (setup.getSIDForPocketID(other.pocketId) == moverOwner) continue;
        const int otherId = other.pieceId;
        if (canPieceBeKilled(pieceId, otherId)) {
            // Only a record is added; the victim does not move yet. Mover 3 on cell 20 with a
            // killable rival 5 and its owner's piece 8 adds one record, 3 against 5.
            killInfos.emplace_back(pieceId, otherId, EPiecePower_NONE, position, position);
        }
    }
}

void BoardGameState::fillKillInfoForGoHomePower(const BoardGameSetup& setup, int position) {
    if (setup.isPositionCastle(position)) return;
    for (const Piece& p : m_pieces) {
        // There is no killer piece, so its id is -1. Neither owner nor canPieceBeKilled() is
        // consulted: every piece on the cell is recorded.
        if (p.position == position) killInfos.emplace_back(-1, p.pieceId, EPiecePower_SEND_HOME, position, position);
    }
}

void BoardGameState::removeKillInfoByByPieceId(int pieceId) {
    std::erase_if(killInfos, [pieceId](const KillInfo& k) { return k.killerPieceId == pieceId; });
    killInfos.clear();
}

// ---- dice ----

void BoardGameState::setDiceUsedTillIndex(int index) {
    // An index outside the chain is ignored silently, but an empty chain accepts any value.
    if (dice.numbers.empty() || (index >= 0 && index <= dice.lastIndex())) dice.usedTillIndex = index;
}

void BoardGameState::onDiceRollByClient(const BoardGameSetup& setup, long sid, int index) {
    // A roll out of turn, in another state or with no die left to reveal changes nothing, not even
    // the counters.
    if (state != 100 || dice.currentIndex >= dice.lastIndex() || sid != sidOnTurn) return;
    // An index out of range reveals the whole chain: with lastIndex 2, both -1 and 7 become 2.
    if (index > dice.lastIndex() || index < 0) index = dice.lastIndex();
    dice.currentIndex = index;
    incrementChangeCounter();
    // Whether the player can move matters only when he may reveal one die at a time.
    const bool hiddenLeft = dice.currentIndex < dice.lastIndex();
    // The state stays put only if dice are revealed singly, one is still hidden and the player can
    // move; otherwise the game goes on.
    if (!(setup.oneDieAtATime && hiddenLeft && canUserMovePieces(setup, setup.getPocketIDsForSID(sid))))
        moveToNextState(setup);
    incrementTurnCounter();
    resetTurnStartTime();
}

void BoardGameState::checkAndRepopulateFutureNumbers(const BoardGameSetup& setup) {
    // The lookup creates an empty list for a player seen for the first time, which is then filled
    // like a used-up one.
    auto& list = futureNumbers[sidOnTurn];
    if (!list.empty()) return;
    // Guards the remainder below against division by zero. With 6, rand() % 6 gives 0 to 5, so the
    // dice run from 1 to 6.
    const int highest = setup.highestDie > 0 ? setup.highestDie : 1;
    list.reserve(100);
    for (int i = 0; i < 100; ++i) list.push_back(static_cast<int8_t>(std::rand() % highest + 1));
}

int8_t BoardGameState::getNextDiceNumber(const BoardGameSetup& setup) {
    // Must come first, since back() on an empty list is undefined. Numbers are dealt from the end,
    // and the list is refilled on the call after the last is taken.
    checkAndRepopulateFutureNumbers(setup);
    auto& list = futureNumbers[sidOnTurn];
    const int8_t die = list.back();
    list.pop_back();
    return die;
}
