#pragma once

#include "app_core/net/FlatBufferMessageValidator.h"

// Adds the Ludo messages (join request, dice roll, piece move, artifact action, power activation and
// skip) to the common checks.
class LudoFlatBufferValidator : public FlatBufferMessageValidator {
public:
    bool checkMessageValidityForRoom(IGameRoom* room, const rfbClientToServerMsg& header, char* payload) override;
};

// A Ludo join request must also name a playable table for ordinary games and private rooms.
class LudoUserGameChoicesValidator : public BaseUserGameChoicesValidator {
public:
    bool isValid(UserGameChoices* choices) override;
};
