#pragma once
// The game-independent base of the game table's board screen: the background picture, weak
// references to the last presented state, its setup and the table's session, the players'
// avatars, the refresh of an avatar from the room's client list, and the flight of an in-game
// gift from the sender's avatar to the receivers'. The session talks to the board only through
// the virtual operations here (ICardLayer).

#include <memory>
#include <string>
#include <vector>

#include "Classes/table/TableLayers.h"
#include "app_core/ui_core/WzLayer.h"

class ProfilePicSprite;
class WzSprite;

class CardLayer : public WzLayer, public ICardLayer {
public:
    static constexpr const char* kBackground = "csd_resources/ui/login_layer/in_game_bg.jpg";

    bool init() override;
    void onEnter() override;
    // Passes ended touches only on to the toolkit's feedback.
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    virtual void addBG();
    virtual void checkAndStartTimer(std::shared_ptr<GameState> state, std::shared_ptr<GameSetup> setup,
                                    ProfilePicSprite* avatar, long sid);
    virtual void updatePlayersUI(std::shared_ptr<GameState> state, std::shared_ptr<GameSetup> setup,
                                 const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos);
    // Keeps the state and setup and clears the move-sent flag; subclasses call it first.
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                   bool fastForward) override;
    bool prevGameStateProcessedCompletely() override { return true; }
    void onChatMessageFromServer(const std::string& text, long sid) override;
    void onChatEmojiFromServer(long emojiId, long sid) override;
    virtual void addGiftChild(eng::Node* node);
    virtual void giftButtonClicked(eng::Ref* sender);
    // Any thread: the flight runs on the engine thread, and not at all once the board is gone.
    void onInGameGiftFromServer(std::shared_ptr<InGameGift> gift, long fromSid, long toSid) override;
    void setGameManager(std::weak_ptr<GameManager> gameManager) override { m_gameManager = std::move(gameManager); }

    ProfilePicSprite* getProfilePicWithHandId(long sid) const;
    void updateProfilePicAndUserName(long sid);
    // World points; the node flies in the board's own space.
    void showGiftMoveAnimation(std::shared_ptr<InGameGift> gift, eng::Vec2 from, eng::Vec2 to, float delay);
    void cleanupSprite(eng::Node* node);

    bool isMoveSent() const { return m_moveSent; }
    const std::vector<ProfilePicSprite*>& getProfilePics() const { return m_profilePics; }
    std::shared_ptr<GameState> getLastGameState() const { return m_lastGameState.lock(); }
    std::shared_ptr<GameSetup> getLastGameSetup() const { return m_lastGameSetup.lock(); }
    std::shared_ptr<GameManager> getGameManager() const { return m_gameManager.lock(); }

    ~CardLayer() override;

protected:
    // Runs fn on the engine thread unless the board is released first.
    void postToEngineThread(std::function<void()> fn);
    // Callbacks of posted work and of animations hold this weakly and do nothing once it is gone,
    // so work that outlives the board touches nothing of it.
    std::weak_ptr<int> aliveToken() const { return m_aliveToken; }
    void runGiftFlights(const std::shared_ptr<InGameGift>& gift, long fromSid, long toSid);

    WzSprite* m_bgSprite = nullptr;
    bool m_moveSent = false;
    std::weak_ptr<GameState> m_lastGameState;
    std::weak_ptr<GameSetup> m_lastGameSetup;
    std::weak_ptr<GameManager> m_gameManager;
    // Children of the board's nodes, not owned through this list.
    std::vector<ProfilePicSprite*> m_profilePics;

private:
    // Work posted to the engine thread holds a weak reference to this token: once the board is
    // released, nothing runs.
    std::shared_ptr<int> m_aliveToken = std::make_shared<int>(0);
};
