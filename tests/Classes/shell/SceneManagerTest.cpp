// The scene manager: the layer stack of every scene, the table's layers and session, what a change
// of scene closes and records, the in-app server's stop, the relay's tracked users, background and
// foreground, and the toasts.
#include <thread>

#include "Classes/server/LudoGameServer.h"
#include "Classes/shell/LoginLayer.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/TableLayers.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"

namespace shelltest {
namespace {

// A table layer that notes what the scene manager and the session do with it.
class RecordingBoard : public WzLayer, public ICardLayer {
public:
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>, BaseRoomStats*, int,
                                   bool) override {}
    bool prevGameStateProcessedCompletely() override { return true; }
    void onChatMessageFromServer(const std::string&, long) override {}
    void onChatEmojiFromServer(long, long) override {}
    void onInGameGiftFromServer(std::shared_ptr<InGameGift>, long, long) override {}
    void setGameManager(std::weak_ptr<GameManager> manager) override { gameManager = std::move(manager); }
    std::weak_ptr<GameManager> gameManager;
};

std::shared_ptr<LudoUserGameChoices> computerGame(signed char tutorialStep = -1) {
    auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO, static_cast<EGameMode>(0),
                                               -1, 1000, 1, true);
    choices->setTutorialStep(tutorialStep);
    return choices;
}

class Scenes : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(launch());
        // The scene manager's own tests: the menus are stand-ins, and the player has answered the
        // consent question before.
        ScreenFactories::get().mainMenu1 = nullptr;
        ScreenFactories::get().mainMenu2 = nullptr;
        GDPRHelper::getInstance()->onPersonalizedAdsResponse(false);
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    // Factories that name the layers they make, in the order they were asked for.
    void installRecordingTable() {
        ScreenFactories& f = ScreenFactories::get();
        f.board = [this](int step) {
            made.push_back("board " + std::to_string(step));
            auto* board = eng::createHelper<RecordingBoard>();
            board->setName("board");
            lastBoard = board;
            return TableLayer<ICardLayer>{board, board};
        };
        f.playerList = [this] {
            made.push_back("player list");
            auto layer = ScreenFactories::placeholderPlayerList();
            layer.node->setName("player list");
            return layer;
        };
        f.commonHUD = [this] {
            made.push_back("common HUD");
            auto layer = ScreenFactories::placeholderCommonHUD();
            layer.node->setName("common HUD");
            return layer;
        };
        f.gameHUD = [this] {
            made.push_back("game HUD");
            auto layer = ScreenFactories::placeholderGameHUD();
            layer.node->setName("game HUD");
            return layer;
        };
        f.clearChat = [this] { made.push_back("chat cleared"); };
    }
    void storeTable(std::shared_ptr<LudoUserGameChoices> choices, EGameId gameId = EGameId::LUDO) {
        scenes()->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, gameId));
        scenes()->setUserGameChoices(std::move(choices));
    }
    // The names of the running scene's layers, bottom first; the popup and toast layers by role.
    std::vector<std::string> layerStack() const {
        std::vector<std::string> names;
        for (eng::Node* child : director()->getRunningScene()->getChildren()) {
            if (child == scenes()->getPopupLayer())
                names.push_back("popups");
            else if (child == scenes()->getToastLayer())
                names.push_back("toasts");
            else if (dynamic_cast<LoadingLayer*>(child))
                names.push_back("loading");
            else if (dynamic_cast<LoginLayer*>(child))
                names.push_back("login");
            else
                names.push_back(child->getName());
        }
        return names;
    }

    std::vector<std::string> made;
    RecordingBoard* lastBoard = nullptr;
};

TEST_F(Scenes, EveryScreenSceneHasItsPopupLayerUnderItsToastLayer) {
    int tutorialStepAsked = -100;
    ScreenFactories::get().tutorial = [&](int step) {
        tutorialStepAsked = step;
        return makePlaceholderScreen("tutorial");
    };
    struct Row {
        int scene;
        const char* screen;
    };
    for (const Row& row : {Row{SceneManager::SCENE_LOADING, "loading"}, Row{SceneManager::SCENE_LOGIN, "login"},
                           Row{SceneManager::SCENE_TUTORIAL, "placeholder_screen"},
                           Row{SceneManager::SCENE_MAIN_MENU_1, "placeholder_screen"},
                           Row{SceneManager::SCENE_MAIN_MENU_2, "placeholder_screen"}}) {
        SCOPED_TRACE(row.scene);
        if (row.scene == SceneManager::SCENE_TUTORIAL) scenes()->setUserGameChoices(computerGame(3));
        scenes()->changeScene(row.scene);
        step();
        ASSERT_TRUE(sceneIsUp(row.scene));
        EXPECT_EQ(layerStack(), (std::vector<std::string>{row.screen, "popups", "toasts"}));
        EXPECT_NE(dynamic_cast<ToastLayer*>(scenes()->getToastLayer()), nullptr);
    }
    EXPECT_EQ(tutorialStepAsked, 3);
}

TEST_F(Scenes, TheTableStacksItsLayersAndStartsASessionOnTheInAppServer) {
    installRecordingTable();
    auto stored = computerGame();
    storeTable(stored);
    scenes()->changeScene(SceneManager::SCENE_TABLE);
    step();
    ASSERT_TRUE(sceneIsUp(SceneManager::SCENE_TABLE));
    EXPECT_EQ(made, (std::vector<std::string>{"player list", "common HUD", "board -1", "game HUD", "chat cleared"}));
    EXPECT_EQ(layerStack(),
              (std::vector<std::string>{"board", "player list", "common HUD", "game HUD", "popups", "toasts"}));
    std::shared_ptr<GameManager> session = scenes()->getGameManager();
    ASSERT_TRUE(session);
    EXPECT_EQ(lastBoard->gameManager.lock(), session);
    // The session works on copies of what the menu stored.
    EXPECT_NE(session->getGameChoices(), stored);
    EXPECT_EQ(session->getGameChoices()->getEntryAmount(), stored->getEntryAmount());
    EXPECT_NE(session->getConnectionPrefs(), scenes()->getConnectionPrefrences());
    EXPECT_EQ(SessionStats::getInstance()->getLastGameMode(), 0);
    // Its player reaches the in-app server over loopback.
    ASSERT_TRUE(runUntil(
            [&] { return !session->getConnections().empty() && session->getConnections()[0]->isClientInfoConfirmed(); },
            20.f));

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::weak_ptr<GameManager> left = session;
    session.reset();
    scenes()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    EXPECT_TRUE(left.expired());
    EXPECT_EQ(scenes()->getPreviousSceneId(), SceneManager::SCENE_TABLE);
    const int64_t tableTime = SessionStats::getInstance()->getLastInTableDurationMs();
    EXPECT_GT(tableTime, 0);
    // The stored preferences go back to their defaults; the choices stay.
    EXPECT_EQ(scenes()->getConnectionPrefrences()->connectionMode, CONNECTION_MODE_REMOTE_THEN_LOCAL);
    EXPECT_EQ(scenes()->getConnectionPrefrences()->gameId, EGameId::NONE);
    EXPECT_EQ(scenes()->getUserGameChoices(), stored);
    // A change between two menus records no table visit.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    scenes()->changeScene(SceneManager::SCENE_MAIN_MENU_1);
    EXPECT_EQ(SessionStats::getInstance()->getLastInTableDurationMs(), tableTime);
}

TEST_F(Scenes, ATutorialStepOfOneOrMoreAsksForTheTutorialBoard) {
    installRecordingTable();
    for (signed char tutorialStep : {6, 0, -1, 8}) {
        storeTable(computerGame(tutorialStep), EGameId::KESTREL);
        made.clear();
        scenes()->changeScene(SceneManager::SCENE_TABLE);
        step();
        EXPECT_EQ(made.at(2), "board " + std::to_string(tutorialStep));
    }
}

TEST_F(Scenes, ATableOfNoLudoGameGoesBackToTheMenu) {
    installRecordingTable();
    storeTable(computerGame(), EGameId::NONE);
    scenes()->changeScene(SceneManager::SCENE_TABLE);
    step();
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_MAIN_MENU_2));
    EXPECT_EQ(scenes()->getPreviousSceneId(), SceneManager::SCENE_LOGIN);
    EXPECT_FALSE(scenes()->getGameManager());
    EXPECT_TRUE(made.empty());
    // And an id outside the six changes nothing.
    scenes()->changeScene(7);
    EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_MAIN_MENU_2);
}

TEST_F(Scenes, AChangeOfSceneClosesEveryPopup) {
    wzui::GenericTwoButtonPopupV2::show("Quit Game", "Do you want to quit?", "YES", "NO");
    wzui::GenericTwoButtonPopupV2::show("Another", "popup", "YES", "NO");
    ASSERT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 2);
    scenes()->changeScene(SceneManager::SCENE_MAIN_MENU_1);
    EXPECT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 0);
}

TEST_F(Scenes, AStoppedInAppServerShowsTheFirstMenuOnTheEngineThread) {
    LudoGameServer* server = InAppGameServer::getInstance().getServer();
    ASSERT_NE(server, nullptr);
    std::thread stopper([server] { server->stopServer(); });
    stopper.join();
    // Nothing happened on the server's thread: the change waits for the engine thread's frame.
    EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_LOGIN);
    step();
    EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_MAIN_MENU_1);
    step();
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_MAIN_MENU_1));
}

TEST_F(Scenes, AServerStopDuringAGameEndsOnTheFirstMenu) {
    installRecordingTable();
    storeTable(computerGame());
    scenes()->changeScene(SceneManager::SCENE_TABLE);
    std::shared_ptr<GameManager> session = scenes()->getGameManager();
    ASSERT_TRUE(runUntil(
            [&] { return !session->getConnections().empty() && session->getConnections()[0]->isClientInfoConfirmed(); },
            20.f));
    session.reset();
    LudoGameServer* server = InAppGameServer::getInstance().getServer();
    std::thread stopper([server] { server->stopServer(); });
    stopper.join();
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_1, 2.f));
    EXPECT_FALSE(scenes()->getGameManager());
}

// What the relay client, the friend cache and the rankings were asked.
struct RecordingLinks : IRelayLink, ISocialCache, IRankingsRefresh {
    std::vector<std::string> calls;
    std::vector<int64_t> tracked;
    bool friendsFailed = false;
    void checkConnection() override { calls.push_back("check"); }
    void closeConnection() override { calls.push_back("close"); }
    void sendLiveStatus(bool onTable) override { calls.push_back(onTable ? "live on table" : "live off table"); }
    void pausePingSending() override { calls.push_back("pause pings"); }
    void resumePingSending() override { calls.push_back("resume pings"); }
    void setUsersToTrack(const std::vector<int64_t>& ids) override {
        calls.push_back("track");
        tracked = ids;
    }
    std::vector<int64_t> getNearbyUserIds() override { return {7, 8}; }
    bool didLastFriendListFetchFail() override { return friendsFailed; }
    std::vector<int64_t> getFriendUserIds() override { return {3, 4, 5}; }
    void refreshShortRankingDataIfNeeded() override { calls.push_back("rankings"); }
};

class Relay : public Scenes {
protected:
    void SetUp() override {
        Scenes::SetUp();
        ShellServices::install(static_cast<IRelayLink*>(&links));
        ShellServices::install(static_cast<ISocialCache*>(&links));
        ShellServices::install(static_cast<IRankingsRefresh*>(&links));
    }
    void TearDown() override {
        ShellServices::install(static_cast<IRelayLink*>(nullptr));
        ShellServices::install(static_cast<ISocialCache*>(nullptr));
        ShellServices::install(static_cast<IRankingsRefresh*>(nullptr));
        Scenes::TearDown();
    }
    RecordingLinks links;
};

TEST_F(Relay, TheTrackedUsersAreTheFriendsThenTheNearbyPlayers) {
    scenes()->refreshUsersToTrackOnWebSocket();
    EXPECT_EQ(links.calls, (std::vector<std::string>{"check", "track"}));
    EXPECT_EQ(links.tracked, (std::vector<int64_t>{3, 4, 5, 7, 8}));
    // After a failed friend-list fetch only the nearby players, and no reconnection.
    links.friendsFailed = true;
    links.calls.clear();
    scenes()->refreshUsersToTrackOnWebSocket();
    EXPECT_EQ(links.calls, (std::vector<std::string>{"track"}));
    EXPECT_EQ(links.tracked, (std::vector<int64_t>{7, 8}));
}

TEST_F(Relay, OnlyAGoodFriendListChangeAndNearbyAnswersRefreshTheTrackedUsers) {
    RestAPIDataState_ friends(ERestDataCache::SOCIAL, 1, 60000);
    RestAPIDataState_ other(ERestDataCache::SOCIAL, 2, 60000);
    RestAPIDataState_ failedFriends(ERestDataCache::SOCIAL, 1, 60000);
    failedFriends.lastFetchFailed = true;
    // Another cache's dataset with the friend list's id.
    RestAPIDataState_ rankings(ERestDataCache::RANKINGS, 1, 60000);
    SignalManager::onRestServerDataChange(other);
    SignalManager::onRestServerDataChange(failedFriends);
    SignalManager::onRestServerDataChange(rankings);
    EXPECT_TRUE(links.calls.empty());
    SignalManager::onRestServerDataChange(friends);
    SignalManager::onNearbyUsersFetch();
    SignalManager::onJWTForWebsocketServer("token");
    EXPECT_EQ(links.calls, (std::vector<std::string>{"check", "track", "check", "track", "check"}));
}

TEST_F(Relay, TheTableClosesTheRelayAndMenusSayTheyAreOffTheTable) {
    installRecordingTable();
    storeTable(computerGame());
    scenes()->changeScene(SceneManager::SCENE_TABLE);
    scenes()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    EXPECT_EQ(links.calls, (std::vector<std::string>{"close", "live off table"}));
}

TEST_F(Relay, BackgroundAndForegroundReachTheRelayAndTheRankings) {
    m_app->enterBackground();
    EXPECT_EQ(links.calls, (std::vector<std::string>{"pause pings"}));
    links.calls.clear();
    m_app->enterForeground();
    EXPECT_EQ(links.calls, (std::vector<std::string>{"resume pings", "check", "rankings"}));
}

TEST_F(Scenes, ToastsKeepTheDefaultsOfTheirOverloads) {
    // The style-only overload keeps its toast (not self-removing); the shortest one uses style 2.
    scenes()->showToastMessage("Banner", 1.f, 0.f, TOAST_STYLE_TOP_BANNER);
    EXPECT_NE(scenes()->getToastLayer()->getLastingToast(TOAST_STYLE_TOP_BANNER), nullptr);
    scenes()->showToastMessage("Box", 1.f, 0.f);
    EXPECT_NE(scenes()->getToastLayer()->getLastingToast(TOAST_STYLE_LABEL_BOX), nullptr);
    scenes()->showToastMessage("Drop", 1.f, 0.f, TOAST_STYLE_DROP_DOWN, true);
    EXPECT_EQ(scenes()->getToastLayer()->getLastingToast(TOAST_STYLE_DROP_DOWN), nullptr);
}

TEST_F(Scenes, TheLudoSettersChangeTheStoredChoices) {
    auto choices = computerGame();
    scenes()->setUserGameChoices(choices);
    LudoSceneManager::setNumberOfPocketsOnBoard(2);
    LudoSceneManager::setNumPocketsPerPlayer(2);
    LudoSceneManager::setNumPlayers(4);
    EXPECT_EQ(choices->getPocketsOnBoard(), 2);
    EXPECT_EQ(choices->getPocketsPerPlayer(), 2);
    EXPECT_EQ(choices->getPlayers(), 4);
    // Clearing the context without stored preferences does nothing, and before a visit stores its
    // records the context answers from the base's.
    scenes()->setConnectionPrefrences(nullptr);
    scenes()->clearConnectionContext();
    EXPECT_FALSE(scenes()->getConnectionPrefrences());
    EXPECT_EQ(scenes()->getCurrentConnectionMode(), CONNECTION_MODE_REMOTE_THEN_LOCAL);
    scenes()->setCustomTCPServerPort(5999);
    EXPECT_EQ(scenes()->getCustomTCPServerPort(), 5999u);
    scenes()->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, EGameId::LUDO));
    EXPECT_EQ(scenes()->getCurrentConnectionMode(), CONNECTION_MODE_LOCAL);
    EXPECT_EQ(scenes()->getCustomTCPServerPort(), 0u);
    EXPECT_EQ(scenes()->getCurrentGameId(), EGameId::LUDO);  // from the choices
}

}  // namespace
}  // namespace shelltest
