// Pocket powers, blasts, walls and board artifacts.

#include <gtest/gtest.h>

#include "LudoTestSupport.h"

using namespace ludotest;

namespace {

// Keeps order and repeats, so comparisons with the result check both.
std::vector<int> powersOf(const std::vector<Power>& list) {
    std::vector<int> out;
    for (const Power& p : list) out.push_back(p.power);
    return out;
}

// Sid 7 on turn (pocket 1), holding the given pocket powers, in state 400.
LudoGameState withPowers(const LudoGameSetup& setup, std::initializer_list<EPiecePower> powers,
                         std::initializer_list<int> chain, int current) {
    LudoGameState s = makeState(setup, chain, current, -1);
    // Pocket 1 is sid 7's only in a two-player setup; with three or four players sid 7 sits on
    // pocket 0, and these powers would go to somebody else.
    for (EPiecePower p : powers) s.addPowerToPocket(1, p, 0, 0);
    return s;
}

}  // namespace

TEST(Powers, ApplicablePowers) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    const auto all = {EPiecePower_SUPER_SIX, EPiecePower_REROLL, EPiecePower_KEEP_DIE, EPiecePower_SEND_HOME};
    {
        LudoGameState s = withPowers(*setup, all, {4}, 0);
        place(s, 4, 20);   // his piece out
        place(s, 12, 30);  // two opponents out, off castles
        place(s, 13, 44);
        // The answer follows the order in which the powers are held: 5, 6, 8, then 7. Send home is
        // held once but listed twice, with two opponent pieces out in the open.
        EXPECT_EQ(powersOf(s.getApplicablePowersByClientID(*setup, kSidA)), (std::vector<int>{5, 6, 8, 7, 7}));
    }
    {
        LudoGameState s = withPowers(*setup, all, {6, 2}, 0);
        place(s, 12, 30);
        place(s, 13, 44);
        // Super six (5) is missing here, where a six is already on top and no piece of his is out;
        // the other entries stay as before.
        EXPECT_EQ(powersOf(s.getApplicablePowersByClientID(*setup, kSidA)), (std::vector<int>{6, 8, 7, 7}));
    }
    {
        LudoGameState s = withPowers(*setup, all, {4}, 0);
        // A power action without pieces or cells is one still waiting for its target. While it is
        // pending no further power is offered, and the selection shows in the choice state but not
        // in LUDO_STATE_SINGLE_MOVE.
        s.currentPowerAction = PowerActivateAction(kSidA, EPiecePower_FREEZE, {}, {});
        EXPECT_TRUE(s.getApplicablePowersByClientID(*setup, kSidA).empty());
        EXPECT_TRUE(s.isSetToShowPieceSelectionForPower());
        s.state = LUDO_STATE_SINGLE_MOVE;
        EXPECT_FALSE(s.isSetToShowPieceSelectionForPower());
    }
}

TEST(Powers, WhichPiecesAPowerMayHit) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = makeState(*setup);
    place(s, 12, 21);
    // Position 1040 is off the track but not yet home, so place() leaves the piece ON_BOARD; only
    // 1043 counts as HOME for this pocket.
    place(s, 13, 1040);
    place(s, 14, 1043);
    place(s, 4, 30);
    EXPECT_FALSE(s.canPowerBeAppliedOnPiece(*setup, 12, EPiecePower_SEND_HOME, kSidA));  // castle
    EXPECT_FALSE(s.canPowerBeAppliedOnPiece(*setup, 15, EPiecePower_SEND_HOME, kSidA));  // yard
    EXPECT_FALSE(s.canPowerBeAppliedOnPiece(*setup, 4, EPiecePower_SEND_HOME, kSidA));   // his own
    // Super six is refused for the very piece that a freeze may hit on the next line, so the
    // answer depends on the power as well as the piece.
    EXPECT_FALSE(s.canPowerBeAppliedOnPiece(*setup, 13, EPiecePower_SUPER_SIX, kSidA));
    EXPECT_TRUE(s.canPowerBeAppliedOnPiece(*setup, 13, EPiecePower_FREEZE, kSidA));
    // Being home is no protection: a piece on 1043 can still be sent back, unlike one on a castle
    // or in the yard.
    EXPECT_TRUE(s.canPowerBeAppliedOnPiece(*setup, 14, EPiecePower_SEND_HOME, kSidA));
    // No piece has id 99; an unknown id has to give false.
    EXPECT_FALSE(s.canPowerBeAppliedOnPiece(*setup, 99, EPiecePower_SEND_HOME, kSidA));
}

// The first activation only picks the power and the second names the target, so the checks follow
// the unit count, the pending selection and the state across both calls.
TEST(Powers, ATwoStepPowerUsesOneUnitAndNeedsAValidTarget) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = withPowers(*setup, {EPiecePower_SEND_HOME, EPiecePower_SEND_HOME}, {3}, 0);
    place(s, 4, 10);
    place(s, 12, 30);
    place(s, 13, 30);
    // Of the two trailing lists the first takes piece ids and the second takes cells; both empty
    // means no target is named yet.
    const PowerActivateAction choose(kSidA, EPiecePower_SEND_HOME, {}, {});
    ASSERT_TRUE(s.canPowerBeActivated(*setup, choose));
    s.onPowerActivationByClient(*setup, choose);
    EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    EXPECT_TRUE(s.isSetToShowPieceSelectionForPower());
    // Picking the power costs nothing yet: both units are still held until a target is hit.
    EXPECT_EQ(s.pocketPowers.size(), 2u);
    const auto targets = s.getPiecesWhichCanBeTargetedBySelectedPower(*setup);
    ASSERT_EQ(targets.size(), 2u);

    // Targets that the power may not hit are refused: an empty cell, his own piece.
    EXPECT_FALSE(s.canPowerBeActivated(*setup, PowerActivateAction(kSidA, EPiecePower_SEND_HOME, {}, {31})));
    EXPECT_FALSE(s.canPowerBeActivated(*setup, PowerActivateAction(kSidA, EPiecePower_SEND_HOME, {}, {10})));
    // The same action was accepted a moment ago; now that the selection is pending, an activation
    // without a target is refused.
    EXPECT_FALSE(s.canPowerBeActivated(*setup, PowerActivateAction(kSidA, EPiecePower_SEND_HOME, {}, {})));
    // Cell 30 is a valid target, but sid 9 is not the player on turn.
    EXPECT_FALSE(s.canPowerBeActivated(*setup, PowerActivateAction(kSidB, EPiecePower_SEND_HOME, {}, {30})));

    // Naming one cell is enough to reach both pieces that share it, 12 and 13.
    const PowerActivateAction target(kSidA, EPiecePower_SEND_HOME, {}, {30});
    ASSERT_TRUE(s.canPowerBeActivated(*setup, target));
    s.onPowerActivationByClient(*setup, target);
    EXPECT_EQ(s.pocketPowers.size(), 1u);  // one unit for the whole use
    EXPECT_EQ(s.getPieceById(12)->position, -1);
    EXPECT_EQ(s.getPieceById(13)->position, -1);
    EXPECT_EQ(s.bonusTurnCounter, 0);              // a send-home earns nothing
    EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);  // the 3 is still to be used
}

TEST(Powers, APowerThatLeavesNothingToDoEndsTheMovePhase) {
    // A reroll whose new die nobody can use, with no power left to use: the turn moves on
    // instead of waiting in the choice state for ever.
    for (int seed = 1; seed <= 40; ++seed) {
        // Each seed may or may not bring a six; the branches below cover both results, so no
        // particular sequence of rolls is relied on.
        std::srand(static_cast<unsigned>(seed));
        auto setup = makeSetup(2, EGameId::KESTREL);
        LudoGameState s = withPowers(*setup, {EPiecePower_REROLL}, {6, 2}, 0);
        s.moveToNextState(*setup);
        const PowerActivateAction reroll(kSidA, EPiecePower_REROLL, {}, {});
        ASSERT_TRUE(s.canPowerBeActivated(*setup, reroll));
        s.onPowerActivationByClient(*setup, reroll);
        EXPECT_TRUE(s.pocketPowers.empty());
        // The 6 at index 0 counts as used without having moved anything, and the die at index 1 is
        // on top.
        EXPECT_EQ(s.dice.usedTillIndex, 0);
        EXPECT_EQ(s.dice.currentIndex, 1);
        if (s.dice.numbers[1] == 6) {
            EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);  // a six brings a piece out
        } else {
            // All his pieces are in the yard, where only a six helps, and the single reroll is
            // spent, so nothing is left to choose.
            EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
        }
    }
}

TEST(Powers, FreezeAndThaw) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = withPowers(*setup, {EPiecePower_FREEZE}, {3}, 0);
    place(s, 4, 10);
    place(s, 12, 30);
    // The target already carries a bomb, so the test also shows that a freeze takes the place of
    // the power the piece had.
    s.setPowerForPiece(12, EPiecePower_TIME_BOMB, 3);
    s.getPowerWithPiece(12)->range = 2;
    s.onPowerActivationByClient(*setup, PowerActivateAction(kSidA, EPiecePower_FREEZE, {}, {}));
    s.onPowerActivationByClient(*setup, PowerActivateAction(kSidA, EPiecePower_FREEZE, {}, {30}));
    ASSERT_NE(s.getPowerWithPiece(12), nullptr);
    EXPECT_EQ(s.getPowerWithPiece(12)->power, EPiecePower_FREEZE);
    EXPECT_EQ(s.getPowerWithPiece(12)->level, 2);
    EXPECT_EQ(s.getPowerWithPiece(12)->range, 2);
    // Even a six does not move the piece while the freeze lasts.
    EXPECT_FALSE(s.canPieceBeMovedByNumber(12, 6));

    // Piece 12 belongs to sid 9, so its owner is put on turn before the level is lowered. Level 2
    // becomes 1 on the first call, and the second call removes the power instead of leaving it at
    // 0.
    s.sidOnTurn = kSidB;
    s.decreasePowerLevelOnFreezedPieces(*setup);
    EXPECT_EQ(s.getPowerWithPiece(12)->level, 1);
    s.decreasePowerLevelOnFreezedPieces(*setup);
    EXPECT_EQ(s.getPowerWithPiece(12), nullptr);
}

TEST(Powers, AFreezeNamingItsTargetAtOnceIsDoneAndTheTurnGoesOn) {
    // The target may come with the first activation, as a piece id: the freeze is done then, and
    // no target selection is left pending that could hold the choice state when nothing can move.
    auto setup = makeSetup(2, EGameId::KESTREL);
    // His pieces are all in the yard; a second unit keeps a power at hand after the first use.
    LudoGameState s = withPowers(*setup, {EPiecePower_FREEZE, EPiecePower_FREEZE}, {3}, 0);
    place(s, 12, 30);
    s.moveToNextState(*setup);
    // A 3 moves nothing out of the yard, so it is the usable freeze alone that keeps the choice
    // state open here.
    ASSERT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    // The target is given in the piece list this time, not as a cell, and in the same call that
    // picks the power.
    const PowerActivateAction freeze(kSidA, EPiecePower_FREEZE, {12}, {});
    ASSERT_TRUE(s.canPowerBeActivated(*setup, freeze));
    s.onPowerActivationByClient(*setup, freeze);
    ASSERT_NE(s.getPowerWithPiece(12), nullptr);
    EXPECT_EQ(s.getPowerWithPiece(12)->power, EPiecePower_FREEZE);
    EXPECT_EQ(s.pocketPowers.size(), 1u);
    EXPECT_FALSE(s.isSetToShowPieceSelectionForPower());
    // One freeze unit is still held, yet the phase ends: a power left over does not by itself keep
    // the turn waiting.
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
}

TEST(Powers, SendHomeOnAHomeCell) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = withPowers(*setup, {EPiecePower_SEND_HOME}, {3}, 0);
    place(s, 12, 1043);
    place(s, 13, 1043);
    // The kill infos are filled and applied by direct calls, without an activation. Both pieces on
    // the cell must go from HOME back to the yard.
    s.fillKillInfoForGoHomePower(*setup, 1043);
    s.applyKillInfo(*setup);
    EXPECT_EQ(s.getPieceById(12)->state, EPieceState_IN_YARD);
    EXPECT_EQ(s.getPieceById(13)->state, EPieceState_IN_YARD);
}

TEST(Powers, WallsEdgesAndBlasts) {
    LudoGameState probe;
    // Range 2 around cell 7 gives 5 to 9. Around 11, range 3 would reach 8 to 14 but walls cut it
    // to 10 to 12. Around 2 it gives -1 to 4: the upper end is cut from 5, the lower end is left
    // unwrapped.
    struct Edge {
        int cell, range, first, last;
    } edges[] = {{7, 2, 5, 9}, {11, 3, 10, 12}, {2, 3, -1, 4}};
    for (const auto& e : edges) {
        EXPECT_EQ(probe.getBlastEdges_NN(e.cell, e.range), std::make_pair(e.first, e.last)) << e.cell;
    }
    // Ends past the last cell are not wrapped either: 56 stands for cell 4, since the track has 52
    // cells.
    EXPECT_EQ(probe.getWallsAround_NN(51), std::make_pair(49, 56));
    // Off the track, cell 1013 gets itself as both walls, which leaves no neighbour between them.
    EXPECT_EQ(probe.getWallsAround_NN(1013), std::make_pair(1013, 1013));

    auto setup = makeSetup(4);
    // Each row lists cells that lose their piece and cells that keep it. For cell 51 with range 2
    // the span is 49 to 53, which wraps to 49, 50, 51, 0 and 1; cell 0 is spared although it lies
    // inside, while 48 and 2 lie outside.
    struct Blast {
        int cell, range;
        std::vector<int> blasted, spared;
    } blasts[] = {
            {7, 2, {5, 6, 7, 9}, {8, 10, 4}}, {11, 2, {10, 11, 12}, {9, 13}},       {2, 2, {1, 2, 3, 4}, {0, 5, 51}},
            {2, 3, {1, 2, 3, 4, 51}, {0, 5}}, {51, 2, {49, 50, 51, 1}, {0, 48, 2}},
    };
    for (const auto& b : blasts) {
        LudoGameState s = makeState(*setup);
        // One piece per cell of interest; pieces 0.. are free to place anywhere for this check.
        std::vector<int> cells = b.blasted;
        // Spared cells get a piece as well, because only a piece standing there can show that the
        // blast passed it by.
        cells.insert(cells.end(), b.spared.begin(), b.spared.end());
        int id = 0;
        std::map<int, int> pieceOn;
        for (int c : cells) {
            place(s, id, c);
            // Remembers the id just placed and then moves on to the next one, so later lookups go
            // from cell to piece.
            pieceOn[c] = id++;
        }
        s.setPowerForPiece(pieceOn[b.cell], EPiecePower_TIME_BOMB, 0);
        // The range is passed in directly, so the carrier's power needs none. Ownership does not
        // matter: in the row for cell 51 the blasted pieces are 0 to 3, all from one pocket.
        s.doBlastOnPiece(*setup, pieceOn[b.cell], b.range);
        for (int c : b.blasted) EXPECT_EQ(s.getPieceById(pieceOn[c])->position, -1) << b.cell << " blasts " << c;
        for (int c : b.spared) EXPECT_EQ(s.getPieceById(pieceOn[c])->position, c) << b.cell << " spares " << c;
    }
}

TEST(Powers, TimeBombOnACastleStaysAndAKilledBombBlasts) {
    auto setup = makeSetup(2);
    {
        LudoGameState s = makeState(*setup);
        place(s, 4, 8);
        place(s, 12, 9);
        // Level 0 means the bomb has run down and goes off in the blast step below; its carrier on
        // castle 8 keeps both its place and its power, while the neighbour on 9 is hit.
        s.setPowerForPiece(4, EPiecePower_TIME_BOMB, 0);
        s.getPowerWithPiece(4)->range = 2;
        s.doBlastOnTimeBombsAndBomberPieces(*setup);
        EXPECT_EQ(s.getPieceById(4)->position, 8);
        EXPECT_NE(s.getPowerWithPiece(4), nullptr);
        EXPECT_EQ(s.getPieceById(12)->position, -1);
    }
    {
        // Landing on a bomb carrier blasts it instead of sending it home.
        LudoGameState s = makeState(*setup);
        place(s, 4, 20);
        place(s, 12, 23);
        place(s, 13, 25);
        s.setPowerForPiece(12, EPiecePower_TIME_BOMB, 2);
        s.getPowerWithPiece(12)->range = 2;
        // The 3 takes piece 4 from 20 to 23, onto the carrier. With range 2 the blast there
        // reaches up to 25, so piece 13 goes as well once the kill infos are applied.
        s.movePieceByDiceNumber(*setup, nullptr, 4, 3, true);
        EXPECT_EQ(s.getGettingKilledBombers(), std::set<int>{12});
        s.applyKillInfo(*setup);
        EXPECT_EQ(s.getPieceById(4)->position, -1);
        EXPECT_EQ(s.getPieceById(12)->position, -1);
        EXPECT_EQ(s.getPieceById(13)->position, -1);
        EXPECT_EQ(s.bonusTurnCounter, 0);
    }
    {
        // The same landing played through the state machine: the bomb goes off in state 500,
        // before the kills are applied. The killer went up with it, so no kill and no bonus turn.
        LudoGameState s = makeState(*setup, {3}, 0, -1);
        place(s, 4, 20);
        place(s, 12, 23);
        s.setPowerForPiece(12, EPiecePower_TIME_BOMB, 2);
        s.getPowerWithPiece(12)->range = 2;
        ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 3)));
        // The move stops in the blast state first; one more step runs the blast and ends the
        // phase.
        ASSERT_EQ(s.state, LUDO_STATE_BLASTS);
        ASSERT_TRUE(s.moveToNextState(*setup));
        EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
        EXPECT_EQ(s.getPieceById(4)->position, -1);
        EXPECT_EQ(s.getPieceById(12)->position, -1);
        EXPECT_TRUE(s.killInfos.empty());
        EXPECT_EQ(s.bonusTurnCounter, 0);
    }
}

TEST(Powers, ABomberBlastsAndLeavesTheBoard) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup);
    place(s, 4, 20);
    place(s, 12, 21);  // castle: spared
    place(s, 13, 22);
    s.setPowerForPiece(4, EPiecePower_BOMBER, 1);
    s.getPowerWithPiece(4)->range = 2;
    // The last two values match the cells where pieces 4 and 13 stand. The entry must be gone
    // after the blast, because it names a piece that no longer exists.
    s.killInfos.emplace_back(4, 13, EPiecePower_NONE, 20, 22);
    // The bomber is reported at level 1, so this list is not limited to powers that have run down
    // to 0.
    EXPECT_EQ(s.getTimedOutBombPieceIDs(*setup), std::set<int>{4});
    s.doBlastOnTimeBombsAndBomberPieces(*setup);
    // The bomber is taken out of the list altogether, unlike a time bomb's carrier, which goes
    // back to -1; a lookup by its id gives null.
    EXPECT_EQ(s.getPieceById(4), nullptr);
    EXPECT_EQ(s.getPieceById(12)->position, 21);
    EXPECT_EQ(s.getPieceById(13)->position, -1);
    EXPECT_TRUE(s.killInfos.empty());
}

TEST(Powers, BoardArtifacts) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {3}, 0, -1);
    place(s, 4, 17);
    s.addBoardArtifact(EBoardArtifact::GIVES_DOUBLE_MOVE, 17, 0);
    s.addBoardArtifact(EBoardArtifact::BOMB_OFFER, 30, 1);
    s.applyBoardArtifactsToPieces();
    ASSERT_NE(s.getPowerWithPiece(4), nullptr);
    EXPECT_EQ(s.getPowerWithPiece(4)->power, EPiecePower_DOUBLE_MOVE);
    EXPECT_EQ(s.getPowerWithPiece(4)->level, 0);
    EXPECT_EQ(s.getPowerWithPiece(4)->range, 2);
    // Only the bomb offer on 30 remains: the artifact on 17 was used up by the piece standing on
    // it.
    EXPECT_EQ(s.boardArtifacts.size(), 1u);
    s.sidOnTurn = kSidA;
    s.decreasePowerLevelOnFreezedPieces(*setup);  // the thaw step removes level-0 powers
    EXPECT_EQ(s.getPowerWithPiece(4), nullptr);

    // A piece that ends its move on a bomb offer waits for its answer; accepting gives a bomb.
    place(s, 5, 30);
    // place() changes only position and state and records no move, so the move of piece 5 is
    // entered by hand for the next call to find.
    s.pieceMovesOfTurn.push_back(move(kSidA, 5, 0, 3));
    s.identifyRequiredBoartArtifactActions();
    ASSERT_TRUE(s.isActionRequiredOnArtifactForPieceID(5));
    s.state = LUDO_STATE_ARTIFACT_ANSWERS;
    s.onActionOnBoardArtifactByUser(*setup, ActionOnBoardArtifact(ActionOnBoardArtifact::ACCEPT, 1, 5));
    // Piece 5's answer was the only one outstanding, so the phase can end.
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    ASSERT_NE(s.getPowerWithPiece(5), nullptr);
    EXPECT_EQ(s.getPowerWithPiece(5)->power, EPiecePower_TIME_BOMB);
    EXPECT_EQ(s.getPowerWithPiece(5)->level, 3);

    // A land mine blasts what stands on it and is used up.
    s.addBoardArtifact(EBoardArtifact::LAND_MINE, 40, 1);
    place(s, 13, 40);
    place(s, 14, 41);
    // Only the piece on the mine itself is listed, yet the blast below also takes piece 14 on the
    // next cell.
    EXPECT_EQ(s.getPiecesOnLandMines(), std::set<int>{13});
    s.doBlastOnLandMines(*setup);
    EXPECT_EQ(s.getPieceById(13)->position, -1);
    EXPECT_EQ(s.getPieceById(14)->position, -1);
    EXPECT_TRUE(s.getPiecesOnLandMines().empty());
}

TEST(Powers, PocketPowersFromTheJoinChoices) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s(EGameId::KESTREL);
    // The choices are keyed by sid and carry pocket -1; the real pocket, 3 for sid 9, is filled in
    // here. Sid 42 is not in the setup, so its entry is dropped and adds nothing to the cost.
    s.initPowersForPockets(*setup, {{kSidB, {Power(-1, EPiecePower_FREEZE, 0), Power(-1, EPiecePower_REROLL, 0)}},
                                    {42, {Power(-1, EPiecePower_SEND_HOME, 0)}}});
    ASSERT_EQ(s.pocketPowers.size(), 2u);
    EXPECT_EQ(s.pocketPowers[0].pocketId, 3);
    EXPECT_EQ(s.pocketPowers[1].power, EPiecePower_REROLL);
    EXPECT_EQ(s.getTotalGemsCostOfPowers(), 4);
    LudoGameState classic(EGameId::LUDO);
    // The setup is the same as above; the state's own game, LUDO, is what leaves the powers out.
    classic.initPowersForPockets(*setup, {{kSidB, {Power(-1, EPiecePower_FREEZE, 0)}}});
    EXPECT_TRUE(classic.pocketPowers.empty());
    EXPECT_EQ(EPiecePower_getGemsCost(EPiecePower_SUPER_SIX), 15);
    // Even -1 has a price of 2, so the cost lookup does not need a valid power.
    for (int p : {0, 4, 10, -1}) EXPECT_EQ(EPiecePower_getGemsCost(static_cast<EPiecePower>(p)), 2);
}

TEST(Powers, SuperSixAndKeepTheDie) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    {
        // Super six on a shown 2: the 2 is used up and a six is shown at once.
        std::srand(8);
        LudoGameState s = withPowers(*setup, {EPiecePower_SUPER_SIX}, {2}, 0);
        place(s, 4, 20);
        s.onPowerActivationByClient(*setup, PowerActivateAction(kSidA, EPiecePower_SUPER_SIX, {}, {}));
        EXPECT_EQ(s.dice.usedTillIndex, 0);
        EXPECT_EQ(s.dice.currentIndex, 1);
        EXPECT_EQ(s.dice.getCurrentNumberOnTop(), 6);
        EXPECT_TRUE(s.pocketPowers.empty());
        EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
        // The move has to name index 1, where the new six lies, because index 0 is already used.
        EXPECT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 1, 6)));
    }
    {
        // Keep the die: the next move leaves the 4 for one more move.
        LudoGameState s = withPowers(*setup, {EPiecePower_KEEP_DIE}, {4}, 0);
        place(s, 4, 20);
        s.onPowerActivationByClient(*setup, PowerActivateAction(kSidA, EPiecePower_KEEP_DIE, {}, {}));
        ASSERT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
        ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 4)));
        // Nothing is marked as used after the first move, so the same index and number are
        // accepted again: 20 to 24, then 24 to 28.
        EXPECT_EQ(s.dice.usedTillIndex, -1);
        EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
        ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 4)));
        EXPECT_EQ(s.getPieceById(4)->position, 28);
        // The keep works for one move only; the second one uses up the 4 and ends the phase.
        EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    }
}
