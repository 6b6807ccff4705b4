// The app's table: the scene manager builds it from the real board and HUD layers, the HUD's
// services answer with the scene manager's session and join request, and labels reach the Gujarati
// font.
#include <algorithm>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudTableServices.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoTutorialLayer.h"
#include "Classes/table/TableServices.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "engine/2d/Label.h"

namespace shelltest {
namespace {

class TableScreensTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    void enterTable(signed char tutorialStep, EGameId gameId = EGameId::LUDO) {
        auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, gameId, static_cast<EGameMode>(0),
                                                   -1, 1000, 1, true);
        choices->setTutorialStep(tutorialStep);
        scenes()->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, gameId));
        scenes()->setUserGameChoices(choices);
        scenes()->changeScene(SceneManager::SCENE_TABLE);
        step();
    }
    template <class T>
    static int countLayers() {
        const auto& children = director()->getRunningScene()->getChildren();
        return static_cast<int>(
                std::count_if(children.begin(), children.end(), [](eng::Node* n) { return dynamic_cast<T*>(n); }));
    }
};

}  // namespace

TEST_F(TableScreensTest, TheTableIsTheDiceBoardWithThePlayerListAndBothHUDs) {
    enterTable(-1);
    ASSERT_TRUE(sceneIsUp(SceneManager::SCENE_TABLE));
    eng::Node* board = scenes()->getBoardLayer();
    ASSERT_NE(dynamic_cast<LudoCardLayerWithDices*>(board), nullptr);
    EXPECT_EQ(dynamic_cast<LudoTutorialLayer*>(board), nullptr);
    EXPECT_EQ(director()->getRunningScene()->getChildren().front(), board);
    EXPECT_EQ(countLayers<ConnectionStatusLayer>(), 1);
    EXPECT_EQ(countLayers<CommonHUDLayer>(), 1);
    EXPECT_EQ(countLayers<LudoHUDLayer>(), 1);
    EXPECT_EQ(director()->getRunningScene()->getChildByName("placeholder_screen"), nullptr);

    // The HUD sees the table the scene manager holds, and the session's services are the HUD's.
    ASSERT_TRUE(scenes()->getGameManager());
    EXPECT_EQ(HudServices::get()->getGameManager(), scenes()->getGameManager());
    EXPECT_EQ(HudServices::get()->getUserGameChoices(), scenes()->getUserGameChoices());
    EXPECT_EQ(HudServices::tableGameMode(), 0);
    EXPECT_NE(dynamic_cast<HudTableServices*>(TableServices::get()), nullptr);
    HudServices::get()->setDidWinLastLudoGame(true);
    EXPECT_TRUE(AppSpecificSessionStats::getInstance()->getDidWinLastLudoGame());
    HudServices::get()->setDidWinLastLudoGame(false);

    HudServices::get()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    step();
    EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_MAIN_MENU_2);
    EXPECT_FALSE(HudServices::get()->getGameManager());
}

TEST_F(TableScreensTest, AnIntroTutorialStepGetsTheTutorialBoard) {
    enterTable(2, EGameId::KESTREL);
    EXPECT_NE(dynamic_cast<LudoTutorialLayer*>(scenes()->getBoardLayer()), nullptr);
}

TEST_F(TableScreensTest, LabelsFallBackToTheGujaratiFont) {
    const auto& chain = eng::Label::getFontFallbackChain();
    EXPECT_NE(std::find(chain.begin(), chain.end(), "csd_resources/fonts/NotoSans-Regular-gujarati.ttf"), chain.end());
}

}  // namespace shelltest
