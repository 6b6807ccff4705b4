/*
 * Answers invitations to private rooms from two places, a timed popup and a list of tiles, which
 * share the acceptance routine and the lookup of the room owner's record. Both draw the owner's
 * name and avatar from a local copy of that record; while the relay's cache lacks it they request
 * it and try again when the user-info signal fires. The list takes its rooms from the relay client
 * and hands one to each tile. The signal handlers capture their object, so both classes disconnect
 * on exit.
 */
#include "app_core/social/RoomInvitations.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"

using RelayServer::WebSocketHandler;

namespace social {

bool acceptRoomInvitation(long roomId) {
    const auto result = PrivateRoomCreationManager::getInstance()->acceptInvitation(roomId);
    if (result == PrivateRoomCreationManager::EAcceptResult::NOT_ENOUGH_COINS) {
        // The room is looked up again because the acceptance result only says that coins are
        // short, while the message needs the room's minimum buy-in.
        RelayServer::RoomInfo room;
        WebSocketHandler::getInstance()->getRoomInfoByRoomID(roomId, room);
        auto* popup = wzui::GenericTwoButtonPopupV2::show(translated(PrivateRoomCreationManager::kNotEnoughCoinsTitle),
                                                          "You need " + std::to_string(room.minBuyIn) + " coins",
                                                          translated("Buy"), translated("Cancel"));
        // The callback is a static method, so it does not depend on the invitation popup, which
        // closes itself right after this function returns.
        if (popup != nullptr) popup->setButtonCallback(&RoomInviteAcceptDeclinePopup::notEnoughCallback);
    }
    // Results other than ACCEPTED give false; only the shortage of coins gets a popup from here.
    return result == PrivateRoomCreationManager::EAcceptResult::ACCEPTED;
}

}  // namespace social

namespace {

// The owner's record from the relay's cache; asks the relay for it when `ask` and it is missing.
void takeOwnerRecord(long ownerId, std::optional<RelayServer::UserInfo>& owner, bool ask) {
    // A record already taken is kept, so repeated calls cost neither a lookup nor a request. The
    // check on the id also absorbs the -1 that getOwnerUserID gives for an unknown room.
    if (ownerId < 1 || owner) return;
    if (const RelayServer::UserInfo* cached = WebSocketHandler::getInstance()->getUserInfoByUserID(ownerId))
        owner = *cached;
    else if (ask)
        WebSocketHandler::getInstance()->requestUserInfo(ownerId);
}

}  // namespace

// ---------------------------------------------------------------- RoomInviteAcceptDeclinePopup

RoomInviteAcceptDeclinePopup* RoomInviteAcceptDeclinePopup::show(long roomId) {
    return economy::showOnPopupStack(eng::createHelper<RoomInviteAcceptDeclinePopup>(roomId));
}

void RoomInviteAcceptDeclinePopup::notEnoughCallback(eng::Ref* pressedButton) {
    // The tag is a property of the node, hence the cast; a null or foreign sender fails it and is
    // ignored. Only the left button, labelled "Buy", opens the store.
    auto* button = dynamic_cast<eng::Node*>(pressedButton);
    if (button != nullptr && button->getTag() == wzui::GenericTwoButtonPopupV2::TAG_LEFT) PurchasePopup::show(0);
}

// Reads the relay's room record on each call instead of storing the id, so an owner that becomes
// known after the popup opened is still picked up. Gives -1 while the room is unknown.
long RoomInviteAcceptDeclinePopup::getOwnerUserID() const {
    RelayServer::RoomInfo room;
    if (!WebSocketHandler::getInstance()->getRoomInfoByRoomID(m_roomId, room)) return -1;
    return static_cast<long>(room.ownerUserID);
}

bool RoomInviteAcceptDeclinePopup::init(long roomId) {
    // Set before the base class initialises, so anything that looks up the owner from then on uses
    // this room and not the default -1.
    m_roomId = roomId;
    if (!SlideInPopup::init()) return false;
    m_userInfoConnection = SignalManager::onRelayServerUserInfoMsg.connect([this](std::vector<long>) {
        // Passes false so that an incoming record never triggers a new request: the single request
        // is made in init, and this handler only checks the cache. The signal's ids are not
        // examined, since a batch about other users simply finds nothing here.
        takeOwnerRecord(getOwnerUserID(), m_owner, false);
        refreshUIAndTranslations();
    });
    WebSocketHandler::getInstance()->checkConnection();
    setBGLayerOpacity(0);
    const eng::Size screen = wzui::visibleSize();
    // The popup waits 150 above the top edge and rests 150 below it: with a screen height of 1000
    // it slides from y = 1150 to y = 850, centred horizontally. Both positions are set before
    // slideIn starts.
    m_offScreenPosition = eng::Vec2(screen.width / 2, screen.height + 150);
    m_onScreenPosition = eng::Vec2(screen.width / 2, screen.height - 150);
    slideIn();
    // The countdown runs as an action on the popup itself, so click can cancel it with
    // stopAllActions. It starts together with the slide-in, whose duration therefore counts
    // towards the time shown.
    runAction(eng::Sequence::create(eng::DelayTime::create(kShownSecs), eng::CallFunc::create([this] { slideOut(); })));
    takeOwnerRecord(getOwnerUserID(), m_owner, true);
    refreshUIAndTranslations();
    wzui::playEffect(kInviteSound);
    return true;
}

void RoomInviteAcceptDeclinePopup::onEnter() {
    SlideInPopup::onEnter();
    // The menu below stays usable while the invitation is shown.
    setBGLayerSwallowTouches(false);
}

void RoomInviteAcceptDeclinePopup::onExit() {
    // The handler uses this popup's fields, so it must not be called once the popup has left the
    // scene.
    m_userInfoConnection.disconnect();
    SlideInPopup::onExit();
}

// Finds the panel's parts by name. A part that is missing or of another type leaves its pointer
// null. The avatar gets an empty listener, so tapping it does nothing, and it is added only when
// the panel is an image view.
void RoomInviteAcceptDeclinePopup::extractElementsFromCSB() {
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_nameLabel = dynamic_cast<eng::ui::Text*>(panelChild("name_label"));
    m_acceptButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("accept_button")),
                                             social::kPressedZoom, listener);
    m_declineButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("decline_button")),
                                              social::kPressedZoom, listener);
    m_declineAllButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("decline_all_button")),
                                                 social::kPressedZoom, listener);
    if (auto* bg = dynamic_cast<eng::ui::ImageView*>(m_panel))
        m_avatar = social::addTileAvatar(bg, 0.6f, [](eng::Ref*, eng::ui::TouchEventType) {});
}

void RoomInviteAcceptDeclinePopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    // Without an owner record the name and avatar stay as they are; the signal handler calls this
    // again when user records arrive.
    if (getOwnerUserID() > 0 && m_owner) {
        social::setTileName(m_nameLabel, m_owner->name, 430, 70);
        social::setAvatarPicture(m_avatar, *m_owner);
    }
}

void RoomInviteAcceptDeclinePopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Acts on the release of a touch only, and not once the popup is marked to close, so a second
    // quick tap cannot send a second answer.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && !markedToClose()) {
        if (sender == m_acceptButton) {
            social::acceptRoomInvitation(m_roomId);
        } else if (sender == m_declineButton) {
            // The host hears of the refusal, so the room does not wait for this player.
            WebSocketHandler::getInstance()->sendRoomInviteResponse(m_roomId, false);
        } else if (sender == m_declineAllButton) {
            // This choice is kept in the app config as a setting for all invitations, not sent as
            // an answer for this one room.
            if (GameSpecificAppConfig* config = GameSpecificAppConfig::Ins()) config->setIgnoreAllRoomInvites(true);
        }
        if (sender == m_acceptButton || sender == m_declineButton || sender == m_declineAllButton) {
            // Drops the pending timed slide-out, which would otherwise still be due on a popup
            // that is already closing. The popup closes whatever the outcome of the acceptance
            // was.
            stopAllActions();
            close(true);
            return;
        }
    }
    // Senders other than the three buttons, and other touch phases, are left to the base class.
    SlideInPopup::click(sender, type);
}

// ---------------------------------------------------------------- RoomInviteTile

RoomInviteTile* RoomInviteTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<RoomInviteTile>(templateView);
}

bool RoomInviteTile::init(eng::ui::ImageView* templateView) {
    if (templateView == nullptr || !eng::ui::Widget::init()) return false;
    m_template = templateView;
    // The accept, decline and tile buttons and the avatar share one listener; click tells them
    // apart by sender and acts on the accept button alone.
    auto listener = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_nameLabel = templateView->getChildByName<eng::ui::Text*>("name_label");
    m_acceptButton = economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("accept_button"),
                                             social::kPressedZoom, listener);
    m_declineButton = economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("decline_button"),
                                              social::kPressedZoom, listener);
    m_tileButton = economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("tile_button"),
                                           social::kPressedZoom, listener);
    m_avatar = social::addTileAvatar(templateView, 0.5f, listener);
    economy::holdTemplate(this, templateView);
    return true;
}

// Connecting here and not in init pairs with onExit, so a tile that is put back into the scene
// listens again.
void RoomInviteTile::onEnter() {
    eng::ui::Widget::onEnter();
    m_userInfoConnection = SignalManager::onRelayServerUserInfoMsg.connect(
            [this](std::vector<long>) { refreshUserInfoAndUIIfNeeded(); });
}

void RoomInviteTile::onExit() {
    m_userInfoConnection.disconnect();
    eng::ui::Widget::onExit();
}

// Only stores the room; the caller follows with refreshUserInfoAndUIIfNeeded to look up the owner
// and draw, as createNewTile does.
void RoomInviteTile::setRoomInfo(const RelayServer::RoomInfo& room) { m_room = room; }

void RoomInviteTile::refreshUserInfoAndUIIfNeeded() {
    // Once the owner is known, later user-info signals end here without redrawing the tile.
    if (m_owner || m_room.ownerUserID <= 0) return;
    takeOwnerRecord(static_cast<long>(m_room.ownerUserID), m_owner, true);
    refreshUI();
}

void RoomInviteTile::refreshUI() {
    // In the list an invitation can only be accepted, so the template's decline button is hidden
    // even before the owner's record is there.
    social::setShown(m_declineButton, false);
    if (m_room.ownerUserID > 0 && m_owner) {
        social::setAvatarPicture(m_avatar, *m_owner);
        social::setTileName(m_nameLabel, m_owner->name, 250, 70);
    }
}

void RoomInviteTile::notEnoughCallback(eng::Ref* pressedButton) {
    RoomInviteAcceptDeclinePopup::notEnoughCallback(pressedButton);
}

void RoomInviteTile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || sender != m_acceptButton) return;
    social::acceptRoomInvitation(static_cast<long>(m_room.roomID));
}

// ---------------------------------------------------------------- RoomInviteListScrollViewMain

RoomInviteListScrollViewMain* RoomInviteListScrollViewMain::create(eng::ui::ScrollView* scrollView) {
    return eng::createHelper<RoomInviteListScrollViewMain>(scrollView);
}

bool RoomInviteListScrollViewMain::init(eng::ui::ScrollView* scrollView) {
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    return true;
}

// The flag has no use here because the rooms come straight from the relay client's own list. They
// are copied first, since repopulating the tiles depends on the count and entries of m_rooms.
void RoomInviteListScrollViewMain::checkDataAndRefreshUI(bool) {
    m_rooms = WebSocketHandler::getInstance()->invitedRooms;
    hideSpinner();
    repopulateTiles();
    if (auto* label = dynamic_cast<eng::ui::Text*>(getSpinnerText())) {
        label->setString(kNoInvitesText);
        // Set in both directions, so the text disappears again once an invitation arrives.
        label->setVisible(m_rooms.empty());
    }
}

eng::ui::Widget* RoomInviteListScrollViewMain::createNewTile(int index) {
    RoomInviteTile* tile = social::makeTile<RoomInviteTile>(m_tileTemplate);
    // An index outside the copied list yields a tile that keeps the template's look.
    if (tile != nullptr && index >= 0 && index < static_cast<int>(m_rooms.size())) {
        tile->setRoomInfo(m_rooms[static_cast<size_t>(index)]);
        tile->refreshUserInfoAndUIIfNeeded();
    }
    return tile;
}
