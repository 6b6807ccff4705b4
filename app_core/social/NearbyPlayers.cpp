/*
 * Gets the device position with the player's consent, lists the users the relay reports nearby and
 * sends them room invitations. Requests and drawing are separate: checkAndRefreshNearbyUsers only
 * asks the relay, while checkDataAndRefreshUI reads the fetch record and ids kept in
 * WebSocketHandler, so a reply shows at the next drawing, for instance a tick of periodicCheck.
 * The ids are copied into the list, and each tile looks its user up at the relay again whenever it
 * is refreshed. A tap on invite goes either to the player's present room or through
 * PrivateRoomCreationManager, which requests a new one.
 */
#include "app_core/social/NearbyPlayers.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/actions/Actions.h"

namespace {

// A position is one whose latitude and longitude are both above -180.
bool hasPosition() {
    GPSLocationManager* location = GPSLocationManager::getInstance();
    // Both comparisons are strict, so -180 itself in either value means none: latitude 12 with
    // longitude -180 gives false.
    return location->getLatitude() > -180 && location->getLongitude() > -180;
}

}  // namespace

// ---------------------------------------------------------------- NearbyIntroPopup

NearbyIntroPopup* NearbyIntroPopup::show(bool openList) {
    return economy::showOnPopupStack(eng::createHelper<NearbyIntroPopup>(openList));
}

void NearbyIntroPopup::showSocialPopup() {
    if (SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::NEARBY, false))
        popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
}

bool NearbyIntroPopup::init(bool openList) {
    m_openList = openList;
    m_phase = EPhase::IDLE;
    m_checkTimer = 0.f;
    m_waitTimer = 0.f;
    return SlideInPopup::init();
}

void NearbyIntroPopup::extractElementsFromCSB() {
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_acceptButton =
            economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("accept_button")), -0.05f, listener);
    m_declineButton =
            economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("decline_button")), -0.05f, listener);
}

// One handler serves both buttons and tells them apart by sender. Accept counts only in IDLE, so
// repeated taps during the wait start no second request; decline works in every phase until the
// popup is marked to close.
void NearbyIntroPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && !markedToClose()) {
        // The button pointers start as null and a null sender would equal them, hence the null
        // test before the comparison.
        if (sender != nullptr && sender == m_acceptButton && m_phase == EPhase::IDLE) {
            m_phase = EPhase::LOCATION_ASKED;
            // The player agreed here: the platform may now ask for the location permission.
            PlatformUtilities::checkAndReceiveLocation(true);
            ActivityIndicator::show(kGettingLocationText);
        } else if (sender != nullptr && sender == m_declineButton) {
            // Declining asks for no location; a popup shown with openList true still leads on to
            // the nearby tab.
            finish(m_openList);
        }
    }
    SlideInPopup::click(sender, type);
}

void NearbyIntroPopup::finish(bool openList) {
    if (openList) showSocialPopup();
    close(true);
}

// Polls for the position instead of waiting for a callback. The first update after the tap only
// moves LOCATION_ASKED to WAITING, so its dt is not part of m_waitTimer.
void NearbyIntroPopup::update(float dt) {
    // Counts in every phase: if the popup was open for 3 s before the tap, the first waiting
    // update is already past kCheckSecs and looks for a position at once.
    m_checkTimer += dt;
    if (m_phase == EPhase::LOCATION_ASKED) {
        m_phase = EPhase::WAITING;
    } else if (m_phase == EPhase::WAITING && !markedToClose()) {
        m_waitTimer += dt;
        if (m_checkTimer > kCheckSecs) {
            m_checkTimer = 0.f;
            if (GPSLocationManager::getInstance()->hasGeoLocation()) {
                ActivityIndicator::hide();
                RelayServer::WebSocketHandler::getInstance()->checkConnection();
                m_phase = EPhase::IDLE;
                close(true);
            }
        }
        // The phase is tested again because a position found just above has set IDLE and closed
        // the popup; without the test the same update could also run finish.
        if (m_phase == EPhase::WAITING && m_waitTimer > kWaitSecs) {
            ActivityIndicator::hide();
            m_phase = EPhase::IDLE;
            finish(m_openList);
        }
    }
    SlideInPopup::update(dt);
}

// ---------------------------------------------------------------- NearbyUserTile

NearbyUserTile* NearbyUserTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<NearbyUserTile>(templateView);
}

// Refuses a null template before any child is looked up in it.
bool NearbyUserTile::init(eng::ui::ImageView* templateView) {
    if (templateView == nullptr || !eng::ui::Widget::init()) return false;
    m_template = templateView;
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_nameLabel = templateView->getChildByName<eng::ui::Text*>("name_label");
    m_inviteButton = economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("invite_button"),
                                             social::kPressedZoom, listener);
    m_inviteTick = templateView->getChildByName("invite_tick");
    m_liveDot = templateView->getChildByName("live_dot");
    m_redDot = templateView->getChildByName("red_dot");
    m_liveText = templateView->getChildByName<eng::ui::Text*>("live_text");
    m_tileButton = templateView->getChildByName<eng::ui::Button*>("tile_button");
    m_checkProfile = templateView->getChildByName<eng::ui::Button*>("check_profile");
    for (eng::ui::Button* b : {m_tileButton, m_checkProfile})
        if (b != nullptr) b->addTouchEventListener(listener);
    m_avatar = social::addTileAvatar(templateView, 0.5f, listener);
    economy::holdTemplate(this, templateView);
    return true;
}

void NearbyUserTile::setUserID(long userId) {
    m_userId = userId;
    refreshUI();
}

// Returns without touching the tile when the relay has no record of the user, so the last drawn
// state stays.
void NearbyUserTile::refreshUI() {
    auto* relay = RelayServer::WebSocketHandler::getInstance();
    const RelayServer::UserInfo* record = relay->getUserInfoByUserID(m_userId);
    if (record == nullptr) return;
    // Copied into the tile, so the name and picture below come from its own record and not through
    // the relay's pointer.
    m_user = *record;
    social::setAvatarPicture(m_avatar, *m_user);
    ProfilePicBorderNode::checkAndAddBorderOn(m_avatar, m_userId);
    social::setTileName(m_nameLabel, m_user->name, 250, 70);
    social::setShown(m_liveDot, true);
    social::setShown(m_redDot, false);
    if (m_liveText != nullptr) m_liveText->setString(relay->isUserLiveInGame(m_userId) ? "In Game" : "Online");
    social::setShown(m_inviteButton, true);
    social::setShown(m_checkProfile, false);
    // Two sources: the tile's flag marks an invitation it has just queued, the relay answers for
    // those it knows of. Either one disables the button and shows the tick.
    const bool invited = m_invited || relay->isUserIDInvitedToMyRoom(m_userId);
    social::enableButton(m_inviteButton, !invited);
    social::setShown(m_inviteTick, invited);
}

// For both checks true means refused, and the caller must stop.
bool NearbyUserTile::spamCheck1() { return social::refusedAsAlreadyInvited(m_userId); }

bool NearbyUserTile::spamCheck2() { return social::refusedAsTooManyInvites(); }

void NearbyUserTile::registerInviteEvent() { SpamEventManager::getInstance()->registerInviteEvent(m_userId); }

void NearbyUserTile::showUserInfoPopup() {
    if (SocialUserInfoPopup* popup = SocialUserInfoPopup::showForNearby(m_userId)) popup->refreshUIAndTranslations();
}

void NearbyUserTile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    if (sender == m_tileButton || sender == m_checkProfile || social::isAvatarSender(sender)) {
        showUserInfoPopup();
        return;
    }
    // The tests stop at the first that refuses: a tile without a user (id -1) never reaches the
    // limits, and the limit on the number of invitations is asked only when this user passed the
    // first check.
    if (sender != m_inviteButton || m_userId < 1 || spamCheck1() || spamCheck2()) return;
    if (m_inviteToMyRoom) {
        // Shown as invited only when the invitation went out.
        if (RelayServer::WebSocketHandler::getInstance()->sendRoomInvite({m_userId}) !=
            RelayServer::ESendResult::QUEUED) {
            social::showToast(social::kNetworkErrorText);
            return;
        }
        m_invited = true;
        refreshUI();
    } else if (PrivateRoomCreationManager::getInstance()->inviteAndCreateRoom(m_userId, WzUI::getParentPopup(this)) !=
               PrivateRoomCreationManager::ERequestResult::REQUESTED) {
        // Too few coins or no open connection: no room was requested, so no invitation is
        // registered. The parent popup was handed over so that the manager can close it when the
        // room arrives; REQUESTED does not mean that the room exists yet.
        return;
    }
    // Reached only after an invitation was queued or a room was requested for it, so failed tries
    // are not registered.
    registerInviteEvent();
}

// ---------------------------------------------------------------- NearbyUsersScrollViewMain

NearbyUsersScrollViewMain* NearbyUsersScrollViewMain::create(eng::ui::ScrollView* scrollView,
                                                             std::vector<int64_t> userIdsPlayingWith,
                                                             bool inviteToMyRoom) {
    return eng::createHelper<NearbyUsersScrollViewMain>(scrollView, std::move(userIdsPlayingWith), inviteToMyRoom);
}

bool NearbyUsersScrollViewMain::init(eng::ui::ScrollView* scrollView, std::vector<int64_t> userIdsPlayingWith,
                                     bool inviteToMyRoom) {
    m_inviteToMyRoom = inviteToMyRoom;
    m_userIdsPlayingWith = std::move(userIdsPlayingWith);
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    m_tickCounter = 0;
    // Keeps ticking while the list is hidden; periodicCheck decides what a tick does.
    runAction(eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(kTickSecs),
                                                               eng::CallFunc::create([this] { periodicCheck(); }))));
    return true;
}

// Counts before the visibility test, so hidden time counts too: hidden at count 10 and shown again
// 30 ticks later, the list asks the relay on its first visible tick (41 >= 26) and starts again
// from 0.
void NearbyUsersScrollViewMain::periodicCheck() {
    ++m_tickCounter;
    if (!isVisible()) return;
    ServerRestAPI::getInstance()->checkAndFetchConfigData(true);
    if (m_tickCounter >= kTicksPerRequest) {
        checkAndRefreshNearbyUsers();
        m_tickCounter = 0;
    }
    checkDataAndRefreshUI(false);
}

// Asks at once when shown without a position or without ids, instead of leaving the player to wait
// for the periodic request. With both at hand nothing is requested here.
void NearbyUsersScrollViewMain::setVisible(bool visible) {
    if (visible && (!hasPosition() || RelayServer::WebSocketHandler::getInstance()->nearbyUserIds.empty()))
        checkAndRefreshNearbyUsers();
    BaseScrollViewWithSpinner::setVisible(visible);
}

// With the feature off this shows a toast for 5 s and asks nothing; without a scene manager or
// toast layer it returns silently.
void NearbyUsersScrollViewMain::checkAndRefreshNearbyUsers() {
    if (!AppSettings::getInstance()->areNearbyFeatureOn()) {
        BaseSceneManager* scenes = BaseSceneManager::getInst();
        if (scenes == nullptr || scenes->getToastLayer() == nullptr) return;
        wzui::_toastConfig config = wzui::ToastUtils::getDefaultToastConfig(social::translated(kNearbyOffText));
        config.showDuration = 5.f;
        wzui::ToastUtils::addToastToLayer(scenes->getToastLayer(), config);
        return;
    }
    // Passes false, where the introduction passes true after the player agreed. hasPosition is
    // tested right afterwards, so a position that arrives later is used only by the next request.
    PlatformUtilities::checkAndReceiveLocation(false);
    if (hasPosition()) RelayServer::WebSocketHandler::getInstance()->refreshNearbyUsers();
}

// Starts no fetch; the argument is ignored. A running fetch wins over an old failure: failed with
// isFetching true gives the spinner, failed without it the error text. A stale record that neither
// failed nor is fetching, and one never updated (lastUpdatedMs 0), leave the list as it is.
void NearbyUsersScrollViewMain::checkDataAndRefreshUI(bool) {
    auto* relay = RelayServer::WebSocketHandler::getInstance();
    m_nearbyState = relay->nearbyUsersDataState;
    const RestAPIDataState_& s = m_nearbyState;
    if (s.lastFetchFailed || s.isInvalidated) {
        if (s.isFetching)
            showSpinner(kFindingText);
        else if (s.lastFetchFailed)
            showError(kErrorText);
    } else if (s.isFetching) {
        showSpinner(kFindingText);
    } else if (s.lastUpdatedMs != 0) {
        // Replaced before repopulateTiles, because numberOfTiles and createNewTile read this copy;
        // it keeps its content between drawings even when the relay's own list changes.
        m_nearbyIds = relay->nearbyUserIds;
        hideSpinner();
        repopulateTiles();
        // The spinner's label doubles as the message for an empty list. It is set after
        // hideSpinner, so that call cannot take it down again.
        if (m_nearbyIds.empty()) {
            if (auto* label = dynamic_cast<eng::ui::Text*>(getSpinnerText())) {
                label->setString(kNoPlayersText);
                label->setVisible(true);
            }
        }
    }
    refreshLiveStatus();
}

// Also hands the invitation mode to the tiles. A new tile starts with false and would request a
// new room, so this has to follow repopulateTiles.
void NearbyUsersScrollViewMain::refreshLiveStatus() {
    for (eng::ui::Widget* child : getTiles()) {
        if (auto* tile = dynamic_cast<NearbyUserTile*>(child)) {
            tile->setInviteToMyRoom(m_inviteToMyRoom);
            tile->refreshUI();
        }
    }
}

// An index outside the ids yields a tile without a user: its id stays -1, and click refuses to
// invite from it.
eng::ui::Widget* NearbyUsersScrollViewMain::createNewTile(int index) {
    NearbyUserTile* tile = social::makeTile<NearbyUserTile>(m_tileTemplate);
    if (tile != nullptr && index >= 0 && index < static_cast<int>(m_nearbyIds.size()))
        tile->setUserID(static_cast<long>(m_nearbyIds[static_cast<size_t>(index)]));
    return tile;
}
