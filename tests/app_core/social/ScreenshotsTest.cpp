// Pictures of every social popup for people to look at; each is checked for not being blank.
#include <gtest/gtest.h>

#include "SocialScreenTestSupport.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/social/PrivateRoomPopups.h"
#include "app_core/social/RoomInvitations.h"
#include "app_core/social/SocialUserInfoPopup.h"

using namespace socialtest;

namespace {

// Opens the social popups one after another in a single test and takes a named picture of each.
// SetUp fills the friend, request and relay data by hand, so the lists have content without a
// backend reply. Each step prepares its own data first, opens the popup, lets it come to rest,
// takes the picture and closes it again. Some data carries over from one step to the next, so the
// order matters.
std::shared_ptr<User> makeUser(int64_t id, const std::string& name, int64_t picture) {
    rapidjson::Document doc;
    doc.Parse(("{\"userId\": " + std::to_string(id) + ", \"name\": \"" + name +
               "\", \"profilePicId\": " + std::to_string(picture) + "}")
                      .c_str());
    return User::createFromJsonObject(doc);
}

}  // namespace

class SocialScreenshots : public RelayScreenTest {
protected:
    void SetUp() override {
        RelayScreenTest::SetUp();
        *social()->friendList = {makeUser(5, "Ravi", 4), makeUser(6, "Mia", 7), makeUser(7, "Zoya", 2),
                                 makeUser(8, "Kabir", 9)};
        // Marked as received, so that the popup treats the hand-filled list as loaded data.
        social()->friendListDS.markReceived();
        social()->userConnectionStatusDS.markReceived();
        *social()->friendRequestList = {makeUser(9, "Nia", 5), makeUser(10, "Om", 8)};
        social()->friendRequestListDS.markReceived();
        // Only 5 and 6 are live, so the friends picture shows both live friends and others.
        setLive(5, 1);
        setLive(6, 2);
        // Rooms and nearby answers refer to players by id, so their names and pictures come from
        // these records. Player 12, for instance, is in neither the friend list nor the requests.
        knowUsers({relayUser(5, "Ravi", "", 4), relayUser(6, "Mia", "", 7), relayUser(9, "Kabir", "", 9),
                   relayUser(12, "Zoya", "", 2), relayUser(kLocalUserId, "Asha", "", 6)});
    }
    // Called after each picture, so that the next one is not taken with an earlier popup still
    // open.
    void closeAll() {
        for (Popup* p : popups()->getOpenPopups()) p->close(false);
        step(3);
    }
};

TEST_F(SocialScreenshots, EveryPopup) {
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    // Runs past the slide-in, so that the picture shows the popup at rest.
    run(0.6f);
    shoot("social_friends");
    popup->changeTab(SocialPopupMain::FRIEND_REQUESTS);
    shoot("social_requests");
    closeAll();

    // Room 31 has to stay in this list, because the invitation popup further down is opened with
    // nothing but that number.
    relay()->invitedRooms = {room(31, 9), room(33, 12)};
    popup = SocialPopupMain::show({}, SocialPopupMain::GAME_REQUESTS, false);
    popup->changeTab(SocialPopupMain::GAME_INVITES);
    run(0.6f);
    shoot("social_game_invites");
    closeAll();

    // Prepared before the tab is opened, so that the answer is there when nearby players are asked
    // for.
    nearbyAnswer({5, 6, 12});
    popup = SocialPopupMain::show({}, SocialPopupMain::INVITE_TO_MY_ROOM, true);
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
    run(0.6f);
    shoot("social_nearby");
    closeAll();

    // The own profile is opened with a null user, so the name has to come from the preferences.
    GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Asha");
    SocialUserInfoPopup::show(SocialUserInfoPopup::OWN_PROFILE, std::shared_ptr<User>(), nullptr);
    run(0.6f);
    shoot("profile_own");
    closeAll();

    SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, (*social()->friendList)[0], nullptr)
            ->refreshUIAndTranslations();
    run(0.6f);
    shoot("profile_friend");
    closeAll();

    // Online mode, because a table player offers no actions in a game against the computer and the
    // buttons would be missing from the picture.
    m_scenes->setCurrentConnectionMode(static_cast<EConnectionMode>(1));
    auto seat = std::make_shared<ClientInfo>(3);
    seat->userId = 6;
    seat->name = "Mia";
    seat->profilePicId = 7;
    SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat, nullptr);
    run(0.6f);
    shoot("profile_table_player");
    closeAll();

    NearbyIntroPopup::show(true);
    run(0.6f);
    shoot("nearby_intro");
    closeAll();

    RoomInviteAcceptDeclinePopup::show(31);
    run(0.6f);
    shoot("room_invitation");
    closeAll();

    CreateOrJoinRoomPopup::show();
    run(0.6f);
    shoot("private_room_entry");
    closeAll();

    RelayServer::RoomInfo mine = room(70, kLocalUserId, {5, 6}, 2500);
    // Player 12 is invited but not among the players given to room, so the picture has someone who
    // has not joined yet.
    mine.invitedUserIDs = {5, 6, 12};
    relay()->myRoom = mine;
    CreatePrivateRoomPopup2::show(mine);
    run(0.8f);
    shoot("private_waiting_room");
    closeAll();

    CreatePrivateRoomPopup::show({});
    run(0.6f);
    shoot("private_room_older_creation");
    closeAll();

    RoomSecretKeyInputPopup::show();
    run(0.6f);
    shoot("room_key_input");
    closeAll();
}
