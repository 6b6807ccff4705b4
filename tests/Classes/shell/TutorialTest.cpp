// The intro tutorial: the walk from step 1 to the first main menu, its texts, animations and
// demonstration pieces, the two tutorial games it hands to the table, and the back key.
#include <string>

#include "Classes/shell/MenuTestSupport.h"
#include "Classes/shell/TutorialLayer1.h"
#include "Classes/table/TokenSprite.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/ui_core/SlideInPopup.h"

namespace shelltest {
namespace {

// Each test jumps straight to a tutorial step and drives it with synthetic touches and
// hand-stepped frames. The step number travels in the stored game choices: openStep puts it there
// before opening the scene, a touch that moves on is expected to leave the next one there, and
// storedChoices reads it back. A move replaces the screen, so tutorial() is asked again afterwards
// instead of keeping the old pointer.
class Tutorial : public MenuTest {
protected:
    TutorialLayer1* tutorial() { return screen<TutorialLayer1>(); }
    // True only if the scene opened and its screen reports the requested step; the null check
    // comes first, so a missing screen gives false and not a crash.
    bool openStep(int step) {
        auto choices = LudoUserGameChoices::create();
        choices->setTutorialStep(static_cast<signed char>(step));
        scenes()->setUserGameChoices(choices);
        return openScene(SceneManager::SCENE_TUTORIAL) && tutorial() != nullptr && tutorial()->getStep() == step;
    }
    // A touch in the middle of the screen, as a finger would.
    void touch() {
        const eng::Size screen = director()->getVisibleSize();
        director()->getEventDispatcher()->dispatchTap(eng::Vec2(screen.width / 2, screen.height / 2));
    }
    // Null when no choices are stored or they are of another type, so check before use where that
    // can happen.
    std::shared_ptr<LudoUserGameChoices> storedChoices() const {
        return std::dynamic_pointer_cast<LudoUserGameChoices>(scenes()->getUserGameChoices());
    }
};

TEST_F(Tutorial, TheFirstStepsWalkByTouchesWithTheirTextsAndPieces) {
    struct Step {
        int step;
        const char* title;
        size_t pieces;
    };
    // Step 2 speaks of 3 tokens yet has 4 pieces, because the bomber already exists there but is
    // hidden.
    const Step steps[] = {{2, "Everybody is given 3 tokens.", 4},
                          {3, "And One BOMB!", 4},
                          {4, "Bombs blast if they come outside.", 4},
                          {5, "But they are safe at STAR-positions", 4}};
    ASSERT_TRUE(openStep(1));
    EXPECT_TRUE(tutorial()->getDemoPieceSprites().empty());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        touch();
        // The old screen may still be up, or none at all, for some frames after the touch, so the
        // wait checks scene, screen and step together, for about 60 frames at most.
        ASSERT_TRUE(runUntil([&] { return sceneIsUp(2) && tutorial() && tutorial()->getStep() == s.step; }, 1.f));
        EXPECT_EQ(tutorial()->getTitleLabel()->getString(), s.title);
        ASSERT_EQ(tutorial()->getDemoPieceSprites().size(), s.pieces);
        EXPECT_EQ(storedChoices()->getTutorialStep(), s.step);
    }
}

TEST_F(Tutorial, StepTwoHidesTheBomberAndStepThreeShowsThePlainPiecesAtOnce) {
    ASSERT_TRUE(openStep(2));
    const auto& two = tutorial()->getDemoPieceSprites();
    ASSERT_EQ(two.size(), 4u);
    EXPECT_FALSE(two[3]->isVisible());
    EXPECT_EQ(two[3]->getPower(), EPiecePower_BOMBER);
    EXPECT_FLOAT_EQ(tutorial()->getBoard()->getScale(), 1.3f);
    ASSERT_TRUE(openStep(3));
    // Two frames are only 1/30 s, so full opacity here means that the plain pieces did not fade
    // in.
    step(2);
    const auto& three = tutorial()->getDemoPieceSprites();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(three[i]->getOpacity(), 255) << i;
    EXPECT_TRUE(three[3]->isVisible());
}

TEST_F(Tutorial, StepsSixAndEightAreTutorialGamesOnTheInAppServer) {
    // The touch moves one step on: 5 leads to game step 6, and 7 to game step 8.
    for (int from : {5, 7}) {
        SCOPED_TRACE(from);
        ASSERT_TRUE(openStep(from));
        touch();
        // No frame has run since the touch, so this checks the manager's scene id alone, not that
        // the table is already running.
        EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_TABLE);
        auto choices = storedChoices();
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(choices->getGameId(), EGameId::KESTREL);
        EXPECT_EQ(static_cast<int>(choices->getGameMode()), 1);
        EXPECT_TRUE(choices->isBotsOnly());
        EXPECT_EQ(choices->getTutorialStep(), from + 1);
        EXPECT_EQ(choices->getPlayers(), 2);
        EXPECT_EQ(choices->getEntryAmount(), 1000);
        EXPECT_EQ(scenes()->getConnectionPrefrences()->connectionMode, CONNECTION_MODE_LOCAL);
        EXPECT_EQ(scenes()->getConnectionPrefrences()->gameId, EGameId::KESTREL);
    }
}

TEST_F(Tutorial, AGameStepWaitsForTheBoardBeforeTouchesMoveOn) {
    ASSERT_TRUE(openStep(6));
    TutorialLayer1* six = tutorial();
    EXPECT_EQ(six->getTitleLabel()->getString(), "Green token is opponent. ");
    EXPECT_EQ(six->getSubtitleLabel()->getString(), "Lets kill it!");
    EXPECT_FALSE(six->isTouchToAdvanceInstalled());
    touch();
    step();
    EXPECT_EQ(tutorial(), six);
    six->enableMoveToNextStepOnTouch();
    // The repeated call must not make a single touch count twice: going from 6 to 8 would miss the
    // step 7 awaited below.
    six->enableMoveToNextStepOnTouch();
    touch();
    ASSERT_TRUE(runUntil([&] { return tutorial() != nullptr && tutorial()->getStep() == 7; }, 1.f));
    EXPECT_EQ(tutorial()->getSubtitleLabel()->getString(), "Lets do some more killing!");
}

TEST_F(Tutorial, TheLastTouchOpensTheFirstMenuAndStoresNoChoices) {
    ASSERT_TRUE(openStep(9));
    EXPECT_EQ(tutorial()->getTitleLabel()->getString(), "You are ready to go!");
    const auto before = scenes()->getUserGameChoices();
    touch();
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_1, 1.f));
    // Compares the pointers, so even an equal but newly stored choices object would fail.
    EXPECT_EQ(scenes()->getUserGameChoices(), before);
}

TEST_F(Tutorial, EachStepPlaysItsAnimationAndAnUnknownStepAddsNothing) {
    // 0 and 12 stand for unknown steps, which fall back to "anim2".
    const std::pair<int, const char*> table[] = {{1, "anim"},  {2, "anim2"}, {4, "anim3"}, {6, "anim4"},
                                                 {8, "anim4"}, {9, "anim2"}, {0, "anim2"}, {12, "anim2"}};
    for (const auto& [s, animation] : table) EXPECT_STREQ(TutorialLayer1::animationForStep(s), animation) << s;
    ASSERT_TRUE(openStep(12));
    EXPECT_TRUE(tutorial()->getDemoPieceSprites().empty());
}

TEST_F(Tutorial, TheBackKeyAsksAndYesEndsTheApp) {
    ASSERT_TRUE(openStep(4));
    step(10);
    backKey();
    step();
    auto* question = popup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(showsText(question, "Do you want to quit?"));
    // The tap is retried each frame for up to 5 s, until the button takes it.
    ASSERT_TRUE(tapWhenSettled("left_button"));
    // With the engine ending, teardown runs the scheduler alone to drain replies, as no more
    // frames are stepped.
    EXPECT_TRUE(director()->isEnding());
}

}  // namespace
}  // namespace shelltest
