#pragma once
// The intro tutorial's game: fixed pieces and dice for the step, and a turn that never passes.

#include "Classes/model/LudoGameState.h"

class TutorialLudoGameState : public LudoGameState {
public:
    explicit TutorialLudoGameState(EGameId gameId);
    ~TutorialLudoGameState() override = default;

    void rotateTurn(const GameSetup& setup) override;
    void initializePieces(const BoardGameSetup& setup) override;
    void repopulateDiceResult(const BoardGameSetup& setup) override;

    void placePiecesForTutorial(const BoardGameSetup& setup);
};
