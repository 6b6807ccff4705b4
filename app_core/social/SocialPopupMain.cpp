/*
 * Builds the social popup from its layout and keeps tab buttons, lists and title in step with
 * m_currentTab. init moves the tab buttons into one container and wraps each scroll view in a
 * list; a button or view the layout lacks is skipped, so lookups can return null. A tab change
 * sets m_currentTab first and then runs refreshUIOnTabChange, which shows one list and has it
 * check its data. After that, signals refresh the list on screen until onExit disconnects them.
 */
#include "app_core/social/SocialPopupMain.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/NearbyPlayers.h"
#include "app_core/social/RoomInvitations.h"
#include "app_core/social/SocialLists.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"

namespace {

// Ties a tab to the names of its button and scroll view in the layout. A name that does not match
// the layout silently drops that button or list.
struct TabSpec {
    SocialPopupMain::ESocialPopupMainTab tab;
    const char* button;
    const char* scrollView;
    const char* title;
};
// The order matters: buttons join the container in this order, and the first one found fixes the
// container's position.
constexpr TabSpec kTabs[] = {
        {SocialPopupMain::FRIENDS, "friends_tab", "friends_scroll_view", "Friends"},
        {SocialPopupMain::FRIEND_REQUESTS, "requests_tab", "requests_scroll_view", "Friend Requests"},
        {SocialPopupMain::GAME_INVITES, "invites_tab", "invites_scroll_view", "Game Invites"},
        {SocialPopupMain::NEARBY_PLAYERS, "nearby_tab", "nearbyusers_scroll_view", "Nearby Players"},
};

// The tab buttons a mode shows.
bool tabShownInMode(SocialPopupMain::PopupType type, int tab) {
    switch (type) {
        case SocialPopupMain::SOCIAL:
            return tab == SocialPopupMain::FRIENDS || tab == SocialPopupMain::FRIEND_REQUESTS;
        case SocialPopupMain::INVITE_TO_MY_ROOM:
            return tab == SocialPopupMain::FRIENDS || tab == SocialPopupMain::NEARBY_PLAYERS;
        // These modes show no tab buttons, so the tab changes only through changeTab. GAME_INVITES
        // has no button in the modes above either.
        case SocialPopupMain::GAME_REQUESTS:
        case SocialPopupMain::NEARBY:
            return false;
    }
    return false;
}

}  // namespace

const char* SocialPopupMain::titleFor(int tab) {
    for (const TabSpec& spec : kTabs)
        if (spec.tab == tab) return spec.title;
    return "Friends";
}

SocialPopupMain* SocialPopupMain::show(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom) {
    return economy::showOnPopupStack(create(std::move(userIdsPlayingWith), type, inviteToMyRoom));
}

// The popup opens on FRIENDS and refreshes that list before the switch, so the refresh runs twice.
// With GAME_INVITES, the two buttons of SOCIAL mode stay visible and neither is selected.
SocialPopupMain* SocialPopupMain::show(ESocialPopupMainTab tab) {
    SocialPopupMain* popup = show({}, SOCIAL, true);
    if (popup != nullptr) popup->changeTab(tab);
    return popup;
}

SocialPopupMain* SocialPopupMain::create(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom) {
    return eng::createHelper<SocialPopupMain>(std::move(userIdsPlayingWith), type, inviteToMyRoom);
}

// The map holds raw pointers, so this relies on the lists still being in the popup's node tree;
// the base class destructors run only after this body.
SocialPopupMain::~SocialPopupMain() {
    // The nearby list works only while visible: hide every list before it goes.
    for (auto& [tab, list] : m_tabLists)
        if (list != nullptr) list->setVisible(false);
}

bool SocialPopupMain::init(std::vector<int64_t> userIdsPlayingWith, PopupType type, bool inviteToMyRoom) {
    m_withBackgroundImage = false;
    m_userIdsPlayingWith = std::move(userIdsPlayingWith);
    m_inviteToMyRoom = inviteToMyRoom;
    m_popupType = type;
    // Starts above kBadgeCheckSecs so that the first update checks the badge: 10 + 0.016 is over
    // 5, the timer drops to 0, and the next check waits until the frame times add up to more than
    // 5.
    m_requestBadgeTimer = 10.f;
    if (!initWithBG(kDefaultBackground, false, "")) return false;

    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayout);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    addChild(root);
    m_bg = root->getChildByName("bg");
    // With an empty panel the child lookups below find nothing, and the steps that depend on them
    // are skipped.
    if (m_bg == nullptr) {
        m_bg = wzui::makePlaceholder("no bg in the social layout", eng::Size(600, 600));
        root->addChild(m_bg);
    }
    m_bg->setPosition(getPopUpPosition());
    m_bg2 = m_bg->getChildByName("bg2");

    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_closeButton = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("close_button"), -0.2f, listener);
    m_doneButton = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("done_button"), -0.2f, listener);
    m_closeButton2 = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("close_button2"), -0.2f, listener);
    m_locationPermission =
            economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("location_permission"), -0.2f, listener);
    m_titleLabel = m_bg->getChildByName<eng::ui::Text*>("title_label");

    if (m_locationPermission != nullptr) {
        const bool shown = type == NEARBY && !GPSLocationManager::getInstance()->hasGeoLocation();
        m_locationPermission->setVisible(shown);
        // The button wiggles only at click counts 2, 7, 12 and so on, and no longer once it has
        // been pressed more than three times.
        if (shown && GameSpecificUserPreferences::getNumberOfNearbyClicks() % 5 == 2 &&
            GameSpecificUserPreferences::getNumTimesLocationAcccessButtonClicked() <= 3 &&
            m_locationPermission->getNumberOfRunningActions() == 0) {
            m_locationPermission->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::RotateTo::create(0.1f, 10.f), eng::RotateTo::create(0.1f, -10.f),
                                          eng::RotateTo::create(0.1f, 0.f))));
        }
    }

    m_tabContainer = WzContainer::create();
    m_tabContainer->setAnchorPoint(eng::Vec2(0.f, 0.f));
    for (const TabSpec& spec : kTabs) {
        auto* tabButton = m_bg->getChildByName<eng::ui::CheckBox*>(spec.button);
        if (tabButton == nullptr) continue;
        tabButton->setTag(spec.tab);
        tabButton->addEventListener([this](eng::Ref* s, eng::ui::CheckBox::EventType t) { onTabClick(s, t); });
        // Must happen before the button is detached, while getParent still gives its old parent.
        // The container starts at the left edge of a centre-anchored button: x 200 and width 100
        // give 150.
        if (m_tabContainer->getParent() == nullptr) {
            m_tabContainer->setPosition(tabButton->getPositionX() - tabButton->getContentSize().width / 2,
                                        tabButton->getPositionY() - 45);
            tabButton->getParent()->addChild(m_tabContainer);
        }
        // Detaching drops the parent's reference, so this one keeps the button alive until the
        // container takes it.
        eng::RefPtr<eng::ui::CheckBox> keep(tabButton);
        tabButton->removeFromParentAndCleanup(false);
        m_tabContainer->addChild(tabButton);
        m_tabButtons.push_back(tabButton);
        if (spec.tab == FRIEND_REQUESTS) {
            m_notifBg = tabButton->getChildByName("notif_bg");
            m_notifLabel = tabButton->getChildByName("notif_label");
            if (m_notifBg != nullptr) m_notifBg->setVisible(false);
            if (m_notifLabel != nullptr) m_notifLabel->setVisible(false);
        }
    }

    for (const TabSpec& spec : kTabs) {
        auto* view = m_bg->getChildByName<eng::ui::ScrollView*>(spec.scrollView);
        if (view == nullptr) continue;
        eng::RefPtr<eng::ui::ScrollView> keep(view);
        view->removeFromParentAndCleanup(false);
        BaseScrollViewWithSpinner* list = nullptr;
        switch (spec.tab) {
            case FRIENDS:
                list = FriendListScrollViewMain::create(view, m_userIdsPlayingWith, m_inviteToMyRoom);
                break;
            case FRIEND_REQUESTS:
                list = FriendRequestListScrollViewMain::create(view);
                break;
            case GAME_INVITES:
                list = RoomInviteListScrollViewMain::create(view);
                break;
            case NEARBY_PLAYERS:
                list = NearbyUsersScrollViewMain::create(view, m_userIdsPlayingWith, m_inviteToMyRoom);
                break;
        }
        if (list == nullptr) continue;
        m_bg->addChild(list);
        // Only lists that were really created get an entry, so getList gives null for the others.
        m_tabLists[spec.tab] = list;
        list->getInnerScrollView()->setScrollBarEnabled(false);
    }

    // Holds for every mode, NEARBY included; a caller that wants another tab calls changeTab
    // afterwards.
    m_currentTab = FRIENDS;
    refreshUIOnTabChange();
    // Connected last, when the lists that the slots look up exist.
    initSignalConnections();
    return true;
}

BaseScrollViewWithSpinner* SocialPopupMain::getList(ESocialPopupMainTab tab) const {
    auto it = m_tabLists.find(tab);
    return it != m_tabLists.end() ? it->second : nullptr;
}

eng::ui::CheckBox* SocialPopupMain::getTabButton(ESocialPopupMainTab tab) const {
    for (eng::ui::CheckBox* b : m_tabButtons)
        if (b->getTag() == tab) return b;
    return nullptr;
}

// Unlike a tap, this plays no sound, does not check that the mode shows the tab's button, and
// refreshes even when the tab is already current.
void SocialPopupMain::changeTab(ESocialPopupMainTab tab) {
    m_currentTab = tab;
    refreshUIOnTabChange();
}

bool SocialPopupMain::hasVisibleTabButton() const {
    for (eng::ui::CheckBox* b : m_tabButtons)
        if (b->isVisible()) return true;
    return false;
}

// The order counts: button visibility is set before adjustTitlePosition reads it, and the current
// list is made visible before it checks its data.
void SocialPopupMain::refreshUIOnTabChange() {
    m_bg->setScale(1.f);
    if (m_closeButton != nullptr) m_closeButton->setVisible(true);
    if (m_doneButton != nullptr) m_doneButton->setVisible(false);
    if (m_closeButton2 != nullptr) m_closeButton2->setVisible(false);
    for (eng::ui::CheckBox* b : m_tabButtons) {
        b->setSelected(b->getTag() == m_currentTab);
        b->setVisible(tabShownInMode(m_popupType, b->getTag()));
    }
    for (auto& [tab, list] : m_tabLists) list->setVisible(tab == m_currentTab);
    m_tabContainer->alignItemsHorizontallyWithPadding(0);
    if (BaseScrollViewWithSpinner* list = getList(m_currentTab)) list->checkDataAndRefreshUI(true);
    refreshTitle();
    adjustTitlePosition();
}

void SocialPopupMain::refreshTitle() {
    if (m_titleLabel != nullptr) m_titleLabel->setString(titleFor(m_currentTab));
}

void SocialPopupMain::adjustTitlePosition() {
    if (m_titleLabel == nullptr) return;
    // SOCIAL mode with its two buttons gives 1185.03; NEARBY shows none and gives 1128.
    m_titleLabel->setPositionY(hasVisibleTabButton() ? kTitleYWithTabs : kTitleYWithoutTabs);
}

void SocialPopupMain::onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
    if (type != eng::ui::CheckBox::EventType::SELECTED && type != eng::ui::CheckBox::EventType::UNSELECTED) return;
    auto* tabButton = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (tabButton == nullptr) return;
    // A tap toggles the check box, so tapping the current tab would leave it unselected. Both
    // event types are therefore accepted and the selection is put back before the early return.
    tabButton->setSelected(true);
    if (tabButton->getTag() == m_currentTab) return;
    wzui::playEffect(kTapSound);
    // The cast is valid because init set each tag from kTabs.
    m_currentTab = static_cast<ESocialPopupMainTab>(tabButton->getTag());
    refreshUIOnTabChange();
}

void SocialPopupMain::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    // Buttons missing from the layout are null, so without the null test a null sender would match
    // one of them. Both buttons are passed on as the main close button.
    if (sender != nullptr && (sender == m_doneButton || sender == m_closeButton2)) {
        Popup::click(m_closeButton, type);
        return;
    }
    if (sender != nullptr && sender == m_locationPermission) {
        // Stopping the wiggle midway can leave the button tilted, up to 10 degrees either way, so
        // the rotation is reset too.
        m_locationPermission->stopAllActions();
        m_locationPermission->setRotation(0.f);
        GameSpecificUserPreferences::incrementLocationAccessButtonClicked();
        NearbyIntroPopup::show(false);
        return;
    }
    Popup::click(sender, type);
}

void SocialPopupMain::update(float dt) {
    checkAndRefreshFriendRequestsNotif(dt);
    Popup::update(dt);
}

void SocialPopupMain::checkAndRefreshFriendRequestsNotif(float dt) {
    m_requestBadgeTimer += dt;
    if (m_requestBadgeTimer <= kBadgeCheckSecs) return;
    m_requestBadgeTimer = 0.f;
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    // An unsettled request list counts as zero: the badge hides and the list pointer is not read.
    const size_t count = data->friendRequestListDS.isSettled() ? data->friendRequestList->size() : 0;
    if (m_notifBg != nullptr) m_notifBg->setVisible(count > 0);
    if (m_notifLabel != nullptr) m_notifLabel->setVisible(count > 0);
}

// The slots capture this, and the scoped connections cut them off at destruction at the latest.
// Calling this again replaces the old connections instead of doubling them.
void SocialPopupMain::initSignalConnections() {
    // Each list hears only its own cache's records: other caches reuse the same data ids.
    m_dataChange = SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ state) {
        ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
        // Changes for a tab that is not on screen are ignored; its list checks its data when the
        // tab is next opened.
        if (m_currentTab == FRIENDS) {
            // getList returns the base type, but refreshLiveStatus exists only on the friend list.
            auto* friends = dynamic_cast<FriendListScrollViewMain*>(getList(FRIENDS));
            if (friends == nullptr) return;
            if (state.isSameDataset(data->userConnectionStatusDS))
                friends->refreshLiveStatus();
            else if (state.isSameDataset(data->friendListDS))
                friends->checkDataAndRefreshUI(false);
        } else if (m_currentTab == FRIEND_REQUESTS && state.isSameDataset(data->friendRequestListDS)) {
            if (BaseScrollViewWithSpinner* list = getList(FRIEND_REQUESTS)) list->checkDataAndRefreshUI(false);
        }
    });
    m_liveStatus = SignalManager::onRelayServerLiveStatusOfUser.connect([this] {
        if (m_currentTab != FRIENDS) return;
        if (BaseScrollViewWithSpinner* list = getList(FRIENDS)) list->checkDataAndRefreshUI(false);
    });
    m_roomInfo = SignalManager::onRelayServerRoomInfoMsg.connect([this] {
        if (m_currentTab != GAME_INVITES) return;
        if (BaseScrollViewWithSpinner* list = getList(GAME_INVITES)) list->checkDataAndRefreshUI(false);
    });
}

void SocialPopupMain::onExit() {
    // Disconnected before the base class handles the exit, so no signal refreshes a list from here
    // on, even if the popup object lives longer.
    m_dataChange.disconnect();
    m_liveStatus.disconnect();
    m_roomInfo.disconnect();
    Popup::onExit();
}
