/*
 * Draws the private-room flows as popups and connects them to the relay. The entry popup hands a
 * creation request to PrivateRoomCreationManager; once a room exists, PrivateRoomScreens opens the
 * waiting room on it. That popup owns a PrivateWaitingRoom and keeps no room data of its own: each
 * room update calls back into a full redraw, while a cancellation or a refused start ends it with
 * a message. One shared pointer slot records which waiting room is on screen: it is filled in
 * show, emptied in onExit, and read by the invitation hooks at the end.
 */
#include "app_core/social/PrivateRoomPopups.h"

#include <algorithm>

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/BuyInLimits.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/RelayUserInfoTile.h"
#include "app_core/social/RoomInvitations.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"

using RelayServer::RoomInfo;
using RelayServer::WebSocketHandler;

namespace {

// The slot is returned by reference so that show can fill it and onExit can empty it. It is a
// plain pointer that keeps nothing alive, so it has to be cleared before its popup is destroyed.
CreatePrivateRoomPopup2*& shownWaitingRoom() {
    static CreatePrivateRoomPopup2* shown = nullptr;
    return shown;
}

// Finds a button by name and sends its touches to the popup's virtual click, so each class handles
// its buttons in one place. The listener holds the popup as a plain pointer, which works because
// the button belongs to that popup's own panel. Callers must expect null when the layout has no
// such button.
eng::ui::Button* panelButton(SlideInPopup* popup, eng::Node* panel, const char* name, float zoom) {
    auto* button = panel != nullptr ? panel->getChildByName<eng::ui::Button*>(name) : nullptr;
    return economy::listenToButton(button, zoom,
                                   [popup](eng::Ref* s, eng::ui::TouchEventType t) { popup->click(s, t); });
}

}  // namespace

// ---------------------------------------------------------------- CreateOrJoinRoomPopup

CreateOrJoinRoomPopup* CreateOrJoinRoomPopup::show() {
    return economy::showOnPopupStack(eng::createHelper<CreateOrJoinRoomPopup>());
}

bool CreateOrJoinRoomPopup::init() {
    if (!SlideInPopup::init()) return false;
    // Runs only after the base popup was built. Both things offered here, a new room and the list
    // of invitations, depend on the relay.
    WebSocketHandler::getInstance()->checkConnection();
    return true;
}

void CreateOrJoinRoomPopup::extractElementsFromCSB() {
    m_createButton = panelButton(this, m_panel, "create_room_button", social::kPressedZoom);
    m_joinButton = panelButton(this, m_panel, "join_room_button", social::kPressedZoom);
    if (m_joinButton != nullptr) {
        m_badge = m_joinButton->getChildByName("room_invite_notif_bg");
        m_badgeLabel = m_joinButton->getChildByName<eng::ui::Text*>("room_invite_notif_label");
    }
    // Hidden until a refresh has read the real number of invitations, so the layout's placeholder
    // is not shown as a count.
    social::setShown(m_badge, false);
    social::setShown(m_badgeLabel, false);
}

void CreateOrJoinRoomPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    // Read again at each refresh: 0 invitations hide the badge and its label, 3 show both with the
    // text "3".
    const size_t invites = WebSocketHandler::getInstance()->invitedRooms.size();
    social::setShown(m_badge, invites > 0);
    social::setShown(m_badgeLabel, invites > 0);
    if (m_badgeLabel != nullptr && invites > 0) m_badgeLabel->setString(std::to_string(invites));
}

void CreateOrJoinRoomPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Only a finished press counts, and a popup already on its way out ignores it.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && !markedToClose()) {
        if (sender == m_createButton) {
            // The id -1 is below 1, so nobody is invited yet. Passing this popup as the requester
            // leaves its closing to the manager, which does it once the room exists; until then
            // the player can still press again.
            PrivateRoomCreationManager::getInstance()->inviteAndCreateRoom(-1, this);
        } else if (sender == m_joinButton) {
            // The social popup opens on its requests and is then switched to the invitations tab.
            // This popup closes even if the other one could not be shown.
            if (SocialPopupMain* social = SocialPopupMain::show({}, SocialPopupMain::GAME_REQUESTS, false))
                social->changeTab(SocialPopupMain::GAME_INVITES);
            close(true);
        }
    }
    SlideInPopup::click(sender, type);
}

// ---------------------------------------------------------------- CreatePrivateRoomPopup2

CreatePrivateRoomPopup2* CreatePrivateRoomPopup2::getCurrentlyShownPopup() { return shownWaitingRoom(); }

// The slot is emptied at once, without waiting for the old popup's onExit. If that exit comes
// later, it finds another pointer in the slot and leaves the new entry alone. When the new popup
// cannot be built, the slot stays empty and null is returned.
CreatePrivateRoomPopup2* CreatePrivateRoomPopup2::show(const RoomInfo& room) {
    if (CreatePrivateRoomPopup2* open = shownWaitingRoom()) {
        open->close(true);
        shownWaitingRoom() = nullptr;
    }
    CreatePrivateRoomPopup2* shown = economy::showOnPopupStack(eng::createHelper<CreatePrivateRoomPopup2>(room));
    if (shown != nullptr) shownWaitingRoom() = shown;
    return shown;
}

bool CreatePrivateRoomPopup2::init(const RoomInfo& room) {
    // Created before the base init, so that a refresh run from there already has a room to draw.
    // The callbacks are set only after the base init succeeded, so no update reaches a half-built
    // popup.
    m_waiting = std::make_unique<PrivateWaitingRoom>(room);
    if (!SlideInPopup::init()) return false;
    m_waiting->onRoomChanged = [this] { refreshUIAndTranslations(); };
    m_waiting->onCancelled = [this] { onCancelled(); };
    m_waiting->onJoinRefused = [this] { onJoinRefused(); };
    return true;
}

const RoomInfo& CreatePrivateRoomPopup2::getRoom() const { return m_waiting->getRoom(); }
bool CreatePrivateRoomPopup2::isJoined() const { return m_waiting->getState() == PrivateWaitingRoom::EState::JOINED; }
bool CreatePrivateRoomPopup2::isHost() const { return m_waiting->isHost(); }

std::vector<int64_t> CreatePrivateRoomPopup2::members() const {
    const RoomInfo& room = getRoom();
    // The owner takes the first place, and the cap keeps the result within m_memberFrames, which
    // the refresh indexes by position. An owner with five accepted players gives four ids: the
    // owner and the first three.
    std::vector<int64_t> out{room.ownerUserID};
    for (int64_t id : room.inviteAcceptedUserIDs) {
        if (out.size() >= static_cast<size_t>(kMaxMembers)) break;
        out.push_back(id);
    }
    return out;
}

void CreatePrivateRoomPopup2::extractElementsFromCSB() {
    m_playButton = panelButton(this, m_panel, "play_button", social::kPressedZoom);
    m_buyInAmount = dynamic_cast<eng::ui::Text*>(panelChild("buy_in_amount"));
    m_roomSecretKey = dynamic_cast<eng::ui::Text*>(panelChild("room_secret_key"));
    m_numInvitedText = dynamic_cast<eng::ui::Text*>(panelChild("num_invited_text"));
    m_bottomText = dynamic_cast<eng::ui::Text*>(panelChild("bottom_text"));
    m_waitingText = dynamic_cast<eng::ui::Text*>(panelChild("waiting_text"));
    if (m_waitingText != nullptr) m_waitingDots = m_waitingText->getChildByName<eng::ui::Text*>("waiting_dots");
    for (int i = 0; i < kMaxMembers; ++i) {
        // Layout names count from 1 and the arrays from 0: index 0 holds "profile_bg1" and
        // "invite_button_1".
        const std::string n = std::to_string(i + 1);
        m_memberFrames[i] = panelChild("profile_bg" + n);
        m_inviteButtons[i] = panelButton(this, m_panel, ("invite_button_" + n).c_str(), social::kPressedZoom);
    }
    m_tileTemplate = dynamic_cast<eng::ui::ImageView*>(panelChild("relay_user_info_tile_sample"));
    // The sample is only the model for the member tiles made at each refresh, so it never appears
    // itself.
    social::setShown(m_tileTemplate, false);
    if (m_waitingText != nullptr) WzAnimationUtils::fadeInAndOutForever(m_waitingText, 1.f, 1.f);
}

void CreatePrivateRoomPopup2::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    if (!m_waiting) return;
    const RoomInfo& room = getRoom();
    if (m_buyInAmount != nullptr)
        m_buyInAmount->setString(
                Utils::getShortStringFromInt64(static_cast<long>(room.minBuyIn), 5, ENumericSystem(0)));
    // The key admits to the room: the members see it here and nowhere else.
    if (m_roomSecretKey != nullptr) m_roomSecretKey->setString(room.secretKey);

    // The tiles are rebuilt from scratch each time. The list holds plain pointers, so it is
    // cleared as soon as the tiles have left their frames.
    for (RelayUserInfoTile* tile : m_memberTiles) tile->removeFromParent();
    m_memberTiles.clear();
    const std::vector<int64_t> ids = members();
    for (size_t i = 0; i < ids.size() && m_tileTemplate != nullptr; ++i) {
        // A member's index is also the frame's index, so a missing frame skips that member without
        // moving the others.
        if (m_memberFrames[i] == nullptr) continue;
        RelayUserInfoTile* tile = social::makeTile<RelayUserInfoTile>(m_tileTemplate);
        if (tile == nullptr) continue;
        tile->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        tile->setUserID(static_cast<long>(ids[i]));
        m_memberFrames[i]->addChild(tile);
        m_memberTiles.push_back(tile);
    }

    if (m_playButton != nullptr) {
        // Depends on the member count alone, not on who is looking: an invitee gets an enabled
        // button too, and click answers the press with the host-only toast.
        const bool enough = ids.size() >= 2;
        m_playButton->setEnabled(enough);
        m_playButton->setColor(enough ? eng::Color3B::WHITE : eng::Color3B::GRAY);
        m_playButton->setOpacity(enough ? 255 : 155);
    }
    const bool host = isHost();
    // Buttons stand on the free places, and only for the host. With two tiles, indexes 2 and 3
    // pass the test, so invite buttons 3 and 4 are shown.
    for (int i = 0; i < kMaxMembers; ++i)
        social::setShown(m_inviteButtons[i], host && m_memberTiles.size() < static_cast<size_t>(i + 1));
    social::setShown(m_bottomText, true);
    if (m_numInvitedText != nullptr)
        m_numInvitedText->setString("Invited players : " + std::to_string(room.invitedUserIDs.size()));
}

void CreatePrivateRoomPopup2::update(float dt) {
    if (m_waitingText != nullptr && m_waiting) {
        m_waitingText->setVisible(true);
        m_waitingTimer += dt;
        // The text and dots change once the summed frame times exceed 0.7 seconds, not on each
        // frame. A role or invitation change can therefore take that long to appear in the text.
        if (m_waitingTimer > kDotSecs) {
            const RoomInfo& room = getRoom();
            const char* text = "Waiting for the host to start the game";
            // The host's text compares counts, not ids: nobody invited asks for invitations, two
            // invited with one accepted keeps waiting, two with two says the game can start. An
            // invitee keeps the default text.
            if (isHost()) {
                if (room.invitedUserIDs.empty())
                    text = "Invite players";
                else if (room.invitedUserIDs.size() == room.inviteAcceptedUserIDs.size())
                    text = "You can start the game";
                else
                    text = "Waiting for invited players";
            }
            m_waitingText->setString(text);
            // Runs 1, 2, 3, 0 and round again, so a full cycle takes a little over 2.8 seconds.
            m_dotCount = m_dotCount == 3 ? 0 : m_dotCount + 1;
            if (m_waitingDots != nullptr) {
                m_waitingDots->setString(std::string(static_cast<size_t>(m_dotCount), '.'));
                // Placed after the new text is set, because the width depends on it. The dots are
                // a child of the text, so this position is its right edge.
                m_waitingDots->setPosition(m_waitingText->getContentSize().width, 0);
            }
            m_waitingTimer = 0.f;
        }
    }
    SlideInPopup::update(dt);
}

void CreatePrivateRoomPopup2::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && !markedToClose() && m_waiting) {
        // The four invite buttons act alike, so the index does not matter. The null test on the
        // sender above is needed here: buttons missing from the layout are null entries and would
        // match a null sender.
        if (std::find(std::begin(m_inviteButtons), std::end(m_inviteButtons), sender) != std::end(m_inviteButtons)) {
            if (SocialPopupMain* social = SocialPopupMain::show({}, SocialPopupMain::INVITE_TO_MY_ROOM, true))
                social->changeTab(SocialPopupMain::NEARBY_PLAYERS);
        } else if (sender == m_playButton) {
            if (isHost()) {
                // A queued start shows nothing yet: the game table is opened later, by the relay's
                // play trigger. Any other result means the request did not go out, and the room
                // stays open for another try.
                if (m_waiting->start() != RelayServer::ESendResult::QUEUED)
                    social::showToast(social::kNetworkErrorText);
            } else {
                social::showToast(kOnlyHostText);
            }
        }
    }
    SlideInPopup::click(sender, type);
}

void CreatePrivateRoomPopup2::joinRoom(int acceptedCount) {
    if (m_waiting) m_waiting->joinRoom(acceptedCount);
}

void CreatePrivateRoomPopup2::endWithMessage(const char* text) {
    // The first ending wins: if a cancellation and a refused start both arrive, the player sees
    // one message and the popup slides out once.
    if (m_ended) return;
    m_ended = true;
    slideOut();
    auto* popup =
            wzui::GenericTwoButtonPopupV2::show(social::translated(kCancelledTitle), social::translated(text), "", "");
    if (popup != nullptr) {
        // Both side buttons were given empty texts; this mode leaves a single OK in the centre.
        popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
        popup->setCenterButtonText(social::translated("OK"));
    }
}

void CreatePrivateRoomPopup2::onCancelled() {
    refreshUIAndTranslations();
    endWithMessage(kCancelledText);
}

// A trigger the join cannot take ends the waiting room with a message rather than leaving it stuck.
void CreatePrivateRoomPopup2::onJoinRefused() { endWithMessage(kNotStartedText); }

// Goes straight to Popup's close, past SlideInPopup. endWithMessage, which wants the slide, calls
// slideOut itself.
void CreatePrivateRoomPopup2::close(bool playSound) { Popup::close(playSound); }

void CreatePrivateRoomPopup2::onExit() {
    // Leaving is tied to the exit, not to close, so it also happens when the popup goes away by
    // another path, such as slideOut.
    if (m_waiting) m_waiting->leave();
    SlideInPopup::onExit();
    // A newer waiting room may already be in the slot; only this popup's own entry may be cleared.
    if (shownWaitingRoom() == this) shownWaitingRoom() = nullptr;
}

// ---------------------------------------------------------------- CreatePrivateRoomPopup

CreatePrivateRoomPopup* CreatePrivateRoomPopup::show(std::vector<long> invitees) {
    return economy::showOnPopupStack(eng::createHelper<CreatePrivateRoomPopup>(std::move(invitees)));
}

bool CreatePrivateRoomPopup::init(std::vector<long> invitees) {
    m_invitees = std::move(invitees);
    // Filled before the base init, because the refresh reads the selected band from this list.
    for (long band : BuyInLimitsManager::getAllLimits()) m_bands.push_back(band);
    m_selected = 0;
    if (!SlideInPopup::init()) return false;
    // Connected last, so a popup whose init failed listens to nothing.
    m_roomInfo = SignalManager::onRelayServerRoomInfoMsg.connect([this] { onRoomInfo(); });
    return true;
}

void CreatePrivateRoomPopup::extractElementsFromCSB() {
    // These buttons are not kept in members: click tells them apart by node name, so a renamed
    // layout node would lose its action.
    for (const char* name : {"create_room_button", "join_room_button", "plus", "minus"})
        panelButton(this, m_panel, name, social::kPressedZoom);
    m_buyInAmount = dynamic_cast<eng::ui::Text*>(panelChild("buy_in_amount"));
}

void CreatePrivateRoomPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    if (m_buyInAmount != nullptr && !m_bands.empty())
        m_buyInAmount->setString(Utils::getShortStringFromInt64(
                static_cast<long>(m_bands[static_cast<size_t>(m_selected)]), 5, ENumericSystem(0)));
}

void CreatePrivateRoomPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (type == eng::ui::TouchEventType::ENDED && node != nullptr && !markedToClose()) {
        const std::string& name = node->getName();
        // The two bounds keep the index valid for the refresh. With three bands, plus stops at
        // index 2 and minus at 0; with an empty list neither does anything.
        if (name == "plus" && m_selected + 1 < static_cast<int>(m_bands.size())) {
            ++m_selected;
            refreshUIAndTranslations();
        } else if (name == "minus" && m_selected > 0) {
            --m_selected;
            refreshUIAndTranslations();
        } else if (name == "create_room_button") {
            auto* relay = WebSocketHandler::getInstance();
            if (relay->relaySocket) {
                ActivityIndicator::show(PrivateRoomCreationManager::kCreatingText);
                std::vector<int64_t> ids(m_invitees.begin(), m_invitees.end());
                relay->createNewRoom(EGameId::LUDO, 0, 1000, 1000, 4, ids);
                // The time limit for the relay's answer runs as an action on this popup, which
                // lets onRoomInfo cancel it. Its callback captures nothing, so it does not depend
                // on the popup's state.
                runAction(eng::Sequence::create(eng::DelayTime::create(10.f), eng::CallFunc::create([] {
                                                    ActivityIndicator::hide();
                                                    social::showToast(social::kNetworkErrorText);
                                                })));
            }
        }
    }
    SlideInPopup::click(sender, type);
}

void CreatePrivateRoomPopup::onRoomInfo() {
    auto* relay = WebSocketHandler::getInstance();
    // Room messages also come for other rooms; until the player's own room is there, the popup
    // keeps waiting.
    if (!relay->myRoom) return;
    // Disconnecting first keeps a further room message from opening a second waiting room.
    // Stopping the actions cancels the 10-second limit, which would otherwise report a network
    // error after a success.
    m_roomInfo.disconnect();
    stopAllActions();
    CreatePrivateRoomPopup2::show(*relay->myRoom);
    close(true);
    ActivityIndicator::hide();
}

void CreatePrivateRoomPopup::onExit() {
    // The handler uses this popup, so it is cut off as soon as the popup leaves the screen, not
    // just when the object is destroyed.
    m_roomInfo.disconnect();
    SlideInPopup::onExit();
}

// ---------------------------------------------------------------- RoomSecretKeyInputPopup

RoomSecretKeyInputPopup* RoomSecretKeyInputPopup::show() {
    return economy::showOnPopupStack(eng::createHelper<RoomSecretKeyInputPopup>());
}

bool RoomSecretKeyInputPopup::init() {
    m_keyboardByTap = false;
    return SlideInPopup::init();
}

void RoomSecretKeyInputPopup::extractElementsFromCSB() {
    m_fieldButton = panelButton(this, m_panel, "text_field_bg_button", social::kPressedZoom);
    // Without the button there is nothing to size the field by. m_textField then stays null, which
    // click checks for.
    if (m_fieldButton == nullptr) return;
    const eng::Size size = m_fieldButton->getContentSize();
    const std::string font = AppConfig::Ins() != nullptr ? AppConfig::Ins()->getFontName("Chunkfive")
                                                         : std::string("csd_resources/fonts/Chunkfive.ttf");
    m_textField = eng::ui::TextField::create("Enter Room Key", font, 45);
    // The text area is nine tenths of the button each way, so a button 400 wide gives 360 for
    // text, while the field itself keeps the full size.
    m_textField->setTextAreaSize(eng::Size(size.width * 0.9f, size.height * 0.9f));
    m_textField->setTextColor(eng::Color4B::WHITE);
    m_textField->setContentSize(size);
    m_textField->setTextHorizontalAlignment(eng::TextHAlignment::LEFT);
    m_textField->setPosition(m_fieldButton->getPositionX(), size.height / 2 + 20);
    m_textField->setDelegate(this);
    m_panel->addChild(m_textField);
}

void RoomSecretKeyInputPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_fieldButton && !markedToClose() &&
        m_textField != nullptr) {
        // Detaching calls onTextFieldDetachWithIME, which closes the popup while the flag is set.
        // The flag is therefore down during this detach and attach, and goes up only afterwards,
        // so that the next detach, when the player dismisses the keyboard, closes the popup.
        m_keyboardByTap = false;
        m_textField->detachWithIME();
        m_textField->attachWithIME();
        m_keyboardByTap = true;
        Popup::click(sender, type);
    }
    SlideInPopup::click(sender, type);
}

bool RoomSecretKeyInputPopup::onTextFieldDetachWithIME(eng::ui::TextField*) {
    if (m_keyboardByTap) {
        close(true);
        m_keyboardByTap = false;
    }
    return false;
}

// ---------------------------------------------------------------- PrivateRoomScreens

void PrivateRoomScreens::showToast(const std::string& text, float seconds) {
    // Without a scene manager there is nowhere to show the toast, and it is dropped.
    if (BaseSceneManager* scenes = BaseSceneManager::getInst())
        scenes->showToastMessage(text, seconds, 0.f, static_cast<EToastStyle>(0));
}

void PrivateRoomScreens::openWaitingRoom(const RoomInfo& room) { CreatePrivateRoomPopup2::show(room); }

void PrivateRoomScreens::startGameTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                                        std::shared_ptr<UserGameChoices> choices) {
    // Both pointers are moved on, so nothing here keeps them. With no handler installed the call
    // does nothing.
    if (m_startTable) m_startTable(std::move(preferences), std::move(choices));
}

// ---------------------------------------------------------------- invitation hooks

void social::addRoomInviteHooks(ToastLayer::RoomInviteHooks& hooks) {
    // These hooks capture nothing and look up the popups when called, so they stay usable after
    // any single popup is gone. Hooks not assigned here keep their values.
    hooks.privateRoomPopupShown = [] { return CreatePrivateRoomPopup2::getCurrentlyShownPopup() != nullptr; };
    hooks.showInvitePopup = [](int64_t roomId) { RoomInviteAcceptDeclinePopup::show(static_cast<long>(roomId)); };
    hooks.showSocialInvites = [] {
        if (SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::GAME_REQUESTS, false))
            popup->changeTab(SocialPopupMain::GAME_INVITES);
    };
}
