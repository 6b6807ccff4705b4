/*
 * Fills the friend list and the friend request list from the records that ClientSocialDataManager
 * keeps, and handles taps on their tiles. A refresh may first ask for due data, then checks the
 * record's state, copies the usable users and rebuilds the tiles. Friend tiles also read live
 * presence and invitations from the relay client, which can be redrawn without a rebuild.
 * Invitations pass two spam checks before they go out, either into the player's existing room or
 * through the creation of a new one.
 */
#include "app_core/social/SocialLists.h"

#include <algorithm>

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/WzUI.h"

namespace {

// The part of the friends' states and the request list that the lists share: a failed, stale or
// fetching record shows the spinner or the error; true when the record holds data to show.
bool showRecordState(BaseScrollViewWithSpinner& list, const RestAPIDataState_& record) {
    // Failed and invalidated records are handled first, so old data is not redrawn as if current.
    // A retry in progress shows the spinner in place of the earlier error; an invalidated record
    // that is neither fetching nor failed changes nothing on screen.
    if (record.lastFetchFailed || record.isInvalidated) {
        if (record.isFetching)
            list.showSpinner("");
        else if (record.lastFetchFailed)
            list.showError("");
        return false;
    }
    if (record.isFetching) {
        list.showSpinner("");
        return false;
    }
    // A time of 0 means that nothing has been loaded yet, which differs from a loaded but empty
    // list: only the latter may show the "no friends" or "no requests" text.
    return record.lastUpdatedMs != 0;
}

void showEmptyText(BaseScrollViewWithSpinner& list, const std::string& text) {
    // Borrows the spinner's label for the message, so callers hide the spinner first and then call
    // this.
    if (auto* label = dynamic_cast<eng::ui::Text*>(list.getSpinnerText())) {
        label->setString(text);
        label->setVisible(true);
    }
}

}  // namespace

// ---------------------------------------------------------------- UserFriendTile

UserFriendTile* UserFriendTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<UserFriendTile>(templateView);
}

bool UserFriendTile::init(eng::ui::ImageView* templateView) {
    if (templateView == nullptr || !eng::ui::Widget::init()) return false;
    m_template = templateView;
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_nameLabel = templateView->getChildByName<eng::ui::Text*>("name_label");
    m_inviteButton =
            economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("invite_button"), -0.2f, listener);
    m_liveDot = templateView->getChildByName("live_dot");
    m_redDot = templateView->getChildByName("red_dot");
    m_inviteTick = templateView->getChildByName("invite_tick");
    m_liveText = templateView->getChildByName<eng::ui::Text*>("live_text");
    m_tileButton = templateView->getChildByName<eng::ui::Button*>("tile_button");
    m_checkProfile = templateView->getChildByName<eng::ui::Button*>("check_profile");
    // The template may lack some of these buttons; those are skipped. The shared listener is this
    // tile's click, which compares the sender with the stored pointers.
    for (eng::ui::Button* b : {m_inviteButton, m_tileButton, m_checkProfile}) {
        if (b == nullptr) continue;
        b->setEnabled(true);
        b->addTouchEventListener(listener);
    }
    m_avatar = social::addTileAvatar(templateView, 0.5f, listener);
    if (m_tileButton != nullptr) m_tileButtonColor = m_tileButton->getColor();
    economy::holdTemplate(this, templateView);
    return true;
}

void UserFriendTile::onExit() {
    // The handler redraws through this tile, so the connection ends when the tile leaves the
    // scene.
    m_roomInfoConnection.disconnect();
    eng::ui::Widget::onExit();
}

// Gives -1 as long as no user has been set.
long UserFriendTile::getUserid() const { return m_userDetails ? static_cast<long>(m_userDetails->getUserId()) : -1; }

void UserFriendTile::initSignalConnections() {
    // Room messages can change who is invited or in a game, so the whole tile is drawn again from
    // the relay's present state.
    m_roomInfoConnection = SignalManager::onRelayServerRoomInfoMsg.connect([this] { refreshUI(); });
}

void UserFriendTile::refreshUI() {
    if (!m_userDetails) return;
    const long id = getUserid();
    auto* relay = RelayServer::WebSocketHandler::getInstance();
    social::setAvatarPicture(m_avatar, *m_userDetails);
    ProfilePicBorderNode::checkAndAddBorderOn(m_avatar, id);
    social::setTileName(m_nameLabel, m_userDetails->getName(), 250, 70);
    const bool live = relay->isUserLive(id);
    // Being in a game is asked only of live users, so the label has three outcomes: not live gives
    // "Offline", live gives "Online", and live in a game gives "In Game".
    const bool inGame = live && relay->isUserLiveInGame(id);
    social::setShown(m_liveDot, live);
    social::setShown(m_redDot, !live);
    if (m_liveText != nullptr) m_liveText->setString(inGame ? "In Game" : live ? "Online" : "Offline");
    social::setShown(m_inviteButton, true);
    social::setShown(m_checkProfile, false);
    // Either source is enough: m_invited covers an invitation just sent from this tile, and the
    // relay's own record covers those that a rebuilt tile no longer remembers. An invited friend
    // gets the tick and a disabled button.
    const bool invited = m_invited || relay->isUserIDInvitedToMyRoom(id);
    social::enableButton(m_inviteButton, !invited);
    social::setShown(m_inviteTick, invited);
}

// True means that the invitation is refused, so click stops on it; the same holds for spamCheck2.
bool UserFriendTile::spamCheck1() { return social::refusedAsAlreadyInvited(getUserid()); }

bool UserFriendTile::spamCheck2() { return social::refusedAsTooManyInvites(); }

// Called only after an invitation was queued or a room request was made, so failed attempts are
// not recorded as invitations.
void UserFriendTile::registerInviteEvent() { SpamEventManager::getInstance()->registerInviteEvent(getUserid()); }

void UserFriendTile::showUserInfoPopup() {
    if (SocialUserInfoPopup* popup =
                SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, m_userDetails, m_userConnectionStatus))
        popup->refreshUIAndTranslations();
}

void UserFriendTile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || !m_userDetails) return;
    // The profile opens from the tile, its profile button or the avatar, and does so before the
    // spam checks, which concern invitations only.
    if (sender == m_tileButton || sender == m_checkProfile || social::isAvatarSender(sender)) {
        showUserInfoPopup();
        return;
    }
    // The checks run in order and stop at the first refusal, so a friend who is already invited
    // does not reach the check for too many invitations.
    if (sender != m_inviteButton || spamCheck1() || spamCheck2()) return;
    const long id = getUserid();
    if (m_inviteToMyRoom) {
        // The tile shows the friend as invited only when the invitation went out.
        if (RelayServer::WebSocketHandler::getInstance()->sendRoomInvite({id}) != RelayServer::ESendResult::QUEUED) {
            social::showToast(social::kNetworkErrorText);
            return;
        }
        registerInviteEvent();
        m_invited = true;
        refreshUI();
    } else {
        // With no room of the player's own to invite into, the manager is asked to create one
        // together with the invitation. The tile is not marked as invited here; only the event is
        // registered, and only when the request was made.
        const auto result =
                PrivateRoomCreationManager::getInstance()->inviteAndCreateRoom(id, WzUI::getParentPopup(this));
        if (result == PrivateRoomCreationManager::ERequestResult::REQUESTED) registerInviteEvent();
    }
}

// ---------------------------------------------------------------- FriendListScrollViewMain

FriendListScrollViewMain* FriendListScrollViewMain::create(eng::ui::ScrollView* scrollView,
                                                           std::vector<int64_t> userIdsPlayingWith,
                                                           bool inviteToMyRoom) {
    return eng::createHelper<FriendListScrollViewMain>(scrollView, std::move(userIdsPlayingWith), inviteToMyRoom);
}

bool FriendListScrollViewMain::init(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith,
                                    bool inviteToMyRoom) {
    // Both values are stored before the first refresh below, because refreshLiveStatus reads them
    // for each tile.
    m_inviteToMyRoom = inviteToMyRoom;
    m_userIdsPlayingWith = std::move(userIdsPlayingWith);
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    return true;
}

// Sorts by name first and by presence second. The second sort is stable, so names stay in order
// within each group: Al and Zoe online, Bob in a game and Amy offline come out as Al, Zoe, Bob,
// Amy. The entries must not be null, as both comparisons dereference them.
void FriendListScrollViewMain::sortFriends(std::vector<std::shared_ptr<User>>& friends) {
    std::stable_sort(
            friends.begin(), friends.end(),
            [](const std::shared_ptr<User>& a, const std::shared_ptr<User>& b) { return a->getName() < b->getName(); });
    auto* relay = RelayServer::WebSocketHandler::getInstance();
    auto group = [relay](const std::shared_ptr<User>& u) {
        const long id = static_cast<long>(u->getUserId());
        // Lower groups come first: 0 is online and free, 1 is in a game, 2 is offline.
        if (!relay->isUserLive(id)) return 2;
        return relay->isUserLiveInGame(id) ? 1 : 0;
    };
    std::stable_sort(
            friends.begin(), friends.end(),
            [&](const std::shared_ptr<User>& a, const std::shared_ptr<User>& b) { return group(a) < group(b); });
}

void FriendListScrollViewMain::sortFriendList() { sortFriends(m_friends); }

void FriendListScrollViewMain::checkDataAndRefreshUI(bool fetchWhenDue) {
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    // With false, no fetch is started from here and the list is redrawn from the data at hand.
    if (fetchWhenDue) {
        data->refreshFriendListIfNeeded();
        data->refreshUserConnectionStatusIfNeeded(false);
    }
    if (showRecordState(*this, data->friendListDS)) {
        m_friends.clear();
        // Null entries are left out here because the sort and createNewTile use the users without
        // a check.
        for (const auto& user : *data->friendList)
            if (user) m_friends.push_back(user);
        sortFriendList();
        hideSpinner();
        repopulateTiles();
        // The wording for an empty list depends on whether the player is logged in to Facebook.
        if (m_friends.empty())
            showEmptyText(*this,
                          FacebookHelper::getInstance()->isLoggedIn() ? kNoFriendsWithFacebookText : kNoFriendsText);
    }
    // Runs even when the record was not ready to show, so tiles from an earlier load still get
    // current presence.
    refreshLiveStatus();
}

// Updates the existing tiles in place, without rebuilding or reordering them. A friend who comes
// online therefore changes look at once but moves to the online group only at the next full
// refresh.
void FriendListScrollViewMain::refreshLiveStatus() {
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    for (eng::ui::Widget* child : getTiles()) {
        auto* tile = dynamic_cast<UserFriendTile*>(child);
        if (tile == nullptr) continue;
        const long id = tile->getUserid();
        // A linear search per tile through the ids of the users the player is already playing
        // with.
        tile->setIsAlreadyPlayingWith(std::find(m_userIdsPlayingWith.begin(), m_userIdsPlayingWith.end(), id) !=
                                      m_userIdsPlayingWith.end());
        tile->setUserConnectionStatus(data->getUserConnectionStatusForUser(id));
        tile->setInviteToMyRoom(m_inviteToMyRoom);
        tile->refreshUI();
    }
}

eng::ui::Widget* FriendListScrollViewMain::createNewTile(int index) {
    UserFriendTile* tile = social::makeTile<UserFriendTile>(m_tileTemplate);
    if (tile == nullptr) return nullptr;
    // The index refers to the sorted m_friends. The invite mode and the already-playing mark are
    // not set here; they follow from refreshLiveStatus, which checkDataAndRefreshUI runs after the
    // rebuild.
    if (index >= 0 && index < static_cast<int>(m_friends.size())) {
        tile->setUserDetails(m_friends[static_cast<size_t>(index)]);
        tile->setUserConnectionStatus(ClientSocialDataManager::getInstance()->getUserConnectionStatusForUser(
                static_cast<long>(m_friends[static_cast<size_t>(index)]->getUserId())));
        tile->refreshUI();
    }
    return tile;
}

// ---------------------------------------------------------------- FriendRequestTile

FriendRequestTile* FriendRequestTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<FriendRequestTile>(templateView);
}

bool FriendRequestTile::init(eng::ui::ImageView* templateView) {
    if (templateView == nullptr || !eng::ui::Widget::init()) return false;
    m_template = templateView;
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_nameLabel = templateView->getChildByName<eng::ui::Text*>("name_label");
    m_acceptButton =
            economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("accept_button"), -0.2f, listener);
    m_declineButton =
            economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("decline_button"), -0.2f, listener);
    m_avatar = social::addTileAvatar(templateView, 0.5f, listener);
    m_tileButton = templateView->getChildByName<eng::ui::Button*>("tile_button");
    if (m_tileButton != nullptr) {
        m_tileButton->setEnabled(true);
        m_tileButton->addTouchEventListener(listener);
    }
    economy::holdTemplate(this, templateView);
    return true;
}

long FriendRequestTile::getUserid() const { return m_userDetails ? static_cast<long>(m_userDetails->getUserId()) : -1; }

void FriendRequestTile::refreshUI() {
    if (!m_userDetails) return;
    social::setAvatarPicture(m_avatar, *m_userDetails);
    social::setTileName(m_nameLabel, m_userDetails->getName(), 250, 70);
}

void FriendRequestTile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Without a user there is no id to answer for, so taps are ignored until setUserDetails has
    // been called.
    if (type != eng::ui::TouchEventType::ENDED || !m_userDetails) return;
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    if (sender == m_acceptButton) {
        data->respondToFriendRequest(getUserid(), true);
        // Accepting adds a friend, which makes the loaded friend list out of date; declining
        // leaves that list as it was.
        data->invalidateFriendList();
    } else if (sender == m_declineButton) {
        data->respondToFriendRequest(getUserid(), false);
    } else if (sender == m_tileButton || social::isAvatarSender(sender)) {
        // Requests carry no connection status, hence the null last argument.
        SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND_REQUEST, m_userDetails, nullptr);
    }
}

// ---------------------------------------------------------------- FriendRequestListScrollViewMain

FriendRequestListScrollViewMain* FriendRequestListScrollViewMain::create(eng::ui::ScrollView* scrollView) {
    return eng::createHelper<FriendRequestListScrollViewMain>(scrollView);
}

bool FriendRequestListScrollViewMain::init(eng::ui::ScrollView* scrollView) {
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    return true;
}

void FriendRequestListScrollViewMain::checkDataAndRefreshUI(bool fetchWhenDue) {
    ClientSocialDataManager* data = ClientSocialDataManager::getInstance();
    if (fetchWhenDue) data->refreshFriendRequestListIfNeeded();
    // Read after the refresh call, so a fetch that has just been started already shows in the
    // state compared below.
    const RestAPIDataState_& now = data->friendRequestListDS;
    // Rebuilds only when one of the four state fields differs from the last one handled; otherwise
    // repeated calls would recreate the same tiles. For example, isFetching turning true brings
    // the spinner once, and its return to false leads to the new tiles.
    if (now.lastUpdatedMs == m_seenRequestsDS.lastUpdatedMs && now.isFetching == m_seenRequestsDS.isFetching &&
        now.lastFetchFailed == m_seenRequestsDS.lastFetchFailed && now.isInvalidated == m_seenRequestsDS.isInvalidated)
        return;
    // Remembered before the state is shown, so a failed or fetching record is also handled once
    // and not on each call.
    m_seenRequestsDS = now;
    if (!showRecordState(*this, now)) return;
    m_requests.clear();
    for (const auto& user : *data->friendRequestList)
        if (user) m_requests.push_back(user);
    hideSpinner();
    repopulateTiles();
    // Counts actual rebuilds; calls that end at the comparison or at an unready record do not add
    // to it.
    ++m_redraws;
    if (m_requests.empty()) showEmptyText(*this, kNoRequestsText);
}

eng::ui::Widget* FriendRequestListScrollViewMain::createNewTile(int index) {
    FriendRequestTile* tile = social::makeTile<FriendRequestTile>(m_tileTemplate);
    if (tile == nullptr) return nullptr;
    // The index refers to m_requests, which has no null entries, so the user can be handed on
    // unchecked.
    if (index >= 0 && index < static_cast<int>(m_requests.size())) {
        tile->setUserDetails(m_requests[static_cast<size_t>(index)]);
        tile->refreshUI();
    }
    return tile;
}
