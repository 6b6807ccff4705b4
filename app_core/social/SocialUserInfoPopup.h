#pragma once
// One player's profile: picture with border, name, all-time games played and won, and the actions
// that fit the relation to that player (own profile: id, version, name editing, picture change and
// Facebook login; friend: unfriend; friend request: accept, decline; a player at an online table:
// friend request, report, chat block; a nearby player: friend request), and a stats button that opens
// that player's public statistics over it. The panel slides in from the left and slides out before
// the popup closes. Engine thread only.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app_core/online/RestResponseModels.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/UserConnectionStatus.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/Popup.h"
#include "engine/ui/TextField.h"

class ClientInfo;
class ProfilePicSprite;

// Where the profile takes a user's all-time statistics from; the rankings cache installs itself.
class IProfileStatsSource {
public:
    virtual ~IProfileStatsSource() = default;
    virtual std::shared_ptr<UserPeriodicStats> getAllTimeStats(long userId) = 0;
    virtual void invalidateAllTimeStats(long userId) = 0;
    // Asks for one user's statistics without touching the friends' freshness record.
    virtual void fetchAllTimeStats(long userId) = 0;
};

class SocialUserInfoPopup : public Popup {
public:
    enum EPopupType : int32_t {
        FRIEND = 0,
        FRIEND_REQUEST = 1,
        TABLE_PLAYER = 2,
        OWN_PROFILE = 3,
        NEARBY_USER = 4,
    };
    static constexpr const char* kLayoutV1 = "csd_resources/SocialUserInfoPopup_v1.csb";
    static constexpr const char* kLayoutV2 = "csd_resources/SocialUserInfoPopup_v2.csb";
    static constexpr const char* kTooManyFriendsText =
            "Error: You already have %d friends.\n Unfriend some to make more friends.";
    static constexpr const char* kTooManyRequestsText = "Error: Too many requests";
    static constexpr const char* kRequestSentText = "Friend Request Sent";
    static constexpr const char* kReportedText = "You just reported a user!";
    static constexpr const char* kChatBlockedText = "Chat blocked!";
    static constexpr const char* kChatUnblockedText = "Chat unblocked!";
    static constexpr const char* kOnlyAlphaNumericText = "Only alpha-numeric characters allowed!";
    static constexpr int kMinNameLength = 5;

    static SocialUserInfoPopup* show(EPopupType type, std::shared_ptr<User> user,
                                     std::shared_ptr<UserConnectionStatus> status);
    static SocialUserInfoPopup* show(EPopupType type, std::shared_ptr<ClientInfo> clientInfo,
                                     std::shared_ptr<UserConnectionStatus> status);
    static SocialUserInfoPopup* showForNearby(long userId);
    static SocialUserInfoPopup* create(EPopupType type, std::shared_ptr<User> user,
                                       std::shared_ptr<ClientInfo> clientInfo,
                                       std::shared_ptr<UserConnectionStatus> status);

    // The statistics source (not owned; null: none) and the opener of the picture choice (the menus').
    static void setStatsSource(IProfileStatsSource* source);
    static void setProfilePicSelectionOpener(std::function<void()> opener);

    virtual bool init(EPopupType type, std::shared_ptr<User> user, std::shared_ptr<ClientInfo> clientInfo,
                      std::shared_ptr<UserConnectionStatus> status);
    void onExit() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override;
    void close(bool playSound) override;
    void onBackGroundLayerTouchEnded() override;

    void refreshUIAndTranslations();
    void fetchLBStatsIfNeeded();
    void slideOut();
    void slideIn();
    void setTitle(const std::string& title) override;

    long getUserId() const;
    std::string getName() const;
    int64_t getProfilePicId() const;
    std::string getFacebookId() const;
    std::string getCDNProfilePicID() const;

    void profilePicClicked(eng::Ref* sender, eng::ui::TouchEventType type);
    void onTextFieldEvent(eng::Ref* sender, eng::ui::TextField::EventType type);

    EPopupType getPopupType() const { return m_popupType; }
    eng::Node* getPanel() const { return m_bg; }
    eng::Node* node(const std::string& name) const;
    ProfilePicSprite* getAvatar() const { return m_avatar; }
    CSDTileWithTexts* getGamesPlayedTile() const { return m_gamesPlayedTile; }
    CSDTileWithTexts* getGamesWonTile() const { return m_gamesWonTile; }
    eng::ui::TextField* getNameField() const { return m_nameTextField; }
    bool isKeyboardAttached() const { return m_keyboardAttached; }
    bool isSliding() const { return m_slide.isSlidingOut(); }

private:
    eng::ui::Button* button(const std::string& name) const;
    void initSignalConnections();
    bool hasActiveClientInfo() const;
    void onFriendRequestButton();
    void onReportButton();
    void onBlockChatButton();
    void onNameEntered();

    EPopupType m_popupType = FRIEND;
    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    eng::ui::Text* m_titleLabel = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    bool m_keyboardAttached = false;
    eng::ui::TextField* m_nameTextField = nullptr;
    eng::Node* m_textFieldBg = nullptr;
    CSDTileWithTexts* m_gamesPlayedTile = nullptr;
    CSDTileWithTexts* m_gamesWonTile = nullptr;
    boost::signals2::scoped_connection m_dataChange, m_requestSubmitted, m_statsArrived, m_pictureChanged;
    std::shared_ptr<User> m_userDetails;
    std::shared_ptr<ClientInfo> m_clientInfo;
    std::shared_ptr<UserConnectionStatus> m_userConnectionStatus;
    long m_nearbyUserId = -1;
    social::PanelSlide m_slide;
};
