/*
 * Runs a match as a state machine over a straight track, where a cell number is also the distance
 * travelled. A moveToNextState call takes at most one step: dice are revealed, the chain is judged
 * by how many distinct ways it can be played, blasts and kills are settled, and passTurn starts
 * the next chain. canUserMovePieces and countMoveSequences try moves on copies, so looking ahead
 * does not move the live pieces. These checks share two indexes: the dice after
 * dice.usedTillIndex, up to dice.currentIndex, are still to be played.
 */
#include "Classes/snl/SNLGameState.h"

#include <algorithm>

#include "Classes/model/BoardGameWire.h"
#include "Classes/snl/SNLBot.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState_generated.h"

namespace {

// The board model adds Ludo's home-column offset to a piece that has travelled past cell 50; this
// track has no home column, so the offset is taken off again.
constexpr int kHomeColumnOffset = 1000;

bool isTargetingPower(EPiecePower power) { return power == EPiecePower_SEND_HOME || power == EPiecePower_FREEZE; }

}  // namespace

SNLGameState::SNLGameState() : SNLGameState(EGameId::SNL) {}

SNLGameState::SNLGameState(EGameId id) : BaseLudoGameState(id) { bonusTurnCounter = 0; }

bool SNLGameState::isGameOver() const { return state == LUDO_STATE_FINISHED; }

// ---- the track ----

int SNLGameState::s_normalizePosition(int position) { return std::clamp(position, 0, kLastCell); }

int SNLGameState::normalizePosition(int position) const { return s_normalizePosition(position); }

const std::vector<int>& SNLGameState::getAllCornerPositions() {
    // Kept in ascending order because getIntermediatePositions looks cells up with a binary
    // search.
    static const std::vector<int> corners = {10, 11, 20, 21, 30, 31, 40, 41, 50, 51,
                                             60, 61, 70, 71, 80, 81, 90, 91, 100};
    return corners;
}

void SNLGameState::initializePieces(const BoardGameSetup& setup) { BoardGameState::initializePieces(setup); }

int SNLGameState::getStartingPositionForPocket(signed char /*pocketId*/) const { return 1; }

int SNLGameState::getDistanceTravelled(signed char /*pocketId*/, int position) { return position; }

// A chain made up only of the highest die is void: 6, 6, 6 sends moveToNextState to passTurn,
// while 6, 6, 3 stands because one die differs. An empty chain is void too.
bool SNLGameState::isValidDiceResult(const DiceResult& d, const BoardGameSetup& setup) {
    if (d.numbers.empty()) return false;
    return std::any_of(d.numbers.begin(), d.numbers.end(), [&](int8_t n) { return n != setup.highestDie; });
}

void SNLGameState::checkLimitsOnPosition(Piece* piece) {
    int& position = piece->position;
    // The offset must go before the goal test: 1053 becomes 53 and races on, whereas tested first
    // it would count as past cell 100 and finish the piece.
    if (position >= kHomeColumnOffset) position -= kHomeColumnOffset;
    // The last cell is the goal: a piece that reaches it is home and leaves the race.
    if (position >= kLastCell) {
        position = kLastCell;
        piece->state = EPieceState_HOME;
    }
}

bool SNLGameState::canPieceBeMovedByNumber(int pieceId, signed char diceNumber) {
    return canPieceReach(pieceId, diceNumber, kLastCell);
}

std::vector<int> SNLGameState::getIntermediatePositions(int from, int to, signed char /*pocketId*/) {
    if (from < 0) return {to};
    if (from == to) return {};
    std::vector<int> out;
    if (to < 1) {
        // Sent back to the yard: the walk shows the corners it passes, then the start and the yard.
        const auto& corners = getAllCornerPositions();
        // From 34 this gives 31, 30, 21, 20, 11, 10, and then 1 and -1 are added below. The
        // starting cell is left out even when it is a corner.
        for (int cell = from - 1; cell >= 1; --cell) {
            if (std::binary_search(corners.begin(), corners.end(), cell)) out.push_back(cell);
        }
        out.push_back(1);
        out.push_back(-1);
        return out;
    }
    for (int cell = from + 1; cell <= to; ++cell) out.push_back(cell);
    return out;
}

std::pair<int, int> SNLGameState::getWallsAround_NN(int position) const { return {position, position}; }

bool SNLGameState::canPieceBeKilled(int killerId, int victimId) {
    const Piece* victim = getPieceById(victimId);
    if (victim == nullptr || victim->state == EPieceState_HOME) return false;
    return BaseLudoGameState::canPieceBeKilled(killerId, victimId);
}

void SNLGameState::TEST_placeAtDummyLocations(const BoardGameSetup& setup) {
    static const int cells[16] = {52, 53, 54, 34, 12, 13, 14, 34, 20, 21, 22, 23, 8, 8, 8, 8};
    placeOnCells(setup, cells);
}

// ---- powers ----

bool SNLGameState::canPowerBeAppliedOnPiece(const BoardGameSetup& setup, int pieceId, EPiecePower power, long sid) {
    if (!isTargetingPower(power)) return false;
    const Piece* piece = getPieceById(pieceId);
    if (piece == nullptr || piece->state == EPieceState_IN_YARD || setup.isPositionCastle(piece->position))
        return false;
    return setup.getSIDForPocketID(piece->pocketId) != sid;
}

std::vector<Power> SNLGameState::getApplicablePowersByClientID(const BoardGameSetup& setup, long sid) {
    std::vector<Power> out;
    for (const Power& power : getPocketPowersWithClientSID(sid, setup)) {
        for (const Piece& piece : pieces()) {
            if (canPowerBeAppliedOnPiece(setup, piece.pieceId, power.power, sid)) out.push_back(power);
        }
    }
    return out;
}

bool SNLGameState::isSetToShowPieceSelectionForPower() {
    return state == LUDO_STATE_PLAYER_CHOICE && isTargetingPower(currentPowerAction.power) &&
           currentPowerAction.targetPieceIds.empty() && currentPowerAction.targetPositions.empty();
}

bool SNLGameState::isSetToApplyPowerOnPieceID(const BoardGameSetup& setup, int pieceId, EPiecePower power) {
    if (!isSetToShowPieceSelectionForPower() || !isTargetingPower(power)) return false;
    const Piece* piece = getPieceById(pieceId);
    if (piece == nullptr || setup.isPositionCastle(piece->position)) return false;
    return setup.getSIDForPocketID(piece->pocketId) != currentPowerAction.sid;
}

bool SNLGameState::isSetToMovePieceID(const BoardGameSetup& /*setup*/, int pieceId) {
    if (isSetToShowPieceSelectionForPower() || state != LUDO_STATE_PLAYER_CHOICE) return false;
    // The used-up test has to come first, since only a chain with a die left has an entry to play
    // at usedTillIndex + 1.
    if (areRevealedDiceUsed() || dice.usedTillIndex + 1 < 0) return false;
    return canPieceBeMovedByNumber(pieceId, dice.numbers[static_cast<size_t>(dice.usedTillIndex + 1)]);
}

// ---- whether the revealed dice can be played ----

bool SNLGameState::areRevealedDiceUsed() const {
    // With currentIndex 2 and usedTillIndex 0, die 1 is next and the answer is no; at
    // usedTillIndex 2 it is yes.
    const int used = dice.usedTillIndex;
    return used == dice.currentIndex || used == dice.lastIndex() || used + 1 > dice.currentIndex;
}

// Depth-first search that needs just one order of play to succeed. Having no die left is the
// success case, so true does not by itself mean that a move is waiting; moveToNextState tests
// areRevealedDiceUsed as well where that matters.
bool SNLGameState::canUserMovePieces(const BoardGameSetup& setup, std::vector<signed char> pocketIds) {
    if (areRevealedDiceUsed()) return true;
    const int next = dice.usedTillIndex + 1;
    if (next < 0) return false;
    const signed char die = dice.numbers[static_cast<size_t>(next)];
    for (signed char pocketId : pocketIds) {
        for (const Piece& piece : pieces()) {
            if (piece.pocketId != pocketId || !canPieceBeMovedByNumber(piece.pieceId, die)) continue;
            SNLGameState branch = *this;
            // Advancing the index on the copy makes the recursive call look at the following die.
            branch.dice.usedTillIndex = next;
            branch.movePieceByDiceNumber(setup, nullptr, piece.pieceId, die, false);
            if (branch.canUserMovePieces(setup, pocketIds)) return true;
        }
    }
    return false;
}

size_t SNLGameState::countMoveSequences(const BoardGameSetup& setup) const {
    // The enumeration plays the moves on copies as the move phase would: from the choice state.
    SNLGameState root = *this;
    root.state = LUDO_STATE_PLAYER_CHOICE;
    SNLGameState from = root;
    std::vector<SNLPieceMoveSequence> sequences;
    if (const auto* snl = dynamic_cast<const SNLGameSetup*>(&setup)) {
        SNLBot::collectAllPossibleMoveBranches(root, from, *snl, SNLPieceMoveSequence(), &sequences);
    } else {
        // The search takes an SNLGameSetup, so the shared fields of any other setup are copied
        // into one, whose castleCells stay empty.
        SNLGameSetup copy;
        static_cast<BoardGameSetup&>(copy) = setup;
        SNLBot::collectAllPossibleMoveBranches(root, from, copy, SNLPieceMoveSequence(), &sequences);
    }
    return sequences.size();
}

// ---- the state machine ----

void SNLGameState::passTurn(const BoardGameSetup& setup) {
    // A bonus turn leaves the turn with the same player: a counter of 2 gives two more chains
    // before the turn rotates.
    if (bonusTurnCounter > 0) {
        --bonusTurnCounter;
    } else {
        rotateTurn(setup);
    }
    state = LUDO_STATE_REVEAL_DICE;
    repopulateDiceResult(setup);
    resetTurnStartTime();
}

void SNLGameState::endMovePhase(const BoardGameSetup& setup) {
    // A pending blast defers the settling to a later moveToNextState call, through the BLASTS
    // state. Board artifacts are applied and the move list is emptied on either path.
    if (!getTimedOutBombPieceIDs(setup).empty() || !getGettingKilledBombers().empty() ||
        !getPiecesOnLandMines().empty()) {
        state = LUDO_STATE_BLASTS;
    } else {
        settleMovePhase(setup);
    }
    applyBoardArtifactsToPieces();
    pieceMovesOfTurn.clear();
}

bool SNLGameState::moveToNextState(const BoardGameSetup& setup) {
    // Runs before the switch so that passTurn below cannot hand a bonus turn to a player with no
    // piece left to move.
    if (allPiecesReachedHomeForSID(setup, sidOnTurn)) bonusTurnCounter = 0;
    switch (state) {
        case LUDO_STATE_NOT_STARTED:
            initializePieces(setup);
            setCurrentTurnToFirstPlayer(setup);
            state = LUDO_STATE_REVEAL_DICE;
            repopulateDiceResult(setup);
            resetTurnStartTime();
            break;

        case LUDO_STATE_REVEAL_DICE:
            // Returning false waits for another die. Revealing stops early when the dice shown
            // cannot all be used, as playing them in chain order would stall there whatever came
            // next.
            if (dice.currentIndex < dice.lastIndex() && canUserMovePieces(setup, setup.getPocketIDsForSID(sidOnTurn)))
                return false;
            state = LUDO_STATE_DICE_REVEALED;
            break;

        case LUDO_STATE_DICE_REVEALED: {
            if (!isValidDiceResult(dice, setup)) {
                passTurn(setup);
                break;
            }
            // Distinct ways are counted, not movable pieces: for a single die, two pieces on the
            // same cell with the same power give one way, so if no other piece can move the state
            // becomes SINGLE_MOVE.
            const size_t ways = countMoveSequences(setup);
            if (ways == 0) {
                passTurn(setup);
            } else if (ways == 1) {
                state = LUDO_STATE_SINGLE_MOVE;
            } else {
                state = LUDO_STATE_PLAYER_CHOICE;
                // The clock restarts here so that the time spent revealing dice does not count
                // against the choice.
                resetTurnStartTime();
            }
            break;
        }

        case LUDO_STATE_SINGLE_MOVE:
        case LUDO_STATE_PLAYER_CHOICE:
            // A die is left: wait for the move, unless no order of moves can use the dice left (a
            // choice that led nowhere, or a player whose last piece just got home), which would
            // hold the turn for ever.
            if (!areRevealedDiceUsed() && canUserMovePieces(setup, setup.getPocketIDsForSID(sidOnTurn))) return false;
            // This step ends with false, so it skips the counter increment below, and another call
            // is needed to go on from the state endMovePhase leaves.
            endMovePhase(setup);
            return false;

        case LUDO_STATE_BLASTS:
            blastAndSettle(setup);
            break;

        case LUDO_STATE_MOVE_PHASE_OVER:
            passTurn(setup);
            break;

        // A finished game has no case of its own and lands here, so it stays finished.
        default:
            return false;
    }
    incrementChangeCounter();
    return true;
}

// ---- wire form ----

void SNLGameState::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) {
    // The nested tables are written before the state's builder opens, because FlatBuffers cannot
    // build one table inside another.
    const boardwire::StateTables tables = boardwire::writeStateTables(fbb, *this);
    FBSSNLGameStateBuilder b(fbb);
    boardwire::addStateFields(b, *this, tables);
    fbb.Finish(b.Finish());
}

bool SNLGameState::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    boardwire::readStateFields(*this, reinterpret_cast<const FBSSNLGameState*>(table));
    // Neither the bonus turns nor the turn's own bookkeeping travel.
    bonusTurnCounter = 0;
    pocketPowers.clear();
    pieceMovesOfTurn.clear();
    currentPowerAction.clear();
    return true;
}

std::unique_ptr<SNLGameState> SNLGameState::createAndDeserializeFromFlatBuffer(const char* buffer) {
    auto state = std::make_unique<SNLGameState>(EGameId::SNL);
    state->deserializeFromFlatBuffer(flatbuffers::GetRoot<flatbuffers::Table>(buffer));
    return state;
}

std::unique_ptr<SNLGameState> SNLGameState::createAndDeserializeFromFlatBuffer(const char* buffer, size_t length) {
    if (buffer == nullptr) return nullptr;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    if (!verifier.VerifyBuffer<FBSSNLGameState>(nullptr)) return nullptr;
    return createAndDeserializeFromFlatBuffer(buffer);
}
