/*
 * Pairs each list with its own kind of tile. A list keeps shared pointers to users in a vector,
 * gives the vector's size as its tile count and makes the tile for an index in createNewTile; a
 * tile holds one user and reaches its widgets by name in a template image view. Column count and
 * margins go to the scroll view base class through overrides. The popup that holds the lists
 * drives both through checkDataAndRefreshUI, passing true on a tab change and false after a change
 * signal.
 */
#pragma once
// The friends tab and the friend-requests tab of the social popup: one-column lists of tiles over
// the scroll views of the popup's layout. Friends are listed online and free first, then in a game,
// then offline, by name inside each group; each friend can be invited into a private room or looked
// at. The request list redraws only when the social cache's record of the requests changed.
// Engine thread only.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "app_core/online/RestAPIDataState.h"
#include "app_core/online/RestResponseModels.h"
#include "app_core/social/UserConnectionStatus.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "engine/ui/Button.h"

class ProfilePicSprite;

// One friend's row. The setters only store what they are given and redraw nothing, so new values
// reach the screen only once the widgets are refreshed.
class UserFriendTile : public eng::ui::Widget {
public:
    static UserFriendTile* create(eng::ui::ImageView* templateView);
    virtual bool init(eng::ui::ImageView* templateView);
    void onExit() override;

    void setUserDetails(std::shared_ptr<User> user) { m_userDetails = std::move(user); }
    void setUserConnectionStatus(std::shared_ptr<UserConnectionStatus> status) {
        m_userConnectionStatus = std::move(status);
    }
    void setIsAlreadyPlayingWith(bool playingWith) { m_isAlreadyPlayingWith = playingWith; }
    void setInviteToMyRoom(bool invite) { m_inviteToMyRoom = invite; }
    long getUserid() const;
    void refreshUI();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    bool spamCheck1();
    bool spamCheck2();
    void registerInviteEvent();
    void showUserInfoPopup();
    void initSignalConnections();

    const std::shared_ptr<User>& getUserDetails() const { return m_userDetails; }
    const std::shared_ptr<UserConnectionStatus>& getUserConnectionStatus() const { return m_userConnectionStatus; }
    bool isAlreadyPlayingWith() const { return m_isAlreadyPlayingWith; }
    bool isInvited() const { return m_invited; }
    // Looks a child up in the template, which is null in a freshly constructed tile, so call this
    // only after init has succeeded.
    eng::Node* node(const char* name) const { return m_template->getChildByName(name); }
    eng::ui::Button* getInviteButton() const { return m_inviteButton; }
    ProfilePicSprite* getAvatar() const { return m_avatar; }

private:
    std::shared_ptr<User> m_userDetails;
    std::shared_ptr<UserConnectionStatus> m_userConnectionStatus;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Button* m_inviteButton = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::Button* m_checkProfile = nullptr;
    eng::ui::ImageView* m_template = nullptr;
    eng::Node* m_inviteTick = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    eng::Node* m_liveDot = nullptr;
    eng::Node* m_redDot = nullptr;
    eng::ui::Text* m_liveText = nullptr;
    bool m_isAlreadyPlayingWith = false;
    eng::Color3B m_tileButtonColor;
    bool m_inviteToMyRoom = false;
    // Read from outside through isInvited but changed only by the tile itself. It belongs to the
    // tile, not to the user, so a newly made tile starts with false.
    bool m_invited = false;
    // Disconnects when the tile is destroyed. Being the last member it is destroyed first, so the
    // slot is cut off while the other members still exist.
    boost::signals2::scoped_connection m_roomInfoConnection;
};

class FriendListScrollViewMain : public BaseScrollViewWithSpinner {
public:
    static constexpr const char* kNoFriendsWithFacebookText =
            "None of your facebook friends are playing this game.\n Invite them to play with them.";
    static constexpr const char* kNoFriendsText =
            "You don't have any friends.\n Login to facebook or send friend requests.";

    static FriendListScrollViewMain* create(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith,
                                            bool inviteToMyRoom);
    // A new init signature hides the base class's overloads of that name; the using declaration
    // below makes them callable on this class again.
    virtual bool init(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith, bool inviteToMyRoom);
    using BaseScrollViewWithSpinner::init;

    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10; }
    float getVerticalMargin() override { return 10; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(m_friends.size()); }
    void checkDataAndRefreshUI(bool fetchWhenDue) override;
    // The cast tells this list's tiles from other child nodes; a null node gives a null result and
    // so false.
    bool isTile(eng::Node* node) override { return dynamic_cast<UserFriendTile*>(node) != nullptr; }
    // The popup calls this when only the connection status record changed, and
    // checkDataAndRefreshUI when the friend list itself did.
    void refreshLiveStatus();
    void sortFriendList();
    void periodicCheck() {}

    // The order of the list: by the bytes of the names, then online and free, in a game, offline.
    static void sortFriends(std::vector<std::shared_ptr<User>>& friends);
    const std::vector<std::shared_ptr<User>>& getFriends() const { return m_friends; }
    bool invitesToMyRoom() const { return m_inviteToMyRoom; }

private:
    std::vector<std::shared_ptr<User>> m_friends;
    std::vector<int64_t> m_userIdsPlayingWith;
    bool m_inviteToMyRoom = false;
};

class FriendRequestTile : public eng::ui::Widget {
public:
    static FriendRequestTile* create(eng::ui::ImageView* templateView);
    virtual bool init(eng::ui::ImageView* templateView);
    void setUserDetails(std::shared_ptr<User> user) { m_userDetails = std::move(user); }
    long getUserid() const;
    void refreshUI();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::Node* node(const char* name) const { return m_template->getChildByName(name); }
    ProfilePicSprite* getAvatar() const { return m_avatar; }

private:
    std::shared_ptr<User> m_userDetails;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Button* m_acceptButton = nullptr;
    eng::ui::Button* m_declineButton = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::ImageView* m_template = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
};

class FriendRequestListScrollViewMain : public BaseScrollViewWithSpinner {
public:
    static constexpr const char* kNoRequestsText = "No pending friend requests";

    static FriendRequestListScrollViewMain* create(eng::ui::ScrollView* scrollView);
    bool init(eng::ui::ScrollView* scrollView) override;
    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10; }
    float getVerticalMargin() override { return 10; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(m_requests.size()); }
    void checkDataAndRefreshUI(bool fetchWhenDue) override;
    bool isTile(eng::Node* node) override { return dynamic_cast<FriendRequestTile*>(node) != nullptr; }

    // How many times the list was rebuilt from the cache.
    int getRedrawCount() const { return m_redraws; }

private:
    // A copy rather than a reference, so it keeps the state last seen while the cache's own record
    // moves on, and the two can be compared.
    RestAPIDataState_ m_seenRequestsDS;
    // Shared ownership keeps these users alive for the tiles even if the cache drops its own
    // pointers to them.
    std::vector<std::shared_ptr<User>> m_requests;
    int m_redraws = 0;
};
