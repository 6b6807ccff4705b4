// The launch and the loading screen's ten steps: their pacing, the in-app server before the menu,
// the first run and the second, the update popups and the waits without a network.
#include <atomic>
#include <map>
#include <memory>

#include "Classes/shell/ShellTestSupport.h"
#include "app_core/economy/DailyBonusData.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/ServerAddressProvider.h"
#include "app_core/net/ServerConnection.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/LoadingBar.h"

namespace shelltest {
namespace {

class Loading : public ShellTest {
protected:
    // The app-clock moment each step finished, read from the screen frame by frame.
    std::map<int, float> stepTimes(float limit, size_t enough = 10) {
        std::map<int, float> done;
        float t = 0.f;
        int last = 0;
        runUntil(
                [&] {
                    t += kDt;
                    LoadingLayer* loading = loadingLayer();
                    if (loading == nullptr) return !done.empty();
                    for (; last < loading->getCurrentStep(); ++last) done[last] = t;
                    return done.size() >= enough;
                },
                limit);
        return done;
    }
};

TEST_F(Loading, AHeadlessLaunchTakesTheDesignSizeOfTheFramesShape) {
    ASSERT_TRUE(launch(1080, 1920));
    EXPECT_FLOAT_EQ(director()->getWinSize().width, 912.f);
    EXPECT_NEAR(director()->getWinSize().height, 1621.33f, 0.01f);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 1.f);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    // The first change of scene leaves the previous scene at "none".
    EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_LOADING);
    EXPECT_EQ(scenes()->getPreviousSceneId(), SceneManager::SCENE_NONE);
    EXPECT_FALSE(AppSpecificSessionStats::getInstance()->getDidWinLastLudoGame());
}

TEST_F(Loading, TheStepsRunAQuarterSecondApartOnceConsentIsKnown) {
    m_pace = 1.f;
    ASSERT_TRUE(launch());
    AppConfig::Ins()->setValueForKey("server_unix_timestamp", std::to_string(kServerTimeMs));
    const std::map<int, float> done = stepTimes(10.f);
    ASSERT_GE(done.size(), 8u);
    // Step 0 acts when its share is nine elevenths full: 0.3 s x 9/11.
    EXPECT_NEAR(done.at(0), 0.245f, 0.05f);
    for (int s = 1; s < 8; ++s) EXPECT_NEAR(done.at(s) - done.at(s - 1), 0.25f, 0.05f) << "step " << s;
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN, 10.f));
}

TEST_F(Loading, WhileConsentIsUnknownAStepTakesAboutOnePointSixSeconds) {
    m_platformSettings.erase("gdpr_user");
    unsetenv("LC_ALL");
    setenv("LANG", "C", 1);
    m_pace = 1.f;
    ASSERT_TRUE(launch());
    const std::map<int, float> done = stepTimes(12.f, 3);
    ASSERT_GE(done.size(), 3u);
    EXPECT_NEAR(done.at(0), 1.636f, 0.05f);
    EXPECT_NEAR(done.at(2) - done.at(1), 1.636f, 0.05f);
    EXPECT_EQ(GDPRHelper::getInstance()->getGDPRUserStatus(), -1);
}

TEST_F(Loading, TheBarStopsAtAHundredAndTheInAppServerListensBeforeTheMenu) {
    ASSERT_TRUE(launch());
    float highest = 0.f;
    int portWhenLoadingEnded = 0;
    ASSERT_TRUE(runUntil([&] {
        if (LoadingLayer* loading = loadingLayer()) {
            highest = std::max(highest, loading->getProgressBar()->getPercent());
            portWhenLoadingEnded = InAppGameServer::getInstance().getPort();
        }
        return sceneIsUp(SceneManager::SCENE_LOGIN);
    }));
    EXPECT_FLOAT_EQ(highest, 100.f);
    ASSERT_GT(portWhenLoadingEnded, 0);

    // A client of the game protocol reaches it on loopback, at the address the app's games use.
    const AppConfig::ConnectionSettings address = AppConfig::Ins()->getConnectionSettings();
    EXPECT_EQ(address.local_quarn_server_ip, "127.0.0.1");
    EXPECT_EQ(address.local_quarn_server_port, portWhenLoadingEnded);
    auto connection = ServerConnection::create(std::make_shared<LudoServerAddressProvider>(0), CONNECTION_MODE_LOCAL);
    connection->connectAndShakeHands(false);
    EXPECT_EQ(connection->getStatus(), HANDSHAKE_SUCCESS);
    connection->closeConnectionUserTriggerred();
}

TEST_F(Loading, TheFirstRunEndsWithAGuestAndItsBalancesAndTheSecondKeepsThem) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    // The user record made at step 0 came back with the backend's id.
    EXPECT_TRUE(runUntil([] { return UserDetailManager::inst()->getUserId() == kUserId; }, 5.f));
    const std::string name = UserDetailManager::inst()->getName();
    EXPECT_EQ(name.rfind("Guest", 0), 0u) << name;
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1), 12);
    EXPECT_EQ(balance(COIN), 20000);
    EXPECT_EQ(balance(GEMS), 5);
    EXPECT_EQ(balance(XP), 0);
    EXPECT_EQ(prefs()->getNumberOfAppLaunch(), 1);
    // The store's catalogue is registered; a new player has had no secret gift.
    EXPECT_NE(InAppItemsManager::getInstance()->getItemWithId("gem_sale_1"), nullptr);
    EXPECT_NE(SecretGiftData::getLastGiftIndex(), 3);
    // A first start asks the personalised-ads question over the login screen.
    ASSERT_TRUE(tapWhenSettled("button_no"));
    ASSERT_TRUE(runUntil([] { return PopupManager::getInstance()->getNumOfActivePopups() == 0; }, 1.f));
    ASSERT_TRUE(tapWhenSettled("as_guest"));
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 2.f));
    EXPECT_EQ(UserDetailManager::inst()->getName(), name);
    UserCurrencyManager::getInstance()->setUserBalance(COIN, 12345, UNKOWN);

    restart();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return loadingLayer() != nullptr; }, 1.f));
    EXPECT_EQ(loadingLayer()->getStartUserId(), kUserId);
    // A stored user id without a Facebook id still asks how to log in.
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_EQ(UserDetailManager::inst()->getName(), name);
    EXPECT_EQ(balance(COIN), 12345);
    EXPECT_EQ(balance(GEMS), 5);
    EXPECT_EQ(prefs()->getNumberOfAppLaunch(), 2);
}

TEST_F(Loading, AUserWithAFacebookIdGoesStraightToTheSecondMenuWithTheDefaultChoices) {
    ASSERT_TRUE(launch());
    prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kUserId);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "1234567");
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, 5);
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2));
    EXPECT_EQ(scenes()->getPreviousSceneId(), SceneManager::SCENE_LOADING);
    // A picture chosen earlier is kept.
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1), 5);
    auto choices = std::dynamic_pointer_cast<LudoUserGameChoices>(scenes()->getUserGameChoices());
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->getPocketsOnBoard(), 4);
    EXPECT_EQ(choices->getPocketsPerPlayer(), 1);
    EXPECT_EQ(choices->getPlayers(), 2);
    EXPECT_EQ(choices->getPiecesPerPocket(), 4);
    EXPECT_EQ(choices->getPreferredRoomId(), -1);
    EXPECT_EQ(choices->getJoinMode(), JOIN_AS_NORMAL);
    EXPECT_EQ(choices->getGameId(), EGameId::LUDO);
    EXPECT_EQ(static_cast<int>(choices->getGameMode()), 1);
    EXPECT_EQ(choices->getFriendUserId(), -1);
    EXPECT_EQ(choices->getEntryAmount(), 1000);
    EXPECT_EQ(choices->getNumConnections(), 1);
    EXPECT_FALSE(choices->isBotsOnly());
    EXPECT_EQ(choices->getTutorialStep(), -1);
}

TEST_F(Loading, WithoutANetworkTheWaitsEndFiveSecondsAfterTheScreenAppeared) {
    m_restUrl = "http://127.0.0.1:9";  // nothing listens there
    m_pace = 1.f;
    ASSERT_TRUE(launch());
    const float tookSeconds = secondsUntilScene(SceneManager::SCENE_LOGIN, 12.f);
    ASSERT_GE(tookSeconds, 0.f);
    // Step 1 waits until 5 s; steps 2 to 9 follow at the quarter-second pace (step 8 has waited
    // out the same 5 s mark already).
    EXPECT_GT(tookSeconds, 5.f);
    EXPECT_LT(tookSeconds, 8.f);
    EXPECT_EQ(AppConfig::Ins()->getCurrentServerTimeMs(), -1);
    EXPECT_EQ(UserDetailManager::inst()->getUserId(), -1);
    EXPECT_EQ(balance(COIN), 20000);
}

// Step 8 with the server time known at once, so that only its own wait shows.
struct StepEightCase {
    const char* label;
    bool token;
    bool knownUser;
    size_t startupRequests;        // configuration requests: step 0's, and step 8's once more
    float minSeconds, maxSeconds;  // to the login screen
};

class StepEight : public ShellTest, public ::testing::WithParamInterface<StepEightCase> {};

TEST_P(StepEight, WaitsForTheRelayTokensCompanionsOrTheFiveSecondMark) {
    const StepEightCase& c = GetParam();
    // The backend hands out no user id of its own here.
    m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content("{\"existingUser\": false}", "application/json");
    });
    m_pace = 1.f;
    ASSERT_TRUE(launch());
    AppConfig::Ins()->setValueForKey("server_unix_timestamp", std::to_string(kServerTimeMs));
    if (c.token) ServerRestAPI::getInstance()->jwtForWebsocketServer = "relay-token";
    if (c.knownUser) prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kUserId);
    const float tookSeconds = secondsUntilScene(SceneManager::SCENE_LOGIN, 12.f);
    ASSERT_GE(tookSeconds, 0.f);
    EXPECT_EQ(ServerRestAPI::getInstance()->coinsToGiveOnOldUserReinstall, 1000);
    EXPECT_EQ(ServerRestAPI::getInstance()->gemsToGiveOnOldUserReinstall, 0);
    EXPECT_TRUE(runUntil([&] { return m_backend.requestsTo("/appconfig/getall").size() >= c.startupRequests; }, 2.f));
    runFor(0.2f);
    EXPECT_EQ(m_backend.requestsTo("/appconfig/getall").size(), c.startupRequests);
    EXPECT_GE(tookSeconds, c.minSeconds);
    EXPECT_LE(tookSeconds, c.maxSeconds);
}

INSTANTIATE_TEST_SUITE_P(Loading, StepEight,
                         ::testing::Values(
                                 // Ten steps at the quarter-second pace.
                                 StepEightCase{"TokenConsentAndUser", true, true, 1, 2.2f, 3.0f},
                                 // No user id: the 5 s mark.
                                 StepEightCase{"TokenWithoutAUser", true, false, 1, 5.0f, 5.6f},
                                 // No token: the start-up data once more for the known user, then the 5 s mark.
                                 StepEightCase{"NoTokenKnownUser", false, true, 2, 5.0f, 5.6f},
                                 StepEightCase{"NoTokenNoUser", false, false, 1, 5.0f, 5.6f}),
                         [](const ::testing::TestParamInfo<StepEightCase>& p) { return std::string(p.param.label); });

// A configuration reply that tries to move the in-app server to another loopback address (where
// nothing listens), to change the preference cipher, to lower the handshake to the one without
// encryption and to make the private room's fee pay: the reply lands (its server time is taken),
// the games against the computer still reach the app's own server with the packaged handshake, the
// stored preferences keep their cipher and the packaged fee stands.
TEST_F(Loading, AConfigurationReplyCannotMoveTheInAppServerNorChangeTheCipher) {
    m_backend.on("/appconfig/getall", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content("{\"server_unix_timestamp\": \"" + std::to_string(kServerTimeMs) +
                                "\", \"local_quarn_server_ip\": \"127.0.0.2\", \"local_quarn_server_port\": \"1\", "
                                "\"preference_cipher_key\": \"attacker\", \"protocol_minor_version\": \"1\", "
                                "\"private_room_buyin\": \"-1000000\"}",
                        "application/json");
    });
    ASSERT_TRUE(launch());
    const std::string cipher = AppConfig::Ins()->preference_cipher_key;
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_GT(AppConfig::Ins()->getCurrentServerTimeMs(), 0) << "the reply was applied";
    const AppConfig::ConnectionSettings address = AppConfig::Ins()->getConnectionSettings();
    EXPECT_EQ(address.local_quarn_server_ip, "127.0.0.1");
    EXPECT_EQ(address.local_quarn_server_port, InAppGameServer::getInstance().getPort());
    EXPECT_EQ(address.protocol_minor_version, 2);
    EXPECT_EQ(AppConfig::Ins()->preference_cipher_key, cipher);
    EXPECT_EQ(AppConfig::Ins()->private_room_buyin, 1000);
    auto connection = ServerConnection::create(std::make_shared<LudoServerAddressProvider>(0), CONNECTION_MODE_LOCAL);
    connection->connectAndShakeHands(false);
    EXPECT_EQ(connection->getStatus(), HANDSHAKE_SUCCESS);
    connection->closeConnectionUserTriggerred();
}

// A player on a new device whose backend still holds 117,600 XP (level 49): the user reply that
// gives it back lands once the second menu is up (a name change, a late first reply). He sees his
// level and no level-up popup: those levels were paid where he earned them.
TEST_F(Loading, XPTheBackendGivesBackOpensNoLevelUpPopup) {
    // The backend knows the XP only from the request the test sends once the menu is up.
    auto knowsXP = std::make_shared<std::atomic<bool>>(false);
    m_backend.on("/user/createOrUpdateV2", [knowsXP](const RecordedRequest&, httplib::Response& res) {
        res.set_content("{\"userId\": " + std::to_string(kUserId) + ", \"existingUser\": true" +
                                (knowsXP->load() ? ", \"userXPBalance\": 117600}" : "}"),
                        "application/json");
    });
    ASSERT_TRUE(launch());
    prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kUserId);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "1234567");
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2));
    runFor(1.f);  // the start-up's own user requests are answered
    knowsXP->store(true);
    UserDetailManager::inst()->createOrUpdateUserInfoOnRestServer();
    ASSERT_TRUE(runUntil([] { return UserCurrencyManager::getInstance()->getUserBalance(XP) == 117600; }));
    EXPECT_EQ(UserCurrencyManager::getInstance()->getUserLevelNumber(XP), 49);
    runFor(4.f);  // the menu looks for a level to prize every 3 s
    for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
        EXPECT_EQ(dynamic_cast<XPLevelUpPopup*>(popup), nullptr);
    EXPECT_TRUE(XPPrizeManager::getInstance()->getToBeClaimedPrizes().empty());
}

TEST_F(Loading, AGameCreditCutByAKillIsFinishedAtTheNextStartWithTheLevelItCrosses) {
    ASSERT_TRUE(launch());
    prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kUserId);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "1234567");
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2));
    UserCurrencyManager::getInstance()->setUserBalance(XP, 90, UNKOWN);
    // A finished game's 10 XP (into level 2) and its prize, written down; the run ends before the credit.
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::GAME_OVER;
    claim.key = 3;
    RewardClaimJournal::addCurrency(claim, XP, 10, static_cast<ECurrencySource>(0));
    RewardClaimJournal::addCurrency(claim, COIN, 300, static_cast<ECurrencySource>(0));
    RewardClaimJournal::writeDown(claim);
    const int64_t coins = balance(COIN);

    restart();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2));
    EXPECT_EQ(balance(XP), 100);
    EXPECT_EQ(balance(COIN), coins + 300);
    ASSERT_EQ(XPPrizeManager::getInstance()->getToBeClaimedPrizes().size(), 1u);
    EXPECT_EQ(XPPrizeManager::getInstance()->getToBeClaimedPrizes()[0].level, 2);
    // The menu offers the level's prize.
    ASSERT_TRUE(runUntil(
            [] {
                for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
                    if (dynamic_cast<XPLevelUpPopup*>(popup) != nullptr) return true;
                return false;
            },
            5.f));
}

TEST_F(Loading, AReinstalledPlayerHasHadTodaysBonusAndTheFirstSecretGifts) {
    m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content("{\"userId\": 42, \"existingUser\": true}", "application/json");
    });
    ASSERT_TRUE(launch());
    AppConfig::Ins()->setValueForKey("server_unix_timestamp", std::to_string(kServerTimeMs));
    // The reply is in before step 2 asks for it.
    ServerRestAPI::getInstance()->existingUser = true;
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_TRUE(CalendarDailyBonus::CDBDataManager::getInstance()->isTodaysPrizeCollected());
    EXPECT_EQ(SecretGiftData::getLastGiftIndex(), 3);
}

TEST_F(Loading, AForcedUpdateStopsTheLoadingOnItsPopupForGood) {
    m_overrides.emplace_back("min_appversion_forceupdate", "999999");
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return loadingLayer() != nullptr && loadingLayer()->isBlocked(); }, 5.f));
    runFor(3.f);
    ASSERT_NE(loadingLayer(), nullptr);
    EXPECT_EQ(loadingLayer()->getCurrentStep(), 2);
    auto* popup = loadingLayer()->getUpdatePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getMode(), wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    EXPECT_EQ(popup->getTitleText()->getString(), "Update Application");
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    // "Update" opens the store page and the popup stays.
    ASSERT_TRUE(tapWhenSettled("center_button"));
    runFor(0.5f);
    EXPECT_EQ(m_openedPages, (std::vector<std::string>{AppConfig::Ins()->google_playstore_url}));
    EXPECT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 1);
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_LOADING));
}

TEST_F(Loading, ARecommendedUpdateHoldsTheLoadingUntilLater) {
    m_overrides.emplace_back("min_appversion_prompt", "999999");
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntil([this] { return loadingLayer() != nullptr && loadingLayer()->getUpdatePopup(); }, 5.f));
    ASSERT_TRUE(tapWhenSettled("left_button"));  // "Update": the store page, and still waiting
    runFor(2.f);
    ASSERT_NE(loadingLayer(), nullptr);
    EXPECT_EQ(loadingLayer()->getCurrentStep(), 3);
    EXPECT_EQ(m_openedPages.size(), 1u);
    EXPECT_EQ(loadingLayer()->getUpdatePopup()->getTitleText()->getString(), "Update Recommended");
    ASSERT_TRUE(tapWhenSettled("right_button"));  // "Later"
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN, 5.f));
}

TEST_F(Loading, TheBackKeyAsksBeforeQuittingAndYesEndsTheApp) {
    m_pace = 1.f;
    ASSERT_TRUE(launch());
    step(2);
    backKey();
    step();
    ASSERT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 1);
    auto* popup = dynamic_cast<wzui::GenericTwoButtonPopupV2*>(PopupManager::getInstance()->getOpenPopups().at(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTitleText()->getString(), "Quit Game");
    EXPECT_FALSE(director()->isEnding());
    ASSERT_TRUE(tapWhenSettled("left_button"));  // "YES"
    EXPECT_TRUE(director()->isEnding());
}

}  // namespace
}  // namespace shelltest
