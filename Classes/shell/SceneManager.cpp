// GCC reports a false positive -Wmaybe-uninitialized inside Boost.Signals2 slot groups when connecting.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "Classes/shell/SceneManager.h"

#include "Classes/shell/LoadingLayer.h"
#include "Classes/shell/LoginLayer.h"
#include "Classes/shell/ShellServices.h"
#include "Classes/shell/TableScreens.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/TableLayers.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace {

// Created by getInst on first use and owned here; destroyInstanceForTests deletes it.
SceneManager* g_sceneManager = nullptr;

// The social cache's friend list; other caches reuse its data id.
const RestAPIDataState_ kFriendList(ERestDataCache::SOCIAL, 1, 0);

bool isLudoGame(EGameId id) { return id == EGameId::LUDO || id == EGameId::KESTREL; }

}  // namespace

SceneManager* SceneManager::getInst() {
    if (g_sceneManager == nullptr) {
        // The pointer is assigned only after the constructor returns, so nothing the constructor
        // runs may call getInst: it would still find null and build another manager.
        g_sceneManager = new SceneManager();
        BaseSceneManager::setInstance(g_sceneManager);
    }
    return g_sceneManager;
}

void SceneManager::destroyInstanceForTests() {
    if (g_sceneManager == nullptr) return;
    // The base's pointer is cleared only if it still names this manager, so another instance
    // registered since then stays in place.
    if (BaseSceneManager::getInst() == g_sceneManager) BaseSceneManager::setInstance(nullptr);
    delete g_sceneManager;
    g_sceneManager = nullptr;
}

SceneManager::SceneManager() {
    // The base already runs an empty scene; the manager's own root scene replaces it.
    m_currentScene = WzScene::create();
    eng::Director::getInstance()->runWithScene(m_currentScene);
    connectSignals();
}

SceneManager::~SceneManager() {
    // The signals go first, because two of the handlers capture this and must not run while the
    // members are being torn down.
    m_restDataConnection.disconnect();
    m_relayTokenConnection.disconnect();
    m_nearbyConnection.disconnect();
    m_gameChoices.reset();
    m_connectionPrefs.reset();
    if (m_gameManager) {
        m_gameManager->unregisterAllEvents();
        m_gameManager->closeConnectionUserTriggerred();
        m_gameManager.reset();
    }
}

void SceneManager::connectSignals() {
    m_restDataConnection = SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ state) {
        // A failed fetch is ignored, which leaves the tracked users as they were.
        if (state.isSameDataset(kFriendList) && !state.lastFetchFailed) refreshUsersToTrackOnWebSocket();
    });
    // The token itself is the relay client's business; it only means a connection can be made now.
    m_relayTokenConnection = SignalManager::onJWTForWebsocketServer.connect(
            [](const std::string&) { ShellServices::relay().checkConnection(); });
    m_nearbyConnection = SignalManager::onNearbyUsersFetch.connect([this] { refreshUsersToTrackOnWebSocket(); });
}

void SceneManager::refreshUsersToTrackOnWebSocket() {
    std::vector<int64_t> userIds;
    ISocialCache& social = ShellServices::social();
    // After a failed friend fetch the list holds the nearby users alone. Both sources are appended
    // without removing duplicates: friends 7 and 9 with nearby user 9 give 7, 9, 9. The result is
    // sent even when it is empty.
    if (!social.didLastFriendListFetchFail()) {
        ShellServices::relay().checkConnection();
        for (int64_t id : social.getFriendUserIds()) userIds.push_back(id);
    }
    for (int64_t id : ShellServices::relay().getNearbyUserIds()) userIds.push_back(id);
    ShellServices::relay().setUsersToTrack(userIds);
}

// ---- connection context: answered from the stored preferences and choices ----------------------

// Before a table visit stores its records these fall back to the base's context.
EConnectionMode SceneManager::getCurrentConnectionMode() {
    // Connection mode, server address and port depend on m_connectionPrefs, while game, room and
    // friend depend on m_gameChoices. The two records are tested separately, so one may answer
    // while the other still falls back to the base.
    return m_connectionPrefs ? m_connectionPrefs->connectionMode : BaseSceneManager::getCurrentConnectionMode();
}
EGameId SceneManager::getCurrentGameId() {
    return m_gameChoices ? m_gameChoices->getGameId() : BaseSceneManager::getCurrentGameId();
}
int64_t SceneManager::getPreferredRoomId() {
    return m_gameChoices ? m_gameChoices->getPreferredRoomId() : BaseSceneManager::getPreferredRoomId();
}
int64_t SceneManager::getFriendUserIdToJoin() {
    return m_gameChoices ? m_gameChoices->getFriendUserId() : BaseSceneManager::getFriendUserIdToJoin();
}
std::string SceneManager::getCustomTCPServerIP() {
    return m_connectionPrefs ? m_connectionPrefs->customTcpServerIp : BaseSceneManager::getCustomTCPServerIP();
}
uint32_t SceneManager::getCustomTCPServerPort() {
    return m_connectionPrefs ? m_connectionPrefs->customTcpServerPort : BaseSceneManager::getCustomTCPServerPort();
}
void SceneManager::setCustomTCPServerIP(std::string ip) {
    // The setters choose between record and base by the same test as the getters, so a value is
    // read back from the place it was written to.
    if (m_connectionPrefs)
        m_connectionPrefs->customTcpServerIp = std::move(ip);
    else
        BaseSceneManager::setCustomTCPServerIP(std::move(ip));
}
void SceneManager::setCustomTCPServerPort(uint32_t port) {
    if (m_connectionPrefs)
        m_connectionPrefs->customTcpServerPort = port;
    else
        BaseSceneManager::setCustomTCPServerPort(port);
}
void SceneManager::setBuyInAmount(int64_t amount) {
    if (m_gameChoices)
        m_gameChoices->setEntryAmount(amount);
    else
        BaseSceneManager::setBuyInAmount(amount);
}

void SceneManager::clearConnectionContext() {
    // The record is reset in place and not removed, so the getters go on answering from it, now
    // with default values. The game choices are left alone.
    if (m_connectionPrefs) m_connectionPrefs->setDefaultValues();
}

void SceneManager::disconnectBeforeSceneChage() {
    if (!m_gameManager) return;
    // Events are unregistered before the connection is closed, so the game being left no longer
    // reacts to its own disconnection. The manager object itself stays until changeScene or
    // buildTableScene replaces it.
    m_gameManager->unregisterAllEvents();
    m_gameManager->closeConnectionUserTriggerred();
}

// ---- scenes ------------------------------------------------------------------------------------

void SceneManager::changeScene(int sceneId) {
    // The range is checked before anything changes, so an unknown id leaves the running scene, its
    // popups and its connection untouched.
    if (sceneId < SCENE_LOADING || sceneId > SCENE_TABLE) {
        eng::log("SceneManager: there is no scene %d", sceneId);
        return;
    }
    m_previousSceneId = m_currentSceneId;
    m_currentSceneId = sceneId;
    if (PopupManager* popups = PopupManager::getInstance()) popups->removeAll();
    disconnectBeforeSceneChage();

    // The table branch leaves before the context is cleared, because buildTableScene needs the
    // stored connection record and game choices.
    if (sceneId == SCENE_TABLE) {
        buildTableScene();
        return;
    }
    clearConnectionContext();
    // The game manager was given the board, player list and HUD interfaces, so it is released
    // before they are.
    m_gameManager.reset();
    m_board = {};
    m_playerList = {};
    m_commonHUD = {};
    m_gameHUD = {};
    // Until showScreenScene makes the new layer, toasts find null here and are dropped.
    m_toastLayer = nullptr;
    ShellServices::relay().sendLiveStatus(false);
    // The exit is counted only when the scene being left is the table.
    if (m_previousSceneId == SCENE_TABLE) SessionStats::getInstance()->updateOnUserExitedTheTable();

    switch (sceneId) {
        case SCENE_LOADING:
            showScreenScene(LoadingLayer::create());
            break;
        case SCENE_LOGIN:
            showScreenScene(LoginLayer::create());
            break;
        case SCENE_TUTORIAL:
            // Without stored choices the tutorial receives -1 as its step.
            showScreenScene(ScreenFactories::makeTutorial(m_gameChoices ? m_gameChoices->getTutorialStep() : -1));
            break;
        case SCENE_MAIN_MENU_1:
            showScreenScene(ScreenFactories::makeMainMenu1());
            break;
        // Ids in the valid range without a case of their own also end at this menu.
        default:
            showScreenScene(ScreenFactories::makeMainMenu2(EGameId::LUDO));
            break;
    }
}

void SceneManager::replaceRunningScene() {
    m_currentScene = WzScene::create();
    eng::Director::getInstance()->replaceScene(m_currentScene);
}

void SceneManager::showScreenScene(eng::Node* screen) {
    replaceRunningScene();
    // A null screen still gives a running scene with its popup and toast layers.
    if (screen != nullptr) m_currentScene->addChild(screen);
    m_popupLayer = WzLayer::create();
    m_currentScene->addChild(m_popupLayer);
    m_toastLayer = ToastLayer::create();
    m_currentScene->addChild(m_toastLayer);
}

void SceneManager::buildTableScene() {
    // The null tests come first, since the game id is read through the record. The cast then makes
    // sure that the choices really are of the Ludo type, which the copy made further down depends
    // on.
    const bool knownGame = m_connectionPrefs && m_gameChoices && isLudoGame(m_connectionPrefs->gameId) &&
                           std::dynamic_pointer_cast<LudoUserGameChoices>(m_gameChoices) != nullptr;
    if (!knownGame) {
        // Nothing stores such a table; the player goes back to the menu instead of an empty table.
        eng::log("SceneManager: no Ludo game is stored for the table; back to the main menu");
        // Undoes the switch that changeScene has already noted. Coming from the login scene, the
        // nested call then records login as the previous scene, not a table that was never
        // entered, and no table exit is counted.
        m_currentSceneId = m_previousSceneId;
        changeScene(SCENE_MAIN_MENU_2);
        return;
    }
    ShellServices::relay().closeConnection();
    // The rating prompt's rule later reads this mode back from the session statistics.
    SessionStats::getInstance()->setLastGameMode(m_gameChoices->getGameMode());
    SessionStats::getInstance()->updateOnUserEnteredToTable();

    replaceRunningScene();
    m_playerList = ScreenFactories::makePlayerList();
    m_commonHUD = ScreenFactories::makeCommonHUD();
    m_toastLayer = ToastLayer::create();
    m_popupLayer = WzLayer::create();

    // The board reaches the profile, the gift popup, the bubbles and the gifts' pictures through these.
    TableScreens::installBoardServices();
    m_board = ScreenFactories::makeBoard(m_gameChoices->getTutorialStep());
    m_gameHUD = ScreenFactories::makeGameHUD();
    // The session takes its own copies, so a menu that changes the stored records later does not
    // change the game under way.
    auto prefs = std::make_shared<ClientConnectionPrefrences>(*m_connectionPrefs);
    auto choices =
            std::make_shared<LudoUserGameChoices>(*std::dynamic_pointer_cast<LudoUserGameChoices>(m_gameChoices));
    // All four interfaces must exist by now, as the manager takes them at creation. When one table
    // follows another, the assignment also releases the old manager, which changeScene has already
    // disconnected.
    m_gameManager = LudoGameManager::create(prefs, choices, m_board.ui, m_playerList.ui, m_commonHUD.ui, m_gameHUD.ui);

    // Pieces without a node are skipped. The popup and toast layers are added after these, so they
    // come last among the scene's children.
    for (eng::Node* layer : {m_board.node, m_playerList.node, m_commonHUD.node, m_gameHUD.node})
        if (layer != nullptr) m_currentScene->addChild(layer);
    m_currentScene->addChild(m_popupLayer);
    m_currentScene->addChild(m_toastLayer);

    // The board gets its manager before the connection is started, so it is already linked when
    // the game's first events arrive.
    if (m_board.ui != nullptr) m_board.ui->setGameManager(m_gameManager);
    m_gameManager->triggerConnectionAsync();
    ScreenFactories::clearTableChat();
}

// ---- background and foreground ----------------------------------------------------------------

void SceneManager::applicationDidEnterBackground() {
    if (m_gameManager) m_gameManager->applicationDidEnterBackground();
    ShellServices::relay().pausePingSending();
}

void SceneManager::applicationWillEnterForeground() {
    if (m_gameManager) m_gameManager->applicationWillEnterForeground();
    ShellServices::relay().resumePingSending();
    // The connection is checked once pings are running again, as it may have been lost in the
    // background.
    ShellServices::relay().checkConnection();
    ShellServices::rankings().refreshShortRankingDataIfNeeded();
}

// ---- toasts: the first float is how long the toast stays, the second the delay before it shows --

void SceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                    bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position,
                                    EToastAnimType animType) {
    // With no toast layer the message is dropped, not queued for the next scene.
    if (m_toastLayer != nullptr)
        m_toastLayer->showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position,
                                       animType);
}

void SceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                    bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position) {
    // The shorter overloads form a chain in which each adds one default and calls the next longer
    // one, ending in the version with all eight arguments. A call with text, duration and delay
    // gains the label box style, false for selfRemoving, an empty value list, a zero position and
    // no animation.
    showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position, TOAST_ANIM_NONE);
}

void SceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                    bool selfRemoving, std::vector<uint16_t> values) {
    showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), eng::Vec2::ZERO);
}

void SceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                    bool selfRemoving) {
    showToastMessage(text, duration, delay, style, selfRemoving, {});
}

void SceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style) {
    showToastMessage(text, duration, delay, style, false);
}

void SceneManager::showToastMessage(const std::string& text, float duration, float delay) {
    showToastMessage(text, duration, delay, TOAST_STYLE_LABEL_BOX);
}

// ---- the three Ludo setters ---------------------------------------------------------------------

namespace {
LudoUserGameChoices* storedLudoChoices() {
    // The cast gives null when no choices are stored or they belong to another kind of game, and
    // the three setters then do nothing.
    return dynamic_cast<LudoUserGameChoices*>(SceneManager::getInst()->getUserGameChoices().get());
}
}  // namespace

void LudoSceneManager::setNumberOfPocketsOnBoard(signed char pockets) {
    // This changes the stored record, so it takes effect at the next table; a running game works
    // on the copy made in buildTableScene.
    if (LudoUserGameChoices* choices = storedLudoChoices()) choices->setPocketsOnBoard(pockets);
}

void LudoSceneManager::setNumPocketsPerPlayer(signed char pockets) {
    if (LudoUserGameChoices* choices = storedLudoChoices()) choices->setPocketsPerPlayer(pockets);
}

void LudoSceneManager::setNumPlayers(signed char players) {
    if (LudoUserGameChoices* choices = storedLudoChoices()) choices->setPlayers(players);
}
