/*
 * Declares the introduction popup, the scroll list and its tile, which work together by calls and
 * not by shared members. The list makes tiles in createNewTile, gives them a user id and the
 * invitation mode, and calls refreshUI on them at later drawings. What list and tiles show is
 * copied from WebSocketHandler. The popup knows neither of them and leads to the list only by
 * opening the social popup.
 */
#pragma once
// Players near the device, found through the relay server: the introduction that asks for the
// device location, the nearby tab's list (refreshed every 26th tick of 3 s while visible) and the
// tile of one nearby player with its invitation limits. The position reaches the relay only while
// the nearby setting is on (the location manager answers "no position" otherwise). Engine thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "app_core/online/RelayMessages.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/Button.h"

class ProfilePicSprite;

// Driven by EPhase: accept moves IDLE to LOCATION_ASKED, the next update moves on to WAITING, and
// a found position or the time limit returns to IDLE while closing.
class NearbyIntroPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/NearbyIntroPopup.csb";
    static constexpr const char* kGettingLocationText = "Getting location..";
    // Time between two looks for a position; the first update past this value looks.
    static constexpr float kCheckSecs = 1.f;
    // Once the wait exceeds this, the popup gives up and m_openList decides whether the social
    // popup opens.
    static constexpr float kWaitSecs = 5.f;

    enum class EPhase : int32_t {
        IDLE = 0,
        LOCATION_ASKED = 1,
        WAITING = 2
    };

    static NearbyIntroPopup* show(bool openList);
    // The social popup on its nearby tab.
    static void showSocialPopup();

    using SlideInPopup::init;
    // The using line above keeps the base class's init overloads visible, which this signature
    // would otherwise hide.
    bool init(bool openList);
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void update(float dt) override;

    EPhase getPhase() const { return m_phase; }
    eng::ui::Button* getAcceptButton() const { return m_acceptButton; }
    eng::ui::Button* getDeclineButton() const { return m_declineButton; }

private:
    void finish(bool openList);

    // Given to show; read when the player declines or the wait runs out.
    bool m_openList = false;
    EPhase m_phase = EPhase::IDLE;
    float m_checkTimer = 0.f;
    float m_waitTimer = 0.f;
    eng::ui::Button* m_acceptButton = nullptr;
    eng::ui::Button* m_declineButton = nullptr;
};

// Drives the named children of a template view. Call setUserID only after init, since it draws at
// once.
class NearbyUserTile : public eng::ui::Widget {
public:
    static NearbyUserTile* create(eng::ui::ImageView* templateView);
    virtual bool init(eng::ui::ImageView* templateView);
    void setUserID(long userId);
    void refreshUI();
    long getUserid() const { return m_userId; }
    bool spamCheck1();
    bool spamCheck2();
    void registerInviteEvent();
    void showUserInfoPopup();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    void setInviteToMyRoom(bool invite) { m_inviteToMyRoom = invite; }

    bool isInvited() const { return m_invited; }
    // Needs a successful init: m_template is used without a null test.
    eng::Node* node(const char* name) const { return m_template->getChildByName(name); }
    eng::ui::Button* getInviteButton() const { return m_inviteButton; }
    ProfilePicSprite* getAvatar() const { return m_avatar; }

private:
    eng::ui::ImageView* m_template = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Button* m_inviteButton = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::Button* m_checkProfile = nullptr;
    eng::Node* m_inviteTick = nullptr;
    eng::Node* m_liveDot = nullptr;
    eng::Node* m_redDot = nullptr;
    eng::ui::Text* m_liveText = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    // -1 until setUserID; click invites only for ids from 1 up.
    long m_userId = -1;
    // Empty until the relay first had a record of the user, then the last record seen.
    std::optional<RelayServer::UserInfo> m_user;
    // True invites into the room the player already has, false asks PrivateRoomCreationManager for
    // a new one.
    bool m_inviteToMyRoom = false;
    // Set by click once an invitation to the player's own room was queued, not when a new room is
    // requested.
    bool m_invited = false;
};

// A repeating action started by init drives the list; each drawing copies the relay's state into
// m_nearbyState and, when data is ready, its ids into m_nearbyIds.
class NearbyUsersScrollViewMain : public BaseScrollViewWithSpinner {
public:
    static constexpr const char* kFindingText = "Finding nearby players..";
    static constexpr const char* kErrorText =
            "An error occured. \n Make sure internet is on & location access is given.";
    static constexpr const char* kNoPlayersText =
            "No nearby player.\n If there's a device nearby,\nmake sure this app has location permission\n on both the "
            "devices.";
    static constexpr const char* kNearbyOffText = "Please turn on the Nearby feature from settings.";
    static constexpr float kTickSecs = 3.f;
    // Times kTickSecs this makes 78 s between two periodic requests of a list that stays visible.
    static constexpr int kTicksPerRequest = 26;

    static NearbyUsersScrollViewMain* create(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith,
                                             bool inviteToMyRoom);
    virtual bool init(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith, bool inviteToMyRoom);
    using BaseScrollViewWithSpinner::init;

    void setVisible(bool visible) override;
    void checkDataAndRefreshUI(bool fetchWhenDue) override;
    eng::ui::Widget* createNewTile(int index) override;
    // Counts the copied ids, so it agrees with the indices for which createNewTile sets a user.
    int numberOfTiles() override { return static_cast<int>(m_nearbyIds.size()); }
    bool isTile(eng::Node* node) override { return dynamic_cast<NearbyUserTile*>(node) != nullptr; }
    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10; }
    float getVerticalMargin() override { return 10; }
    void checkAndRefreshNearbyUsers();
    void periodicCheck();
    void refreshLiveStatus();

    int getTickCounter() const { return m_tickCounter; }
    const std::vector<int64_t>& getNearbyIds() const { return m_nearbyIds; }

private:
    bool m_inviteToMyRoom = false;
    std::vector<int64_t> m_userIdsPlayingWith;
    RestAPIDataState_ m_nearbyState;
    std::vector<int64_t> m_nearbyIds;
    int m_tickCounter = 0;
};
