/*
 * Shows the profile popup of one user: the local player, a friend, a friend request, a player at
 * the table or a nearby user. The popup type decides where the id, name and picture come from, and
 * the getters hide that choice from the rest of the class. init builds the widgets once, then
 * refreshUIAndTranslations redraws the popup from current data and runs again whenever a connected
 * signal reports a change. Taps on the buttons meet in click, which acts through the social data,
 * currency and report managers and mostly ends in slideOut; the popup really closes only when that
 * motion has finished.
 */
#include "app_core/social/SocialUserInfoPopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/UserNameUtil.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/UserPublicStatsPopup.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzWidgets.h"

namespace {

// Null until setStatsSource is called, so readers test it first. The pointer is not owned here:
// the source has to outlive its use or be reset to null.
IProfileStatsSource*& statsSource() {
    static IProfileStatsSource* source = nullptr;
    return source;
}
// Empty until the setter runs. Both places that open the picture choice test it first, because
// calling an empty std::function throws.
std::function<void()>& pictureChoiceOpener() {
    static std::function<void()> opener;
    return opener;
}

// Each name is looked up through button() and given the one shared listener, so a new button needs
// its name here and a branch in click.
constexpr const char* kButtons[] = {"accept_button",     "decline_button",        "join_button",
                                    "unfriend_button",   "friend_request_button", "edit_name",
                                    "stats_button",      "change_profile_pic",    "facebook_login",
                                    "block_chat_button", "report_abuse_button"};
// Hidden at the start of each redraw, so the code after that only has to show what the popup type
// allows. A widget shown for one state but absent from this list would stay visible in the next.
constexpr const char* kHiddenOnRefresh[] = {
        "accept_button",      "decline_button",    "friend_request_button", "join_button",         "unfriend_button",
        "reported_label",     "chatblocked_label", "block_chat_button",     "report_abuse_button", "edit_name",
        "change_profile_pic", "facebook_login",    "app_info_node",         "add_friend_label"};

bool facebookLoggedIn() { return FacebookHelper::getInstance()->isLoggedIn(); }

}  // namespace

void SocialUserInfoPopup::setStatsSource(IProfileStatsSource* source) { statsSource() = source; }
void SocialUserInfoPopup::setProfilePicSelectionOpener(std::function<void()> opener) {
    pictureChoiceOpener() = std::move(opener);
}

SocialUserInfoPopup* SocialUserInfoPopup::show(EPopupType type, std::shared_ptr<User> user,
                                               std::shared_ptr<UserConnectionStatus> status) {
    return economy::showOnPopupStack(create(type, std::move(user), nullptr, std::move(status)));
}

SocialUserInfoPopup* SocialUserInfoPopup::show(EPopupType type, std::shared_ptr<ClientInfo> clientInfo,
                                               std::shared_ptr<UserConnectionStatus> status) {
    return economy::showOnPopupStack(create(type, nullptr, std::move(clientInfo), std::move(status)));
}

SocialUserInfoPopup* SocialUserInfoPopup::showForNearby(long userId) {
    SocialUserInfoPopup* popup = economy::showOnPopupStack(create(NEARBY_USER, nullptr, nullptr, nullptr));
    if (popup == nullptr) return nullptr;
    popup->m_nearbyUserId = userId;
    // init ran before the id was known, so its own fetch returned early at id -1. It is repeated
    // here now that getUserId gives the real id.
    popup->fetchLBStatsIfNeeded();
    return popup;
}

SocialUserInfoPopup* SocialUserInfoPopup::create(EPopupType type, std::shared_ptr<User> user,
                                                 std::shared_ptr<ClientInfo> clientInfo,
                                                 std::shared_ptr<UserConnectionStatus> status) {
    return eng::createHelper<SocialUserInfoPopup>(type, std::move(user), std::move(clientInfo), std::move(status));
}

eng::Node* SocialUserInfoPopup::node(const std::string& name) const {
    return m_bg != nullptr ? m_bg->getChildByName(name) : nullptr;
}
eng::ui::Button* SocialUserInfoPopup::button(const std::string& name) const {
    // The edit button is a child of the title label, not of the background, so that it can follow
    // the end of the title. node() would not find it.
    if (name == "edit_name")
        return m_titleLabel != nullptr ? m_titleLabel->getChildByName<eng::ui::Button*>(name) : nullptr;
    return dynamic_cast<eng::ui::Button*>(node(name));
}

bool SocialUserInfoPopup::init(EPopupType type, std::shared_ptr<User> user, std::shared_ptr<ClientInfo> clientInfo,
                               std::shared_ptr<UserConnectionStatus> status) {
    m_nearbyUserId = -1;
    m_withBackgroundImage = false;
    // The subject and the type are stored before anything is drawn, because the getters used by
    // the fetch and the redraw below choose their source by them.
    m_userDetails = std::move(user);
    m_clientInfo = std::move(clientInfo);
    m_userConnectionStatus = std::move(status);
    m_popupType = type;
    m_keyboardAttached = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;

    const bool v2 = type == TABLE_PLAYER || type == NEARBY_USER;
    eng::Node* root = wzui::loadLayoutOrPlaceholder(v2 ? kLayoutV2 : kLayoutV1);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    addChild(root);
    m_bg = root->getChildByName("bg");
    // The rest of init uses m_bg without testing it, so a layout that lacks it gets a placeholder
    // to carry the widgets.
    if (m_bg == nullptr) {
        m_bg = wzui::makePlaceholder("no bg in the profile layout", eng::Size(600, 600));
        root->addChild(m_bg);
    }
    m_bg->setPosition(m_bg->getPositionX(), wzui::visibleSize().height / 2);
    m_bg2 = m_bg->getChildByName("bg2");
    m_titleLabel = m_bg->getChildByName<eng::ui::Text*>("title_label");
    m_nameLabel = m_bg->getChildByName<eng::ui::Text*>("name_label");

    // One listener serves the close button and the named buttons; click tells them apart by
    // comparing the sender with the looked-up widgets.
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_closeButton = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("close_button"), -0.2f, listener);
    for (const char* name : kButtons) economy::listenToButton(button(name), social::kPressedZoom, listener);

    m_nameTextField = m_bg->getChildByName<eng::ui::TextField*>("name_textfield");
    if (m_nameTextField != nullptr) {
        m_nameTextField->setCursorChar('|');
        // The field and its background stay hidden until edit_name is tapped; onNameEntered hides
        // them again.
        m_nameTextField->setVisible(false);
        m_nameTextField->addEventListener(
                [this](eng::Ref* s, eng::ui::TextField::EventType t) { onTextFieldEvent(s, t); });
    }
    m_textFieldBg = m_bg->getChildByName("textfield_bg");
    social::setShown(m_textFieldBg, false);

    m_avatar = ProfilePicSprite::create("profile_pics/profile_pic3.jpg", 3, false, 0.98f);
    m_avatar->m_giftButtonEnabled = false;
    social::setShown(m_avatar->getGiftButton(), false);
    eng::Node* picSpot = m_bg->getChildByName("profile_pic_node");
    // Without the spot in the layout a plain node takes its place, since the avatar needs a parent
    // and the tile column below is placed relative to it.
    if (picSpot == nullptr) {
        picSpot = eng::Node::create();
        m_bg->addChild(picSpot);
    }
    picSpot->addChild(m_avatar);
    m_avatar->setScale(0.75f);
    m_avatar->setNameVisible(false);

    // The two statistics tiles exist only when the layout has a sample tile; otherwise their
    // pointers are tested and skipped when the numbers are drawn.
    if (auto* sample = m_bg->getChildByName<eng::ui::ImageView*>("sample_tile")) {
        auto makeTile = [sample](const char* first) {
            auto* copy = static_cast<eng::ui::ImageView*>(sample->clone());
            copy->setVisible(true);
            CSDTileWithTexts* tile = CSDTileWithTexts::create(copy);
            tile->setText1(first);
            // Shown until a record arrives, and kept when none does.
            tile->setText2("0");
            return tile;
        };
        m_gamesPlayedTile = makeTile("Games Played");
        m_gamesWonTile = makeTile("Games Won");
        m_gamesWonTile->enableOverlay1(true);
        WzContainer* column = WzContainer::create();
        column->addChild(m_gamesPlayedTile);
        column->addChild(m_gamesWonTile);
        column->alignItemsVerticallyWithPadding(10);
        column->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        m_bg->addChild(column);
        // The column is anchored at its middle, so half its height is subtracted to put its top
        // edge 100 below the picture spot. With the spot at y 500 and a column 200 high, the
        // centre is at 300 and the top at 400.
        column->setPosition(sample->getPositionX(),
                            picSpot->getPositionY() - 100 - column->getContentSize().height / 2);
        sample->setVisible(false);
    }

    fetchLBStatsIfNeeded();
    refreshUIAndTranslations();

    // Has to follow the placing of m_bg above, because the slide takes the panel's current
    // position as the one to rest at.
    slideIn();

    // Connected last: a signal can trigger a redraw, which uses the avatar and the other widgets
    // made above.
    initSignalConnections();
    return true;
}

// The panel that moves is m_bg, while m_bg2 only supplies the distance; without it the width of
// m_bg is used.
void SocialUserInfoPopup::slideIn() { m_slide.slideIn(m_bg, m_bg2); }

void SocialUserInfoPopup::slideOut() {
    // Closing waits for the end of the motion. The slide accepts one call, so close is not started
    // twice by repeated taps.
    m_slide.slideOut([this] { close(true); });
}

void SocialUserInfoPopup::close(bool playSound) {
    if (m_keyboardAttached) {
        // Cleared before detaching, so that a further close does not detach the keyboard again.
        m_keyboardAttached = false;
        if (m_nameTextField != nullptr) m_nameTextField->detachWithIME();
    }
    Popup::close(playSound);
    PlatformUtilities::hideBottomBar();
}

// The back button and a touch outside the panel leave by the same motion as the close button
// instead of closing at once.
void SocialUserInfoPopup::closeOnBackButton() { slideOut(); }
void SocialUserInfoPopup::onBackGroundLayerTouchEnded() { slideOut(); }

void SocialUserInfoPopup::onExit() {
    // The connected lambdas hold this popup's bare pointer, so they are cut before it leaves the
    // scene. A later signal would otherwise call into a popup that may be gone.
    m_dataChange.disconnect();
    m_requestSubmitted.disconnect();
    m_statsArrived.disconnect();
    m_pictureChanged.disconnect();
    Popup::onExit();
}

// ---------------------------------------------------------------- subject

long SocialUserInfoPopup::getUserId() const {
    // The type is tested before the stored objects, and a User wins over a ClientInfo. The result
    // is -1 when no source can name an id, which callers treat as nobody.
    if (m_popupType == OWN_PROFILE)
        return UserDetailManager::inst() != nullptr ? UserDetailManager::inst()->getUserId() : -1;
    if (m_popupType == NEARBY_USER) return m_nearbyUserId;
    if (m_userDetails) return static_cast<long>(m_userDetails->getUserId());
    return m_clientInfo ? static_cast<long>(m_clientInfo->userId) : -1;
}

std::string SocialUserInfoPopup::getName() const {
    if (m_popupType == OWN_PROFILE)
        return UserDetailManager::inst() != nullptr ? UserDetailManager::inst()->getName() : "";
    if (m_popupType == NEARBY_USER) {
        // A nearby user is looked up anew on each call and no pointer is kept, so the name follows
        // the relay data and is empty once the user is unknown there.
        const auto* user = RelayServer::WebSocketHandler::getInstance()->getUserInfoByUserID(m_nearbyUserId);
        return user != nullptr ? user->name : "";
    }
    if (m_userDetails) return m_userDetails->getName();
    return m_clientInfo ? m_clientInfo->name : "";
}

int64_t SocialUserInfoPopup::getProfilePicId() const {
    if (m_popupType == OWN_PROFILE)
        return GameUserPreferences::getInstance()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    if (m_popupType == NEARBY_USER) {
        const auto* user = RelayServer::WebSocketHandler::getInstance()->getUserInfoByUserID(m_nearbyUserId);
        // 3 is the number of the placeholder picture the avatar was created with, so an unknown
        // user keeps that look.
        return user != nullptr ? user->profilePicID : 3;
    }
    if (m_userDetails) return m_userDetails->getProfilePicId();
    return m_clientInfo ? m_clientInfo->profilePicId : 3;
}

std::string SocialUserInfoPopup::getFacebookId() const {
    // An empty result stands for no Facebook account; the redraw relies on the length of this text
    // to decide whether the name can be edited.
    if (m_popupType == OWN_PROFILE)
        return GameUserPreferences::getInstance()->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
    if (m_popupType == NEARBY_USER) {
        const auto* user = RelayServer::WebSocketHandler::getInstance()->getUserInfoByUserID(m_nearbyUserId);
        return user != nullptr ? user->facebookID : "";
    }
    if (m_userDetails) return m_userDetails->getFacebookId();
    return m_clientInfo ? m_clientInfo->fbId : "";
}

std::string SocialUserInfoPopup::getCDNProfilePicID() const {
    // Only a subject known solely by its ClientInfo can have such an id. For the others the empty
    // text sends the redraw to the Facebook or packaged picture.
    if (m_popupType == OWN_PROFILE || m_popupType == NEARBY_USER || m_userDetails || !m_clientInfo) return "";
    return m_clientInfo->getCDNProfilePicID();
}

// ---------------------------------------------------------------- drawing

void SocialUserInfoPopup::setTitle(const std::string& title) {
    if (m_titleLabel == nullptr) return;
    LocalizationManager::getInstance()->setFontAndStringForUIText(m_titleLabel, title);
    WzAnimationUtils::changeFontSizeToFitRecursive(m_titleLabel, eng::Size(365, 70));
    if (eng::ui::Button* edit = button("edit_name")) {
        // Read after the text is set and fitted, so the button follows the final width. It is
        // placed in the label's own coordinates: a title 200 wide and 60 high puts it at (210,
        // 30).
        const eng::Size size = m_titleLabel->getContentSize();
        edit->setPosition(size.width + 10, size.height / 2);
    }
}

bool SocialUserInfoPopup::hasActiveClientInfo() const {
    // Reporting and chat blocking need a subject with both a session and a user id of at least 1.
    // Popups opened with a User have no ClientInfo and fail here.
    return m_clientInfo && m_clientInfo->sid >= 1 && m_clientInfo->userId >= 1;
}

void SocialUserInfoPopup::refreshUIAndTranslations() {
    const long id = getUserId();
    // edit_name goes through button() because it sits under the title label. Hiding everything
    // first makes the redraw repeatable, whatever the previous state showed.
    for (const char* name : kHiddenOnRefresh)
        social::setShown(name == std::string("edit_name") ? button(name) : node(name), false);
    // Removes the tap left by an earlier redraw; only the own profile gets it back below.
    m_avatar->addTouchEventListener(nullptr);

    const bool facebook = facebookLoggedIn();
    if (m_popupType == OWN_PROFILE) {
        m_avatar->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { profilePicClicked(s, t); });
        if (eng::Node* info = node("app_info_node")) {
            info->setVisible(true);
            if (auto* label = info->getChildByName<eng::ui::Text*>("user_id_label"))
                label->setString(std::to_string(id));
            if (auto* label = info->getChildByName<eng::ui::Text*>("app_version_label"))
                label->setString(std::to_string(AppConfig::Ins() != nullptr ? AppConfig::Ins()->app_version : 0));
        }
        // An id of 4 or more characters counts as a Facebook account, the same bound the avatar
        // picture uses. So an empty id shows the edit button and "1234" hides it.
        social::setShown(button("edit_name"), getFacebookId().size() <= 3);
    } else if (m_popupType == TABLE_PLAYER && BaseSceneManager::getInst() != nullptr &&
               BaseSceneManager::getInst()->getCurrentConnectionMode() == 0) {
        // Against the computer or on one phone: nothing to act on.
    } else if (UserDetailManager::inst() == nullptr || id != UserDetailManager::inst()->getUserId()) {
        // Reached only when the subject is not the local user, so a table popup about one's own id
        // offers no actions.
        switch (m_popupType) {
            case FRIEND:
                social::setShown(node("unfriend_button"), true);
                break;
            case FRIEND_REQUEST:
                social::setShown(node("accept_button"), true);
                social::setShown(node("decline_button"), true);
                break;
            case TABLE_PLAYER: {
                social::setShown(node("friend_request_button"), true);
                social::setShown(node("block_chat_button"), true);
                ReportAbuseData* abuse = ReportAbuseData::getInstance();
                if (eng::ui::Button* report = button("report_abuse_button"); report != nullptr && m_clientInfo) {
                    report->setVisible(true);
                    const bool reported = abuse->isAlreadyReportedByMe(id);
                    // A reported player keeps the button in view, but dimmed to 55 and disabled,
                    // with the label explaining why.
                    social::enableButton(report, !reported, 55);
                    social::setShown(node("reported_label"), reported);
                }
                if (eng::ui::Button* block = button("block_chat_button"); block != nullptr && m_clientInfo) {
                    const bool blocked = abuse->isChatBlocked(id);
                    // Only the opacity changes. The button stays enabled while chat is blocked,
                    // because the same tap then lifts the block.
                    block->setOpacity(blocked ? 55 : 255);
                    social::setShown(node("chatblocked_label"), blocked);
                }
                break;
            }
            case NEARBY_USER:
                if (eng::Node* request = node("friend_request_button"); request != nullptr) {
                    request->setVisible(true);
                    // Chat blocking is not offered for a nearby user, so the request button takes
                    // over its place.
                    if (eng::Node* block = node("block_chat_button")) request->setPosition(block->getPosition());
                }
                break;
            // The own profile was handled by the first branch above.
            case OWN_PROFILE:
                break;
        }
    }

    const std::string name = getName();
    const std::string shortName = Utils::truncateStringToMaxLength(name, 20, true);
    setTitle(shortName);
    if (m_nameLabel != nullptr) LocalizationManager::getInstance()->setFontAndStringForUIText(m_nameLabel, shortName);

    const int64_t picture = getProfilePicId();
    // Set before the picture is requested, so that the avatar already has this user's number as
    // its default.
    m_avatar->m_defaultPictureNumber = static_cast<int>(picture);
    const std::string cdn = getCDNProfilePicID();
    const std::string facebookId = getFacebookId();
    if (m_popupType != OWN_PROFILE && !m_userDetails && !cdn.empty()) {
        // A picture from the CDN uses the same placeholder number as a Facebook picture instead of
        // the user's own number.
        m_avatar->m_defaultPictureNumber = social::kFacebookPictureNumber;
        m_avatar->setCdnProfilePicID(cdn);
    } else {
        social::setAvatarPicture(m_avatar, facebookId, picture);
    }

    social::setShown(node("live_dot"), false);
    social::setShown(node("red_dot"), false);
    social::enableButton(button("join_button"), false, 150);
    // Logging in and choosing a packaged picture are offered only on the own profile and only
    // while Facebook is logged out.
    social::setShown(node("facebook_login"), m_popupType == OWN_PROFILE && !facebook);
    social::setShown(node("change_profile_pic"), m_popupType == OWN_PROFILE && !facebook);

    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    // Comes after the type switch, which shows the button without looking at the state. A request
    // already sent or an existing friendship leaves it visible but disabled.
    if (data->isFriendRequestAlreadySentToUser(id) || data->isFriendWithUserId(id))
        social::enableButton(button("friend_request_button"), false, 150);

    if (IProfileStatsSource* stats = statsSource()) {
        // Without a record the tiles keep their present text, "0" at first; the redraw on the
        // arrival signal fills them in.
        if (auto record = stats->getAllTimeStats(id)) {
            if (m_gamesPlayedTile)
                m_gamesPlayedTile->setText2(Utils::int64ToCommaFormatted(static_cast<long>(record->getNummatches())));
            if (m_gamesWonTile)
                m_gamesWonTile->setText2(Utils::int64ToCommaFormatted(static_cast<long>(record->getNumwins())));
        }
    }
    ProfilePicBorderNode::checkAndAddBorderOn(m_avatar, id);
    // Walks the whole popup, so it comes after the texts above have been set.
    LocalizationManager::getInstance()->translateNodeRecursive(this);
}

void SocialUserInfoPopup::fetchLBStatsIfNeeded() {
    const long id = getUserId();
    IProfileStatsSource* stats = statsSource();
    // Id 0 and negative ids stand for no known user and are never asked for.
    if (id <= 0 || stats == nullptr) return;
    // The cached record of the local player is dropped on opening, so the test below finds none
    // and new numbers are requested. Other users' cached records are used as they are.
    if (m_popupType == OWN_PROFILE) stats->invalidateAllTimeStats(id);
    if (!stats->getAllTimeStats(id)) stats->fetchAllTimeStats(id);
}

void SocialUserInfoPopup::initSignalConnections() {
    // A change of another dataset or a failed fetch brings nothing new to draw and is ignored.
    m_dataChange = SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ state) {
        if (state.isSameDataset(ClientSocialDataManager::getInstance()->userConnectionStatusDS) &&
            !state.lastFetchFailed)
            refreshUIAndTranslations();
    });
    m_requestSubmitted = SignalManager::onFriendRequestSubmittedToRestServer.connect([this](long userId, bool) {
        // Only the button changes here, so a full redraw is not needed. Requests to other users
        // are ignored by the id test.
        if (userId == getUserId()) social::enableButton(button("friend_request_button"), false, 150);
    });
    m_statsArrived = SignalManager::onUserLeaderboardStatsFromServer.connect([this](long userId) {
        // The signal can be about any user whose statistics were requested, so the id is compared
        // with the subject at that moment.
        if (userId == getUserId()) refreshUIAndTranslations();
    });
    m_pictureChanged = SignalManager::onProfilePicChanged.connect([this] { refreshUIAndTranslations(); });
}

// ---------------------------------------------------------------- taps

void SocialUserInfoPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Acts on the release of a touch only. Taps during the slide out are ignored, so an answer or
    // a request cannot be sent twice while the panel is leaving.
    if (type != eng::ui::TouchEventType::ENDED || markedToClose() || m_slide.isSlidingOut()) return;
    const long id = getUserId();
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    if (sender == m_closeButton) {
        slideOut();
    } else if (sender == button("accept_button")) {
        data->respondToFriendRequest(id, true);
        slideOut();
    } else if (sender == button("decline_button")) {
        data->respondToFriendRequest(id, false);
        slideOut();
    } else if (sender == button("join_button")) {
        // Without a connection status there is no room to join, and the popup stays open.
        if (!m_userConnectionStatus) return;
        // A balance equal to the minimum is enough: 500 coins reach a room that asks for 500.
        if (UserCurrencyManager::getInstance()->getUserBalance(COIN) >= m_userConnectionStatus->roomMinBuyIn &&
            BaseSceneManager::getInst() != nullptr)
            BaseSceneManager::getInst()->setFriendToJoin(m_userConnectionStatus->userId);
        slideOut();
    } else if (sender == button("unfriend_button")) {
        // This only starts the motion, so the popup still exists when the friendship is ended on
        // the next line.
        slideOut();
        data->unFriend(id);
    } else if (sender == button("friend_request_button")) {
        onFriendRequestButton();
    } else if (sender == button("change_profile_pic")) {
        // The login state is tested again at the tap, since it can have changed after the button
        // was last drawn.
        if (m_popupType == OWN_PROFILE && !facebookLoggedIn()) {
            if (pictureChoiceOpener()) pictureChoiceOpener()();
            GameUserPreferences::getInstance()->setBoolForKey(GameUserPreferencesKeys::GUI_SOC_CHANGE_PIC_CLIC, true);
        }
    } else if (sender == button("facebook_login")) {
        FacebookHelper::getInstance()->doLoginAndFetchUserInfo();
        slideOut();
    } else if (sender == button("stats_button")) {
        // The statistics popup asks the cache to refresh this user's record as it opens; the
        // profile stays under it.
        UserPublicStatsListPopup::show(getUserId(), getName());
    } else if (sender == button("edit_name")) {
        if (!m_keyboardAttached && m_nameTextField != nullptr) {
            // Marks the keyboard as attached so that close knows it has to detach it.
            m_keyboardAttached = true;
            m_nameTextField->attachWithIME();
        }
        // The field takes the place of the title while the name is typed; onNameEntered swaps them
        // back.
        social::setShown(m_nameTextField, true);
        social::setShown(m_textFieldBg, true);
        social::setShown(m_titleLabel, false);
    } else if (sender == button("report_abuse_button")) {
        onReportButton();
    } else if (sender == button("block_chat_button")) {
        onBlockChatButton();
    }
}

void SocialUserInfoPopup::onFriendRequestButton() {
    // Without a configuration the limit is 30.
    const int maxFriends = AppConfig::Ins() != nullptr ? AppConfig::Ins()->friendLimit : 30;
    // Reaching the limit already refuses: with a limit of 30, the player who has 30 friends gets
    // the toast. The popup stays open after this refusal and the next one.
    if (GameUserPreferences::getInstance()->getNumberOfFriends() >= maxFriends) {
        // The translation is filled in as text: it is never a format.
        social::showToastAsIs(social::withNumber(social::translated(kTooManyFriendsText), maxFriends), 50.f, 3.f);
        return;
    }
    SessionStats* session = SessionStats::getInstance();
    if (session->hasReachedFriendRequestLimit()) {
        social::showToast(kTooManyRequestsText, 50.f, 0.f);
        return;
    }
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    const long id = getUserId();
    // A request goes to a user once a run: the toast says "sent" only when this tap sent one.
    if (!data->isFriendRequestAlreadySentToUser(id)) {
        data->sendFriendRequest(id);
        social::showToast(kRequestSentText, 50.f, 0.f);
        // Counted only for a request that was really sent, so repeated taps on the same user do
        // not use up the session's limit.
        session->incrementFriendReuestsSent();
    }
    // Also reached when the request had gone out earlier; the popup then leaves without a toast.
    slideOut();
}

void SocialUserInfoPopup::onReportButton() {
    const long id = getUserId();
    if (!hasActiveClientInfo() || ReportAbuseData::getInstance()->isAlreadyReportedByMe(id)) return;
    // When the report is not accepted there is no toast, and the button stays as it was.
    if (!ReportAbuseData::getInstance()->reportUser(id)) return;
    social::showToast(kReportedText);
    // The redraw reads the new state, disables the report button and shows its label.
    refreshUIAndTranslations();
}

void SocialUserInfoPopup::onBlockChatButton() {
    if (!hasActiveClientInfo()) return;
    const long id = getUserId();
    ReportAbuseData* abuse = ReportAbuseData::getInstance();
    // The tap is a switch: the current state decides between blocking and unblocking, and the
    // redraw at the end updates the opacity and the label.
    if (abuse->isChatBlocked(id)) {
        social::showToast(kChatUnblockedText);
        abuse->removeFromChatBlocked(id);
    } else {
        social::showToast(kChatBlockedText);
        abuse->addToChatBlocked(id);
    }
    refreshUIAndTranslations();
}

void SocialUserInfoPopup::profilePicClicked(eng::Ref*, eng::ui::TouchEventType type) {
    // With Facebook logged in the picture is not chosen here, so the tap has no effect, not even a
    // sound.
    if (type != eng::ui::TouchEventType::ENDED || m_popupType != OWN_PROFILE || facebookLoggedIn()) return;
    wzui::playEffect(kTapSound);
    if (pictureChoiceOpener()) pictureChoiceOpener()();
}

void SocialUserInfoPopup::onTextFieldEvent(eng::Ref*, eng::ui::TextField::EventType type) {
    if (m_popupType != OWN_PROFILE || m_nameTextField == nullptr) return;
    if (type == eng::ui::TextField::EventType::INSERT_TEXT) {
        const std::string typed = m_nameTextField->getString();
        // The field is cleaned after each insertion. If 6 characters were typed and 5 are kept,
        // the toast appears and the shorter text is written back.
        const std::string kept = Utils::getAlphaNumString(typed, true, true);
        if (kept.size() < typed.size()) social::showToast(kOnlyAlphaNumericText);
        // Written back only when it differs, so ordinary typing leaves the field untouched.
        if (kept != typed) m_nameTextField->setString(kept);
    } else if (type == eng::ui::TextField::EventType::DETACH_WITH_IME) {
        // Letting go of the keyboard is what submits the name; there is no separate confirm
        // button.
        onNameEntered();
    }
}

void SocialUserInfoPopup::onNameEntered() {
    const std::string name = m_nameTextField->getString();
    const int maxLength = m_nameTextField->getMaxLength();
    // The field's own maximum length is used for both the check and the error text, so the two
    // agree with what can be typed.
    const auto result = UserNameUtil::checkNameOK(name, kMinNameLength, maxLength);
    if (result != UserNameUtil::NAME_OK) {
        social::showToastAsIs(UserNameUtil::getErrorString(result, kMinNameLength, maxLength));
    } else {
        // Storing the name announces it once, and that announcement sends it to the backend: one update.
        UserDetailManager::inst()->setNameInPreferences(name);
        // Shows the new name at once, fitted to the title box, and moves the edit button to its
        // new end.
        setTitle(name);
    }
    // Runs for accepted and refused names alike. After a refusal the title comes back with the old
    // name, since nothing was stored.
    social::setShown(m_nameTextField, false);
    social::setShown(m_textFieldBg, false);
    social::setShown(m_titleLabel, true);
}
