#pragma once
// The HUD every game table carries: home and settings at the top right, chat and emoji at the
// bottom right, the back key, the quit confirmation with its warning against repeated early exits
// from online games, the "Network Lost, Reconnecting..." sign, the connecting indicator, and the
// notices of friend requests between players at the table.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <memory>
#include <mutex>

#include "Classes/hud/BaseHUDLayer.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/CheckBox.h"

class RFBGameStateClass;

class CommonHUDLayer : public BaseHUDLayer, public ICommonHUDLayer {
public:
    // A quit within this many seconds of the table's start counts as early.
    static constexpr int64_t kEarlyQuitSeconds = 30;
    // Early exits from online tables in this window, and how many of them bring the warning.
    static constexpr long kEarlyExitWindowSeconds = 300;
    static constexpr int kEarlyExitsBeforeWarning = 3;
    // The names of the buttons that open the chat popup and the emoji and quick-chat popup.
    static constexpr const char* kChatButtonName = "chat_button";
    static constexpr const char* kEmojiButtonName = "emoji_button";

    static CommonHUDLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>) override {}

    virtual void gameStateFromServer(std::shared_ptr<RFBGameStateClass> state);
    // Both may be called from any thread: the sound and the toast are posted to the engine thread.
    void onFriendRequestNotification(std::shared_ptr<ClientInfo> sender) override;
    void onFriendRequestAcceptNotification() override;
    virtual void onSoundClick(eng::Ref* sender, eng::ui::CheckBox::EventType type);

    void showReconnectingSign() override;
    void hideReconnectingSign() override;
    void showQuitGame();
    void popupCallback(eng::Ref* sender);
    bool isEarlyQuit() const;
    void updateWaitLabel();
    void clickBetAction(eng::Ref*, eng::ui::TouchEventType) {}

    eng::ui::Button* getHomeButton() const { return m_homeButton; }
    eng::ui::Button* getChatButton() const { return m_chatButton; }
    eng::ui::Button* getEmojiButton() const { return m_emojiButton; }
    eng::ui::Button* getSettingsButton() const { return m_settingsButton; }
    WzContainer* getReconnectingSign() const { return m_reconnectingSign; }

private:
    void addTopButtons();
    void initSignalConnections();

    eng::ui::Button* m_homeButton = nullptr;
    eng::ui::Button* m_chatButton = nullptr;
    eng::ui::Button* m_emojiButton = nullptr;
    eng::ui::Button* m_settingsButton = nullptr;
    WzContainer* m_reconnectingSign = nullptr;
    int64_t m_enterTime = 0;
    boost::signals2::scoped_connection m_friendRequestConnection;
    boost::signals2::scoped_connection m_friendAcceptConnection;

    std::mutex m_stateLock;
    std::shared_ptr<RFBGameStateClass> m_storedState;  // under m_stateLock
    bool m_statePending = false;                       // under m_stateLock
    bool m_waitLabelPending = true;
    eng::Node* m_waitLabel = nullptr;
};
