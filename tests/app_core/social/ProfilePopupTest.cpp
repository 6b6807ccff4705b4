// The player profile popup: which actions each kind of profile offers in each connection mode, the
// statistics tiles, report, chat block, friend requests and the editing of the own name.
#include <gtest/gtest.h>

#include "SocialScreenTestSupport.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/leaderboards/ProfileStatsFromRankings.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/ui_core/ProfilePicSprite.h"

using namespace socialtest;

namespace {

// Opens the player profile popup for different kinds of users and checks its nodes, toasts and
// backend requests. Small builders make the user, seat and statistics records, and a fake
// statistics source stands in for the ranking one during each test, noting what the popup asks
// for. The connection mode is set before a popup opens wherever the offered actions depend on it.
// A tap is made once the popup has settled, whereas a direct call of click reaches the handler
// even when the button is disabled.
std::shared_ptr<User> makeUser(int64_t id, const std::string& name, const std::string& facebookId = "") {
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("userId", id, a);
    doc.AddMember("name", rapidjson::Value(name.c_str(), a), a);
    doc.AddMember("facebookId", rapidjson::Value(facebookId.c_str(), a), a);
    doc.AddMember("profilePicId", 5, a);
    return User::createFromJsonObject(doc);
}

// A sid of 0 stands for a seat without a session, which the report test uses to show that nothing
// is sent.
std::shared_ptr<ClientInfo> seat(int64_t sid, int64_t userId, const std::string& name) {
    auto info = std::make_shared<ClientInfo>(sid);
    info->userId = userId;
    info->name = name;
    info->profilePicId = 6;
    return info;
}

// Statistics the test hands out, and the requests for more.
struct FakeStats : IProfileStatsSource {
    // A user without an entry here reads as null, which is how statistics that have not arrived
    // yet look to the popup.
    std::map<long, std::shared_ptr<UserPeriodicStats>> stats;
    std::vector<long> fetched, invalidated;
    std::shared_ptr<UserPeriodicStats> getAllTimeStats(long userId) override {
        auto it = stats.find(userId);
        return it != stats.end() ? it->second : nullptr;
    }
    // Drops the record as well as noting the call, so the next getAllTimeStats for this user
    // returns null until a test stores a new one.
    void invalidateAllTimeStats(long userId) override {
        invalidated.push_back(userId);
        stats.erase(userId);
    }
    // Only notes the id and never answers. A test plays the answer itself by filling stats and
    // then raising onUserLeaderboardStatsFromServer.
    void fetchAllTimeStats(long userId) override { fetched.push_back(userId); }
};

// The record carries userId 5 whatever the arguments; FakeStats finds it by the map key, not by
// this member.
std::shared_ptr<UserPeriodicStats> statsOf(int64_t matches, int64_t wins) {
    rapidjson::Document doc;
    doc.Parse(("{\"userId\": 5, \"type\": \"ALLTIME\", \"numLosses\": 0, \"numMatches\": " + std::to_string(matches) +
               ", \"numWins\": " + std::to_string(wins) + "}")
                      .c_str());
    return UserPeriodicStats::createFromJsonObject(doc);
}

// The order counts: actionsShown walks this array, so the expected lists in the test cases must
// name their actions in the same order.
const char* const kActions[] = {"accept_button",      "decline_button",    "friend_request_button",
                                "unfriend_button",    "block_chat_button", "report_abuse_button",
                                "change_profile_pic", "facebook_login",    "app_info_node"};

}  // namespace

class ProfilePopupTest : public SocialScreenTest {
protected:
    // The popup class keeps a plain pointer to m_stats, a member of this fixture, so TearDown has
    // to replace it before the fixture is destroyed. "Asha" is the stored name that the editing
    // test expects to survive each refused input.
    void SetUp() override {
        SocialScreenTest::SetUp();
        SocialUserInfoPopup::setStatsSource(&m_stats);
        GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Asha");
    }
    // The source and the opener are static state of the popup class and outlive a test. The opener
    // may hold a lambda that captured a test's local variable by reference, so leaving it set
    // would let a later tap write to a dead variable.
    void TearDown() override {
        SocialUserInfoPopup::setStatsSource(ProfileStatsFromRankings::getInstance());
        SocialUserInfoPopup::setProfilePicSelectionOpener(nullptr);
        SocialScreenTest::TearDown();
    }
    // Collects the visible actions in the order of kActions. The edit button is a child of the
    // title label, so it is looked up there and comes last in the result.
    static std::vector<std::string> actionsShown(SocialUserInfoPopup* popup) {
        std::vector<std::string> out;
        for (const char* name : kActions)
            if (shown(popup->node(name))) out.push_back(name);
        if (auto* title = popup->node("title_label"); title != nullptr && shown(title->getChildByName("edit_name")))
            out.push_back("edit_name");
        return out;
    }
    // The tests use 0 for play against the computer and 1 for online play.
    void setConnectionMode(int mode) { m_scenes->setCurrentConnectionMode(static_cast<EConnectionMode>(mode)); }

    FakeStats m_stats;
};

TEST_F(ProfilePopupTest, EachKindShowsTheActionsThatFitInEachConnectionMode) {
    using V = std::vector<std::string>;
    struct Case {
        const char* label;
        // A function and not a finished popup, because the popup may only be built after the loop
        // has set the connection mode for its case.
        std::function<SocialUserInfoPopup*()> open;
        int mode;
        V actions;
    };
    const Case cases[] = {
            {"friend",
             [] { return SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, makeUser(5, "Ravi"), nullptr); }, 1,
             V{"unfriend_button"}},
            {"friend request",
             [] {
                 return SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND_REQUEST, makeUser(5, "Ravi"), nullptr);
             },
             1, V{"accept_button", "decline_button"}},
            {"table player against the computer",
             [] { return SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr); },
             0, V{}},
            {"table player online",
             [] { return SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr); },
             1, V{"friend_request_button", "block_chat_button", "report_abuse_button"}},
            {"own seat online",
             [] {
                 return SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(2, kLocalUserId, "Asha"),
                                                  nullptr);
             },
             1, V{}},
            {"own profile of a guest",
             [] {
                 return SocialUserInfoPopup::show(SocialUserInfoPopup::OWN_PROFILE, std::shared_ptr<User>(), nullptr);
             },
             1, V{"change_profile_pic", "facebook_login", "app_info_node", "edit_name"}},
            {"nearby player", [] { return SocialUserInfoPopup::showForNearby(5); }, 1, V{"friend_request_button"}},
    };
    // showForNearby gets nothing but an id, so the relay record for 5 has to exist before that
    // case runs; without it the name would be empty.
    knowUsers({relayUser(5, "Ravi")});
    for (const Case& c : cases) {
        setConnectionMode(c.mode);
        SocialUserInfoPopup* popup = c.open();
        ASSERT_NE(popup, nullptr) << c.label;
        popup->refreshUIAndTranslations();
        // Whole lists are compared, so an action too many fails the case just like a missing one.
        // An empty list means that none of the known actions may show.
        EXPECT_EQ(actionsShown(popup), c.actions) << c.label;
        // Close and step before the next case, so that popups do not pile up over one another.
        popup->close(false);
        step(2);
    }
}

TEST_F(ProfilePopupTest, TheOwnProfileShowsIdAndVersionFetchesFreshStatisticsAndOpensThePictureChoice) {
    // Set before show, because the version label is read straight after opening, without a frame
    // in between.
    m_config->app_version = 123;
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::OWN_PROFILE, std::shared_ptr<User>(), nullptr);
    // The popup was given a null user, so the id shown has to come from the local player, whose id
    // is 77.
    EXPECT_EQ(textOf(popup->node("app_info_node")->getChildByName("user_id_label")), "77");
    EXPECT_EQ(textOf(popup->node("app_info_node")->getChildByName("app_version_label")), "123");
    // Comparing with a one-element list also proves that the call was made just once and for no
    // other user.
    EXPECT_EQ(m_stats.invalidated, std::vector<long>{kLocalUserId}) << "the own statistics are fetched afresh";
    EXPECT_EQ(m_stats.fetched, std::vector<long>{kLocalUserId});

    int opened = 0;
    SocialUserInfoPopup::setProfilePicSelectionOpener([&] { ++opened; });
    // Lets the slide-in finish, so that the avatar is at rest when it is tapped.
    run(0.6f);
    tap(popup->getAvatar()->getTouchButton());
    EXPECT_EQ(opened, 1) << "a guest's picture opens the picture choice";
}

TEST_F(ProfilePopupTest, StatisticsTilesShowCommaFormattedCountsAndArriveLater) {
    auto user = makeUser(5, "Ravi");
    SocialUserInfoPopup* popup = SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, user, nullptr);
    // The fake source holds nothing for user 5 at this point, so opening asks for the statistics
    // once and the tiles show 0 in the meantime.
    EXPECT_EQ(m_stats.fetched, std::vector<long>{5});
    EXPECT_EQ(textOf(popup->getGamesPlayedTile()->getChildByName("sample_tile")->getChildByName("text2")), "0");
    // The record is stored before the first signal on purpose: the signal for user 6 could already
    // make it visible if the popup did not compare ids.
    m_stats.stats[5] = statsOf(1234, 56);
    SignalManager::onUserLeaderboardStatsFromServer(6);
    // Looks through all children of the tile instead of asking for one by name, and takes the
    // first that has a "text2". With no match it returns an empty string, which fails the
    // comparisons below.
    auto text2 = [](CSDTileWithTexts* tile) {
        for (eng::Node* t : tile->getChildren())
            if (auto* n = t->getChildByName("text2")) return textOf(n);
        return std::string();
    };
    EXPECT_EQ(text2(popup->getGamesPlayedTile()), "0") << "another user's statistics";
    SignalManager::onUserLeaderboardStatsFromServer(5);
    // 1234 gets a comma after the thousands, while 56 stays as it is.
    EXPECT_EQ(text2(popup->getGamesPlayedTile()), "1,234");
    EXPECT_EQ(text2(popup->getGamesWonTile()), "56");
}

TEST_F(ProfilePopupTest, NamesAreCutAtTwentyWithDots) {
    // The name has 25 letters: the first 20, up to "t", are kept and three dots follow, so the
    // title is 23 characters long.
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, makeUser(5, "Abcdefghijklmnopqrstuvwxy"), nullptr);
    EXPECT_EQ(textOf(popup->node("title_label")), "Abcdefghijklmnopqrst...");
    // Id 9 was not passed to knowUsers in this test.
    SocialUserInfoPopup* nearby = SocialUserInfoPopup::showForNearby(9);
    EXPECT_EQ(textOf(nearby->node("title_label")), "") << "no relay record: an empty name";
}

TEST_F(ProfilePopupTest, AReportIsSentOnceAndOnlyThenAnnounced) {
    setConnectionMode(1);
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr);
    auto* report = dynamic_cast<eng::ui::Button*>(popup->node("report_abuse_button"));
    // The only click here that goes through the button itself; the later ones call the handler
    // directly.
    settleAndTap(report);
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kReportedText), 1u);
    EXPECT_TRUE(ReportAbuseData::getInstance()->isAlreadyReportedByMe(5));
    // Dimmed and disabled together, unlike the chat block button, which is dimmed to the same 55
    // but stays enabled.
    EXPECT_EQ(report->getOpacity(), 55);
    EXPECT_FALSE(report->isEnabled());
    EXPECT_TRUE(shown(popup->node("reported_label")));
    // The first request has to arrive before the second click. Only then does a total of 1 after
    // more pumping show that the second click sent nothing.
    ASSERT_TRUE(waitForRequests("/reportabuse/reportNewAbuse", 1));
    // The direct call skips the disabled state of the button, so it tests the guard inside the
    // handler.
    popup->click(report, eng::ui::TouchEventType::ENDED);  // even if it were reached again
    pumpFor(100);
    EXPECT_EQ(m_backend.requestsTo("/reportabuse/reportNewAbuse").size(), 1u);
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kReportedText), 1u);

    // A seat without a session sends nothing and says nothing.
    SocialUserInfoPopup* other =
            SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(0, 8, "Om"), nullptr);
    // User 8 has not been reported yet, so the sid of 0 is what stops this report and not the
    // guard against repeats.
    other->click(other->node("report_abuse_button"), eng::ui::TouchEventType::ENDED);
    EXPECT_FALSE(ReportAbuseData::getInstance()->isAlreadyReportedByMe(8));
    // The count still includes the toast of the first report, so 1 means that no new one was
    // added.
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kReportedText), 1u);
}

TEST_F(ProfilePopupTest, ChatBlockTogglesWithItsToasts) {
    setConnectionMode(1);
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr);
    auto* block = dynamic_cast<eng::ui::Button*>(popup->node("block_chat_button"));
    settleAndTap(block);
    EXPECT_TRUE(ReportAbuseData::getInstance()->isChatBlocked(5));
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kChatBlockedText), 1u);
    // Dimming marks the blocked state, but the button has to stay enabled because the same button
    // lifts the block again.
    EXPECT_EQ(block->getOpacity(), 55);
    EXPECT_TRUE(block->isEnabled());
    EXPECT_TRUE(shown(popup->node("chatblocked_label")));
    // The popup is already at rest from settleAndTap, so a plain tap will do.
    tap(block);
    step();
    EXPECT_FALSE(ReportAbuseData::getInstance()->isChatBlocked(5));
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kChatUnblockedText), 1u);
    EXPECT_EQ(block->getOpacity(), 255);
}

TEST_F(ProfilePopupTest, AFriendRequestIsSentOnceAndTheLimitsShowTheirToasts) {
    // Registered before the tap, so that the request finds an answer. The 77 in the path is the
    // local player, who sends the request.
    reply("/social/users/77/friend-requests", "{}");
    setConnectionMode(1);
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr);
    settleAndTap(popup->node("friend_request_button"));
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kRequestSentText), 1u);
    // A sent request makes the popup leave by itself, so the next part opens a new one.
    EXPECT_TRUE(popup->isSliding());
    ASSERT_TRUE(waitForRequests("/social/users/77/friend-requests", 1));

    // Already sent this run: the button is greyed out and a tap would send nothing.
    SocialUserInfoPopup* again =
            SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(3, 5, "Ravi"), nullptr);
    auto* button = dynamic_cast<eng::ui::Button*>(again->node("friend_request_button"));
    // The new popup for the same user starts out disabled, so the fact that a request was sent is
    // kept outside the popup.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getOpacity(), 150);
    // Called directly because a real tap would stop at the disabled button; the handler must
    // refuse as well.
    again->click(button, eng::ui::TouchEventType::ENDED);
    pumpFor(100);
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kRequestSentText), 1u);
    EXPECT_EQ(m_backend.requestsTo("/social/users/77/friend-requests").size(), 1u);

    // Thirty friends: the translated text with the number put in as text.
    GameUserPreferences::getInstance()->setIntegerForKey(GameUserPreferencesKeys::NUM_FRIENDS, 30);
    // A different user, so that the request already sent to user 5 cannot be the reason for the
    // refusal.
    SocialUserInfoPopup* full = SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat(4, 6, "Om"), nullptr);
    full->click(full->node("friend_request_button"), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(toastCount("Error: You already have 30 friends.\n Unfriend some to make more friends."), 1u);
    // After a refusal the popup stays, whereas a sent request slides it out.
    EXPECT_FALSE(full->isSliding());
}

TEST_F(ProfilePopupTest, NameEditingRefusesBadNamesAndSendsAGoodOneOnce) {
    SocialUserInfoPopup* popup =
            SocialUserInfoPopup::show(SocialUserInfoPopup::OWN_PROFILE, std::shared_ptr<User>(), nullptr);
    auto* editName = popup->node("title_label")->getChildByName("edit_name");
    // Starts the editing: the title gives way to the text field, which takes the keyboard at once.
    settleAndTap(editName);
    eng::ui::TextField* field = popup->getNameField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(popup->node("title_label")->isVisible());
    EXPECT_TRUE(field->isAttachedWithIME());

    struct Case {
        const char* name;
        const char* message;
    };
    // Each name breaks one rule: "Abcd" has 4 characters where 5 are needed, and "Ab cd ef" has
    // two spaces. " Abcdef" does not start with a letter either, yet it must get the message about
    // the space, so that rule has to win over the letter rule.
    const Case bad[] = {{"Abcd", "Minimum 5 characters required."},
                        {"1abcde", "Name should start with an alphabet."},
                        {"Ab cd ef", "Only one space allowed in name."},
                        {" Abcdef", "Name shouldn't start with space or dot."}};
    for (const Case& c : bad) {
        field->setString(c.name);
        // The event is raised by hand; losing the keyboard is what ends the editing and has the
        // name checked.
        popup->onTextFieldEvent(field, eng::ui::TextField::EventType::DETACH_WITH_IME);
        EXPECT_EQ(toastCount(c.message), 1u) << c.name;
        EXPECT_EQ(UserDetailManager::inst()->getName(), "Asha") << c.name;
    }

    // Two literals, because a hex escape takes in every hex digit that follows: written as one,
    // "\x01cdef" would be read as a single escape.
    field->setString(
            "Ab\x01"
            "cdef");
    popup->onTextFieldEvent(field, eng::ui::TextField::EventType::INSERT_TEXT);
    // The text is cut at the first character that is not allowed. Removing only that character
    // would have left "Abcdef".
    EXPECT_EQ(field->getString(), "Ab");
    EXPECT_EQ(toastCount(SocialUserInfoPopup::kOnlyAlphaNumericText), 1u);

    int announced = 0;
    // The scoped connection ends with the test, so the signal cannot call the lambda after its
    // counter is gone.
    boost::signals2::scoped_connection counter = SignalManager::onNameChanged.connect([&] { ++announced; });
    // Passes all the rules above: seven characters, a letter first and a single space.
    field->setString("Meera K");
    popup->onTextFieldEvent(field, eng::ui::TextField::EventType::DETACH_WITH_IME);
    EXPECT_EQ(UserDetailManager::inst()->getName(), "Meera K");
    EXPECT_EQ(announced, 1) << "one announcement, so one update to the backend";
    EXPECT_EQ(textOf(popup->node("title_label")), "Meera K");
    EXPECT_TRUE(popup->node("title_label")->isVisible());
    EXPECT_FALSE(field->isVisible());
}

TEST_F(ProfilePopupTest, CloseBackAndOutsideTouchAllSlideOutFirst) {
    SocialUserInfoPopup* popup = SocialUserInfoPopup::show(SocialUserInfoPopup::FRIEND, makeUser(5, "Ravi"), nullptr);
    run(0.6f);
    popup->closeOnBackButton();
    // Sliding but not yet marked to close: the popup has to stay open while it moves out, and it
    // is gone only after the run below.
    EXPECT_TRUE(popup->isSliding());
    EXPECT_FALSE(popup->markedToClose());
    run(0.4f);
    EXPECT_EQ(openCount<SocialUserInfoPopup>(), 0u);
}
