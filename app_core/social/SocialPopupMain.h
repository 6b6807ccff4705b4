#pragma once
// The one screen of friends, friend requests, game invitations and nearby players: four tabs, each
// with its list. The mode, fixed when the popup opens, decides which tab buttons show and whether
// invitations from the lists go into the player's existing private room. Engine thread only.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <map>
#include <vector>

#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

class SocialPopupMain : public Popup {
public:
    enum PopupType : int32_t {
        SOCIAL = 0,
        INVITE_TO_MY_ROOM = 1,
        GAME_REQUESTS = 2,
        NEARBY = 3,
    };
    enum ESocialPopupMainTab : int32_t {
        FRIENDS = 0,
        FRIEND_REQUESTS = 1,
        GAME_INVITES = 2,
        NEARBY_PLAYERS = 3,
    };
    static constexpr const char* kLayout = "csd_resources/SocialMainPopup.csb";
    static constexpr float kTitleYWithTabs = 1185.03f;
    static constexpr float kTitleYWithoutTabs = 1128.f;
    static constexpr float kBadgeCheckSecs = 5.f;

    // The popup on the stack, open on FRIENDS (the entry point of the menus' friends button).
    static SocialPopupMain* show(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom);
    static SocialPopupMain* show(ESocialPopupMainTab tab);
    static SocialPopupMain* create(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom);
    static const char* titleFor(int tab);

    virtual bool init(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom);
    ~SocialPopupMain() override;
    void onExit() override;
    void update(float dt) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    void changeTab(ESocialPopupMainTab tab);
    void refreshUIOnTabChange();
    void refreshTitle();
    void adjustTitlePosition();
    void checkAndRefreshFriendRequestsNotif(float dt);
    void initSignalConnections();
    void onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type);

    ESocialPopupMainTab getCurrentTab() const { return m_currentTab; }
    PopupType getPopupType() const { return m_popupType; }
    BaseScrollViewWithSpinner* getList(ESocialPopupMainTab tab) const;
    eng::ui::CheckBox* getTabButton(ESocialPopupMainTab tab) const;
    eng::Node* getPanel() const { return m_bg; }
    eng::ui::Text* getTitleText() const { return m_titleLabel; }
    eng::Node* getRequestBadge() const { return m_notifBg; }
    eng::ui::Button* getLocationButton() const { return m_locationPermission; }

private:
    bool hasVisibleTabButton() const;

    std::vector<eng::ui::CheckBox*> m_tabButtons;
    ESocialPopupMainTab m_currentTab = FRIENDS;
    std::map<ESocialPopupMainTab, BaseScrollViewWithSpinner*> m_tabLists;
    boost::signals2::scoped_connection m_dataChange, m_liveStatus, m_roomInfo;
    std::vector<int64_t> m_userIdsPlayingWith;
    bool m_inviteToMyRoom = false;
    eng::Node* m_notifBg = nullptr;
    eng::Node* m_notifLabel = nullptr;
    eng::ui::Text* m_titleLabel = nullptr;
    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    eng::ui::Button* m_doneButton = nullptr;
    eng::ui::Button* m_closeButton2 = nullptr;
    eng::ui::Button* m_locationPermission = nullptr;
    PopupType m_popupType = SOCIAL;
    WzContainer* m_tabContainer = nullptr;
    float m_requestBadgeTimer = 10.f;
};
