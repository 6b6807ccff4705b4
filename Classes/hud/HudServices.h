#pragma once
// What the layers and popups over the board need of the app shell: the session of the table on
// the screen, leaving the table, changing scenes, the settings popup and the session's "won the last
// game" flag. The app shell installs the implementation; until then a default stands in that
// knows no session and changes scenes through the toolkit's scene manager. Toasts, the toast layer
// and the connection mode are reached through the toolkit's scene manager (BaseSceneManager).
// Engine thread only.
#include <memory>

class GameManager;
class UserGameChoices;

// The game mode of a table's join request (EGameMode's number) as the HUD decides on it.
enum ETableGameMode : int {
    TABLE_MODE_VS_COMPUTER = 0,
    TABLE_MODE_SAME_DEVICE = 1,  // several players on this device, and the tutorial game
    TABLE_MODE_ONLINE = 2,
    TABLE_MODE_PRIVATE_ROOM = 3,
};

class IHudServices {
public:
    virtual ~IHudServices() = default;
    // The session of the table on the screen, or empty.
    virtual std::shared_ptr<GameManager> getGameManager() = 0;
    // The join request of the table the scene manager builds or shows, or empty.
    virtual std::shared_ptr<UserGameChoices> getUserGameChoices() = 0;
    // The scene manager's leaving of a table: the session stops dispatching and closes its connections.
    virtual void disconnectBeforeSceneChange() = 0;
    virtual void changeScene(int sceneId) = 0;
    virtual void showSettingsPopup() = 0;
    virtual void setDidWinLastLudoGame(bool won) = 0;
};

class HudServices {
public:
    static constexpr int kMainMenuScene = 4;

    // The installed services, or the default; never null.
    static IHudServices* get();
    // Not owned; null brings the default back.
    static void install(IHudServices* services);

    // The table's join request: the session's, else the scene manager's (before the session exists).
    static std::shared_ptr<UserGameChoices> tableChoices();
    // Its game mode (ETableGameMode), or -1 without a join request.
    static int tableGameMode();
};
