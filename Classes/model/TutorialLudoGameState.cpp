/*
 * Sets up fixed board positions and dice for tutorial levels 6 and 8, on top of the ordinary Ludo
 * state. The level picks both, so tutorialLevel must be set before the pieces are initialized or
 * the dice refilled.
 */
#include "Classes/model/TutorialLudoGameState.h"

namespace {

// Where each piece id starts in the tutorial step; -1 is the yard.
int tutorialPosition(int level, int pieceId) {
    if (pieceId == 12 && (level == 6 || level == 8)) return 41;
    if (pieceId == 13 && level == 8) return 43;
    return -1;
}

}  // namespace

TutorialLudoGameState::TutorialLudoGameState(EGameId id) : LudoGameState(id) {}

// Does nothing, so a call here leaves the turn where it is.
void TutorialLudoGameState::rotateTurn(const GameSetup& /*setup*/) {}

void TutorialLudoGameState::initializePieces(const BoardGameSetup& setup) {
    // The base setup runs first because the placement below overwrites positions and states of
    // pieces that must already exist.
    LudoGameState::initializePieces(setup);
    placePiecesForTutorial(setup);
}

void TutorialLudoGameState::placePiecesForTutorial(const BoardGameSetup& setup) {
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (int index = 0; index < setup.piecesPerPocket; ++index) {
            const int id = setup.getPieceIdForPocket(pocket->pocketId, index);
            Piece* piece = getPieceById(id);
            if (piece == nullptr) continue;
            piece->position = tutorialPosition(tutorialLevel, id);
            piece->state = piece->position >= 0 ? EPieceState_ON_BOARD : EPieceState_IN_YARD;
        }
    }
}

// Levels other than 6 and 8 leave the dice as they were.
void TutorialLudoGameState::repopulateDiceResult(const BoardGameSetup& /*setup*/) {
    if (tutorialLevel == 6) {
        dice.clear();
        dice.numbers = {6, 1};
    } else if (tutorialLevel == 8) {
        dice.clear();
        dice.numbers = {6, 3};
    }
}
