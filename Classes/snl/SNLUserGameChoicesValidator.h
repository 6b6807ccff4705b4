#pragma once

#include "app_core/net/FlatBufferMessageValidator.h"

// Judges snakes-and-ladders join requests (game 600). An ordinary game or a private room must name
// a table the game's room can play: 2 to 4 players, one pocket each, one or two pieces per pocket,
// and no tutorial step, since this game has no tutorial.
class SNLUserGameChoicesValidator : public BaseUserGameChoicesValidator {
public:
    bool isValid(UserGameChoices* choices) override;
};
