// Taps on the board turned into game actions, each through the engine's touch dispatch where a
// person would tap: the die, a piece, the selection callout over a shared cell, a power target, the
// power panel's tiles and skip button and an artifact's callout; and what is never sent: a second
// tap before the next state, a move or power the rules refuse. Also the avatars' taps, chat bubbles
// and gift flights, and the tutorial board's tap filter.

#include "BoardTestSupport.h"
#include "Classes/table/LudoTutorialLayer.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/ui_core/ProfilePicSprite.h"

using namespace boardtest;

namespace {

class BoardTaps : public ScriptedBoard {
protected:
    // The last record of a type the session sent, read back as the server reads it.
    template <class Record>
    Record lastSent(uint16_t type) {
        Record record;
        if (const SentFrame* frame = m_session->last(type)) {
            record.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(frame->payload.data()),
                                                frame->payload.size());
        }
        return record;
    }
    PieceMoveAction lastMove() { return lastSent<PieceMoveAction>(RfbMsg::kPieceMove); }
    PowerActivateAction lastPower() { return lastSent<PowerActivateAction>(RfbMsg::kPowerActivate); }
    PocketPowerPanel* myPanel() { return m_board->getPowerPanelBySID(kLocal); }
    // The small pieces of the open selection callout, in their order.
    std::vector<PieceSprite*> smallPieces() {
        std::vector<PieceSprite*> found;
        std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
            if (auto* p = dynamic_cast<PieceSprite*>(n)) found.push_back(p);
            for (eng::Node* child : n->getChildren()) collect(child);
        };
        if (m_board->getSelectionCallout() != nullptr) collect(m_board->getSelectionCallout());
        return found;
    }
};

}  // namespace

TEST_F(BoardTaps, ATapOnTheDieAsksForTheNextDieOnceUntilTheNextState) {
    start();
    m_state.dice.numbers = {6, 6, 2};
    m_state.dice.currentIndex = 0;
    ASSERT_TRUE(present(m_state));
    eng::ui::Button* die = m_board->getDiceButton(kLocal);
    tap(die);
    ASSERT_EQ(m_session->count(RfbMsg::kDiceRoll), 1u);
    const auto* roll = flatbuffers::GetRoot<FBSDiceRollMsg>(m_session->last(RfbMsg::kDiceRoll)->payload.data());
    EXPECT_EQ(roll->sid(), kLocal);
    EXPECT_EQ(roll->dice_index(), 1);
    EXPECT_TRUE(m_board->isMoveSent());
    tap(die);
    EXPECT_EQ(m_session->count(RfbMsg::kDiceRoll), 1u) << "a second tap before the next state sends nothing";
    // The predicted roll is presented, and the next state clears the wait.
    ASSERT_TRUE(settle());
    EXPECT_EQ(lastQueued()->dice.currentIndex, 1);
    next().dice.currentIndex = 1;
    m_state.changeCounter = lastQueued()->changeCounter + 1;
    m_counter = m_state.changeCounter;
    ASSERT_TRUE(present(m_state));
    EXPECT_FALSE(m_board->isMoveSent());
    tap(die);
    EXPECT_EQ(m_session->count(RfbMsg::kDiceRoll), 2u);
    ASSERT_TRUE(settle());
    next().dice.currentIndex = 2;
    m_state.changeCounter = lastQueued()->changeCounter + 1;
    m_counter = m_state.changeCounter;
    ASSERT_TRUE(present(m_state));
    // Every die shown: no arrow, and a tap sends nothing.
    EXPECT_EQ(die->getChildByName(LudoCardLayerWithDices::kPointerName), nullptr);
    m_board->clickOnDice(die, eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(m_session->count(RfbMsg::kDiceRoll), 2u);
}

TEST_F(BoardTaps, OnlyAnEndedTouchOnTheOtherSeatsDieIsNoRoll) {
    start();
    m_state.dice.numbers = {3};
    ASSERT_TRUE(present(m_state));
    eng::ui::Button* mine = m_board->getDiceButton(kLocal);
    for (auto type :
         {eng::ui::TouchEventType::BEGAN, eng::ui::TouchEventType::MOVED, eng::ui::TouchEventType::CANCELED}) {
        m_board->clickOnDice(mine, type);
    }
    m_board->clickOnDice(m_board->getDiceButton(kRemote), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(m_session->count(RfbMsg::kDiceRoll), 0u);
    EXPECT_FALSE(m_board->isMoveSent());
}

TEST_F(BoardTaps, ATapOnALegalPieceMovesItWithTheNextDieAndASecondTapWaits) {
    start();
    place(m_state, 4, 20);
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(present(choosing({6, 3})));
    tap(sprite(4));
    ASSERT_EQ(m_session->count(RfbMsg::kPieceMove), 1u);
    PieceMoveAction move = lastMove();
    EXPECT_EQ(move.getPieceId(), 4);
    EXPECT_EQ(move.getDiceNumber(), 6);
    EXPECT_EQ(move.getDiceUsedTillIndex(), 0);
    EXPECT_EQ(move.getClientSID(), kLocal);
    tap(sprite(5));
    EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 1u);
}

TEST_F(BoardTaps, APieceTheRulesDoNotLetMoveSendsNothingEvenWhenTapped) {
    start();
    place(m_state, 4, 20);
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(present(choosing({3})));
    // A 3 does not bring a piece out of the yard, and the other seat's pieces are not ours to move.
    ASSERT_FALSE(m_state.isSetToMovePieceID(*m_setup, 5));
    for (int id : {5, 12}) m_board->clickOnPiece(sprite(id));
    tap(sprite(5));
    EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 0u);
    EXPECT_FALSE(m_board->isMoveSent());
    // Not the local player's turn: not even its own movable piece.
    ASSERT_TRUE(present(choosing({3}, kRemote)));
    m_board->clickOnPiece(sprite(4));
    EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 0u);
}

TEST_F(BoardTaps, PiecesSharingACellOpenTheCalloutOnlyWhenTheyCanBeToldApart) {
    start(2, EGameId::KESTREL);
    struct Case {
        const char* label;
        int position;
        bool powered;  // the second piece carries a shield
        bool callout;
    };
    const Case cases[] = {{"two plain pieces of one pocket", 20, false, false},
                          {"a plain piece and one with a shield", 20, true, true},
                          {"the yard", -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        place(next(), 4, c.position);
        place(m_state, 5, c.position);
        m_state.piecePowers.clear();
        if (c.powered) m_state.setPowerForPiece(5, EPiecePower_CANNOT_BE_KILLED, 0);
        ASSERT_TRUE(present(m_state));
        ASSERT_TRUE(present(choosing({6})));
        m_session->sent.clear();
        m_board->clickOnPiece(sprite(4));
        EXPECT_EQ(m_board->getSelectionCallout() != nullptr, c.callout);
        EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), c.callout ? 0u : 1u);
        if (c.callout) {
            // Two small pieces, the shielded one wearing its power.
            std::vector<PieceSprite*> small = smallPieces();
            ASSERT_EQ(small.size(), 2u);
            EXPECT_EQ(small[1]->getPower(), EPiecePower_CANNOT_BE_KILLED);
            // Taps on the board's pieces wait while it is open; its small pieces answer.
            m_board->clickOnPiece(sprite(4));
            EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 0u);
            tap(small[1]);
            ASSERT_EQ(m_session->count(RfbMsg::kPieceMove), 1u);
            EXPECT_EQ(lastMove().getPieceId(), 5);
            EXPECT_EQ(m_board->getSelectionCallout(), nullptr);
        }
        ASSERT_TRUE(settle());
    }
}

TEST_F(BoardTaps, AChosenPieceThatCannotMoveByTheDieSendsNothing) {
    // One player with two pockets (0 and 1) has a piece of each on cell 51; a 6 takes pocket 1's
    // further, but pocket 0's piece would overshoot its home.
    start(2, EGameId::LUDO, 2);
    place(m_state, 0, 51);
    place(m_state, 4, 51);
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(present(choosing({6})));
    ASSERT_FALSE(m_state.isSetToMovePieceID(*m_setup, 0));
    ASSERT_TRUE(m_state.isSetToMovePieceID(*m_setup, 4));
    m_board->clickOnPiece(sprite(4));
    ASSERT_NE(m_board->getSelectionCallout(), nullptr);
    std::vector<PieceSprite*> small = smallPieces();
    ASSERT_EQ(small.size(), 2u);
    PieceSprite* stuck = small[0]->getPieceId() == 0 ? small[0] : small[1];
    PieceSprite* free = stuck == small[0] ? small[1] : small[0];
    stuck->click(stuck->getButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 0u);
    free->click(free->getButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_EQ(m_session->count(RfbMsg::kPieceMove), 1u);
    EXPECT_EQ(lastMove().getPieceId(), 4);
}

TEST_F(BoardTaps, APowerTargetTapSendsThePowerWithTheTargetsCellAndNotTwice) {
    start(2, EGameId::KESTREL);
    place(m_state, 12, 30);
    ASSERT_TRUE(present(m_state));
    choosing({2}).currentPowerAction = PowerActivateAction(kLocal, EPiecePower_FREEZE, {}, {});
    m_state.addPowerToPocket(1, EPiecePower_FREEZE, 1, 0);
    ASSERT_TRUE(present(m_state));
    ASSERT_TRUE(sprite(12)->getButton()->isVisible());
    tap(sprite(12));
    ASSERT_EQ(m_session->count(RfbMsg::kPowerActivate), 1u);
    const PowerActivateAction sent = lastPower();
    EXPECT_EQ(sent.power, EPiecePower_FREEZE);
    EXPECT_EQ(sent.targetPositions, std::vector<int>{30});
    EXPECT_TRUE(sent.targetPieceIds.empty());
    EXPECT_FALSE(m_board->isMoveSent()) << "a power target does not wait like a move";
    // Once the target is named the power takes no second one.
    choosing({2}).currentPowerAction = PowerActivateAction(kLocal, EPiecePower_FREEZE, {}, {30});
    ASSERT_TRUE(present(m_state));
    m_board->clickOnPiece(sprite(12));
    EXPECT_EQ(m_session->count(RfbMsg::kPowerActivate), 1u);
}

TEST_F(BoardTaps, ThePowerPanelMarksUsablePowersKeepsUsedOnesAndSendsATileTap) {
    start(2, EGameId::KESTREL);
    m_state.addPowerToPocket(1, EPiecePower_REROLL, 1, 0);
    m_state.addPowerToPocket(1, EPiecePower_KEEP_DIE, 1, 0);
    m_state.dice.numbers = {6};
    ASSERT_TRUE(present(m_state));
    PocketPowerPanel* panel = myPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->m_highlightPowers.empty()) << "nothing to use while a roll is awaited";
    EXPECT_FLOAT_EQ(panel->getScale(), 1.f);
    EXPECT_FLOAT_EQ(m_board->getPowerPanelBySID(kRemote)->getScale(), 0.4f);
    // On this screen (the tablets' design, shorter than a phone's) the table is drawn smaller; the
    // local panel keeps its place at the foot of the screen rather than rising with the seats.
    ASSERT_LT(m_board->getBoardNode()->getScale(), 1.f);
    const eng::Vec2 foot = panel->getParent()->convertToWorldSpace(panel->getPosition());
    EXPECT_NEAR(foot.x, kDesignW / 2, 0.01f);
    EXPECT_NEAR(foot.y, 535.194f - m_board->getBoardNode()->getContentSize().height / 2, 0.01f);

    choosing({6});
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(panel->m_highlightPowers, (std::vector<EPiecePower>{EPiecePower_REROLL, EPiecePower_KEEP_DIE}));
    PowerInGameTile* reroll = panel->getTileByPower(EPiecePower_REROLL);
    ASSERT_NE(reroll, nullptr);
    ASSERT_TRUE(reroll->getTileButton()->isEnabled());
    UserCollectables::inst()->setPowerCount(EPiecePower_REROLL, 3);
    tap(reroll->getTileButton());
    ASSERT_EQ(m_session->count(RfbMsg::kPowerActivate), 1u);
    EXPECT_EQ(lastPower().power, EPiecePower_REROLL);
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_REROLL), 2);
    tap(reroll->getTileButton());
    EXPECT_EQ(m_session->count(RfbMsg::kPowerActivate), 1u) << "one activation per state";
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_REROLL), 2);

    // The reroll is used up: its tile stays, checked, greyed and closed to taps.
    ASSERT_TRUE(settle());
    m_state.pocketPowers.erase(m_state.pocketPowers.begin());
    choosing({6});
    ASSERT_TRUE(present(m_state));
    EXPECT_TRUE(reroll->getCheckMark()->isVisible());
    EXPECT_FALSE(reroll->getTileButton()->isEnabled());
    EXPECT_EQ(panel->getTiles().size(), 2u);
}

TEST_F(BoardTaps, APowerTheRulesRefuseIsNeitherSentNorTakenFromTheInventory) {
    start(2, EGameId::KESTREL);
    m_state.addPowerToPocket(1, EPiecePower_SUPER_SIX, 1, 0);
    ASSERT_TRUE(present(choosing({6})));  // a super six on a six is refused
    PowerInGameTile* tile = myPanel()->getTileByPower(EPiecePower_SUPER_SIX);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->getTileButton()->isEnabled());
    UserCollectables::inst()->setPowerCount(EPiecePower_SUPER_SIX, 1);
    tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);  // as if the tile had been tappable
    EXPECT_EQ(m_session->count(RfbMsg::kPowerActivate), 0u);
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_SUPER_SIX), 1);
}

TEST_F(BoardTaps, TheSkipButtonShowsWhenThePlayerMaySkipAndSendsTheSkip) {
    start(2, EGameId::KESTREL);
    m_state.addPowerToPocket(1, EPiecePower_REROLL, 1, 0);
    // A 3 with every piece in the yard: nothing to move, a reroll to use or skip.
    ASSERT_TRUE(present(choosing({3})));
    ASSERT_TRUE(m_state.isSetToShowPowerSkipButton(*m_setup));
    eng::ui::Button* skip = myPanel()->getSkipButton();
    ASSERT_TRUE(skip->isVisible());
    tap(skip);
    EXPECT_EQ(m_session->count(RfbMsg::kSkipPower), 1u);
    EXPECT_GT(lastQueued()->changeCounter, m_counter) << "the skip is predicted";

    // The skip is not offered: the button is hidden and a tap on it sends nothing.
    ASSERT_TRUE(settle());
    m_counter = lastQueued()->changeCounter;
    place(next(), 4, 20);
    ASSERT_TRUE(present(choosing({3})));
    ASSERT_FALSE(m_state.isSetToShowPowerSkipButton(*m_setup));
    EXPECT_FALSE(skip->isVisible());
    myPanel()->click(skip, eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(m_session->count(RfbMsg::kSkipPower), 1u);
}

TEST_F(BoardTaps, AnArtifactCalloutAsksItsPieceAndSendsOneAnswerPerState) {
    start(2, EGameId::KESTREL);
    place(m_state, 4, 20);
    m_state.addBoardArtifact(EBoardArtifact::BOMB_OFFER, 20, 0);
    ASSERT_TRUE(present(m_state));
    ASSERT_EQ(m_board->getArtifactSprites().size(), 1u);
    EXPECT_TRUE(near(m_board->getArtifactSprites().at(0)->getPosition(), cell(20)));

    next().state = LUDO_STATE_ARTIFACT_ANSWERS;
    m_state.requiredArtifactActions = {ActionOnBoardArtifact(ActionOnBoardArtifact::NONE, 1, 4)};
    ASSERT_TRUE(present(m_state));
    TwoButtonCallout* callout = m_board->getArtifactCallout(4);
    ASSERT_NE(callout, nullptr);
    EXPECT_EQ(callout->getParent(), sprite(4));
    tap(callout->getRightButton());
    tap(callout->getLeftButton());
    ASSERT_EQ(m_session->count(RfbMsg::kBoardArtifactAction), 1u);
    ActionOnBoardArtifact answer = lastSent<ActionOnBoardArtifact>(RfbMsg::kBoardArtifactAction);
    EXPECT_EQ(answer.action, ActionOnBoardArtifact::DECLINE);
    EXPECT_EQ(answer.pieceId, 4);
    EXPECT_EQ(answer.parameter, 1);

    // The next state still asks: the other button answers this time.
    next();
    ASSERT_TRUE(present(m_state));
    tap(m_board->getArtifactCallout(4)->getLeftButton());
    ASSERT_EQ(m_session->count(RfbMsg::kBoardArtifactAction), 2u);
    answer = lastSent<ActionOnBoardArtifact>(RfbMsg::kBoardArtifactAction);
    EXPECT_EQ(answer.action, ActionOnBoardArtifact::ACCEPT);

    // Answered: the callout goes, and the artifact with it once the state drops it.
    next().state = LUDO_STATE_PLAYER_CHOICE;
    m_state.requiredArtifactActions.clear();
    m_state.removeBoardArtifactAtPosition(20);
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(m_board->getArtifactCalloutCount(), 0u);
    EXPECT_TRUE(m_board->getArtifactSprites().empty());
}

TEST_F(BoardTaps, ACalloutWhosePieceLeavesTheStateGoesQuietlyWithIt) {
    start(2, EGameId::KESTREL);
    place(m_state, 4, 20);
    next().state = LUDO_STATE_ARTIFACT_ANSWERS;
    m_state.requiredArtifactActions = {ActionOnBoardArtifact(ActionOnBoardArtifact::NONE, 1, 4)};
    ASSERT_TRUE(present(m_state));
    ASSERT_NE(m_board->getArtifactCallout(4), nullptr);
    // The piece is dropped while its answer is still asked for, then the question goes too.
    m_state.removePiece(4);
    next();
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(sprite(4), nullptr);
    next().state = LUDO_STATE_PLAYER_CHOICE;
    m_state.requiredArtifactActions.clear();
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(m_board->getArtifactCalloutCount(), 0u);
}

TEST_F(BoardTaps, ACalloutNearTheRightEdgeOpensToTheLeft) {
    start(2, EGameId::KESTREL);
    place(m_state, 12, 11);  // drawn at the right edge: the board is turned for pocket 1
    next().state = LUDO_STATE_ARTIFACT_ANSWERS;
    m_state.requiredArtifactActions = {ActionOnBoardArtifact(ActionOnBoardArtifact::NONE, 1, 12)};
    ASSERT_TRUE(present(m_state));
    ASSERT_GT(sprite(12)->getPositionX(), 0.7f * m_board->getBoardNode()->getContentSize().width);
    TwoButtonCallout* callout = m_board->getArtifactCallout(12);
    ASSERT_NE(callout, nullptr);
    EXPECT_LT(callout->getLayoutRoot()->getPositionX(), 0.f) << "the bubble stands left of its beak";
    EXPECT_EQ(m_session->count(RfbMsg::kBoardArtifactAction), 0u);
    tap(callout->getLeftButton());
    EXPECT_EQ(m_session->count(RfbMsg::kBoardArtifactAction), 0u) << "another device's piece is not ours to answer";
}

TEST_F(BoardTaps, AvatarsOpenThePlayersProfileAndTheGiftPopup) {
    start();
    tabletest::deliverClientList(*m_session, firstConnection(),
                                 {tabletest::player(kLocal, 4242, "Tester"), tabletest::player(kRemote, 77, "Robo")});
    ASSERT_TRUE(present(m_state));
    ProfilePicSprite* theirs = m_board->getProfilePicWithHandId(kRemote);
    ASSERT_NE(theirs, nullptr);
    tap(theirs->getTouchButton());
    EXPECT_EQ(m_boardServices.profiles, std::vector<int64_t>{kRemote});
    m_board->giftButtonClicked(theirs->getGiftButton());
    EXPECT_EQ(m_boardServices.giftPopups, std::vector<int64_t>{kRemote});
    EXPECT_EQ(theirs->getUserName(), "Robo");
    EXPECT_TRUE(theirs->getGiftButton()->isEnabled());
    EXPECT_EQ(theirs->getGiftButton()->getOpacity(), 255);
}

// A gift list that is missing or damaged leaves nothing to give: the gift buttons say so, and a tap
// on one opens no popup that a player (or the autoplay) would wait on with nothing to pick.
TEST_F(BoardTaps, WithoutGiftsTheGiftButtonsAreGreyedAndOpenNothing) {
    m_boardServices.giftsAvailable = false;
    start();
    tabletest::deliverClientList(*m_session, firstConnection(),
                                 {tabletest::player(kLocal, 4242, "Tester"), tabletest::player(kRemote, 77, "Robo")});
    ASSERT_TRUE(present(m_state));
    for (int64_t sid : {kLocal, kRemote}) {
        ProfilePicSprite* avatar = m_board->getProfilePicWithHandId(sid);
        ASSERT_NE(avatar, nullptr) << sid;
        eng::ui::Button* gift = avatar->getGiftButton();
        EXPECT_TRUE(gift->isVisible()) << sid;
        EXPECT_FALSE(gift->isEnabled()) << sid;
        EXPECT_EQ(gift->getOpacity(), 155) << sid;
        EXPECT_EQ(gift->getColor(), eng::Color3B::GRAY) << sid;
        tap(gift);
        m_board->giftButtonClicked(gift);
    }
    EXPECT_TRUE(m_boardServices.giftPopups.empty());
    // The avatar itself still opens the profile.
    m_boardServices.profiles.clear();
    tap(m_board->getProfilePicWithHandId(kRemote)->getTouchButton());
    EXPECT_EQ(m_boardServices.profiles, std::vector<int64_t>{kRemote});
}

TEST_F(BoardTaps, AnAvatarShowsTheClientsPictureCdnFirstThenFacebookThenBuiltIn) {
    struct Case {
        const char* label;
        std::string cdn;
        std::string facebook;
        std::string expected;  // a part of the picture path
    };
    const Case cases[] = {{"built-in for a short facebook id", "", "abc", "profile_pic5"},
                          {"facebook", "", "1234567", "1234567"},
                          {"the picture server over both", "cdn42", "1234567", "cdn42"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        start();
        auto remote = tabletest::player(kRemote, 77, "Robo");
        remote->profilePicId = 5;
        remote->fbId = c.facebook;
        remote->cdnProfilePicId = c.cdn;
        tabletest::deliverClientList(*m_session, firstConnection(), {tabletest::player(kLocal, 4242, "Me"), remote});
        ASSERT_TRUE(present(m_state));
        ProfilePicSprite* avatar = m_board->getProfilePicWithHandId(kRemote);
        EXPECT_NE(avatar->currentPicturePath().find(c.expected), std::string::npos) << avatar->currentPicturePath();
        EXPECT_EQ(avatar->m_defaultPictureNumber == 1500, c.label != cases[0].label);
        dropBoard();
    }
}

TEST_F(BoardTaps, ChatAndEmojiBubblesAppearAtTheSendersAvatar) {
    start();
    ASSERT_TRUE(present(m_state));
    m_board->onChatMessageFromServer("Well played", kRemote);
    m_board->onChatMessageFromServer("who is this", 555);  // no avatar
    m_board->onChatEmojiFromServer(3, kRemote);
    m_board->onChatEmojiFromServer(12, kRemote);  // not an emoji
    frame();
    eng::Node* bubble = m_board->getBoardNode()->getChildByName("bubble:Well played");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getLocalZOrder(), LudoCardLayer::kBubbleZ);
    EXPECT_TRUE(
            near(bubble->getPosition(), LudoPositionHelper::getPositionForProfilePic(kRemote, *m_setup, true, false)));
    EXPECT_EQ(m_board->getBoardNode()->getChildByName("bubble:who is this"), nullptr);
    EXPECT_NE(m_board->getBoardNode()->getChildByName("emoji:3"), nullptr);
    EXPECT_EQ(m_board->getBoardNode()->getChildByName("emoji:12"), nullptr);
    EXPECT_EQ(soundCount("sounds/chat.mp3"), 2u);
}

TEST_F(BoardTaps, AGiftToEveryoneFliesFromTheSenderToEveryAvatarAtOnce) {
    start(4);
    ASSERT_TRUE(present(m_state));
    auto countGifts = [&] {
        int n = 0;
        for (eng::Node* child : m_board->getBoardNode()->getChildren()) n += child->getName() == "gift";
        return n;
    };
    m_board->onInGameGiftFromServer(nullptr, kRemote, -1);
    m_board->onInGameGiftFromServer(nullptr, 555, -1);       // no such sender
    m_board->onInGameGiftFromServer(nullptr, kRemote, 556);  // no such receiver
    frame();
    EXPECT_EQ(countGifts(), 4);
    run(4.5f);
    EXPECT_EQ(countGifts(), 0) << "each flight removes itself";
}

// --------------------------------------------------------------------------------- tutorial board

TEST_F(BoardTaps, TheTutorialBoardArmsItsOverlayAndLetsOnlyTheBomberMove) {
    auto* board = addBoard(LudoTutorialLayer::create(6), TableFixture::choices(1, 2, 0, true, EGameId::KESTREL));
    confirmSeat(0, kLocal);
    EXPECT_EQ(m_boardServices.overlaySteps, std::vector<int>{6});
    EXPECT_EQ(board->getOverlay()->getLocalZOrder(), LudoTutorialLayer::kOverlayZ);
    EXPECT_FLOAT_EQ(board->getBoardNode()->getNormalizedPosition().y, 0.7f);
    m_setup = LudoGameSetup::createShared(EGameId::KESTREL, 1, 2, 4, 10000);
    m_setup->initializePockets({kLocal, kRemote});
    sendSetup(*m_setup);
    m_state = startState(*m_setup, EGameId::KESTREL, m_counter);
    ASSERT_TRUE(present(m_state));
    EXPECT_GE(m_boardServices.overlaysArmed, 1) << "state 100 with every piece in the yard";
    const int armed = m_boardServices.overlaysArmed;
    place(next(), 4, 20);
    place(m_state, 5, 22);
    ASSERT_TRUE(present(m_state));
    EXPECT_EQ(m_boardServices.overlaysArmed, armed) << "a piece is out";

    m_state.setPowerForPiece(5, EPiecePower_BOMBER, 0);
    ASSERT_TRUE(present(choosing({2})));
    board->clickOnPiece(sprite(4));
    EXPECT_EQ(m_session->count(RfbMsg::kPieceMove), 0u) << "a plain piece while the die waits";
    board->clickOnPiece(sprite(5));
    ASSERT_EQ(m_session->count(RfbMsg::kPieceMove), 1u);
    EXPECT_EQ(lastMove().getPieceId(), 5);
}
