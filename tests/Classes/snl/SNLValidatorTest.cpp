// The snakes-and-ladders join-request validator: which requests for game 600 a room can play.

#include <gtest/gtest.h>

#include "Classes/snl/SNLUserGameChoicesValidator.h"
#include "app_core/net/LudoUserGameChoices.h"

// Builds a request from each row, adds its room id and tutorial step, and compares the validator's
// verdict with the row's last column. One validator serves all rows, so a verdict must not depend
// on the request before it. The normal joins vary the game, the counts and the tutorial step; the
// joins by id show that there the id decides instead.
TEST(SNLUserGameChoicesValidator, TablesTheRoomCanPlay) {
    const struct {
        const char* label;
        EJoinAS mode;
        EGameId game;
        signed char pockets, perPlayer, players, pieces;
        // Matters for a join by id: 12 passes even with 0 pockets and 9 players, while 0 fails
        // despite playable counts. Normal joins pass with -1.
        long roomId;
        signed char tutorialStep;
        bool valid;
    } rows[] = {
            {"two pieces, one pocket each", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 2, 2, -1, -1, true},
            {"four players, one piece", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 4, 1, -1, -1, true},
            {"a private room", JOIN_AS_CREATE_PRIVATE_ROOM, EGameId::SNL, 4, 1, 3, 1, 77, -1, true},
            {"three pieces per pocket", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 2, 3, -1, -1, false},
            {"two pockets per player", JOIN_AS_NORMAL, EGameId::SNL, 4, 2, 2, 2, -1, -1, false},
            {"no pocket on the board", JOIN_AS_NORMAL, EGameId::SNL, 0, 1, 2, 1, -1, -1, false},
            {"one player", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 1, 1, -1, -1, false},
            {"five players", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 5, 1, -1, -1, false},
            {"a tutorial step", JOIN_AS_NORMAL, EGameId::SNL, 4, 1, 2, 1, -1, 6, false},
            {"a room by id, any counts", JOIN_AS_ROOM_WITH_ID, EGameId::SNL, 0, 3, 9, 7, 12, -1, true},
            {"a room by id without an id", JOIN_AS_ROOM_WITH_ID, EGameId::SNL, 4, 1, 2, 1, 0, -1, false},
            {"classic Ludo", JOIN_AS_NORMAL, EGameId::LUDO, 4, 1, 2, 1, -1, -1, false},
    };
    SNLUserGameChoicesValidator validator;
    for (const auto& row : rows) {
        auto choices = LudoUserGameChoices::create(row.pockets, row.perPlayer, row.players, row.pieces, -1, row.mode,
                                                   row.game, GAME_MODE_MENU, -1, 1000, 1, false);
        choices->setRoomId(row.roomId);
        choices->setTutorialStep(row.tutorialStep);
        EXPECT_EQ(validator.isValid(choices.get()), row.valid) << row.label;
    }
    // A null request is refused, so the pointer has to be checked before any field is read.
    EXPECT_FALSE(validator.isValid(nullptr));
}
