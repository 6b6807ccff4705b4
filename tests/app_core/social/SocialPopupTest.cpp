// The social popup's modes, tabs, titles and badge, and its friend and request lists over the social
// cache (the request answers go to the REST fake).
#include <gtest/gtest.h>

#include "SocialScreenTestSupport.h"
#include "app_core/social/NearbyPlayers.h"
#include "app_core/social/RoomInvitations.h"
#include "app_core/social/SocialLists.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/ui_core/ProfilePicSprite.h"

using namespace socialtest;

namespace {

// Builds the user from JSON through createFromJsonObject, so the tests depend on the same member
// names as that reader. A renamed key there has to be changed here as well.
std::shared_ptr<User> makeUser(int64_t id, const std::string& name, const std::string& facebookId = "",
                               int64_t picture = 4) {
    rapidjson::Document doc;
    // A new rapidjson document is null, and members can only be added once it is an object.
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("userId", id, a);
    // Passing the allocator copies the text into the document. Without it the value would only
    // refer to the caller's string.
    doc.AddMember("name", rapidjson::Value(name.c_str(), a), a);
    doc.AddMember("facebookId", rapidjson::Value(facebookId.c_str(), a), a);
    doc.AddMember("profilePicId", picture, a);
    return User::createFromJsonObject(doc);
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<User>>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) out.push_back(u->getName());
    return out;
}

}  // namespace

// Fills the social cache directly, so the lists have data without a round trip. The REST fake is
// needed only where a test answers a request or lets a list be fetched again.
class SocialPopupTest : public SocialScreenTest {
protected:
    // The cache holds these friends (and their list counts as freshly received).
    void haveFriends(const std::vector<std::shared_ptr<User>>& friends) {
        *social()->friendList = friends;
        // Marks the data as just received. Without it, opening the popup would start a fetch for
        // the friends and show the spinner instead of the rows.
        social()->friendListDS.markReceived();
        social()->userConnectionStatusDS.markReceived();
    }
    void haveRequests(const std::vector<std::shared_ptr<User>>& requests) {
        *social()->friendRequestList = requests;
        social()->friendRequestListDS.markReceived();
    }
    // Collects the buttons in the order of the tab numbers, so an expected {0, 3} can be compared
    // directly. The bound of 4 has to grow with the tabs, or a new button would go unnoticed.
    static std::vector<eng::ui::CheckBox*> shownTabs(SocialPopupMain* popup) {
        std::vector<eng::ui::CheckBox*> out;
        for (int t = 0; t < 4; ++t)
            if (auto* b = popup->getTabButton(static_cast<SocialPopupMain::ESocialPopupMainTab>(t)); shown(b))
                out.push_back(b);
        return out;
    }
};

TEST_F(SocialPopupTest, EveryModeShowsItsTabButtonsTitleAndLocationButton) {
    struct Case {
        const char* label;
        SocialPopupMain::PopupType type;
        std::vector<int> tabs;
        float titleY;
        bool locationButton;
    };
    // The title height goes with the buttons: the two modes with tab buttons have it at 1185.03,
    // the two without at 1128. Only the nearby mode shows the location button.
    const Case cases[] = {
            {"social", SocialPopupMain::SOCIAL, {0, 1}, 1185.03f, false},
            {"invite to my room", SocialPopupMain::INVITE_TO_MY_ROOM, {0, 3}, 1185.03f, false},
            {"game requests", SocialPopupMain::GAME_REQUESTS, {}, 1128.f, false},
            {"nearby without a position", SocialPopupMain::NEARBY, {}, 1128.f, true},
    };
    haveFriends({});
    for (const Case& c : cases) {
        SocialPopupMain* popup = SocialPopupMain::show({}, c.type, false);
        ASSERT_NE(popup, nullptr) << c.label;
        step();
        std::vector<int> tabs;
        // Relies on each button's tag being its tab number, which is what the expected lists hold.
        for (auto* b : shownTabs(popup)) tabs.push_back(b->getTag());
        EXPECT_EQ(tabs, c.tabs) << c.label;
        // The starting tab does not depend on the mode: even the game request and nearby modes
        // begin with the friends here.
        EXPECT_EQ(popup->getCurrentTab(), SocialPopupMain::FRIENDS) << c.label;
        EXPECT_EQ(textOf(popup->getTitleText()), "Friends") << c.label;
        EXPECT_FLOAT_EQ(popup->getTitleText()->getPositionY(), c.titleY) << c.label;
        EXPECT_EQ(shown(popup->getLocationButton()), c.locationButton) << c.label;
        EXPECT_TRUE(shown(popup->getList(SocialPopupMain::FRIENDS))) << c.label;
        // Closed and stepped before the next row, so that each mode is looked at without the
        // previous popup still open.
        popup->close(false);
        step(2);
    }
}

TEST_F(SocialPopupTest, TabsChangeListAndTitleAndTheCurrentTabCannotBeSwitchedOff) {
    haveFriends({});
    haveRequests({});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    // The social mode has no button for this tab, but the tab can still be opened from code. Its
    // list and title change while its button stays hidden.
    popup->changeTab(SocialPopupMain::NEARBY_PLAYERS);
    EXPECT_EQ(textOf(popup->getTitleText()), "Nearby Players");
    EXPECT_TRUE(shown(popup->getList(SocialPopupMain::NEARBY_PLAYERS)));
    EXPECT_FALSE(shown(popup->getTabButton(SocialPopupMain::NEARBY_PLAYERS)));
    EXPECT_FALSE(shown(popup->getList(SocialPopupMain::FRIENDS)));
    EXPECT_STREQ(SocialPopupMain::titleFor(2), "Game Invites");
    // A number that is no tab falls back to the friends title, so the result can be used without a
    // range check.
    EXPECT_STREQ(SocialPopupMain::titleFor(9), "Friends");

    popup->changeTab(SocialPopupMain::FRIENDS);
    run(0.5f);
    const size_t taps = soundCount("sounds/tap.mp3");
    // A check box switches itself over when tapped, so the popup has to keep the current one
    // selected. Otherwise the popup could end up with no tab marked. The refused tap makes no
    // sound either, while the real change below adds exactly one.
    tap(popup->getTabButton(SocialPopupMain::FRIENDS));  // the current tab
    step();
    EXPECT_TRUE(popup->getTabButton(SocialPopupMain::FRIENDS)->isSelected());
    EXPECT_EQ(soundCount("sounds/tap.mp3"), taps);

    tap(popup->getTabButton(SocialPopupMain::FRIEND_REQUESTS));
    step();
    EXPECT_EQ(popup->getCurrentTab(), SocialPopupMain::FRIEND_REQUESTS);
    EXPECT_EQ(textOf(popup->getTitleText()), "Friend Requests");
    EXPECT_TRUE(popup->getTabButton(SocialPopupMain::FRIEND_REQUESTS)->isSelected());
    EXPECT_FALSE(popup->getTabButton(SocialPopupMain::FRIENDS)->isSelected());
    EXPECT_EQ(soundCount("sounds/tap.mp3"), taps + 1);
    EXPECT_TRUE(shown(popup->getList(SocialPopupMain::FRIEND_REQUESTS)));
}

TEST_F(SocialPopupTest, TheRequestBadgeFollowsSettledRequestsEveryFiveSeconds) {
    haveFriends({});
    haveRequests({makeUser(3, "a"), makeUser(4, "b"), makeUser(5, "c")});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    step();
    EXPECT_TRUE(popup->getRequestBadge()->isVisible()) << "checked on the first frame";
    // Changes only the flag and sends no signal, so the badge can learn of it only through its own
    // timed check. A running fetch means the requests are not settled.
    social()->friendRequestListDS.isFetching = true;
    run(4.f);
    EXPECT_TRUE(popup->getRequestBadge()->isVisible()) << "no check before 5 s";
    // Together with the 4 s above this makes 5.2 s, just past the next check.
    run(1.2f);
    EXPECT_FALSE(popup->getRequestBadge()->isVisible()) << "a refetch hides it";
}

TEST_F(SocialPopupTest, TheWobblingLocationButtonOpensTheIntroWithoutTheList) {
    for (int i = 0; i < 2; ++i) GameSpecificUserPreferences::incrementNumOfNearbyClicks();
    haveFriends({});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::NEARBY, false);
    // Looked at without a step in between, so the wobble has to be started while the popup opens.
    EXPECT_GT(popup->getLocationButton()->getNumberOfRunningActions(), 0u);
    settleAndTap(popup->getLocationButton());
    EXPECT_EQ(popup->getLocationButton()->getNumberOfRunningActions(), 0u);
    // Stopping the action alone would leave the button tilted at whatever angle it had reached, so
    // the rotation has to be put back as well.
    EXPECT_FLOAT_EQ(popup->getLocationButton()->getRotation(), 0.f);
    EXPECT_EQ(GameSpecificUserPreferences::getNumTimesLocationAcccessButtonClicked(), 1);
    EXPECT_EQ(openCount<NearbyIntroPopup>(), 1u);
    EXPECT_EQ(openCount<SocialPopupMain>(), 1u);
}

TEST_F(SocialPopupTest, FriendsAreSortedByNameBytesAndGroupedByTheirLiveState) {
    // Offline only: upper-case first, a prefix before the longer name.
    std::vector<std::shared_ptr<User>> offline = {makeUser(1, "bob"), makeUser(2, "Carl"), makeUser(3, "alice"),
                                                  makeUser(4, "bo")};
    FriendListScrollViewMain::sortFriends(offline);
    // Plain byte order: the C of Carl is 67 and a lower-case a is 97, so Carl comes before alice.
    // Where one name is the start of another, the shorter one goes first, as bo before bob.
    EXPECT_EQ(namesOf(offline), (std::vector<std::string>{"Carl", "alice", "bo", "bob"}));

    std::vector<std::shared_ptr<User>> mixed = {makeUser(11, "zed"), makeUser(12, "Yan"), makeUser(13, "amy"),
                                                makeUser(14, "kim"), makeUser(15, "bea"), makeUser(16, "Dev"),
                                                makeUser(17, "oli")};
    // Set before the popup is shown, because the list reads the live states when it sorts.
    setLive(11, 1);  // online
    setLive(13, 1);
    setLive(12, 2);  // in a game
    setLive(16, 2);
    setLive(14, 0);  // reported, not live
    haveFriends(mixed);
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    auto* list = dynamic_cast<FriendListScrollViewMain*>(popup->getList(SocialPopupMain::FRIENDS));
    ASSERT_NE(list, nullptr);
    // Three groups, each sorted by name: online (amy, zed), in a game (Dev, Yan), then the rest.
    // Users 15 and 17 have no live state at all and share the last group with kim, who was
    // reported as not live, giving bea, kim, oli.
    EXPECT_EQ(namesOf(list->getFriends()), (std::vector<std::string>{"amy", "zed", "Dev", "Yan", "bea", "kim", "oli"}));
    ASSERT_EQ(list->getTiles().size(), 7u);
    auto* first = dynamic_cast<UserFriendTile*>(list->getTiles().at(0));
    auto* inGame = dynamic_cast<UserFriendTile*>(list->getTiles().at(2));
    // The tiles follow the sorted friends, so index 0 is amy, 2 is Dev and 6 is oli. One tile is
    // taken from each group.
    auto* off = dynamic_cast<UserFriendTile*>(list->getTiles().at(6));
    EXPECT_EQ(textOf(first->node("live_text")), "Online");
    EXPECT_EQ(textOf(inGame->node("live_text")), "In Game");
    EXPECT_EQ(textOf(off->node("live_text")), "Offline");
    EXPECT_TRUE(first->node("live_dot")->isVisible());
    EXPECT_TRUE(off->node("red_dot")->isVisible());
    EXPECT_FALSE(off->node("live_dot")->isVisible());

    // A live status message redraws the states (the list re-sorts only on a full refresh).
    relay()->liveStatuses.clear();
    SignalManager::onRelayServerLiveStatusOfUser();
    // Asks the list for the tile again instead of using first, so the check also holds if the
    // redraw built new tiles.
    EXPECT_EQ(textOf(dynamic_cast<UserFriendTile*>(list->getTiles().at(0))->node("live_text")), "Offline");
}

TEST_F(SocialPopupTest, TheFriendListShowsItsStatesAndEmptyTexts) {
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    auto* list = popup->getList(SocialPopupMain::FRIENDS);
    // Nothing was put into the cache in this test, so the friends are due and opening the popup
    // starts the fetch.
    EXPECT_TRUE(social()->friendListDS.isFetching) << "opening asks for the friends";
    EXPECT_TRUE(shown(list->getSpinner()));
    EXPECT_EQ(textOf(list->getSpinnerText()), BaseScrollViewWithSpinner::kDefaultSpinnerText);

    social()->friendListDS.markFailed();
    list->checkDataAndRefreshUI(false);
    EXPECT_FALSE(shown(list->getSpinner()));
    EXPECT_EQ(textOf(list->getSpinnerText()), BaseScrollViewWithSpinner::kDefaultErrorText);

    // The same empty list as after the failure, but now received. The text must follow the state
    // of the data and not just the number of friends, or an error would read as having no friends.
    haveFriends({});
    list->checkDataAndRefreshUI(false);
    EXPECT_EQ(textOf(list->getSpinnerText()), FriendListScrollViewMain::kNoFriendsText);
    EXPECT_TRUE(shown(list->getSpinnerText()));

    haveFriends({makeUser(5, "Ravi")});
    list->checkDataAndRefreshUI(false);
    EXPECT_EQ(list->getTiles().size(), 1u);
    EXPECT_FALSE(shown(list->getSpinnerText()));

    // Stale, neither fetching nor failed: the tiles stay as they were.
    *social()->friendList = {};
    social()->friendListDS.isInvalidated = true;
    list->checkDataAndRefreshUI(false);
    // The cached list is empty by now, so the one remaining tile proves that nothing was redrawn.
    // Rows do not vanish while the data is merely out of date.
    EXPECT_EQ(list->getTiles().size(), 1u);
}

TEST_F(SocialPopupTest, OtherCachesRecordsWithTheSameIdsDoNotRedrawTheLists) {
    haveFriends({makeUser(5, "Ravi")});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    auto* list = popup->getList(SocialPopupMain::FRIENDS);
    ASSERT_EQ(list->getTiles().size(), 1u);
    *social()->friendList = {makeUser(5, "Ravi"), makeUser(6, "Mia")};
    // Data id 1 is also the friend list's id, so the list has to compare the cache as well as the
    // id. The cache already holds two friends at this point: a redraw by mistake would show at
    // once as two tiles.
    SignalManager::onRestServerDataChange(RestAPIDataState_(ERestDataCache::RANKINGS, 1, 1000));
    EXPECT_EQ(list->getTiles().size(), 1u) << "another cache's data id 1";
    SignalManager::onRestServerDataChange(social()->friendListDS);
    EXPECT_EQ(list->getTiles().size(), 2u);
}

TEST_F(SocialPopupTest, FriendTilesShowPicturesNamesAndOpenTheProfile) {
    // The two Facebook ids sit on either side of a length limit: three characters do not count as
    // a Facebook account, four do.
    haveFriends({makeUser(5, "Abcdefghijklmnop", "fbx"), makeUser(6, "Mia", "fb12", 7)});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    auto* list = popup->getList(SocialPopupMain::FRIENDS);
    ASSERT_EQ(list->getTiles().size(), 2u);
    auto* longName = dynamic_cast<UserFriendTile*>(list->getTiles().at(0));
    auto* facebook = dynamic_cast<UserFriendTile*>(list->getTiles().at(1));
    // The name has 16 letters and is cut to 15, with no dots added.
    EXPECT_EQ(textOf(longName->node("name_label")), "Abcdefghijklmno");
    // The user has picture id 4, which is expected here as picture number 3.
    EXPECT_EQ(longName->getAvatar()->m_defaultPictureNumber, 3) << "three letters: the packaged picture";
    // The picture id 7 given to this user plays no part once the Facebook id is long enough.
    EXPECT_EQ(facebook->getAvatar()->m_defaultPictureNumber, 1500) << "four letters: the Facebook picture";
    EXPECT_NE(longName->getAvatar()->getChildByName("profile_border"), nullptr);

    settleAndTap(facebook->node("tile_button"));
    auto* profile = topPopup<SocialUserInfoPopup>();
    ASSERT_NE(profile, nullptr);
    // The type comes from the list that was tapped: a friend tile opens the profile as FRIEND, a
    // request row as FRIEND_REQUEST.
    EXPECT_EQ(profile->getPopupType(), SocialUserInfoPopup::FRIEND);
    EXPECT_EQ(profile->getUserId(), 6);
}

TEST_F(SocialPopupTest, TheRequestListRedrawsOnlyOnRecordChangesAndAnswersThroughTheBackend) {
    reply("/social/users/77/friend-requests/9", "{}");
    reply("/social/users/77/friend-requests/4", "{}");
    haveFriends({});
    haveRequests({makeUser(9, "Nia"), makeUser(4, "Om")});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    popup->changeTab(SocialPopupMain::FRIEND_REQUESTS);
    auto* list = dynamic_cast<FriendRequestListScrollViewMain*>(popup->getList(SocialPopupMain::FRIEND_REQUESTS));
    ASSERT_NE(list, nullptr);
    // Taken after the tab was opened, so the first drawing is not counted.
    const int redraws = list->getRedrawCount();
    ASSERT_EQ(list->getTiles().size(), 2u);
    list->checkDataAndRefreshUI(false);
    list->checkDataAndRefreshUI(true);
    // Neither value of the argument forces a redraw; this list compares the state record with the
    // one it drew last.
    EXPECT_EQ(list->getRedrawCount(), redraws) << "an unchanged record redraws nothing";

    // Decline: the row goes; the friend list is left alone.
    settleAndTap(dynamic_cast<FriendRequestTile*>(list->getTiles().at(0))->node("decline_button"));
    // No reply was waited for, so the row goes with the local removal and its signal, before the
    // backend has its say.
    ASSERT_EQ(list->getTiles().size(), 1u);
    // Read from the list again, since the row at index 0 is now the other user.
    EXPECT_EQ(dynamic_cast<FriendRequestTile*>(list->getTiles().at(0))->getUserid(), 4);
    EXPECT_FALSE(social()->friendListDS.isInvalidated);
    ASSERT_TRUE(waitForRequests("/social/users/77/friend-requests/9", 1));

    // Accept: the row goes at once and the friend list becomes stale.
    tap(dynamic_cast<FriendRequestTile*>(list->getTiles().at(0))->node("accept_button"));
    step();
    EXPECT_TRUE(list->getTiles().empty());
    // Accepting adds a friend on the backend that the cached list does not know yet, so the list
    // is marked for a new fetch. Declining changes no friends and leaves it fresh.
    EXPECT_TRUE(social()->friendListDS.isInvalidated);
    EXPECT_EQ(textOf(list->getSpinnerText()), FriendRequestListScrollViewMain::kNoRequestsText);
    ASSERT_TRUE(waitForRequests("/social/users/77/friend-requests/4", 1));
    EXPECT_EQ(m_backend.requestsTo("/social/users/77/friend-requests/4")[0].method, "PUT");

    // The friends tab then fetches the friends again, because the accept made their list stale.
    const size_t fetched = m_backend.requestsTo("/social/users/77/friends").size();
    tap(popup->getTabButton(SocialPopupMain::FRIENDS));
    step();
    EXPECT_TRUE(waitForRequests("/social/users/77/friends", fetched + 1));
}

TEST_F(SocialPopupTest, ARequestRowOpensTheProfileWithAcceptAndDecline) {
    haveFriends({});
    haveRequests({makeUser(9, "Nia")});
    SocialPopupMain* popup = SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false);
    popup->changeTab(SocialPopupMain::FRIEND_REQUESTS);
    auto* tile = dynamic_cast<FriendRequestTile*>(popup->getList(SocialPopupMain::FRIEND_REQUESTS)->getTiles().at(0));
    settleAndTap(tile->node("tile_button"));
    auto* profile = topPopup<SocialUserInfoPopup>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getPopupType(), SocialUserInfoPopup::FRIEND_REQUEST);
    // Both answers have to be offered here as well, since the profile opened from a request row
    // covers the choice that the row itself gives.
    EXPECT_TRUE(profile->node("accept_button")->isVisible());
    EXPECT_TRUE(profile->node("decline_button")->isVisible());
}
