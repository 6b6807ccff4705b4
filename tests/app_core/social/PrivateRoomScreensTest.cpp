// The private rooms on screen: the waiting room's members, buttons and texts for host and invitee,
// its room updates, start and join, the entry popup, the older creation popup and the room key
// input, against the relay fake.
#include <gtest/gtest.h>

#include "SocialScreenTestSupport.h"
#include "app_core/social/PrivateRoomPopups.h"
#include "app_core/social/RelayUserInfoTile.h"
#include "app_core/ui_core/ActivityIndicator.h"

using namespace socialtest;
using RelayServer::RoomInfo;

// Adds helpers for the waiting room to the relay fixture. They build the local player's room and
// read back from the popup what a player would see.
class PrivateRoomScreens_ : public RelayScreenTest {
protected:
    // The local player's own room with these invited and accepted players.
    static RoomInfo myRoom(std::vector<int64_t> invited, std::vector<int64_t> accepted) {
        RoomInfo r = room(70, kLocalUserId, std::move(accepted), 2500);
        r.invitedUserIDs = std::move(invited);
        // The room is stored as the relay's own copy as well as returned, and a later call
        // replaces it. A test that changes the returned room must store it again if the relay
        // should know of the change.
        relay()->myRoom = r;
        return r;
    }
    static std::string waitingText(CreatePrivateRoomPopup2* popup) { return textOf(popup->node("waiting_text")); }
    // Gives the numbers of the visible invite buttons, in seat order from 1 to 4. Seat 1 belongs
    // to the host, so 1 appears in none of the expected lists.
    static std::vector<int> inviteButtonsShown(CreatePrivateRoomPopup2* popup) {
        std::vector<int> out;
        for (int i = 1; i <= 4; ++i)
            if (shown(popup->getInviteButton(i))) out.push_back(i);
        return out;
    }
};

TEST_F(PrivateRoomScreens_, TheWaitingRoomShowsMembersButtonsAndTextsForHostAndInvitee) {
    struct Case {
        const char* label;
        RoomInfo room;
        size_t tiles;
        bool playEnabled;
        std::vector<int> inviteButtons;
        const char* text;
    };
    RoomInfo invitee = room(71, 9, {kLocalUserId});
    invitee.invitedUserIDs = {kLocalUserId};
    // The host and the accepted players get a tile each, up to four: four accepted ids and the
    // host would be five, yet 4 tiles are shown. For the host the free seats keep an invite
    // button, so 2 tiles leave seats 3 and 4. An invitee gets no buttons even with seats free. The
    // relay's copy stays at the last room built here during the loop, so the popup must draw from
    // the room it is given.
    const Case cases[] = {
            {"owner alone", myRoom({}, {}), 1, false, {2, 3, 4}, "Invite players"},
            {"two invited, both accepted", myRoom({5, 6}, {5, 6}), 3, true, {4}, "You can start the game"},
            {"two invited, one accepted", myRoom({5, 6}, {5}), 2, true, {3, 4}, "Waiting for invited players"},
            {"four accepted ids", myRoom({5, 6, 7, 8}, {5, 6, 7, 8}), 4, true, {}, "You can start the game"},
            {"an invitee", invitee, 2, true, {}, "Waiting for the host to start the game"},
    };
    for (const Case& c : cases) {
        CreatePrivateRoomPopup2* popup = CreatePrivateRoomPopup2::show(c.room);
        ASSERT_NE(popup, nullptr) << c.label;
        EXPECT_EQ(popup->getMemberTiles().size(), c.tiles) << c.label;
        EXPECT_EQ(popup->getMemberTiles()[0]->getUserID(), c.room.ownerUserID) << c.label;
        // The button needs one accepted player, not all of the invited ones. It is enabled for an
        // invitee too, where a tap merely explains who starts the game.
        EXPECT_EQ(popup->getPlayButton()->isEnabled(), c.playEnabled) << c.label;
        EXPECT_EQ(popup->getPlayButton()->getOpacity(), c.playEnabled ? 255 : 155) << c.label;
        EXPECT_EQ(inviteButtonsShown(popup), c.inviteButtons) << c.label;
        EXPECT_EQ(textOf(popup->node("room_secret_key")), "918273") << c.label;
        EXPECT_EQ(textOf(popup->node("num_invited_text")),
                  "Invited players : " + std::to_string(c.room.invitedUserIDs.size()))
                << c.label;
        // Runs past the first 0.7 s step of the waiting text before reading it.
        run(0.75f);
        EXPECT_EQ(waitingText(popup), c.text) << c.label;
        // Each popup is closed and given its frames to go, so the next case does not start by
        // replacing a waiting room that is still open.
        popup->close(false);
        step(2);
    }
}

TEST_F(PrivateRoomScreens_, TheWaitingDotsCycleEverySevenTenthsOfASecond) {
    CreatePrivateRoomPopup2* popup = CreatePrivateRoomPopup2::show(myRoom({}, {}));
    auto* dots = popup->node("waiting_text")->getChildByName("waiting_dots");
    std::vector<std::string> seen;
    // Steps fall at 0.7, 1.4, 2.1, 2.8 and 3.5 s, while the readings are taken at 0.72, 1.44,
    // 2.16, 2.88 and 3.6 s, so exactly one step lies between two readings. The fourth is the empty
    // text, and the fifth shows the cycle starting again.
    for (int i = 0; i < 5; ++i) {
        run(0.72f);
        seen.push_back(textOf(dots));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "", "."}));
}

TEST_F(PrivateRoomScreens_, RoomUpdatesRedrawTheMembersAndAVanishedRoomIsCancelled) {
    RoomInfo invited = room(71, 9, {kLocalUserId});
    relay()->invitedRooms = {invited};
    knowUsers({relayUser(9, "Kabir"), relayUser(kLocalUserId, "Asha")});
    CreatePrivateRoomPopup2* popup = CreatePrivateRoomPopup2::show(invited);
    ASSERT_EQ(popup->getMemberTiles().size(), 2u);
    EXPECT_EQ(textOf(popup->getMemberTiles()[0]->getNameLabel()), "Kabir");

    // The change is made to the relay's copy, not to the room passed to show(). The third tile
    // proves that the popup looks its room up again on the signal.
    relay()->invitedRooms[0].inviteAcceptedUserIDs.push_back(12);
    SignalManager::onRelayServerRoomInfoMsg();
    EXPECT_EQ(popup->getMemberTiles().size(), 3u);

    // When the room can no longer be found, the popup takes it as cancelled by the host: it puts
    // up a message with a single button and closes itself.
    relay()->invitedRooms.clear();
    SignalManager::onRelayServerRoomInfoMsg();
    auto* message = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textOf(message->getTitleText()), "Game Cancelled");
    EXPECT_EQ(textOf(message->getMessageText()), "Game host cancelled the game");
    EXPECT_EQ(message->getMode(), wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    run(0.5f);
    EXPECT_EQ(openCount<CreatePrivateRoomPopup2>(), 0u);
    // The pointer to the shown popup must be cleared on exit, or it would point at a destroyed
    // object.
    EXPECT_EQ(CreatePrivateRoomPopup2::getCurrentlyShownPopup(), nullptr);
}

TEST_F(PrivateRoomScreens_, TheHostStartsAndEveryMemberJoinsWithTheRoomKey) {
    connectRelay();
    CreatePrivateRoomPopup2* popup = CreatePrivateRoomPopup2::show(myRoom({5}, {5}));
    settleAndTap(popup->getPlayButton());
    ASSERT_TRUE(relayGot("PrivateRoomPlayTriggerFromClientMsg", 1));

    // The arguments are the room id and the number of accepted players. One accepted player and
    // the host give the 2 players of the join request, and the room's key text arrives there as a
    // number.
    SignalManager::onPlayTriggeredOnRoom(70, 1);
    ASSERT_EQ(m_roomScenes.tables.size(), 1u);
    auto* choices = dynamic_cast<LudoUserGameChoices*>(m_roomScenes.tables[0].get());
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->getPrivateRoomKey(), 918273);
    EXPECT_EQ(choices->getPlayers(), 2);
    EXPECT_TRUE(popup->isJoined());
    // A trigger that is delivered twice must not open a second table; the joined flag holds it
    // back.
    SignalManager::onPlayTriggeredOnRoom(70, 1);
    EXPECT_EQ(m_roomScenes.tables.size(), 1u) << "joined once";

    // An invitee's play button only says who starts.
    RoomInfo invited = room(71, 9, {kLocalUserId});
    relay()->invitedRooms = {invited};
    CreatePrivateRoomPopup2* guest = CreatePrivateRoomPopup2::show(invited);
    settleAndTap(guest->getPlayButton());
    EXPECT_EQ(toastCount(CreatePrivateRoomPopup2::kOnlyHostText), 1u);
    pumpFor(100);
    // The count of 1 is the host's own trigger from above, so the invitee's tap sent nothing.
    EXPECT_EQ(m_relay.count("PrivateRoomPlayTriggerFromClientMsg"), 1u);
}

TEST_F(PrivateRoomScreens_, ATriggerTheJoinCannotTakeEndsTheWaitingRoomWithAMessage) {
    struct Case {
        const char* label;
        const char* key;
        int accepted;
    };
    // The count in the signal decides, since the room itself lists one accepted player throughout.
    // 0 leaves the host alone, and 4 with the host make five, more than the four seats. The last
    // case has a valid count, so only its key can be the reason for the refusal.
    const Case cases[] = {{"no accepted player", "918273", 0},
                          {"four accepted players", "918273", 4},
                          {"a key that is not a number", "91x8", 1}};
    for (const Case& c : cases) {
        RoomInfo r = myRoom({5}, {5});
        r.secretKey = c.key;
        // Stored again because the helper has already put the room with its usual key on the
        // relay.
        relay()->myRoom = r;
        CreatePrivateRoomPopup2* popup = CreatePrivateRoomPopup2::show(r);
        SignalManager::onPlayTriggeredOnRoom(70, c.accepted);
        EXPECT_TRUE(m_roomScenes.tables.empty()) << c.label;
        auto* message = topPopup<wzui::GenericTwoButtonPopupV2>();
        ASSERT_NE(message, nullptr) << c.label;
        EXPECT_EQ(textOf(message->getMessageText()), CreatePrivateRoomPopup2::kNotStartedText) << c.label;
        run(0.5f);
        EXPECT_EQ(openCount<CreatePrivateRoomPopup2>(), 0u) << c.label;
        (void)popup;
        // The message is closed before the next case, so that the top popup found there is the new
        // message and not this one.
        message->close(false);
        step(2);
    }
}

TEST_F(PrivateRoomScreens_, ASecondWaitingRoomReplacesTheFirstAndLeavingAsksTheRelayToDeleteMyRoom) {
    connectRelay();
    CreatePrivateRoomPopup2* first = CreatePrivateRoomPopup2::show(myRoom({}, {}));
    // Showing a second waiting room marks the first for closing at once, and the second is the
    // current one from then on.
    CreatePrivateRoomPopup2* second = CreatePrivateRoomPopup2::show(myRoom({5}, {}));
    EXPECT_TRUE(first->markedToClose());
    EXPECT_EQ(CreatePrivateRoomPopup2::getCurrentlyShownPopup(), second);
    step(3);
    // The first popup leaves some frames later. Its exit may clear the current pointer only while
    // that pointer is still its own, or the second would be lost.
    EXPECT_EQ(CreatePrivateRoomPopup2::getCurrentlyShownPopup(), second) << "also after the first one's exit";
    // Being replaced counts as leaving, so the first popup has sent its delete request already;
    // closing the second by hand adds the other one.
    ASSERT_TRUE(relayGot("DeleteMyPrivateRoomMsg", 1));

    ToastLayer::RoomInviteHooks hooks;
    social::addRoomInviteHooks(hooks);
    // The hook is asked before and after the close, because it has to report the state at the time
    // of the call and not the state when it was added.
    EXPECT_TRUE(hooks.privateRoomPopupShown());
    second->close(false);
    step(3);
    EXPECT_FALSE(hooks.privateRoomPopupShown());
    ASSERT_TRUE(relayGot("DeleteMyPrivateRoomMsg", 2));
}

TEST_F(PrivateRoomScreens_, TheEntryPopupCountsInvitationsCreatesRoomsAndOpensTheInvitations) {
    relay()->invitedRooms = {room(31, 9), room(32, 10), room(33, 11)};
    CreateOrJoinRoomPopup* entry = CreateOrJoinRoomPopup::show();
    EXPECT_TRUE(shown(entry->getBadge()));
    EXPECT_EQ(textOf(entry->getBadgeLabel()), "3");

    connectRelay();
    UserCurrencyManager::getInstance()->setUserBalance(COIN, 5000, static_cast<ECurrencySource>(18));
    settleAndTap(entry->getCreateButton());
    ASSERT_TRUE(relayGot("PrivateRoomCreationRequestMsg", 1));
    EXPECT_NE(ActivityIndicator::getShown(), nullptr);
    // The entry popup is remembered as the requester while the relay's answer is still open.
    EXPECT_EQ(PrivateRoomCreationManager::getInstance()->getRequester(), entry);

    // No answer to the creation request comes in this test, so the indicator is taken down by hand
    // before the next button is tapped.
    ActivityIndicator::hide();
    step();
    tap(entry->getJoinButton());
    step();
    auto* social = topPopup<SocialPopupMain>();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->getPopupType(), SocialPopupMain::GAME_REQUESTS);
    EXPECT_EQ(social->getCurrentTab(), SocialPopupMain::GAME_INVITES);
    EXPECT_EQ(social->getList(SocialPopupMain::GAME_INVITES)->getTiles().size(), 3u);
    // Opening the invitations closes the entry popup, so the two are not stacked.
    EXPECT_EQ(openCount<CreateOrJoinRoomPopup>(), 0u);

    relay()->invitedRooms.clear();
    CreateOrJoinRoomPopup* empty = CreateOrJoinRoomPopup::show();
    // Without invitations the badge is hidden instead of showing a 0.
    EXPECT_FALSE(shown(empty->getBadge()));
}

TEST_F(PrivateRoomScreens_, TheOlderCreationPopupStepsThroughTheBandsAndAsksForAThousand) {
    connectRelay();
    CreatePrivateRoomPopup* popup = CreatePrivateRoomPopup::show({5});
    run(0.6f);
    auto* minus = popup->getPanel()->getChildByName("minus");
    auto* plus = popup->getPanel()->getChildByName("plus");
    // Minus on the first band must stay at index 0 and not run below it.
    tap(minus);
    EXPECT_EQ(popup->getSelectedIndex(), 0);
    // Nine taps go beyond the last band, and the index has to stop there, at the size of the list
    // minus one.
    for (int i = 0; i < 9; ++i) tap(plus);
    EXPECT_EQ(popup->getSelectedIndex(), static_cast<int>(popup->getBands().size()) - 1);
    EXPECT_EQ(textOf(popup->getPanel()->getChildByName("buy_in_amount")), "50,000");
    tap(popup->getPanel()->getChildByName("create_room_button"));
    ASSERT_TRUE(relayGot("PrivateRoomCreationRequestMsg", 1));
    auto request = m_relay.read<RelayServer::PrivateRoomCreationRequestMsg>("PrivateRoomCreationRequestMsg");
    // The band on screen reads 50,000 at this point, yet the request carries 1000 as both limits:
    // the selection does not reach the request.
    EXPECT_EQ(request[0]->roomInfo.minBuyIn, 1000);
    EXPECT_EQ(request[0]->roomInfo.maxBuyIn, 1000);
    EXPECT_EQ(request[0]->roomInfo.invitedUserIDs, std::vector<int64_t>{5});

    // The relay's answer is played by storing the room and raising the signal. The older popup
    // then gives way to the newer waiting room.
    relay()->myRoom = room(70, kLocalUserId);
    SignalManager::onRelayServerRoomInfoMsg();
    step(2);
    EXPECT_EQ(openCount<CreatePrivateRoomPopup>(), 0u);
    EXPECT_EQ(openCount<CreatePrivateRoomPopup2>(), 1u);
}

TEST_F(PrivateRoomScreens_, TheKeyInputStaysOpenOnASecondTapAndClosesWithItsKeyboard) {
    RoomSecretKeyInputPopup* popup = RoomSecretKeyInputPopup::show();
    ASSERT_NE(popup->getTextField(), nullptr);
    // The returned false lets the keyboard go; true would hold it open. The popup stays, because
    // this keyboard was not opened by its own button.
    EXPECT_FALSE(popup->onTextFieldDetachWithIME(popup->getTextField())) << "the keyboard always closes";
    EXPECT_FALSE(popup->markedToClose()) << "a keyboard it did not open";
    settleAndTap(popup->getFieldButton());
    // The second tap comes while the keyboard is already attached. It must neither close the popup
    // nor detach the field.
    tap(popup->getFieldButton());
    step();
    EXPECT_FALSE(popup->markedToClose());
    EXPECT_TRUE(popup->getTextField()->isAttachedWithIME());
    // Now the popup has opened the keyboard itself, so the same detach that left it alone at the
    // start marks it for closing.
    popup->getTextField()->detachWithIME();
    EXPECT_TRUE(popup->markedToClose());
}
