// The Facebook glue over the scripted stand-in bridge: a user who never logged in, a login that asks
// "/me" and stores the answer, replies that are dropped, friends handed over once, invites, logout and
// the Facebook pictures. Every answer's effects happen on the engine thread: stored fields first, then
// the response handler, then the signals.
#include <boost/signals2.hpp>
#include <fstream>
#include <thread>

#include "OnlineTestSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/online/FacebookHelper.h"
#include "platform/FacebookBridge.h"
#include "support/LogCapture.h"

namespace {

// Drives the helper against a scripted bridge and compares the outcome with exact lists of events
// and bridge calls. A test sets a script, calls the helper and then runs settle(), because answers
// are posted to the engine loop rather than handled inside the call. One Recorder acts as response
// handler, friends receiver and signal listener, so the order across all three channels shows in a
// single list. Helper and bridge are singletons, so the fixture puts them back to a known state
// around every test.
FacebookHelper* facebook() { return FacebookHelper::Ins(); }
plat::FacebookBridge& bridge() { return plat::FacebookBridge::getInstance(); }

// Records the handler's calls, the signals and the friends handed over, in one order.
struct Recorder : IFacebookResponseHandler, IFacebookFriendsReceiver {
    Recorder() {
        connections.emplace_back(SignalManager::onFacebookLogin.connect([this] { add("signal login"); }));
        connections.emplace_back(SignalManager::onFacebookLogout.connect([this] { add("signal logout"); }));
        connections.emplace_back(SignalManager::onFacebookInviteSent.connect([this](int count, bool ok) {
            add("signal invites " + std::to_string(count) + (ok ? " ok" : " failed"));
        }));
    }
    void handleFacebookLoginResponse(bool loggedIn, std::string) override {
        add(std::string("login ") + (loggedIn ? "true" : "false"));
    }
    void handleFacebookUserInfoResponse(bool ok, std::string) override {
        // A refused reply would be recorded as "user info " with a trailing space, so it can never
        // match "user info ok".
        add(std::string("user info ") + (ok ? "ok" : ""));
    }
    void createFriendsForFacebookFriends(const std::vector<std::string>& ids) override {
        // The ids keep the order they were handed over in: fr-1 and fr-2 give "friends fr-1 fr-2",
        // and an empty list gives just "friends".
        std::string text = "friends";
        for (const auto& id : ids) text += " " + id;
        add(text);
    }
    void add(const std::string& event) {
        events.push_back(event);
        // The flag latches: one event on a wrong thread keeps it true, even after a test clears
        // the event list.
        if (std::this_thread::get_id() != engineThread) offThread = true;
    }

    std::vector<std::string> events;
    bool offThread = false;
    // The recorder is a member of the fixture and is therefore built on the test thread, which is
    // also the one that pumps the engine loop.
    std::thread::id engineThread = std::this_thread::get_id();
    // The slots capture this and the signals are static, so the connections must end with the
    // recorder. Declared last, this vector is destroyed first, before the event list the slots
    // write to.
    std::vector<boost::signals2::scoped_connection> connections;
};

// The login part of the script always names fb-1, while meReply carries an id of its own. A test
// can give the two different ids to see which one gets stored.
plat::FacebookBridge::Script loggedInScript(const std::string& meReply) {
    plat::FacebookBridge::Script script;
    script.loginSucceeds = true;
    script.loginMessage = "ok";
    script.userId = "fb-1";
    script.meReply = meReply;
    return script;
}

}  // namespace

class FacebookHelperTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        facebook()->resetForTests();
        // The helper keeps this pointer until TearDown takes it back, so the recorder has to live
        // at least that long.
        facebook()->setFriendsReceiver(&m_recorder);
        // With a default script a login request ends in "login false"; tests that need a success
        // set their own script.
        bridge().setScript({});
        bridge().clearCalls();
        UserDetailManager::initSharedInstance(facebook());
        setUserId(42);
    }
    void TearDown() override {
        // Late answers are drained first, while the recorder is still a valid target. Only then is
        // the receiver withdrawn, since the helper outlives this fixture.
        bridge().waitIdle();
        pumpFor(30);
        facebook()->setFriendsReceiver(nullptr);
        facebook()->resetForTests();
        OnlineTest::TearDown();
    }

    // Lets the bridge answer and the engine thread run what the answers posted.
    void settle() {
        // One round is not enough, because an answer can start another request. The login answer
        // runs in the first pump and asks "/me", whose reply needs a second wait and a second
        // pump; the other rounds are spare.
        for (int i = 0; i < 4; ++i) {
            bridge().waitIdle();
            pumpFor(20);
        }
    }

    // The fallback text separates a key that was never written from one that holds empty text, a
    // difference the login and logout tests both check.
    std::string pref(const char* key) { return GameUserPreferences::getInstance()->getStringForKey(key, "<unset>"); }

    Recorder m_recorder;
};

TEST_F(FacebookHelperTest, AUserWhoNeverLoggedInIsToldSoAndNothingElseHappens) {
    EXPECT_FALSE(facebook()->isLoggedIn());
    facebook()->doLoginAndFetchUserInfo(&m_recorder);
    settle();
    EXPECT_EQ(bridge().calls(), std::vector<std::string>{"requestReadPermissions public_profile,user_friends"});
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"login false"});
    EXPECT_FALSE(m_recorder.offThread);
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_FACEBOOK_ID), "<unset>");
    EXPECT_EQ(facebook()->getUserId(), "");
}

TEST_F(FacebookHelperTest, LoginAsksMeOnceAndStoresTheAnswerBeforeTellingAnyone) {
    bridge().setScript(loggedInScript(R"({"name":"Asha Rao","id":"fb-1"})"));
    facebook()->doLoginAndFetchUserInfo(&m_recorder);
    settle();
    EXPECT_EQ(bridge().calls(), (std::vector<std::string>{"requestReadPermissions public_profile,user_friends",
                                                          "api /me GET fields=name tag=/me"}));
    // The login signal comes last: it is held back until the "/me" reply has been stored, so
    // listeners can already read the name and id.
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"login true", "user info ok", "signal login"}));
    EXPECT_FALSE(m_recorder.offThread);
    EXPECT_EQ(facebook()->getUserId(), "fb-1");
    EXPECT_EQ(facebook()->getUserName(), "Asha Rao");
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_FACEBOOK_ID), "fb-1");
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_USER_NAME), "Asha Rao");

    // Already logged in with a name: a login answer goes straight to the signal.
    m_recorder.events.clear();
    // Without this the calls of the first login would still be listed, and the empty list below
    // could not show that "/me" is not asked again.
    bridge().clearCalls();
    facebook()->onLogin(true, "again");
    settle();
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"login true", "signal login"}));
    EXPECT_TRUE(bridge().calls().empty());
}

TEST_F(FacebookHelperTest, AMeReplyWithoutANameUsesTheDefaultNameAndLeavesTheStoredOne) {
    // Seeds a stored name, so that writing the default name over it would be noticed.
    GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Old Name");
    bridge().setScript(loggedInScript(R"({"id":"fb-2"})"));
    facebook()->doLoginAndFetchUserInfo(&m_recorder);
    settle();
    EXPECT_EQ(facebook()->getUserName(), facebook()->defaultUserName);
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_USER_NAME), "Old Name");
    // The script's login names fb-1 and the reply fb-2, so this shows that the stored id is taken
    // from the reply.
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_FACEBOOK_ID), "fb-2");
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"login true", "user info ok", "signal login"}));
}

TEST_F(FacebookHelperTest, MeRepliesThatAreDropped) {
    struct Case {
        const char* label;
        const char* tag;
        const char* reply;
        // What getUserName() returns after the drop. It is not always empty, because the fields
        // are taken one after another.
        const char* nameInMemory;
    };
    // Each row spoils one thing. In the last row the name is taken before the gender stops the
    // reply, so "Kept" stays in memory while no id is stored and no event follows. In the row
    // before it, the number given as name stops the reply earlier.
    const Case cases[] = {
            {"not JSON", "/me", "{oops", ""},
            {"not an object", "/me", R"(["fb-3"])", ""},
            {"no id", "/me", R"({"name":"X"})", ""},
            {"another tag", "/me/friends", R"({"name":"X","id":"fb-3"})", ""},
            {"a name of the wrong type", "/me", R"({"name":5,"id":"fb-3"})", ""},
            {"a gender of the wrong type, after the name", "/me", R"({"name":"Kept","gender":1,"id":"fb-3"})", "Kept"},
    };
    for (const auto& c : cases) {
        // Resetting for every row keeps a name left in memory by one row from showing up in the
        // next.
        facebook()->resetForTests();
        // Called for its side effect of registering the recorder. With no handler set, an empty
        // event list would prove nothing.
        facebook()->isLoggedIn(&m_recorder);
        m_recorder.events.clear();
        facebook()->onAPI(c.tag, c.reply);
        settle();
        EXPECT_TRUE(m_recorder.events.empty()) << c.label;
        EXPECT_EQ(facebook()->getUserName(), c.nameInMemory) << c.label;
        EXPECT_EQ(facebook()->getUserId(), "") << c.label;
        EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_FACEBOOK_ID), "<unset>") << c.label;
    }
}

TEST_F(FacebookHelperTest, FriendsAreHandedOverOnceARun) {
    auto script = loggedInScript("{}");
    script.friendsOk = false;
    script.friends = {{"fr-1", "A"}, {"fr-2", "B"}};
    bridge().setScript(script);
    // No login is run here, the state is set on the bridge directly, so no login events mix with
    // the friends.
    bridge().setLoggedIn(true);
    facebook()->isLoggedIn(&m_recorder);
    facebook()->fetchFriendList(nullptr);  // keeps the handler set before
    settle();
    EXPECT_TRUE(m_recorder.events.empty());  // failed: nothing handed over, may succeed later

    script.friendsOk = true;
    bridge().setScript(script);
    bridge().setLoggedIn(true);
    // Both requests go out before the engine loop has handled either answer. The limit of one
    // therefore has to apply when friends are handed over, not when they are asked for.
    facebook()->fetchFriendList(nullptr);
    facebook()->fetchFriendList(&m_recorder);
    settle();
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"friends fr-1 fr-2"});
    // One failed request and two successful ones reached the bridge, yet the receiver was called
    // once.
    EXPECT_EQ(bridge().calls(), (std::vector<std::string>{"fetchFriends", "fetchFriends", "fetchFriends"}));
}

TEST_F(FacebookHelperTest, InvitesAndLogout) {
    auto script = loggedInScript(R"({"name":"Asha","id":"fb-1"})");
    script.inviteOk = true;
    bridge().setScript(script);
    facebook()->doLoginAndFetchUserInfo(&m_recorder);
    settle();
    m_recorder.events.clear();
    bridge().clearCalls();

    facebook()->sendInvites();
    settle();
    EXPECT_EQ(bridge().calls(), std::vector<std::string>{"inviteFriends " + facebook()->inviteLinkUrl + " " +
                                                         facebook()->invitePreviewImageUrl});
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"signal invites 1 ok"});

    m_recorder.events.clear();
    facebook()->logout();
    // No settle() comes between logout() and these checks, so its effects, the signal included,
    // must be complete when the call returns.
    EXPECT_FALSE(facebook()->isLoggedIn());
    // Logout writes an empty id rather than removing the key, hence "" and not "<unset>".
    EXPECT_EQ(pref(GameUserPreferencesKeys::KEY_FACEBOOK_ID), "");
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with
    // Guest".
    EXPECT_EQ(UserDetailManager::inst()->getName().rfind("Guest", 0), 0u);
    EXPECT_EQ(facebook()->getUserName(), "");
    EXPECT_EQ(facebook()->getUserId(), "fb-1");  // kept until a new reply replaces it
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"signal logout"});
}

TEST_F(FacebookHelperTest, AnswersAfterUnregisteringReachNoHandlerButTheSignalsFire) {
    bridge().setScript(loggedInScript(R"({"name":"Asha","id":"fb-1"})"));
    facebook()->doLoginAndFetchUserInfo(&m_recorder);
    // No answer has been handled yet at this point, so both the login answer and the "/me" reply
    // it leads to find no handler. The id is stored all the same.
    facebook()->unregisterListeners();
    settle();
    EXPECT_EQ(m_recorder.events, std::vector<std::string>{"signal login"});
    EXPECT_EQ(facebook()->getUserId(), "fb-1");
}

TEST_F(FacebookHelperTest, FacebookPictures) {
    DownloadManager::getinstance()->setEndpoints(m_backend.baseUrl() + "/graph/", m_backend.baseUrl() + "/cdn/");
    EXPECT_FALSE(facebook()->isProfilePicPresentForUserId("fb1"));
    // The directory has to exist by now, because the ofstream below creates files but no
    // directories.
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "facebook"));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next check looks for it.
    std::ofstream(m_dir / "facebook" / "fb1") << "jpeg";
    EXPECT_TRUE(facebook()->isProfilePicPresentForUserId("fb1"));
    EXPECT_FALSE(facebook()->isProfilePicPresentForUserId("../fb1"));
    facebook()->downloadPicForUserId("fb1");
    ASSERT_TRUE(pumpUntil([&] { return !m_backend.requestsTo("/graph/fb1/picture").empty(); }));
}

TEST_F(FacebookHelperTest, ALoginMessageCarryingATokenIsNotLogged) {
    LogCapture capture;
    facebook()->isLoggedIn(&m_recorder);
    facebook()->onLogin(false, R"({"accessToken":"EAAB-secret-77"})");
    // The harmless message is the control: finding it in the log shows that messages are captured,
    // so the absence of the first one means it was held back.
    facebook()->onLogin(false, "cancelled by the user");
    settle();
    EXPECT_FALSE(capture.contains("EAAB-secret-77"));
    EXPECT_TRUE(capture.contains("cancelled by the user"));
    EXPECT_EQ(m_recorder.events, (std::vector<std::string>{"login false", "login false"}));
}
