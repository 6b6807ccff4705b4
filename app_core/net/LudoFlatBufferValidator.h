#pragma once

#include "app_core/net/FlatBufferMessageValidator.h"

// Adds the Ludo messages (join request, dice roll, piece move, artifact action, power activation and
// skip) to the common checks.
class LudoFlatBufferValidator : public FlatBufferMessageValidator {
public:
    bool checkMessageValidityForRoom(IGameRoom* room, const rfbClientToServerMsg& header, char* payload) override;
};

// A Ludo join request must also name a playable table for ordinary games and private rooms, and
// no other board game of the server (snakes and ladders, game 600).
// Tutorial steps below 1 are ordinary games; of the others only the scripted ones can be played.
class LudoUserGameChoicesValidator : public BaseUserGameChoicesValidator {
public:
    static constexpr signed char kTutorialStepFirstMove = 6;
    static constexpr signed char kTutorialStepSecondMove = 8;

    bool isValid(UserGameChoices* choices) override;
};
