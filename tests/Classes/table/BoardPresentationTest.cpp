// The board presenting scripted states through the real session queue: which way the board faces,
// forward hops in phase 0 and throw-backs in phase 1 at 0.2 s a point, the board busy while they
// run, blasts only in state 500 with their reach and 2.5 s hold, homecomings, rank badges, the
// drawing order of pieces, shared cells, which pieces may be tapped, and the dice.

#include <cmath>

#include "BoardTestSupport.h"
#include "Classes/table/LudoPositionHelper.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/2d/ClippingNode.h"
#include "support/LogCapture.h"

using namespace boardtest;

namespace {

using BoardPresentation = ScriptedBoard;

}  // namespace

TEST_F(BoardPresentation, TheBoardFacesTheOnlyLocalPlayersPocketsTowardsTheBottom) {
    struct Case {
        const char* label;
        int players;
        int pocketsPerPlayer;
        bool turned;
    };
    // The first seat of two one-pocket players has pocket 1, of four pocket 0; of two two-pocket
    // players pockets 0 and 1.
    const Case cases[] = {{"pocket 1 of two seats", 2, 1, true},
                          {"pocket 0 of four seats", 4, 1, false},
                          {"pockets 0 and 1 of two seats", 2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* board = addBoard();
        confirmSeat(0, kLocal);
        auto setup = LudoGameSetup::createShared(EGameId::LUDO, static_cast<signed char>(c.pocketsPerPlayer),
                                                 static_cast<signed char>(c.players), 4, 10000);
        setup->initializePockets({kLocal, kRemote, 11, 13});
        sendSetup(*setup);
        LudoGameState state = startState(*setup);
        ASSERT_TRUE(present(state));
        EXPECT_EQ(board->isBoardTurned(), c.turned);
        EXPECT_EQ(board->getBoardPicture()->getRotation(), c.turned ? 180.f : 0.f);
        EXPECT_TRUE(board->getBoardPicture()->isVisible());
        // The local player's first piece waits in the yard at the bottom of the screen.
        const Piece* first = state.getPiecesOfPocketID(setup->getPocketIDsForSID(kLocal).front()).front();
        EXPECT_LT(board->getPieceSpriteByID(first->pieceId)->getPositionY(), 475.f);
        dropBoard();
    }
}

TEST_F(BoardPresentation, PocketsOfOnePlayerFacePerTheirPocketNumbers) {
    struct Case {
        std::vector<signed char> pockets;
        bool turned;
    };
    // Straight from the orientation rule: one pocket 0 or 3, or two pockets including 0, face up.
    const Case cases[] = {{{2}, true}, {{3}, false}, {{1, 3}, true}, {{0, 2}, false}, {{1}, true}, {{0}, false}};
    for (const Case& c : cases) {
        auto* board = addBoard();
        confirmSeat(0, kLocal);
        auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 10000);
        setup->initializePockets({kRemote, 11, 13, 15});
        for (signed char p : c.pockets) setup->pockets[static_cast<size_t>(p)].ownerSid = kLocal;
        sendSetup(*setup);
        LudoGameState state = startState(*setup);
        ASSERT_TRUE(present(state));
        EXPECT_EQ(board->isBoardTurned(), c.turned) << "pockets " << c.pockets.size();
        dropBoard();
    }
}

TEST_F(BoardPresentation, TwoPlayersOnOneDeviceNeverTurnTheBoard) {
    addBoard(LudoCardLayerWithDices::create(), TableFixture::choices(2, 2, 1000, false));
    confirmSeat(0, kLocal);
    confirmSeat(1, kRemote);
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 2, 4, 10000);
    setup->initializePockets({kLocal, kRemote});  // pockets 1 and 3: one player alone would turn it
    sendSetup(*setup);
    LudoGameState state = startState(*setup);
    ASSERT_TRUE(present(state));
    EXPECT_FALSE(m_board->isBoardTurned());
}

TEST_F(BoardPresentation, AForwardMoveHopsInPhaseZeroThroughEveryCellAtAFifthOfASecondEach) {
    start();
    place(m_state, 4, 20);  // pocket 1's first piece, 7 cells from its start
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(near(sprite(4)->getPosition(), cell(20)));
    m_sounds.clear();

    place(next(), 4, 24);
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 0; }));
    // Phase 0 started the four hops; the next phase waits while they run.
    EXPECT_GT(sprite(4)->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(m_board->prevGameStateProcessedCompletely());
    run(0.7f);
    EXPECT_EQ(m_session->getPresentationPhase(), 0);
    EXPECT_FALSE(near(sprite(4)->getPosition(), cell(24)));
    run(0.2f);
    EXPECT_TRUE(near(sprite(4)->getPosition(), cell(24)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(soundCount("sounds/token_move_step.mp3"), 4u);
    EXPECT_EQ(sprite(4)->getScale(), 1.f);
}

TEST_F(BoardPresentation, ACutPieceSlidesHomeInPhaseOneWithoutJumps) {
    start();
    place(m_state, 12, 20);  // the remote player's piece on cell 20
    ASSERT_TRUE(present(m_state));
    m_sounds.clear();

    place(next(), 12, -1);
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 0; }));
    EXPECT_EQ(sprite(12)->getNumberOfRunningActions(), 0u) << "nothing moves back in phase 0";
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 1; }));
    EXPECT_GT(sprite(12)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(soundCount("sounds/token_cancel.mp3"), 1u);
    float largest = 0.f;
    ASSERT_TRUE(runUntil([&] {
        largest = std::max(largest, sprite(12)->getScale());
        return sprite(12)->getNumberOfRunningActions() == 0;
    }));
    EXPECT_EQ(largest, 1.f);
    EXPECT_EQ(soundCount("sounds/token_move_step.mp3"), 0u);
    const Piece* piece = m_state.getPieceById(12);
    EXPECT_TRUE(near(sprite(12)->getPosition(), LudoPositionHelper::getPositionForPiece(*piece, -1, true)));
}

TEST_F(BoardPresentation, ABlastShowsOnlyInState500WithTheBombsReachAndHoldsTheBoard) {
    start(2, EGameId::KESTREL);
    place(m_state, 12, 40);
    ASSERT_TRUE(present(m_state));

    // A time bomb of reach 2 that has run out, but the rules are not yet at their blasts.
    m_state.setPowerForPiece(12, EPiecePower_TIME_BOMB, 0);
    m_state.getPowerWithPiece(12)->range = 2;
    next().state = LUDO_STATE_PLAYER_CHOICE;
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(soundCount("sounds/blast.mp3"), 0u);
    const size_t childrenAtChoice = m_board->getBoardNode()->getChildrenCount();

    next().state = LUDO_STATE_BLASTS;
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 1; }));
    EXPECT_EQ(soundCount("sounds/blast.mp3"), 1u);
    // The scorch mark under the pieces and the four flames over them.
    int scorch = 0, flames = 0;
    for (eng::Node* child : m_board->getBoardNode()->getChildren()) {
        scorch += child->getLocalZOrder() == LudoCardLayer::kScorchZ;
        flames += child->getLocalZOrder() == LudoCardLayer::kCalloutZ;
    }
    EXPECT_EQ(scorch, 1);
    EXPECT_EQ(flames, 4);
    EXPECT_GT(m_board->getBoardNode()->getChildrenCount(), childrenAtChoice);
    // The bomb keeps the board busy for 2.5 s.
    run(2.4f);
    EXPECT_EQ(m_session->getPresentationPhase(), 1);
    run(0.2f);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == -1; }, 10));
}

TEST_F(BoardPresentation, ABlastAtTheEndOfTheTracksNumberingReachesOnlyTheCellsAroundIt) {
    start(4, EGameId::KESTREL);  // the board faces pocket 0: not turned
    // Cell 1: a reach of 2 runs back over cell 0 to cell 51 (the rules give its edge as -1).
    place(m_state, 12, 1);
    m_state.setPowerForPiece(12, EPiecePower_TIME_BOMB, 0);
    m_state.getPowerWithPiece(12)->range = 2;
    ASSERT_EQ(m_state.getBlastEdges_NN(1, 2).first, -1);
    m_state.state = LUDO_STATE_BLASTS;
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 1; }));
    // Every flame stays within the reach of the blast (2.5 cells), none runs off to a corner.
    const float reach = 2.5f * LudoPositionHelper::getSquareWidth() + 1.f;
    int flames = 0;
    for (eng::Node* child : m_board->getBoardNode()->getChildren()) {
        auto* clip = dynamic_cast<eng::ClippingNode*>(child);
        if (clip == nullptr) continue;
        ++flames;
        const float stencil = clip->getStencil()->getContentSize().width * clip->getStencil()->getScaleX();
        EXPECT_LE(stencil / 2.f, reach) << "flame " << flames;
    }
    EXPECT_EQ(flames, 4);
}

TEST_F(BoardPresentation, AHomecomingPlaysOnceWithItsSoundAndKeepsTheBoardBusyUntilItEnds) {
    start();
    place(m_state, 4, 1015);
    ASSERT_TRUE(present(m_state));
    m_sounds.clear();
    place(next(), 4, 1017);  // pocket 1's centre square
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_board->getHomecomingAnimationCount() == 1; }));
    EXPECT_EQ(soundCount("sounds/token_reach_home.mp3"), 1u);
    EXPECT_FALSE(m_board->prevGameStateProcessedCompletely());
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_board->getHomecomingAnimationCount(), 0u);
    // Already home: nothing again.
    next().sidOnTurn = kRemote;
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(soundCount("sounds/token_reach_home.mp3"), 1u);
}

TEST_F(BoardPresentation, RankBadgesStampOnAtTheirSeatsAndIgnoreRanksOutsideOneToFour) {
    start();
    ASSERT_TRUE(present(m_state));
    LudoRoomStats stats(EGameId::LUDO, 1, 1000, 1000, "", "", false, false, false);
    for (long sid : {kLocal, kRemote}) stats.userStats[sid] = stats.createUserRoomStats(sid, sid, false, 1);
    stats.setRankForSID(kLocal, 1);
    stats.setRankForSID(kRemote, 5);
    tabletest::deliverStats(*m_session, firstConnection(), stats);
    next().state = LUDO_STATE_FINISHED;
    ASSERT_TRUE(present(m_state));
    const auto& badges = m_board->getRankBadges();
    EXPECT_TRUE(badges.at(0)->isVisible());
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(badges.at(i)->isVisible()) << i;
    EXPECT_TRUE(near(badges.at(0)->getPosition(), LudoPositionHelper::getRankBadgePosition(kLocal, true, *m_setup)));
    EXPECT_EQ(badges.at(0)->getLocalZOrder(), LudoCardLayer::kRankBadgeZ);
}

TEST_F(BoardPresentation, LowerPiecesAreDrawnInFrontAndOnOneRowTheLeftOne) {
    start();
    ASSERT_TRUE(present(m_state));
    struct Case {
        const char* label;
        eng::Vec2 a, b;
        bool aInFront;
    };
    const Case cases[] = {{"the lower one", {100, 200}, {100.5f, 150}, false},
                          {"the left one within a unit of height", {100, 200}, {160, 200.8f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (PieceSprite* s : m_board->getPieceSprites()) s->setPosition(800, 900);  // out of the way, on one spot
        sprite(4)->setPosition(c.a);
        sprite(12)->setPosition(c.b);
        next();
        ASSERT_TRUE(present(m_state));
        // Yard pieces went back to their slots: place them again and sort as the board does.
        for (PieceSprite* s : m_board->getPieceSprites()) s->setPosition(800, 900);
        sprite(4)->setPosition(c.a);
        sprite(12)->setPosition(c.b);
        m_board->updateUIOnGameStateUpdate(m_session->getMyClientInfos(), m_session->getLastQueuedState(), nullptr,
                                           m_setup, nullptr, 3, false);
        EXPECT_EQ(sprite(4)->getLocalZOrder() > sprite(12)->getLocalZOrder(), c.aInFront);
        EXPECT_EQ(std::max(sprite(4)->getLocalZOrder(), sprite(12)->getLocalZOrder()), LudoCardLayer::kPieceTopZ);
    }
}

TEST_F(BoardPresentation, PiecesSharingACellSpreadOutAndShrink) {
    start(4);
    place(m_state, 0, 7);
    place(m_state, 4, 7);
    place(m_state, 8, 7);
    ASSERT_TRUE(present(m_state));
    std::vector<Piece*> group = m_state.getPiecesAtPosition(7);
    const auto points = LudoPositionHelper::getPositionForSameLocationPieces(group, *m_setup, m_state, false);
    for (size_t i = 0; i < group.size(); ++i) {
        EXPECT_TRUE(near(sprite(group[i]->pieceId)->getPosition(), points[i])) << i;
        EXPECT_FLOAT_EQ(sprite(group[i]->pieceId)->getScale(), 0.75f);
    }
    // Alone again: back to the cell's centre at full size.
    place(next(), 4, 12);
    place(m_state, 8, 13);
    ASSERT_TRUE(present(m_state));
    EXPECT_TRUE(near(sprite(0)->getPosition(), cell(7)));
    EXPECT_FLOAT_EQ(sprite(0)->getScale(), 1.f);
}

TEST_F(BoardPresentation, OnlyTheLocalPlayersLegalPiecesCanBeTappedAndOnlyOnItsTurn) {
    start();
    place(m_state, 4, 20);  // on the board
    place(m_state, 12, 30);
    m_state.state = LUDO_STATE_PLAYER_CHOICE;
    m_state.dice.numbers = {3};
    m_state.dice.currentIndex = 0;
    ASSERT_TRUE(present(m_state));
    ASSERT_EQ(m_state.sidOnTurn, kLocal);
    EXPECT_TRUE(sprite(4)->getButton()->isVisible());
    EXPECT_TRUE(sprite(4)->getButton()->isEnabled());
    EXPECT_TRUE(sprite(4)->isHighlighted());
    EXPECT_FALSE(sprite(5)->getButton()->isVisible()) << "a 3 does not leave the yard";
    EXPECT_FALSE(sprite(12)->getButton()->isVisible());

    // The same choice on the other seat's turn: nothing here can be tapped.
    next().sidOnTurn = kRemote;
    place(m_state, 4, 20);
    ASSERT_TRUE(present(m_state));
    for (PieceSprite* s : m_board->getPieceSprites()) {
        EXPECT_FALSE(s->getButton()->isVisible()) << s->getPieceId();
        EXPECT_FALSE(s->isHighlighted()) << s->getPieceId();
    }
}

TEST_F(BoardPresentation, APowerAwaitingItsTargetHighlightsTargetsOnEveryDeviceButOnlyItsOwnerTaps) {
    start(2, EGameId::KESTREL);
    place(m_state, 4, 20);
    ASSERT_TRUE(present(m_state));
    // The remote player chose "send home" and is to pick a cell.
    next().sidOnTurn = kRemote;
    m_state.state = LUDO_STATE_PLAYER_CHOICE;
    m_state.dice.numbers = {2};
    m_state.dice.currentIndex = 0;
    m_state.currentPowerAction = PowerActivateAction(kRemote, EPiecePower_SEND_HOME, {}, {});
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(m_state.isSetToApplyPowerOnPieceID(*m_setup, 4, EPiecePower_SEND_HOME));
    EXPECT_TRUE(sprite(4)->isHighlighted());
    EXPECT_FALSE(sprite(4)->getButton()->isVisible());
    EXPECT_FALSE(sprite(4)->getButton()->isEnabled());
}

// The cue vibrates too (vibration is on by default), which a game does on every turn of its
// player: that prints nothing.
TEST_F(BoardPresentation, AvatarsSitBesideTheirDiceAndTheTurnTimerRunsFromTheTimeOut) {
    LogCapture log;
    start();
    ASSERT_TRUE(present(m_state));
    ASSERT_EQ(m_board->getProfilePics().size(), 2u);
    ProfilePicSprite* mine = m_board->getProfilePicWithHandId(kLocal);
    ProfilePicSprite* theirs = m_board->getProfilePicWithHandId(kRemote);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(near(mine->getPosition(), LudoPositionHelper::getPositionForProfilePic(kLocal, *m_setup, true, true)));
    EXPECT_TRUE(mine->m_isTimerRunning);
    EXPECT_FALSE(theirs->m_isTimerRunning);
    EXPECT_EQ(soundCount("sounds/your_turn.mp3"), 1u);

    next().sidOnTurn = kRemote;
    ASSERT_TRUE(present(m_state));
    EXPECT_FALSE(mine->m_isTimerRunning);
    EXPECT_TRUE(theirs->m_isTimerRunning);
    // Back to the local seat after another seat's turn: the cue again.
    next().sidOnTurn = kLocal;
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(soundCount("sounds/your_turn.mp3"), 2u);
    EXPECT_FALSE(log.contains("vibrate")) << log.all();
}

TEST_F(BoardPresentation, AStateThatDropsAPieceLosesItsSprite) {
    start();
    ASSERT_TRUE(present(m_state));
    ASSERT_NE(sprite(15), nullptr);
    m_state.removePiece(15);
    next();
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(sprite(15), nullptr);
    EXPECT_EQ(m_board->getPieceSprites().size(), 7u);
}

// ------------------------------------------------------------------------------------------ dice

TEST_F(BoardPresentation, TheArrowPointsAtTheLocalDieWhileADieOfTheChainIsLeft) {
    start();
    m_state.dice.numbers = {6, 6, 2};
    m_state.dice.currentIndex = 0;
    ASSERT_TRUE(present(m_state));
    eng::ui::Button* mine = m_board->getDiceButton(kLocal);
    eng::ui::Button* theirs = m_board->getDiceButton(kRemote);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine->getChildByName(LudoCardLayerWithDices::kPointerName), nullptr);
    EXPECT_EQ(theirs->getChildByName(LudoCardLayerWithDices::kPointerName), nullptr);
    EXPECT_EQ(mine->getOpacity(), 255);
    EXPECT_EQ(theirs->getOpacity(), 150);

    // The last die is shown: no arrow.
    next().dice.currentIndex = 2;
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(mine->getChildByName(LudoCardLayerWithDices::kPointerName), nullptr);
    // A single move being played: every die dimmed.
    next().state = LUDO_STATE_SINGLE_MOVE;
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(mine->getOpacity(), 150);
    EXPECT_EQ(theirs->getOpacity(), 150);
}

TEST_F(BoardPresentation, ARevealedDieRollsForHalfASecondAndThenShowsItsValue) {
    start();
    m_state.sidOnTurn = kRemote;
    m_state.dice.numbers = {4};
    m_state.dice.currentIndex = -1;
    ASSERT_TRUE(present(m_state));
    m_sounds.clear();
    next().dice.currentIndex = 0;
    m_state.state = LUDO_STATE_DICE_REVEALED;
    sendState(m_state);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 1; }));
    auto* face = m_board->getDiceButton(kRemote)->getChildByName<eng::Sprite*>(
            NodeNameHelper::getNameForDiceSprite(kRemote));
    ASSERT_NE(face, nullptr);
    EXPECT_GT(face->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(soundCount("sounds/dice_roll.mp3"), 1u);
    EXPECT_FALSE(m_board->prevGameStateProcessedCompletely());
    run(0.45f);
    EXPECT_EQ(m_session->getPresentationPhase(), 1);
    ASSERT_TRUE(settle(60));
    EXPECT_TRUE(face->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("dice4.png")));
    EXPECT_EQ(m_board->getDiceButton(kLocal)->getChildByName(LudoCardLayerWithDices::kPointerName), nullptr);

    // The same index again: no second roll.
    next();
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(soundCount("sounds/dice_roll.mp3"), 1u);
}

TEST_F(BoardPresentation, TheSecondDieShowsOnlyWhileThePowerKeepsTheDie) {
    start(2, EGameId::KESTREL);
    m_state.state = LUDO_STATE_PLAYER_CHOICE;
    m_state.dice.numbers = {4};
    m_state.dice.currentIndex = 0;
    m_state.currentPowerAction = PowerActivateAction(kLocal, EPiecePower_KEEP_DIE, {}, {});
    ASSERT_TRUE(present(m_state));
    auto* clone =
            m_board->getDiceButton(kLocal)->getChildByName<eng::Sprite*>(NodeNameHelper::getNameForDiceClone(kLocal));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isVisible());
    EXPECT_TRUE(clone->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("dice4.png")));
    next().currentPowerAction = PowerActivateAction(kLocal, EPiecePower_REROLL, {}, {});
    ASSERT_TRUE(present(m_state));
    EXPECT_FALSE(clone->isVisible());
}
