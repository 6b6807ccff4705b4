// The app's table: the scene manager builds it from the real board and HUD layers, the HUD's
// services answer with the scene manager's session and join request, and labels reach the Gujarati
// font.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Classes/hud/ChatListPopupWithEmojis.h"
#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudTableServices.h"
#include "Classes/hud/InGameGift.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/TableScreens.h"
#include "Classes/shell/TutorialLayer1.h"
#include "Classes/table/GameManager.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoTutorialLayer.h"
#include "Classes/table/TableServices.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/social/UserPublicStatsPopup.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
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
    // The first open popup of that kind that is not leaving, or null.
    template <class T>
    static T* openPopup() {
        for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
            if (auto* found = dynamic_cast<T*>(popup); found != nullptr && !popup->markedToClose()) return found;
        return nullptr;
    }
    // The board's nodes of that name, anywhere under it.
    static std::vector<eng::Node*> named(eng::Node* node, const std::string& name) {
        std::vector<eng::Node*> out;
        for (eng::Node* child : node->getChildren()) {
            if (child->getName() == name) out.push_back(child);
            for (eng::Node* below : named(child, name)) out.push_back(below);
        }
        return out;
    }
    bool tapWhenShown(eng::Node* node, float appSeconds = 5.f) {
        return runUntil([node] { return Autoplay::getInstance().tapNode(node); }, appSeconds);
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

TEST_F(TableScreensTest, TheBoardOpensTheSeatsProfileAndGiftPopupAndShowsBubblesAndGiftsFromTheServer) {
    enterTable(-1);
    auto* board = dynamic_cast<LudoCardLayerWithDices*>(scenes()->getBoardLayer());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(runUntil([&] { return board->getProfilePics().size() == 2; }));
    std::shared_ptr<GameManager> session = scenes()->getGameManager();
    ProfilePicSprite* opponent = nullptr;
    for (ProfilePicSprite* avatar : board->getProfilePics())
        if (!session->getClientInfoConnInfoForSID(static_cast<long>(avatar->m_handId))) opponent = avatar;
    ASSERT_NE(opponent, nullptr);
    std::shared_ptr<ClientInfo> seat = session->getClientList().getClient(static_cast<long>(opponent->m_handId));
    ASSERT_TRUE(seat);

    // A tap on the opponent's avatar opens that seat's profile, and its stats button the seat's
    // public statistics.
    // (Taps go on until the table is dealt: the connecting sign takes them before.)
    ASSERT_TRUE(runUntil(
            [&] {
                Autoplay::getInstance().tapNode(opponent);
                step();
                return openPopup<SocialUserInfoPopup>() != nullptr;
            },
            10.f));
    SocialUserInfoPopup* profile = openPopup<SocialUserInfoPopup>();
    EXPECT_EQ(profile->getPopupType(), SocialUserInfoPopup::TABLE_PLAYER);
    EXPECT_EQ(profile->getName(), seat->name);
    ASSERT_TRUE(tapWhenSettled("stats_button"));
    ASSERT_TRUE(runUntil([] { return openPopup<UserPublicStatsPopup>() != nullptr; }, 2.f));
    EXPECT_EQ(openPopup<UserPublicStatsPopup>()->getUserId(), profile->getUserId());
    EXPECT_EQ(openPopup<UserPublicStatsPopup>()->getUserName(), seat->name);
    ASSERT_TRUE(tapWhenShown(openPopup<UserPublicStatsPopup>()->getCloseButton()));
    ASSERT_TRUE(runUntil([] { return openPopup<UserPublicStatsPopup>() == nullptr; }, 2.f));
    ASSERT_TRUE(tapWhenShown(profile->getCloseButton()));
    ASSERT_TRUE(runUntil([] { return openPopup<Popup>() == nullptr; }, 2.f));

    // Its gift button opens the gift popup for that seat; the gift sent flies on the board.
    ASSERT_TRUE(tapWhenShown(opponent->getGiftButton()));
    ASSERT_TRUE(runUntil([] { return openPopup<InGameGiftPopup>() != nullptr; }, 2.f));
    InGameGiftPopup* gifts = openPopup<InGameGiftPopup>();
    ASSERT_FALSE(gifts->getGiftButtons().empty());
    ASSERT_TRUE(tapWhenShown(gifts->getGiftButtons().front()));
    ASSERT_TRUE(tapWhenShown(gifts->getSendButton()));
    ASSERT_TRUE(runUntil([&] { return !named(board, TableScreens::kGiftFlightName).empty(); }, 5.f));

    // An emoji and a quick chat from the HUD come back from the server as bubbles at the avatar.
    auto sendFromEmojiPopup = [&](bool emoji) {
        ASSERT_TRUE(tapWhenSettled(CommonHUDLayer::kEmojiButtonName));
        ASSERT_TRUE(runUntil([] { return openPopup<ChatListPopupWithEmojis>() != nullptr; }, 2.f));
        ChatListPopupWithEmojis* popup = openPopup<ChatListPopupWithEmojis>();
        eng::ui::Widget* tile =
                emoji ? popup->getEmojiGrid()->getTiles().at(0) : popup->getPresetGrid()->getTiles().at(0);
        eng::Node* button = emoji ? static_cast<eng::Node*>(static_cast<ChatListScroll1Tile*>(tile)->getTileButton())
                                  : static_cast<ChatListScroll2Tile*>(tile)->getTileButton();
        ASSERT_TRUE(tapWhenShown(button));
    };
    sendFromEmojiPopup(true);
    ASSERT_TRUE(runUntil([&] { return !named(board, TableScreens::kEmojiBubbleName).empty(); }, 5.f));
    // The server takes one chat line or emoji a player every two seconds of its clock, which here
    // is the wall clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    sendFromEmojiPopup(false);
    ASSERT_TRUE(runUntil([&] { return !named(board, TableScreens::kChatBubbleName).empty(); }, 5.f));
    const auto bubble = named(board, TableScreens::kChatBubbleName).front();
    ASSERT_FALSE(bubble->getChildren().empty());
    auto* label = dynamic_cast<eng::Label*>(bubble->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ChatLIstPopupScroll2::getPredefinedChatTexts(0).at(0));
}

// A gift list that does not read (here an empty file found before the packaged one) leaves the table
// without gifts: the seats' gift buttons are greyed and a tap on one opens no popup to wait on.
TEST_F(TableScreensTest, WithADamagedGiftListTheGiftButtonsSayGiftsAreUnavailable) {
    const auto folder = m_dir / "damaged";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / InGameGift::kListFile).close();
    eng::FileUtils::getInstance()->addSearchPath(folder.string(), true);
    InGameGift::resetForTests();
    struct ForgetTheList {
        ~ForgetTheList() { InGameGift::resetForTests(); }
    } forget;

    enterTable(-1);
    auto* board = dynamic_cast<LudoCardLayerWithDices*>(scenes()->getBoardLayer());
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(runUntil([&] { return board->getProfilePics().size() == 2; }));
    for (ProfilePicSprite* avatar : board->getProfilePics()) {
        eng::ui::Button* gift = avatar->getGiftButton();
        ASSERT_NE(gift, nullptr);
        EXPECT_TRUE(gift->isVisible());
        EXPECT_FALSE(gift->isEnabled());
        EXPECT_EQ(gift->getOpacity(), 155);
    }
    std::shared_ptr<GameManager> session = scenes()->getGameManager();
    ProfilePicSprite* opponent = nullptr;
    for (ProfilePicSprite* avatar : board->getProfilePics())
        if (!session->getClientInfoConnInfoForSID(static_cast<long>(avatar->m_handId))) opponent = avatar;
    ASSERT_NE(opponent, nullptr);
    board->giftButtonClicked(opponent->getGiftButton());
    runUntil([] { return openPopup<InGameGiftPopup>() != nullptr; }, 1.f);
    EXPECT_EQ(openPopup<InGameGiftPopup>(), nullptr);
}

TEST_F(TableScreensTest, AnIntroTutorialStepGetsTheTutorialBoard) {
    enterTable(2, EGameId::KESTREL);
    eng::Node* board = scenes()->getBoardLayer();
    EXPECT_NE(dynamic_cast<LudoTutorialLayer*>(board), nullptr);
    // Over it lies the intro tutorial's screen of that step.
    const auto& layers = board->getChildren();
    EXPECT_TRUE(std::any_of(layers.begin(), layers.end(),
                            [](eng::Node* n) { return dynamic_cast<TutorialLayer1*>(n) != nullptr; }));
}

TEST_F(TableScreensTest, LabelsFallBackToTheGujaratiFont) {
    const auto& chain = eng::Label::getFontFallbackChain();
    EXPECT_NE(std::find(chain.begin(), chain.end(), "csd_resources/fonts/NotoSans-Regular-gujarati.ttf"), chain.end());
}

}  // namespace shelltest
