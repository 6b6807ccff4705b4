// Powers, blasts and board artifacts of the Ludo rules.

#include <algorithm>
#include <utility>

#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/model/LudoRules.h"

namespace {

// Applies power choices to the game state and sets off the blasts and artifact effects on the
// board. Send-home and freeze come in two steps: an action without targets only chooses the power
// and is kept in currentPowerAction, and a second action of the same power then names the pieces
// or cells. canPowerBeActivated judges each step, onPowerActivationByClient carries out the
// effect, and afterPowerActivateByUser does the accounting and runs the state machine. Blasts work
// from piece powers, kill records and mines, and send the pieces they hit to the yard.
bool isTwoStepPower(EPiecePower p) { return p == EPiecePower_SEND_HOME || p == EPiecePower_FREEZE; }

// Either list counts. Asked of a new action it tells the choosing step from the targeting step;
// asked of currentPowerAction it tells whether the second step is still owed.
bool hasTargets(const PowerActivateAction& a) { return !a.targetPieceIds.empty() || !a.targetPositions.empty(); }

}  // namespace

// ======================= BaseLudoGameState =======================

bool BaseLudoGameState::canPowerBeActivated(const BoardGameSetup& setup, const PowerActivateAction& action) {
    if (action.power < EPiecePower_SUPER_SIX || action.power > EPiecePower_FREEZE) return false;
    if (state != LUDO_STATE_PLAYER_CHOICE || action.sid != sidOnTurn) return false;

    // Every target named must be a piece, or the cell of a piece, that the power may hit.
    auto targetsValid = [&]() {
        // Each piece named by id must be one the power may hit. With both lists empty the check
        // passes, so a caller that requires a target has to ask hasTargets as well.
        for (int id : action.targetPieceIds) {
            if (!canPowerBeAppliedOnPiece(setup, id, action.power, action.sid)) return false;
        }
        for (int position : action.targetPositions) {
            // A cell is valid as soon as one piece on it may be hit; the others standing there
            // need not qualify.
            bool any = false;
            for (const Piece& p : pieces()) {
                if (p.position == position && canPowerBeAppliedOnPiece(setup, p.pieceId, action.power, action.sid)) {
                    any = true;
                    break;
                }
            }
            if (!any) return false;
        }
        return true;
    };

    // A recorded action with a real power and a positive sid means a power was already activated
    // in this choice, so only the second step of that same power can still be accepted.
    const bool actionCurrent = currentPowerAction.power != EPiecePower_NONE && currentPowerAction.sid > 0;
    if (!actionCurrent) {
        // This lookup belongs to the first step only: LudoGameState's list is empty once an action
        // is current.
        const auto applicable = getApplicablePowersByClientID(setup, action.sid);
        const bool held = std::any_of(applicable.begin(), applicable.end(),
                                      [&](const Power& p) { return p.power == action.power; });
        if (!held) return false;
        // A two-step power may name its targets straight away, and they are then checked here;
        // with none named, this is the plain choosing step. For the other powers, targets are not
        // looked at.
        return !isTwoStepPower(action.power) || targetsValid();
    }
    // The second step of a two-step power names its target.
    if (currentPowerAction.power != action.power || !isTwoStepPower(action.power) || hasTargets(currentPowerAction))
        return false;
    // hasTargets comes first because targetsValid accepts empty lists, which would let the second
    // step pass without a target.
    return hasTargets(action) && targetsValid();
}

// The effect comes before the accounting, so that the state machine in afterPowerActivateByUser
// judges the board as the power left it. When a two-step power is merely chosen, its target loops
// run zero times and no piece changes. A power without a case here, such as keep-die, goes
// straight to the accounting.
void BaseLudoGameState::onPowerActivationByClient(const BoardGameSetup& setup, const PowerActivateAction& action) {
    if (state == LUDO_STATE_PLAYER_CHOICE) {
        switch (action.power) {
            case EPiecePower_SUPER_SIX:
                dice.applySuperSixPower();
                break;
            case EPiecePower_REROLL:
                dice.applyRerollPower();
                break;
            case EPiecePower_SEND_HOME:
                for (int position : action.targetPositions) {
                    fillKillInfoForGoHomePower(setup, position);
                    applyKillInfo(setup);
                }
                break;
            case EPiecePower_FREEZE:
                for (int id : action.targetPieceIds) {
                    // Level 2 makes the freeze last two calls of decreasePowerLevelOnFreezedPieces
                    // with the piece's owner on turn: 2 becomes 1 and stays, 1 becomes 0 and is
                    // erased. An id that has no piece is passed over, so no power is stored for
                    // it.
                    if (getPieceById(id) != nullptr) setPowerForPiece(id, EPiecePower_FREEZE, 2);
                }
                for (int position : action.targetPositions) {
                    for (Piece* p : getPiecesAtPosition(position)) setPowerForPiece(p->pieceId, EPiecePower_FREEZE, 2);
                }
                break;
            default:
                break;
        }
    }
    afterPowerActivateByUser(setup, action);
    incrementTurnCounter();
}

void BaseLudoGameState::afterPowerActivateByUser(const BoardGameSetup& setup, const PowerActivateAction& action) {
    // A two-step power is one purchase: its unit is used up when the target is named and the
    // power takes effect, not when it is merely chosen (choosing it must not leave the player
    // without the power that lets him pick the target).
    const bool choosingOnly = isTwoStepPower(action.power) && !hasTargets(action);
    if (!choosingOnly) removeOnePocketPower(setup, action.power, action.sid);
    incrementChangeCounter();
    moveToNextState(setup);
    // Stored with its targets, this ends the piece selection of isSetToShowPieceSelectionForPower;
    // stored without them, for a two-step power, it opens that selection.
    currentPowerAction = action;
    // The machine above still saw the previous action. Seen with this one, a power that leaves
    // nothing to move and no further power must end the move phase, or the turn would stall.
    if (state == LUDO_STATE_SINGLE_MOVE || state == LUDO_STATE_PLAYER_CHOICE) moveToNextState(setup);
}

// Skipping also drops a two-step power that was chosen but not yet aimed. Its unit is still in the
// pocket then, since afterPowerActivateByUser takes it only once a target is named. The flag and
// the cleared action must be set before moveToNextState, which decides from the state as it
// stands.
void BaseLudoGameState::onSkipPowerByClient(const BoardGameSetup& setup) {
    if (state != LUDO_STATE_PLAYER_CHOICE) return;
    currentPowerAction.clear();
    powerSkipped = true;
    incrementChangeCounter();
    moveToNextState(setup);
}

// Copies of the pieces the chosen power may hit, grouped by pocket in the order of the valid
// pockets; pieces of other pockets are left out. Outside the player's choice state LudoGameState
// answers no for each piece, and the list is empty.
std::vector<Piece> BaseLudoGameState::getPiecesWhichCanBeTargetedBySelectedPower(const BoardGameSetup& setup) {
    std::vector<Piece> out;
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (const Piece& p : pieces()) {
            if (p.pocketId == pocket->pocketId &&
                isSetToApplyPowerOnPieceID(setup, p.pieceId, currentPowerAction.power))
                out.push_back(p);
        }
    }
    return out;
}

// ---- blasts ----

std::set<int> BaseLudoGameState::getTimedOutBombPieceIDs(const BoardGameSetup& setup) const {
    std::set<int> ids;
    for (const Power& pw : piecePowers) {
        const Piece* piece = getPieceById(pw.pieceId);
        if (piece == nullptr) continue;
        if (getPowerWithPiece(pw.pieceId) != &pw) continue;  // only a piece's first power counts
        if (pw.power == EPiecePower_TIME_BOMB && pw.level <= 0) ids.insert(pw.pieceId);
        // A bomber has no countdown here: its level is not read, and it goes off as soon as it
        // stands on the board away from a castle. In the yard or at home it waits.
        if (pw.power == EPiecePower_BOMBER && piece->state == EPieceState_ON_BOARD &&
            !setup.isPositionCastle(piece->position))
            ids.insert(pw.pieceId);
    }
    return ids;
}

// Collects killed pieces whose first power is a time bomb, whatever level it has left; a piece
// with the bomber power is not included.
std::set<int> BaseLudoGameState::getGettingKilledBombers() const {
    std::set<int> ids;
    for (const KillInfo& k : killInfos) {
        const Piece* killer = getPieceById(k.killerPieceId);
        const Piece* victim = getPieceById(k.victimPieceId);
        // The record counts only while killer and victim share a position, so this has to be asked
        // before the victim is moved off the cell.
        if (killer == nullptr || victim == nullptr || killer->position != victim->position) continue;
        const Power* pw = getPowerWithPiece(k.victimPieceId);
        if (pw != nullptr && pw->power == EPiecePower_TIME_BOMB) ids.insert(k.victimPieceId);
    }
    return ids;
}

// A bomb that has both run out and been hit appears once, because the two results are merged into
// one set.
std::set<int> BaseLudoGameState::getAllBlastingPieceIDs(const BoardGameSetup& setup) const {
    std::set<int> ids = getTimedOutBombPieceIDs(setup);
    const std::set<int> killed = getGettingKilledBombers();
    ids.insert(killed.begin(), killed.end());
    return ids;
}

// Pieces are matched by position alone: owner, powers and castles play no part.
std::set<int> BaseLudoGameState::getPiecesOnLandMines() const {
    std::set<int> ids;
    for (const BoardArtifact& a : boardArtifacts) {
        if (a.kind != EBoardArtifact::LAND_MINE) continue;
        for (const Piece& p : pieces()) {
            if (p.position == a.position) ids.insert(p.pieceId);
        }
    }
    return ids;
}

// Gives the same answer as asking whether getAllBlastingPieceIDs or getPiecesOnLandMines is
// non-empty, but stops at the first hit and builds no sets. The conditions are written out again
// here, so a change to one of those methods must be made here too.
bool BaseLudoGameState::anyPieceAboutToBlast(const BoardGameSetup& setup) const {
    // Bombs are piece powers, and a mine is a board artifact.
    if (piecePowers.empty() && boardArtifacts.empty()) return false;
    for (const Power& pw : piecePowers) {
        if (pw.power != EPiecePower_TIME_BOMB && pw.power != EPiecePower_BOMBER) continue;
        const Piece* piece = getPieceById(pw.pieceId);
        if (piece == nullptr || getPowerWithPiece(pw.pieceId) != &pw) continue;
        if (pw.power == EPiecePower_TIME_BOMB && pw.level <= 0) return true;
        if (pw.power == EPiecePower_BOMBER && piece->state == EPieceState_ON_BOARD &&
            !setup.isPositionCastle(piece->position))
            return true;
    }
    // The same test as in getGettingKilledBombers: a time bomb hit on its own cell goes off before
    // its level runs out.
    for (const KillInfo& k : killInfos) {
        const Piece* killer = getPieceById(k.killerPieceId);
        const Piece* victim = getPieceById(k.victimPieceId);
        if (killer == nullptr || victim == nullptr || killer->position != victim->position) continue;
        const Power* pw = getPowerWithPiece(k.victimPieceId);
        if (pw != nullptr && pw->power == EPiecePower_TIME_BOMB) return true;
    }
    for (const BoardArtifact& a : boardArtifacts) {
        if (a.kind != EBoardArtifact::LAND_MINE) continue;
        for (const Piece& p : pieces()) {
            if (p.position == a.position) return true;
        }
    }
    return false;
}

// The ids are gathered once, before the first blast. Each blast strips the powers of the pieces it
// hits, so a bomb caught in an earlier one finds no power left and does not go off itself.
void BaseLudoGameState::doBlastOnTimeBombsAndBomberPieces(const BoardGameSetup& setup) {
    for (int id : getAllBlastingPieceIDs(setup)) {
        if (getPieceById(id) == nullptr) continue;
        const Power* pw = getPowerWithPiece(id);
        if (pw == nullptr) continue;  // an earlier blast of this step took it
        // Copied before the blast, which may remove this very power and leave pw pointing at
        // something else.
        const EPiecePower kind = pw->power;
        doBlastOnPiece(setup, id, pw->range);
        // A bomber is used up: its kill records, its power and the piece itself leave the game,
        // whereas a time bomb's carrier stays in the list of pieces.
        if (kind == EPiecePower_BOMBER) {
            removeKillInfoByByPieceId(id);
            removePowerWithPiece(id);
            removePiece(id);
        }
    }
}

void BaseLudoGameState::doBlastOnLandMines(const BoardGameSetup& setup) {
    // The walk goes over a copy, and the mines stepped on are only noted, to be removed after the
    // last blast.
    const std::vector<BoardArtifact> artifacts = boardArtifacts;
    std::vector<int> triggered;
    for (const BoardArtifact& a : artifacts) {
        if (a.kind != EBoardArtifact::LAND_MINE) continue;
        // The ids are taken down first because blasting changes the positions this test reads.
        std::vector<int> onCell;
        for (const Piece& p : pieces()) {
            if (p.position == a.position) onCell.push_back(p.pieceId);
        }
        if (onCell.empty()) continue;
        triggered.push_back(a.position);
        for (int id : onCell) {
            const Piece* p = getPieceById(id);
            if (p == nullptr || p->position != a.position) continue;  // already blasted home
            // The artifact's value is the blast range. Off the castles, the first piece's blast
            // already sends everyone on the cell to the yard, so the check above skips the rest.
            doBlastOnPiece(setup, id, a.value);
        }
    }
    for (int position : triggered) removeBoardArtifactAtPosition(position);
}

void BaseLudoGameState::doBlastOnPiece(const BoardGameSetup& setup, int pieceId, int range) {
    const Piece* piece = std::as_const(*this).getPieceById(pieceId);
    if (piece == nullptr || range < 0) return;
    // Kept as a copy because the blast can hit the piece itself: its position is then -1, while
    // the remaining cells must still be counted from where it stood.
    const int c = piece->position;
    const auto [low, high] = getWallsAround_NN(c);
    for (int i = -range; i <= range; ++i) {
        const int raw = c + i;
        const int f = normalizePosition(raw);
        // Castles shelter whoever stands on them but do not stop the blast, which goes on to the
        // cells beyond.
        if (setup.isPositionCastle(f)) continue;
        // The walls may be given past the ends of the track, so the cell is tested both wrapped
        // and raw. From cell 51 the walls are 49 and 56: one step on is raw 52, wrapped to 0,
        // which passes only by its raw value. From cell 50, with walls 49 and 51, a range of 3
        // still reaches just 49 to 51.
        if (!((low <= f && f <= high) || (low <= raw && raw <= high))) continue;
        for (size_t k = 0; k < m_pieces.size(); ++k) {
            // Ownership is not asked: the pieces of all players on the cell go to the yard and
            // lose their power.
            if (m_pieces[k].position != f) continue;
            placePiece(k, -1, EPieceState_IN_YARD);
            removePowerWithPiece(m_pieces[k].pieceId);
        }
    }
}

// The first and last cell a blast of range r reaches, cut at the walls and not wrapped to the
// track. For cell 11 and range 3 the walls 10 and 12 give {10, 12}; for cell 51 the result is {49,
// 54}, where 54 stands for cell 2. Castles in between are not taken out.
std::pair<int, int> BaseLudoGameState::getBlastEdges_NN(int c, int r) const {
    if (r < 0) return {c - r, c + r};
    const auto [low, high] = getWallsAround_NN(c);
    const int first = low > c ? c - r : std::max(c - r, low);
    const int last = high < c ? c + r : std::min(c + r, high);
    return {first, last};
}

// Only the piece's first power is looked at. A time bomb going from level 1 to 0 is reported by
// getTimedOutBombPieceIDs from then on.
void BaseLudoGameState::decreasePowerLevelOnBombs(const BoardGameSetup& /*setup*/, int pieceId) {
    if (Power* p = getPowerWithPiece(pieceId)) {
        if (p->power == EPiecePower_TIME_BOMB || p->power == EPiecePower_BOMBER) --p->level;
    }
}

void BaseLudoGameState::decreasePowerLevelOnFreezedPieces(const BoardGameSetup& setup) {
    if (piecePowers.empty()) return;
    // True when the piece lies in a pocket owned by the player on turn, so the countdown runs only
    // for that player's pieces.
    auto ownPiece = [&](int pieceId) {
        for (const Pocket& pocket : setup.pockets) {
            if (pocket.ownerSid != sidOnTurn) continue;
            for (const Piece& p : pieces()) {
                if (p.pocketId == pocket.pocketId && p.pieceId == pieceId) return true;
            }
        }
        return false;
    };
    for (Power& pw : piecePowers) {
        if (pw.power == EPiecePower_FREEZE && ownPiece(pw.pieceId)) --pw.level;
    }
    // The sweep goes by level and not by kind: whatever power of these pieces is below level 1
    // goes, not just a freeze that has run out.
    std::erase_if(piecePowers, [&](const Power& pw) { return pw.level < 1 && ownPiece(pw.pieceId); });
}

// ---- board artifacts ----

void BaseLudoGameState::applyBoardArtifactsToPieces() {
    if (!boardArtifacts.empty()) giveArtifactPowers();
}

void BaseLudoGameState::giveArtifactPowers() {
    // Cells are noted and cleared after both loops, so that pieces sharing a cell all get the
    // power and the artifact list is not changed while it is being walked.
    std::set<int> noted;
    for (const Piece& p : pieces()) {
        for (const BoardArtifact& a : boardArtifacts) {
            if (a.position != p.position) continue;
            if (a.kind != EBoardArtifact::GIVES_CANNOT_BE_KILLED && a.kind != EBoardArtifact::GIVES_DOUBLE_MOVE &&
                a.kind != EBoardArtifact::GIVES_TIME_BOMB)
                continue;
            // The cast relies on the three artifact kinds let through above having the same
            // numeric values as the powers they give; the two enums must be changed together.
            const auto power = static_cast<EPiecePower>(a.kind);
            // Only the time bomb gets a starting level; the other two powers are given level 0.
            // The next line relies on this call having stored a power for the piece.
            setPowerForPiece(p.pieceId, power, a.kind == EBoardArtifact::GIVES_TIME_BOMB ? bombLevel : 0);
            getPowerWithPiece(p.pieceId)->range = bombRange;
            noted.insert(a.position);
            // A piece takes at most one artifact per call, the first matching one in list order.
            break;
        }
    }
    for (int position : noted) removeBoardArtifactAtPosition(position);
}

// Only pieces moved this turn are asked, and by where they stand now, not where each move ended. A
// piece resting on an offer since an earlier turn gets no new request.
void BaseLudoGameState::identifyRequiredBoartArtifactActions() {
    if (boardArtifacts.empty()) return;
    for (const PieceMoveAction& move : pieceMovesOfTurn) {
        const Piece* piece = getPieceById(move.getPieceId());
        if (piece == nullptr) continue;
        for (const BoardArtifact& a : boardArtifacts) {
            if (a.kind == EBoardArtifact::BOMB_OFFER && a.position == piece->position) {
                requiredArtifactActions.emplace_back(ActionOnBoardArtifact::ACCEPT, 1, piece->pieceId);
            }
        }
    }
}

void BaseLudoGameState::onActionOnBoardArtifactByUser(const BoardGameSetup& /*setup*/,
                                                      const ActionOnBoardArtifact& answer) {
    const Piece* piece = getPieceById(answer.pieceId);
    if (piece != nullptr && answer.action == ActionOnBoardArtifact::ACCEPT) {
        // Accepting counts only while a bomb offer lies on the piece's present cell; otherwise the
        // answer gives no bomb.
        const bool offered = std::any_of(boardArtifacts.begin(), boardArtifacts.end(), [&](const BoardArtifact& a) {
            return a.kind == EBoardArtifact::BOMB_OFFER && a.position == piece->position;
        });
        if (offered) {
            setPowerForPiece(answer.pieceId, EPiecePower_TIME_BOMB, bombLevel);
            getPowerWithPiece(answer.pieceId)->range = bombRange;
        }
    }
    // The request is cleared whatever the answer was, and the move phase ends once no request is
    // left. Clearing it only on acceptance would leave a refusal waiting forever.
    removeActionRequiredOnArtifactForPiece(answer.pieceId);
    if (requiredArtifactActions.empty()) state = LUDO_STATE_MOVE_PHASE_OVER;
}

// ======================= LudoGameState =======================

bool LudoGameState::canPowerBeAppliedOnPiece(const BoardGameSetup& setup, int pieceId, EPiecePower power, long sid) {
    // An id without a piece is simply no target. Of the powers, canPowerHit accepts send-home and
    // freeze alone.
    const Piece* piece = getPieceById(pieceId);
    return piece != nullptr && ludo_rules::canPowerHit(*piece, power, sid, setup);
}

// Empty while an action is current, so no other power is offered between the two steps. The same
// power can appear several times: one freeze in the pocket with three pieces it may hit gives
// three entries.
std::vector<Power> LudoGameState::getApplicablePowersByClientID(const BoardGameSetup& setup, long sid) {
    std::vector<Power> out;
    if (currentPowerAction.power != EPiecePower_NONE && currentPowerAction.sid > 0) return out;
    ludo_rules::forEachApplicablePocketPower(pocketPowers, pieces(), dice.getCurrentNumberOnTop(), setup, sid,
                                             [&out](const Power& p) {
                                                 out.push_back(p);
                                                 return true;
                                             });
    return out;
}

// The same question as whether getApplicablePowersByClientID returns anything, but the callback
// returns false to stop at the first power found. The test for a current action must stay the same
// in both.
bool LudoGameState::hasApplicablePowers(const BoardGameSetup& setup, long sid) const {
    if (pocketPowers.empty()) return false;
    if (currentPowerAction.power != EPiecePower_NONE && currentPowerAction.sid > 0) return false;
    bool any = false;
    ludo_rules::forEachApplicablePocketPower(pocketPowers, pieces(), dice.getCurrentNumberOnTop(), setup, sid,
                                             [&any](const Power&) {
                                                 any = true;
                                                 return false;
                                             });
    return any;
}

bool LudoGameState::isSetToShowPieceSelectionForPower() {
    // A target named by piece id counts too: the power has then been applied, and a selection
    // left pending would hold the choice state although no second step can be accepted.
    return state == LUDO_STATE_PLAYER_CHOICE && isTwoStepPower(currentPowerAction.power) &&
           !hasTargets(currentPowerAction);
}

bool LudoGameState::isSetToApplyPowerOnPieceID(const BoardGameSetup& setup, int pieceId, EPiecePower power) {
    return state == LUDO_STATE_PLAYER_CHOICE && canPowerBeAppliedOnPiece(setup, pieceId, power, sidOnTurn);
}

// Skipping is offered when a power can be used but the dice allow no move. Between the two steps
// of a power hasApplicablePowers is false, so the button does not show then.
bool LudoGameState::isSetToShowPowerSkipButton(const BoardGameSetup& setup) {
    if (state != LUDO_STATE_PLAYER_CHOICE) return false;
    if (!hasApplicablePowers(setup, sidOnTurn)) return false;
    return !hasAnyMoveSequence(setup);
}

// The nearest cells at which a blast from c stops, on each side, both still within reach. The
// table repeats every 13 cells: 5 to 9 give {5, 10}, and 18 to 22 give {18, 23}. Ends past the
// track are left unwrapped, -1 for cell 51 and 56 for cell 4, so callers must compare raw
// positions as well.
std::pair<int, int> LudoGameState::getWallsAround_NN(int c) const {
    if (c >= 0 && c <= 4) return {-1, 4};
    if (c >= 5 && c <= 9) return {5, 10};
    if (c == 10) return {5, 12};
    if (c == 11) return {10, 12};
    if (c == 12) return {10, 17};
    if (c >= 13 && c <= 17) return {12, 17};
    if (c >= 18 && c <= 22) return {18, 23};
    if (c == 23) return {18, 25};
    if (c == 24) return {23, 25};
    if (c == 25) return {23, 30};
    if (c >= 26 && c <= 30) return {25, 30};
    if (c >= 31 && c <= 35) return {31, 36};
    if (c == 36) return {31, 38};
    if (c == 37) return {36, 38};
    if (c == 38) return {36, 43};
    if (c >= 39 && c <= 43) return {38, 43};
    if (c >= 44 && c <= 48) return {44, 49};
    if (c == 49) return {44, 51};
    if (c == 50) return {49, 51};
    if (c == 51) return {49, 56};
    // Positions off the track, such as those in the home columns, are their own walls.
    return {c, c};
}

void LudoGameState::initPowersForPockets(const BoardGameSetup& setup,
                                         const std::map<long, std::vector<Power>>& powers) {
    // Starting powers exist in this one game mode; in the others the call changes nothing.
    if (gameId != EGameId::KESTREL) return;
    for (long sid : setup.getAllClientSIDsPlaying()) {
        const auto it = powers.find(sid);
        if (it == powers.end()) continue;
        const auto pocketIds = setup.getPocketIDsForSID(sid);
        if (pocketIds.empty()) continue;
        // All of a player's powers go to the first pocket listed for the sid, even if the player
        // has several. Players without an entry in the map or without a pocket were passed over
        // above.
        for (const Power& p : it->second) addPowerToPocket(pocketIds.front(), p.power, p.level, p.range);
    }
}

void LudoGameState::removePowersOnAlleyPieces() {
    for (const Piece& p : pieces()) {
        // Positions above 1000 are the home columns and home cells: a piece of pocket 0 on cell 50
        // that moves one step lands on 1051. Only powers are removed here, so walking the pieces
        // meanwhile is sound.
        if (p.position > 1000) removePowerWithPiece(p.pieceId);
    }
}
