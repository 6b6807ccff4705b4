#pragma once
// The app's one scene manager: every change of screen goes through changeScene, which knows six
// scenes (0 loading, 1 login, 2 intro tutorial, 3 first main menu, 4 second main menu, 5 game
// table). Each scene carries, above its screen layers, a popup layer and, topmost, a toast layer;
// every change first closes all popups and lets go of the game session. For the table it builds
// the board, the HUD layers and a new game session from the game choices and connection
// preferences stored beforehand. It also keeps the relay's tracked users current, forwards
// background and foreground, and offers the toast entry points every screen uses. Engine thread.
#include <boost/signals2/connection.hpp>

#include <memory>

#include "Classes/shell/ScreenFactories.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/ui_core/BaseSceneManager.h"

class GameManager;
class UserGameChoices;

class SceneManager : public BaseSceneManager {
public:
    enum SceneId : int {
        SCENE_LOADING = 0,
        SCENE_LOGIN = 1,
        SCENE_TUTORIAL = 2,
        SCENE_MAIN_MENU_1 = 3,
        SCENE_MAIN_MENU_2 = 4,
        SCENE_TABLE = 5,
        SCENE_NONE = 6,
    };

    // Made on first use (at launch): starts the engine with an empty scene and connects the signals.
    static SceneManager* getInst();
    // Drops the instance (and its scene references); the next getInst() makes a new one. Tests.
    static void destroyInstanceForTests();
    ~SceneManager() override;

    EConnectionMode getCurrentConnectionMode() override;
    EGameId getCurrentGameId() override;
    int64_t getPreferredRoomId() override;
    int64_t getFriendUserIdToJoin() override;
    std::string getCustomTCPServerIP() override;
    uint32_t getCustomTCPServerPort() override;
    void setCustomTCPServerIP(std::string ip) override;
    void setCustomTCPServerPort(uint32_t port) override;
    void setBuyInAmount(int64_t amount) override;
    // The stored preferences back to their defaults (nothing when none are stored).
    void clearConnectionContext() override;

    void changeScene(int sceneId) override;

    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values, eng::Vec2 position, EToastAnimType animType) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values, eng::Vec2 position) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                          bool selfRemoving) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style) override;
    void showToastMessage(const std::string& text, float duration, float delay) override;

    void applicationWillEnterForeground() override;
    void applicationDidEnterBackground() override;

    // A copy of the shared pointer to the stored choices.
    std::shared_ptr<UserGameChoices> getUserGameChoices() const { return m_gameChoices; }
    void setUserGameChoices(std::shared_ptr<UserGameChoices> choices) { m_gameChoices = std::move(choices); }
    std::shared_ptr<ClientConnectionPrefrences> getConnectionPrefrences() const { return m_connectionPrefs; }
    void setConnectionPrefrences(std::shared_ptr<ClientConnectionPrefrences> prefs) {
        m_connectionPrefs = std::move(prefs);
    }

    // Unregisters the game session's events and closes its connections (before the HUD's quit paths
    // change the scene).
    void disconnectBeforeSceneChage();
    // The relay follows the cached friends (unless their last fetch failed) and the nearby players.
    void refreshUsersToTrackOnWebSocket();
    // There is no background music.
    void checkAndPlayBGMusic() override {}

    int getCurrentSceneId() const { return m_currentSceneId; }
    // 5 when the player has just left the game table.
    int getPreviousSceneId() const { return m_previousSceneId; }
    std::shared_ptr<GameManager> getGameManager() const { return m_gameManager; }
    eng::Node* getBoardLayer() const { return m_board.node; }
    eng::Node* getPlayerListLayer() const { return m_playerList.node; }
    eng::Node* getCommonHUDLayer() const { return m_commonHUD.node; }
    eng::Node* getGameHUDLayer() const { return m_gameHUD.node; }

private:
    SceneManager();
    void connectSignals();
    // A new running scene with the screen, then the popup layer, then the toast layer.
    void showScreenScene(eng::Node* screen);
    void buildTableScene();
    void replaceRunningScene();

    int m_currentSceneId = SCENE_NONE;
    int m_previousSceneId = SCENE_NONE;
    std::shared_ptr<GameManager> m_gameManager;
    TableLayer<ICardLayer> m_board;
    TableLayer<IConnectionStatusLayer> m_playerList;
    TableLayer<ICommonHUDLayer> m_commonHUD;
    TableLayer<IBaseHUDLayer> m_gameHUD;
    std::shared_ptr<ClientConnectionPrefrences> m_connectionPrefs;
    std::shared_ptr<UserGameChoices> m_gameChoices;
    boost::signals2::scoped_connection m_restDataConnection;
    boost::signals2::scoped_connection m_relayTokenConnection;
    boost::signals2::scoped_connection m_nearbyConnection;
};

// Three setters over the scene manager's stored game choices, viewed as Ludo choices.
class LudoSceneManager {
public:
    static void setNumberOfPocketsOnBoard(signed char pockets);
    static void setNumPocketsPerPlayer(signed char pockets);
    static void setNumPlayers(signed char players);
};
