// The board's parts on their own: the piece sprite (powers, level, ring, hops, taps), the artifact
// sprite, the pocket power panel and its tiles, and the two-button callout's beak.

#include <cmath>

#include "BoardTestSupport.h"
#include "Classes/table/BoardArtifactSprite.h"
#include "Classes/table/BoardShapeCheck.h"
#include "Classes/table/PocketPowerPanel.h"
#include "Classes/table/TokenSprite.h"
#include "Classes/table/TwoButtonCallout.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/ui/Text.h"

using namespace boardtest;

namespace {
using BoardParts = BoardFixture;
}  // namespace

// One sprite goes through all the cases in turn, so each case also checks that the previous
// power's look was taken off: the bomb's sparks must be gone at the reroll, and the reroll's icon
// at no power.
TEST_F(BoardParts, APieceWearsItsPowerAsItsOwnPictureOrAsAnIcon) {
    PieceSprite* piece = PieceSprite::create(2, 9);
    m_scene->addChild(piece);
    struct Case {
        const char* label;
        EPiecePower power;
        std::string picture;
        bool icon;
        bool particles;
    };
    const Case cases[] = {
            {"a shield has a picture of its own", EPiecePower_CANNOT_BE_KILLED,
             AssetPathHelper::pathForPieceWithPower(2, 1), false, false},
            {"a time bomb, with its sparks", EPiecePower_TIME_BOMB, AssetPathHelper::pathForPieceWithPower(2, 3), false,
             true},
            {"a pocket power has none: the icon over the plain piece", EPiecePower_REROLL,
             AssetPathHelper::pathForPiece(2), true, false},
            {"no power", EPiecePower_NONE, AssetPathHelper::pathForPiece(2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        piece->setPower(c.power);
        EXPECT_EQ(piece->getPieceImage()->getResourceName(), c.picture);
        EXPECT_EQ(piece->getPowerIcon() != nullptr, c.icon);
        EXPECT_EQ(piece->getPowerParticles() != nullptr, c.particles);
        EXPECT_EQ(piece->getPower(), c.power);
    }
    // The same power twice changes nothing; another replaces icon and effect.
    piece->setPower(EPiecePower_REROLL);
    // Kept to compare by address: an icon rebuilt for the same power would look alike but be
    // another node.
    eng::Sprite* icon = piece->getPowerIcon();
    piece->setPower(EPiecePower_REROLL);
    EXPECT_EQ(piece->getPowerIcon(), icon);
    piece->setPower(EPiecePower_SEND_HOME);
    EXPECT_NE(piece->getPowerIcon(), nullptr);
    EXPECT_EQ(piece->getPowerIcon()->getResourceName(), AssetPathHelper::pathForPowerIcon(7));
}

// The level text depends on both the kind of power and the number: -3 on a time bomb is shown as
// "0", and a bomber shows no level at all.
TEST_F(BoardParts, TheLevelShowsOnlyOnATimeBombAndNeverBelowZero) {
    PieceSprite* piece = PieceSprite::create(0, 1);
    piece->setPower(EPiecePower_TIME_BOMB);
    piece->setPowerLevel(-3);
    EXPECT_TRUE(piece->getLevelText()->isVisible());
    EXPECT_EQ(piece->getLevelText()->getString(), "0");
    piece->setPowerLevel(2);
    EXPECT_EQ(piece->getLevelText()->getString(), "2");
    // The same level 2 that was visible a moment ago, so only the change of power can hide the
    // text.
    piece->setPower(EPiecePower_BOMBER);
    piece->setPowerLevel(2);
    EXPECT_FALSE(piece->getLevelText()->isVisible());
}

// Showing the ring is repeatable: the second call must not stack another wobble on the picture,
// and one hide must undo both calls.
TEST_F(BoardParts, TheRingPulsesWithOneWobbleHoweverOftenItIsShown) {
    PieceSprite* piece = PieceSprite::create(1, 4);
    m_scene->addChild(piece);
    piece->hideHighLight();  // before any ring: nothing
    EXPECT_EQ(piece->getHighlight(), nullptr);
    piece->showHighLight();
    piece->showHighLight();
    EXPECT_TRUE(piece->isHighlighted());
    // The wobble runs on the picture inside the piece, not on the piece itself, whose own actions
    // stand for moves that have to finish.
    EXPECT_EQ(piece->getPieceImage()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u) << "the wobble does not keep the board busy";
    // Lets the wobble get under way, so that hiding has to set the rotation back to 0 and not just
    // stop the action at whatever angle it reached.
    run(0.15f);
    piece->hideHighLight();
    EXPECT_FALSE(piece->isHighlighted());
    EXPECT_EQ(piece->getPieceImage()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(piece->getPieceImage()->getRotation(), 0.f);
}

// Feeds the touch events straight to the piece's handler, so neither a scene nor a real touch is
// needed. Began, moved and cancelled are swallowed; ended calls back once.
TEST_F(BoardParts, OnlyACompletedTapCallsThePiecesCallback) {
    PieceSprite* piece = PieceSprite::create(1, 4);
    int calls = 0;
    eng::Ref* seen = nullptr;
    piece->setButtonCallback([&](eng::Ref* sender) {
        ++calls;
        seen = sender;
    });
    for (auto type :
         {eng::ui::TouchEventType::BEGAN, eng::ui::TouchEventType::MOVED, eng::ui::TouchEventType::CANCELED}) {
        piece->click(piece->getButton(), type);
    }
    EXPECT_EQ(calls, 0);
    piece->click(piece->getButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(calls, 1);
    // The callback gets the piece as its sender, not the inner button that was touched, so a
    // receiver can ask it directly which piece was tapped.
    EXPECT_EQ(seen, piece);
}

TEST_F(BoardParts, AMoveHopsThroughItsPointsAFifthOfASecondEach) {
    PieceSprite* piece = PieceSprite::create(1, 4);
    m_scene->addChild(piece);
    piece->moveToPositionWithJumping({}, 5, true);  // nothing to go through
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
    piece->moveToPositionWithJumping({{100, 0}, {200, 0}, {300, 0}}, 3, true);
    run(0.1f);
    EXPECT_GT(piece->getScale(), 1.2f) << "mid-hop the piece jumps";
    run(0.48f);
    EXPECT_GT(piece->getNumberOfRunningActions(), 0u);
    run(0.05f);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(near(piece->getPosition(), {300, 0}));
    // One step sound for each point passed, and none from the call with the empty list.
    EXPECT_EQ(soundCount("sounds/token_move_step.mp3"), 3u);
    EXPECT_EQ(piece->getFinalPosition(), 3);
}

// The picture's file name contains the numeric value of the kind, so renumbering the enum would
// make sprites ask for other files.
TEST_F(BoardParts, AnArtifactShowsThePictureOfItsKindAndKeepsItsRecord) {
    for (auto kind : {EBoardArtifact::BOMB_OFFER, EBoardArtifact::LAND_MINE}) {
        BoardArtifactSprite* sprite = BoardArtifactSprite::create(BoardArtifact(kind, 33, 2));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getResourceName(), "ui/pieces/board_power_" + std::to_string(kind) + ".png");
        // The record passed to create was a temporary that is gone by now, so the sprite must hold
        // a copy of its own.
        EXPECT_EQ(sprite->getArtifact().position, 33);
        EXPECT_EQ(sprite->getArtifact().value, 2);
    }
    // A kind without a picture still makes a sprite.
    EXPECT_NE(BoardArtifactSprite::create(BoardArtifact(static_cast<EBoardArtifact::Enum>(42), 3, 0)), nullptr);
}

// Redraws one panel three times with changing lists. Tiles are kept from one redraw to the next,
// so what a redraw shows depends on the earlier ones as well as on the current powers.
TEST_F(BoardParts, APanelKeepsTwoSlotsATileAPowerAndUsedPowersChecked) {
    PocketPowerPanel* panel = PocketPowerPanel::create();
    ASSERT_NE(panel, nullptr);
    m_scene->addChild(panel);
    panel->refreshUI();
    ASSERT_EQ(panel->getTiles().size(), 2u) << "an empty list shows two empty slots";
    for (PowerInGameTile* tile : panel->getTiles()) {
        EXPECT_FALSE(tile->getCheckMark()->isVisible());
        EXPECT_FALSE(tile->getTileButton()->isEnabled());
    }
    EXPECT_TRUE(panel->isDirty());

    int clicks = 0;
    // The id and the callback are set before the redraw, because the tiles it creates take both
    // from the panel.
    panel->setClientSID(42);
    panel->setClickCallback([&](eng::Ref*) { ++clicks; });
    // The list may hold a power twice, and each entry gets its own tile: 2 empty slots + 2 rerolls
    // + 1 freeze = 5.
    panel->m_powers = {EPiecePower_REROLL, EPiecePower_REROLL, EPiecePower_FREEZE};
    // Owning a power is not enough to use it: only the highlighted freeze gets an enabled button,
    // while the rerolls stay closed.
    panel->m_highlightPowers = {EPiecePower_FREEZE};
    panel->refreshUI();
    ASSERT_EQ(panel->getTiles().size(), 5u) << "two empty slots, then a tile for each reroll and the freeze";
    PowerInGameTile* freeze = panel->getTileByPower(EPiecePower_FREEZE);
    ASSERT_NE(freeze, nullptr);
    EXPECT_EQ(freeze->m_sid, 42);
    EXPECT_TRUE(freeze->getTileButton()->isEnabled());
    EXPECT_FALSE(panel->getTileByPower(EPiecePower_REROLL)->getTileButton()->isEnabled());
    tap(freeze->getTileButton());
    EXPECT_EQ(clicks, 1);

    // The freeze is used: its tile stays, checked and closed; a new power joins at the end.
    panel->m_powers = {EPiecePower_REROLL, EPiecePower_SUPER_SIX};
    panel->m_highlightPowers = {EPiecePower_SUPER_SIX};
    panel->refreshUI();
    // This pointer was fetched before the redraw, so it is valid only because the panel keeps the
    // tile of a used power instead of building the row anew.
    EXPECT_TRUE(freeze->getCheckMark()->isVisible());
    EXPECT_FALSE(freeze->getTileButton()->isEnabled());
    EXPECT_EQ(panel->getTiles().back()->m_power, EPiecePower_SUPER_SIX);
    EXPECT_TRUE(panel->getTiles().back()->getTileButton()->isEnabled());
    // Side by side, the skip button above the row (the HUD's chat buttons flank the local panel).
    const auto& tiles = panel->getTiles();
    for (size_t i = 1; i < tiles.size(); ++i) EXPECT_GT(tiles[i]->getPositionX(), tiles[i - 1]->getPositionX());
    EXPECT_EQ(panel->getSkipButton()->getPositionX(), 0.f);
    EXPECT_GT(panel->getSkipButton()->getPositionY(), panel->getContentSize().height / 2);
}

// Setting a callback reaches the tiles that exist at that moment, and a later one replaces the
// earlier. A redraw hands the stored callback to power tiles, not to the empty slots it makes, so
// the order of the two calls matters.
TEST_F(BoardParts, EveryTileCarriesTheLatestCallbackButEmptySlotsNone) {
    PocketPowerPanel* panel = PocketPowerPanel::create();
    m_scene->addChild(panel);
    panel->m_powers = {EPiecePower_REROLL};
    panel->m_highlightPowers = {EPiecePower_REROLL};
    panel->refreshUI();
    int first = 0, second = 0;
    panel->setClickCallback([&](eng::Ref*) { ++first; });
    panel->setClickCallback([&](eng::Ref*) { ++second; });
    // Calls the tile's handler directly, past the button's enabled state, so even a closed empty
    // slot would run any callback it holds.
    for (PowerInGameTile* tile : panel->getTiles()) tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(first, 0);
    // Two tiles answer once each: the reroll and the empty slot beside it.
    EXPECT_EQ(second, 2) << "setClickCallback reaches the empty slot already made";
    PocketPowerPanel* fresh = PocketPowerPanel::create();
    // The reverse order: no tile exists yet when the callback is set.
    fresh->setClickCallback([&](eng::Ref*) { ++first; });
    fresh->refreshUI();
    for (PowerInGameTile* tile : fresh->getTiles()) tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(first, 0) << "empty slots made by the redraw get no callback";
}

// The handler looks at both the event and the sender: began and cancelled on the skip button do
// nothing, and neither does an ended event that names the panel itself.
TEST_F(BoardParts, TheSkipButtonAnswersOnlyACompletedTap) {
    PocketPowerPanel* panel = PocketPowerPanel::create();
    m_scene->addChild(panel);
    int skips = 0;
    panel->setSkipCallback([&](eng::Ref*) { ++skips; });
    panel->setSkipButtonVisible(true);
    panel->click(panel->getSkipButton(), eng::ui::TouchEventType::BEGAN);
    panel->click(panel->getSkipButton(), eng::ui::TouchEventType::CANCELED);
    panel->click(panel, eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(skips, 0);
    tap(panel->getSkipButton());
    EXPECT_EQ(skips, 1);
}

// At 0.5 the box sits centred and the beak is straight and unstretched. At 1 the box moves left by
// half its width, so the beak has to lean and lengthen to keep its tip on the same point.
TEST_F(BoardParts, TheCalloutsBeakTurnsAndStretchesTowardsItsPiece) {
    std::vector<TwoButtonCallout::Action> answers;
    auto record = [&](TwoButtonCallout::Action a) { answers.push_back(a); };
    TwoButtonCallout* centred = TwoButtonCallout::create(0.5f, record);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getBeak()->getRotation(), 0.f);
    EXPECT_EQ(centred->getBeak()->getScaleY(), 1.f);
    EXPECT_EQ(centred->getLayoutRoot()->getPositionX(), 0.f);

    TwoButtonCallout* right = TwoButtonCallout::create(1.f, record);
    const float w = right->getBox()->getContentSize().width;
    const float h = right->getBeak()->getContentSize().height;
    EXPECT_NEAR(right->getLayoutRoot()->getPositionX(), -w / 2, 1e-3);
    // The tip lies w/2 to the side and h away, which gives the angle: with w = 200 and h = 100 it
    // is 45 degrees. The factor to degrees is slightly above the exact 57.2958; at 45 degrees the
    // two differ by about 0.02, more than the tolerance, so both sides must use the same one.
    EXPECT_NEAR(right->getBeak()->getRotation(), -std::atan(w / (2 * h)) * 57.324840764331206, 1e-3);
    // The slanted length divided by the upright one: with w = 200 and h = 100 that is 141.4 / 100,
    // or about 1.414.
    EXPECT_NEAR(right->getBeak()->getScaleY(), std::sqrt(h * h + w * w / 4) / h, 1e-4);

    EXPECT_EQ(TwoButtonCallout::create(0.5f, nullptr), nullptr) << "a callout must answer someone";
    m_scene->addChild(centred);
    centred->setPosition(400, 700);
    tap(centred->getLeftButton());
    tap(centred->getRightButton());
    // The button's own origin in world coordinates; 20 units further in on both axes the touch
    // lands on the button and not on its edge.
    eng::Vec2 left = centred->getLeftButton()->convertToWorldSpace(eng::Vec2::ZERO);
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, left + eng::Vec2(20, 20));
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, left + eng::Vec2(20, 20));
    // Exactly two answers in tap order, so the touch that began on the left button and was
    // cancelled added none.
    EXPECT_EQ(answers, (std::vector<TwoButtonCallout::Action>{TwoButtonCallout::LEFT, TwoButtonCallout::RIGHT}));
}

// Runs the shape check at rest, in mid-shake and after the shake. All three must come back empty,
// the second because a moving board is passed over, the others because it really fits the screen.
TEST_F(BoardParts, AShakingBoardIsLookedAtOnceItHasComeToRest) {
    LudoCardLayerWithDices* board = addBoard();
    eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    const eng::Size screen(kDesignW, kDesignH);
    // Turns each fault into "node: what" text, so a failed comparison prints which node is wrong
    // and why.
    auto faults = [&] {
        std::vector<std::string> found;
        std::vector<wzui::ShapeFault> all;
        BoardShapeCheck::check(scene, screen, all);
        for (const wzui::ShapeFault& fault : all) found.push_back(fault.node + ": " + fault.what);
        return found;
    };
    EXPECT_EQ(faults(), std::vector<std::string>{});
    // A blast shakes the board: turned by some degrees, its box pokes past the screen's edges.
    WzAnimationUtils::shakeLikeQuake(board->getBoardNode(), 0.2f, 0.f, 20.f);
    frames(6);
    // Proves the board is tilted at this very moment; without it the empty result below could come
    // from a shake that had not begun or was already over.
    EXPECT_NE(board->getBoardNode()->getRotation(), 0.f);
    EXPECT_EQ(faults(), std::vector<std::string>{});
    run(2.f);
    // With no action left the board is no longer passed over, so the last check does look at it
    // and would report a tilt left behind.
    EXPECT_EQ(board->getBoardNode()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(faults(), std::vector<std::string>{});
}
