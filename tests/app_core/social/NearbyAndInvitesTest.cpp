// Nearby players (the introduction, the list's states and its refresh, the invitation limits) and
// room invitations (the popup, its buttons, acceptance, the list), against the relay fake.
#include <gtest/gtest.h>

#include "SocialScreenTestSupport.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/social/NearbyPlayers.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/RoomInvitations.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/ProfilePicSprite.h"

using namespace socialtest;
using RelayServer::RoomInfo;

// ---------------------------------------------------------------- nearby

TEST_F(RelayScreenTest, TheIntroAsksForTheLocationAndClosesOnAPositionWithoutTheList) {
    // The popup is shown with true, which lets it open the nearby list when the wait runs out.
    // Here a position arrives first, and that path must close the popup without the list even
    // though the flag is set.
    NearbyIntroPopup* intro = NearbyIntroPopup::show(true);
    settleAndTap(intro->getAcceptButton());
    EXPECT_EQ(m_locationAsks, std::vector<bool>{true}) << "the platform may ask the player now";
    EXPECT_NE(ActivityIndicator::getShown(), nullptr);
    EXPECT_EQ(intro->getPhase(), NearbyIntroPopup::EPhase::WAITING);
    // The position comes half a second into the wait, well before the five-second limit, so the
    // closing seen below cannot be the timeout.
    run(0.5f);
    setPosition(12.9, 77.6);
    run(1.2f);
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    EXPECT_EQ(openCount<NearbyIntroPopup>(), 0u);
    EXPECT_EQ(openCount<SocialPopupMain>(), 0u) << "a position opens no list";
}

TEST_F(RelayScreenTest, TheIntroOpensTheNearbyListAfterFiveSecondsOrOnDeclineWhenAsked) {
    NearbyIntroPopup* intro = NearbyIntroPopup::show(true);
    settleAndTap(intro->getAcceptButton());
    // 4.8 s leaves the popup waiting and another 0.4 s makes 5.2 s, so the two checks enclose the
    // five-second limit from both sides.
    run(4.8f);
    EXPECT_EQ(openCount<NearbyIntroPopup>(), 1u);
    run(0.4f);
    EXPECT_EQ(openCount<NearbyIntroPopup>(), 0u);
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    auto* social = topPopup<SocialPopupMain>();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->getPopupType(), SocialPopupMain::NEARBY);
    EXPECT_EQ(social->getCurrentTab(), SocialPopupMain::NEARBY_PLAYERS);
    // The list is closed and the recorded asks are cleared, so that the checks after the decline
    // see only what the second popup did.
    social->close(false);
    step(2);

    m_locationAsks.clear();
    // Shown with false, so declining just closes the popup; compare the first popup, whose true
    // led to the list.
    NearbyIntroPopup* declined = NearbyIntroPopup::show(false);
    settleAndTap(declined->getDeclineButton());
    step();
    EXPECT_TRUE(m_locationAsks.empty()) << "declining asks for nothing";
    EXPECT_EQ(openCount<NearbyIntroPopup>(), 0u);
    EXPECT_EQ(openCount<SocialPopupMain>(), 0u) << "not asked to open the list";
}

TEST_F(RelayScreenTest, TheNearbyListShowsItsStatesAndTexts) {
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::NEARBY, false);
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
    NearbyUsersScrollViewMain* list = nearbyList(popup);
    // The fetch state is set directly on the relay object and the list is refreshed by hand, so
    // each state is drawn without any network traffic.
    relay()->nearbyUsersDataState.isFetching = true;
    list->checkDataAndRefreshUI(false);
    EXPECT_TRUE(shown(list->getSpinner()));
    EXPECT_EQ(textOf(list->getSpinnerText()), NearbyUsersScrollViewMain::kFindingText);

    relay()->nearbyUsersDataState.isFetching = false;
    relay()->nearbyUsersDataState.lastFetchFailed = true;
    list->checkDataAndRefreshUI(false);
    EXPECT_FALSE(shown(list->getSpinner()));
    EXPECT_EQ(textOf(list->getSpinnerText()), NearbyUsersScrollViewMain::kErrorText);

    // An answer with nobody in it must also end the failed state set above; otherwise the error
    // text would still be showing.
    nearbyAnswer({});
    list->checkDataAndRefreshUI(false);
    EXPECT_TRUE(shown(list->getSpinnerText()));
    EXPECT_EQ(textOf(list->getSpinnerText()), NearbyUsersScrollViewMain::kNoPlayersText);

    // The first name is longer than the label allows and is cut to 15 characters, which ends it in
    // "Pr". The second fits and stays whole.
    knowUsers({relayUser(5, "Ravi Shankar Prasad", "fb-long-id"), relayUser(6, "Mia")});
    // Only user 6 gets a live state. User 5 has none set and is still shown as online, because
    // being in the answer is enough for that text.
    setLive(6, 2);
    nearbyAnswer({5, 6});
    list->checkDataAndRefreshUI(false);
    EXPECT_FALSE(shown(list->getSpinnerText()));
    ASSERT_EQ(list->getTiles().size(), 2u);
    EXPECT_EQ(textOf(nearbyTile(popup, 0)->node("name_label")), "Ravi Shankar Pr");
    EXPECT_EQ(nearbyTile(popup, 0)->getAvatar()->m_defaultPictureNumber, 1500);
    EXPECT_EQ(textOf(nearbyTile(popup, 0)->node("live_text")), "Online");
    EXPECT_EQ(textOf(nearbyTile(popup, 1)->node("live_text")), "In Game");
    EXPECT_FALSE(nearbyTile(popup, 1)->node("check_profile")->isVisible());

    settleAndTap(nearbyTile(popup, 1)->node("tile_button"));
    auto* profile = topPopup<SocialUserInfoPopup>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPopupType(), SocialUserInfoPopup::NEARBY_USER);
    EXPECT_EQ(textOf(profile->node("title_label")), "Mia");
}

TEST_F(RelayScreenTest, TheListAsksTheRelayEveryTwentySixthTickAndOnlyWithAPosition) {
    // Connection and position must both be in place before the tab is opened, since opening it
    // with an empty list sends the first request straight away.
    connectRelay();
    setPosition(12.9, 77.6);
    nearbyAnswer({});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::NEARBY, false);
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);  // an empty list asks at once
    ASSERT_TRUE(relayGot("RequestNearbyUserInfoMsg", 1));
    nearbyAnswer({});
    EXPECT_EQ(nearbyList(popup)->getTickCounter(), 0);
    // A tick takes 3 s, so 25 ticks need 75 s; the extra second keeps the check clear of the
    // boundary. The later 3 s bring the total to 79 s, just past the 26th tick at 78 s, where the
    // counter returns to 0.
    run(25 * 3.f + 1.f);
    EXPECT_EQ(nearbyList(popup)->getTickCounter(), 25);
    // Real time is given to the connection before counting, so that a request sent by mistake
    // would have arrived and be counted.
    pumpFor(100);
    EXPECT_EQ(m_relay.count("RequestNearbyUserInfoMsg"), 1u) << "25 ticks send nothing";
    run(3.f);
    EXPECT_EQ(nearbyList(popup)->getTickCounter(), 0);
    ASSERT_TRUE(relayGot("RequestNearbyUserInfoMsg", 2)) << "the 26th tick asks";

    // No position: -200 (none) or exactly -180 sends nothing.
    nearbyAnswer({});
    for (double latitude : {-200.0, -180.0}) {
        setPosition(latitude, 77.6);
        nearbyList(popup)->checkAndRefreshNearbyUsers();
    }
    // Again a wait before a negative check: the count has to stay at the 2 requests made while
    // there was a position. Since -180 itself is refused, a latitude must be greater than that to
    // be sent.
    pumpFor(100);
    EXPECT_EQ(m_relay.count("RequestNearbyUserInfoMsg"), 2u);
}

TEST_F(RelayScreenTest, WithTheNearbySettingOffTheListAsksNothingAndSaysSo) {
    connectRelay();
    setPosition(12.9, 77.6);
    // The setting is turned off after the position was stored. The location manager then reports a
    // latitude below -180, the range that the list treats as no position, so the stored
    // coordinates do not reach the relay.
    AppSettings::getInstance()->setNearbyFeatureOn(false);
    EXPECT_LT(GPSLocationManager::getInstance()->getLatitude(), -180) << "the position stays with the device";
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::NEARBY, false);
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
    // The text appears once for opening the tab. The empty list would otherwise have sent a
    // request at this moment.
    EXPECT_EQ(toastCount(NearbyUsersScrollViewMain::kNearbyOffText), 1u);
    pumpFor(100);
    EXPECT_EQ(m_relay.count("RequestNearbyUserInfoMsg"), 0u);
    EXPECT_TRUE(m_locationAsks.empty());
}

TEST_F(RelayScreenTest, InvitationsIntoMyRoomRespectTheLimitsAndAreShownOnlyWhenSent) {
    knowUsers({relayUser(5, "Ravi"), relayUser(6, "Mia")});
    nearbyAnswer({5, 6});
    RoomInfo mine = room(50, kLocalUserId);
    // No invitees at the start, so both tiles begin without a mark and any mark seen later comes
    // from the taps below.
    mine.invitedUserIDs = {};
    relay()->myRoom = mine;
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::INVITE_TO_MY_ROOM, true);
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
    ASSERT_EQ(nearbyList(popup)->getTiles().size(), 2u);
    run(0.6f);

    // Without a relay connection nothing went out, so the player is not shown as invited.
    tap(nearbyTile(popup, 0)->getInviteButton());
    EXPECT_FALSE(nearbyTile(popup, 0)->isInvited());
    EXPECT_EQ(toastCount("Network Error!"), 1u);
    // A failed send must not be recorded as an invitation, or it would use up the player's limits
    // for the next 60 s.
    EXPECT_EQ(SpamEventManager::getInstance()->getNumEventsInLastSeconds(-1, SENT_INVITE, 60), 0);

    connectRelay();
    relay()->myRoom = mine;
    tap(nearbyTile(popup, 0)->getInviteButton());
    ASSERT_TRUE(relayGot("PrivateRoomInviteMsg", 1));
    EXPECT_TRUE(nearbyTile(popup, 0)->isInvited());
    // A sent invitation disables the button, dims it to an opacity of 155 and shows the tick. The
    // same tap without a connection left the tile uninvited.
    EXPECT_FALSE(nearbyTile(popup, 0)->getInviteButton()->isEnabled());
    EXPECT_EQ(nearbyTile(popup, 0)->getInviteButton()->getOpacity(), 155);
    EXPECT_TRUE(nearbyTile(popup, 0)->node("invite_tick")->isVisible());

    // Rebuilt tiles show my room's invitees as invited from the start.
    nearbyList(popup)->checkDataAndRefreshUI(false);
    // The two marks have different sources. isInvited() belongs to the tile that was tapped and
    // starts as false on a rebuilt one, while the tick is drawn from the room's invitees and so
    // survives the rebuild.
    EXPECT_FALSE(nearbyTile(popup, 0)->isInvited());
    EXPECT_TRUE(nearbyTile(popup, 0)->node("invite_tick")->isVisible());

    // A second invitation of the same player within 60 s goes out; a third does not.
    nearbyTile(popup, 0)->click(nearbyTile(popup, 0)->getInviteButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_TRUE(relayGot("PrivateRoomInviteMsg", 2));
    // The handler is called directly instead of through a tap, so the limit itself is tested
    // whether or not the button accepts touches. This is the third try for the same player inside
    // the window, and it ends in a toast.
    nearbyTile(popup, 0)->click(nearbyTile(popup, 0)->getInviteButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(toastCount(social::kAlreadyInvitedText), 1u);
    // 61 s moves both earlier invitations out of the 60 s window. That matters for the next count
    // too: only the invitation sent right after this one is still inside it.
    run(61.f);
    nearbyTile(popup, 0)->click(nearbyTile(popup, 0)->getInviteButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_TRUE(relayGot("PrivateRoomInviteMsg", 3)) << "the window is 60 s";

    // 19 invitations in the last 60 s: the next is sent; with 20 it is refused.
    for (int i = 0; i < 18; ++i) SpamEventManager::getInstance()->registerInviteEvent(100 + i);
    // The 18 registered events and the invitation just sent make 19, so this one goes out as the
    // 20th. The ids 100 to 117 belong to neither tile, which keeps the limit per player out of the
    // count.
    nearbyTile(popup, 1)->click(nearbyTile(popup, 1)->getInviteButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_TRUE(relayGot("PrivateRoomInviteMsg", 4));
    // Now 20 events are in the window and the overall limit refuses. It is only the second try for
    // this player, which the limit per player would still allow, so the toast can come only from
    // the overall one.
    nearbyTile(popup, 1)->click(nearbyTile(popup, 1)->getInviteButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(toastCount(social::kTooManyInvitesText), 1u);
    pumpFor(100);
    EXPECT_EQ(m_relay.count("PrivateRoomInviteMsg"), 4u);
}

// ---------------------------------------------------------------- invitations

TEST_F(RelayScreenTest, TheInvitationPopupShowsTheHostAndSlidesOutAfterSixSeconds) {
    // The popup is given just a room id; the host is found through the relay's invited rooms and
    // the name through the known users, so both must be filled in first.
    relay()->invitedRooms = {room(31, 9)};
    knowUsers({relayUser(9, "Kabir The Great Host")});
    RoomInviteAcceptDeclinePopup* popup = RoomInviteAcceptDeclinePopup::show(31);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getOwnerUserID(), 9);
    // The host's name is cut to 15 characters, which drops the last word and the space before it.
    EXPECT_EQ(textOf(popup->getNameLabel()), "Kabir The Great");
    EXPECT_EQ(soundCount(RoomInviteAcceptDeclinePopup::kInviteSound), 1u);
    EXPECT_EQ(popup->getBGLayer()->getOpacity(), 0);
    // 0.6 s covers the slide in. With the next 5.2 s the popup has been up for 5.8 s, still inside
    // its 6 s; a further 0.6 s makes 6.4 s, enough for the slide out as well.
    run(0.6f);
    EXPECT_FLOAT_EQ(popup->getPanel()->getPositionY(), kH - 150);
    run(5.2f);
    EXPECT_EQ(openCount<RoomInviteAcceptDeclinePopup>(), 1u) << "shown for 6 s";
    run(0.6f);
    EXPECT_EQ(openCount<RoomInviteAcceptDeclinePopup>(), 0u) << "then it slides out";
    relay()->invitedRooms.clear();
    // An id that no longer matches an invitation still yields a popup object, with -1 as its
    // owner, so callers cannot take a returned popup as proof that the room exists.
    RoomInviteAcceptDeclinePopup* gone = RoomInviteAcceptDeclinePopup::show(31);
    EXPECT_EQ(gone->getOwnerUserID(), -1);
}

TEST_F(RelayScreenTest, DecliningTellsTheHostAndIgnoreAllStopsLaterPopups) {
    connectRelay();
    relay()->invitedRooms = {room(31, 9)};
    RoomInviteAcceptDeclinePopup* popup = RoomInviteAcceptDeclinePopup::show(31);
    settleAndTap(popup->getDeclineButton());
    ASSERT_TRUE(relayGot("PrivateRoomInviteResponseMsg", 1));
    auto answers = m_relay.read<RelayServer::PrivateRoomInviteResponseMsg>("PrivateRoomInviteResponseMsg");
    EXPECT_EQ(answers[0]->roomID, 31);
    EXPECT_FALSE(answers[0]->didAccept);
    step(2);
    EXPECT_EQ(openCount<RoomInviteAcceptDeclinePopup>(), 0u);

    // The room is still among the invitations after the decline, so the same id can be shown again
    // for the other button.
    RoomInviteAcceptDeclinePopup* second = RoomInviteAcceptDeclinePopup::show(31);
    settleAndTap(second->getDeclineAllButton());
    EXPECT_TRUE(GameSpecificAppConfig::Ins()->getIsIgnoreAllRoomInvitesSet());
    pumpFor(100);
    // The one answer counted is the earlier decline. Ignoring sets the stored flag and closes
    // without a word to the host.
    EXPECT_EQ(m_relay.count("PrivateRoomInviteResponseMsg"), 1u) << "ignoring all answers nobody";
}

TEST_F(RelayScreenTest, AcceptingFollowsTheRoomAndCoinRules) {
    connectRelay();
    // 999 is one coin short of the 1000 that room 32 asks for, and the later balance of exactly
    // 1000 is enough, so the two cases pin the comparison on both sides.
    UserCurrencyManager::getInstance()->setUserBalance(COIN, 999, static_cast<ECurrencySource>(18));
    // Three accepted players and the host make four, which fills room 31 and leaves no seat for
    // this player.
    relay()->invitedRooms = {room(31, 9, {1, 2, 3}), room(32, 9, {}, 1000)};

    RoomInviteAcceptDeclinePopup* full = RoomInviteAcceptDeclinePopup::show(31);
    settleAndTap(full->getAcceptButton());
    EXPECT_EQ(m_roomScenes.toasts, std::vector<std::string>{"Room Full!"});

    RoomInviteAcceptDeclinePopup* poor = RoomInviteAcceptDeclinePopup::show(32);
    settleAndTap(poor->getAcceptButton());
    auto* offer = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(textOf(offer->getMessageText()), "You need 1000 coins");
    settleAndTap(offer->getLeftButton());
    step(2);
    EXPECT_EQ(openCount<PurchasePopup>(), 1u) << "Buy opens the store";
    // Neither the full room nor the missing coins may send an answer: the host must not be told of
    // an acceptance that did not happen.
    pumpFor(100);
    EXPECT_EQ(m_relay.count("PrivateRoomInviteResponseMsg"), 0u);

    UserCurrencyManager::getInstance()->setUserBalance(COIN, 1000, static_cast<ECurrencySource>(18));
    RoomInviteAcceptDeclinePopup* ok = RoomInviteAcceptDeclinePopup::show(32);
    ok->click(ok->getAcceptButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_TRUE(relayGot("PrivateRoomInviteResponseMsg", 1));
    EXPECT_TRUE(m_relay.read<RelayServer::PrivateRoomInviteResponseMsg>("PrivateRoomInviteResponseMsg")[0]->didAccept);
    // Accepting sends the answer and opens the waiting room. The game table is not started at this
    // point; that takes the host's play trigger.
    ASSERT_EQ(m_roomScenes.waitingRooms.size(), 1u);
    EXPECT_EQ(m_roomScenes.waitingRooms[0].roomID, 32);
}

TEST_F(RelayScreenTest, TheInvitationListShowsItsRoomsOrItsEmptyText) {
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::GAME_REQUESTS, false);
    popup->changeTab(SocialPopupMain::GAME_INVITES);
    auto* list = popup->getList(SocialPopupMain::GAME_INVITES);
    EXPECT_TRUE(shown(list->getSpinnerText()));
    EXPECT_EQ(textOf(list->getSpinnerText()), RoomInviteListScrollViewMain::kNoInvitesText);

    knowUsers({relayUser(9, "Kabir")});
    // The host of room 33 is user 12, whose record is not known yet. The room gets its tile all
    // the same, and the name follows later.
    relay()->invitedRooms = {room(31, 9), room(33, 12)};
    // The signal alone makes the open list rebuild itself; nothing is called on the list here.
    SignalManager::onRelayServerRoomInfoMsg();
    ASSERT_EQ(list->getTiles().size(), 2u);
    EXPECT_FALSE(shown(list->getSpinnerText()));
    auto* tile = dynamic_cast<RoomInviteTile*>(list->getTiles().at(0));
    EXPECT_EQ(textOf(tile->node("name_label")), "Kabir");
    EXPECT_FALSE(tile->node("decline_button")->isVisible());

    // The second host's record arrives later.
    auto* late = dynamic_cast<RoomInviteTile*>(list->getTiles().at(1));
    knowUsers({relayUser(12, "Zoya")});
    // The signal names the user whose record came in. The tile pointer taken before it is read
    // again afterwards, so the name has to be filled into the existing tile; rebuilding the list
    // here would leave that pointer dangling.
    SignalManager::onRelayServerUserInfoMsg({12});
    EXPECT_EQ(textOf(late->node("name_label")), "Zoya");
}
