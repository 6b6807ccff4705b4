#pragma once
// The game-independent base of the app's scene manager: it owns the running scene, keeps the two
// overlays of the current scene that popups and toasts attach to, and holds what the next game
// connection should do. The rest of the toolkit asks it for scene changes and toasts.
#include <cstdint>
#include <string>
#include <vector>

#include "app_core/foundation/EGameId.h"
#include "app_core/net/ServerConnection.h"
#include "app_core/ui_core/ToastTypes.h"
#include "engine/base/Types.h"

class ToastLayer;
class WzLayer;
class WzScene;

// What the next connection to a game server should do.
struct ClientConnectionContext {
    EConnectionMode connectionMode = CONNECTION_MODE_REMOTE_THEN_LOCAL;
    EGameId gameId = EGameId::NONE;  // names neither game of this app until set
    EGameVariation gameVariation = EGameVariation::NONE;
    int64_t preferredRoomId = -1;
    int64_t friendUserIdToJoin = -1;
    int64_t buyInAmount = -1;
    std::string customTCPServerIP;
    uint32_t customTCPServerPort = 0;

    void setDefaultValues() { *this = ClientConnectionContext{}; }
};

class BaseSceneManager {
public:
    // Makes the first scene and starts the engine with it.
    BaseSceneManager();
    virtual ~BaseSceneManager() = default;
    BaseSceneManager(const BaseSceneManager&) = delete;
    BaseSceneManager& operator=(const BaseSceneManager&) = delete;

    static void setInstance(BaseSceneManager* instance);
    static BaseSceneManager* getInst();

    virtual EConnectionMode getCurrentConnectionMode();
    virtual EGameId getCurrentGameId();
    virtual EGameVariation getCurrentGameVariation();
    virtual int64_t getPreferredRoomId();
    virtual int64_t getFriendUserIdToJoin();
    virtual int64_t getBuyInAmount();
    virtual std::string getCustomTCPServerIP();
    virtual uint32_t getCustomTCPServerPort();
    virtual void setCustomTCPServerIP(std::string ip);
    virtual void setCustomTCPServerPort(uint32_t port);
    virtual void setCurrentGameId(EGameId gameId);
    virtual void setCurrentGameVariation(EGameVariation variation);
    virtual void setCurrentConnectionMode(EConnectionMode mode);
    virtual void setPreferredRoomId(int64_t roomId);
    virtual void setFriendToJoin(int64_t userId);
    virtual void setBuyInAmount(int64_t amount);
    virtual void clearConnectionContext();

    virtual void changeScene(int sceneId) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                  bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position,
                                  EToastAnimType animType) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                  bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                  bool selfRemoving, std::vector<uint16_t> values) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                  bool selfRemoving) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style) = 0;
    virtual void showToastMessage(const std::string& text, float duration, float delay) = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidEnterBackground() = 0;
    // Screens that paused the background music (the spin wheel) ask here, when they leave, whether it
    // plays again; the scene manager decides from the settings and the scene.
    virtual void checkAndPlayBGMusic() {}

    WzScene* getCurrentScene() const { return m_currentScene; }
    ToastLayer* getToastLayer() const { return m_toastLayer; }
    WzLayer* getPopupLayer() const { return m_popupLayer; }
    const ClientConnectionContext& getConnectionContext() const { return m_connectionContext; }

protected:
    WzScene* m_currentScene = nullptr;  // owned by the engine's scene stack
    ToastLayer* m_toastLayer = nullptr;
    WzLayer* m_popupLayer = nullptr;
    ClientConnectionContext m_connectionContext;
};
