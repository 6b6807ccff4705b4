#pragma once
// The private rooms on screen: the entry popup (create a room or see the game invitations), the
// waiting room that host and invitees share until the game starts, the older creation popup with a
// buy-in selector (nothing opens it), the room key input (nothing opens it either), and the screens
// side of the private-room flows. Engine thread only.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app_core/online/RelayMessages.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextField.h"

class RelayUserInfoTile;

class CreateOrJoinRoomPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/CreateOrJoinRoomPopup.csb";

    // The entry point of the menus' private-room button.
    static CreateOrJoinRoomPopup* show();
    bool init() override;
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    eng::ui::Button* getCreateButton() const { return m_createButton; }
    eng::ui::Button* getJoinButton() const { return m_joinButton; }
    eng::Node* getBadge() const { return m_badge; }
    eng::ui::Text* getBadgeLabel() const { return m_badgeLabel; }

private:
    eng::ui::Button* m_createButton = nullptr;
    eng::ui::Button* m_joinButton = nullptr;
    eng::Node* m_badge = nullptr;
    eng::ui::Text* m_badgeLabel = nullptr;
};

class CreatePrivateRoomPopup2 : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/CreatePrivateRoomPopup2.csb";
    static constexpr const char* kOnlyHostText = "Only the host can start the game";
    static constexpr const char* kCancelledTitle = "Game Cancelled";
    static constexpr const char* kCancelledText = "Game host cancelled the game";
    static constexpr const char* kNotStartedText = "The game could not be started";
    static constexpr float kDotSecs = 0.7f;
    static constexpr int kMaxMembers = 4;

    // Opens the waiting room on a copy of the room, in place of the one on screen.
    static CreatePrivateRoomPopup2* show(const RelayServer::RoomInfo& room);
    static CreatePrivateRoomPopup2* getCurrentlyShownPopup();

    using SlideInPopup::init;
    bool init(const RelayServer::RoomInfo& room);
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void update(float dt) override;
    void close(bool playSound) override;
    void onExit() override;
    void joinRoom(int acceptedCount);

    const RelayServer::RoomInfo& getRoom() const;
    bool isJoined() const;
    bool isHost() const;
    // The owner, then the accepted players, at most four.
    std::vector<int64_t> members() const;
    const std::vector<RelayUserInfoTile*>& getMemberTiles() const { return m_memberTiles; }
    eng::ui::Button* getPlayButton() const { return m_playButton; }
    eng::ui::Button* getInviteButton(int i) const { return m_inviteButtons[static_cast<size_t>(i - 1)]; }
    eng::Node* node(const char* name) const { return m_panel->getChildByName(name); }

private:
    void onCancelled();
    void onJoinRefused();
    void endWithMessage(const char* text);

    std::unique_ptr<PrivateWaitingRoom> m_waiting;
    eng::ui::Button* m_playButton = nullptr;
    eng::ui::Text* m_buyInAmount = nullptr;
    eng::ui::Text* m_roomSecretKey = nullptr;
    eng::ui::Text* m_numInvitedText = nullptr;
    eng::ui::Text* m_bottomText = nullptr;
    eng::ui::Text* m_waitingText = nullptr;
    eng::ui::Text* m_waitingDots = nullptr;
    eng::Node* m_memberFrames[kMaxMembers] = {};
    eng::ui::Button* m_inviteButtons[kMaxMembers] = {};
    eng::ui::ImageView* m_tileTemplate = nullptr;
    std::vector<RelayUserInfoTile*> m_memberTiles;
    float m_waitingTimer = 0.f;
    int m_dotCount = 0;
    bool m_ended = false;
};

class CreatePrivateRoomPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/CreatePrivateRoomPopup.csb";

    static CreatePrivateRoomPopup* show(std::vector<long> invitees);
    using SlideInPopup::init;
    bool init(std::vector<long> invitees);
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onExit() override;

    int getSelectedIndex() const { return m_selected; }
    const std::vector<int64_t>& getBands() const { return m_bands; }

private:
    void onRoomInfo();

    std::vector<long> m_invitees;
    std::vector<int64_t> m_bands;
    int m_selected = 0;
    eng::ui::Text* m_buyInAmount = nullptr;
    boost::signals2::scoped_connection m_roomInfo;
};

class RoomSecretKeyInputPopup : public SlideInPopup, public eng::ui::TextFieldDelegate {
public:
    static constexpr const char* kLayout = "csd_resources/RoomSecretKeyInputPopup.csb";

    static RoomSecretKeyInputPopup* show();
    bool init() override;
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    bool onTextFieldDetachWithIME(eng::ui::TextField* sender) override;

    eng::ui::TextField* getTextField() const { return m_textField; }
    eng::ui::Button* getFieldButton() const { return m_fieldButton; }
    bool isKeyboardOpenedByTap() const { return m_keyboardByTap; }

private:
    eng::ui::TextField* m_textField = nullptr;
    eng::ui::Button* m_fieldButton = nullptr;
    bool m_keyboardByTap = false;
};

// The screens of the private-room flows over the popups above; the game table is the app's own (its
// scene manager hands the join request to the table).
class PrivateRoomScreens : public IPrivateRoomScenes {
public:
    using StartTable =
            std::function<void(std::shared_ptr<ClientConnectionPrefrences>, std::shared_ptr<UserGameChoices>)>;
    explicit PrivateRoomScreens(StartTable startTable) : m_startTable(std::move(startTable)) {}
    void showToast(const std::string& text, float seconds) override;
    void openWaitingRoom(const RelayServer::RoomInfo& room) override;
    void startGameTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                        std::shared_ptr<UserGameChoices> choices) override;

private:
    StartTable m_startTable;
};

namespace social {
// Fills the invitation hooks of the toast layer that the social screens answer: whether a waiting
// room is on screen, the invitation popup, and the social popup on its invitations tab. The scene
// hook stays the scene manager's.
void addRoomInviteHooks(ToastLayer::RoomInviteHooks& hooks);
}  // namespace social
