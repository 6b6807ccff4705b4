// The login screen: playing as a guest, a failed Facebook login, the consent check, the back key,
// the legal pages and the user-data reply.
#include "Classes/shell/LoginLayer.h"
#include "Classes/shell/MenuTestSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"

namespace shelltest {
namespace {

// Runs the login screen inside the launched app. The fixture installs a consent popup that only
// counts its calls, launches, and waits for the login scene. Each test then either taps buttons by
// node name or hands a reply straight to the layer's handlers, and reads the result from the
// current scene, the stored user name, the coin balance, the opened pages or the log. Time passes
// only as the test steps frames, so the interval checks depend on how much time earlier calls have
// used.
struct RecordingConsent : IConsentPopups {
    int shown = 0;
    void showGDPRPopup1() override { ++shown; }
};

class Login : public ShellTest {
protected:
    // The counter has to be installed before the launch, because the consent check already fires
    // on the login screen's first frame. A failed ASSERT here makes the test framework skip the
    // test body, though TearDown still runs.
    void SetUp() override {
        ShellTest::SetUp();
        ShellServices::install(&consent);
        ASSERT_TRUE(launch());
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    void TearDown() override {
        // The typed null says which interface is being cleared. It goes first, so that the rest of
        // the teardown no longer holds a pointer to the fixture's own member.
        ShellServices::install(static_cast<IConsentPopups*>(nullptr));
        ShellTest::TearDown();
    }
    // Searches the current scene again on every call, so the result is good only until the next
    // scene change. It is null on any other screen, and the tests that use it directly rely on
    // SetUp having reached the login scene.
    LoginLayer* login() const {
        for (eng::Node* child : scenes()->getCurrentScene()->getChildren())
            if (auto* layer = dynamic_cast<LoginLayer*>(child)) return layer;
        return nullptr;
    }
    RecordingConsent consent;
};

TEST_F(Login, PlayingAsAGuestKeepsAStoredNameAndNamesANewGuest) {
    const std::string stored = UserDetailManager::inst()->getName();
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(tapWhenSettled("as_guest"));
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 1.f));
    EXPECT_EQ(UserDetailManager::inst()->getName(), stored);

    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "");
    scenes()->changeScene(SceneManager::SCENE_LOGIN);
    ASSERT_TRUE(tapWhenSettled("as_guest"));
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 1.f));
    const std::string guest = UserDetailManager::inst()->getName();
    // More than five characters means something follows the prefix, which std::stoi needs: it
    // throws when it finds no digits. A name such as "guest42" gives 42, and the accepted range is
    // 0 to 9999.
    ASSERT_GT(guest.size(), 5u);
    EXPECT_EQ(guest.substr(0, 5), "guest");
    const int number = std::stoi(guest.substr(5));
    EXPECT_GE(number, 0);
    EXPECT_LT(number, 10000);
}

TEST_F(Login, AFailedFacebookLoginShowsItsToastAndStays) {
    // The handlers are called as if Facebook had answered, so no real login takes place. The
    // failure is checked before the success because a good user info reply leaves this screen.
    login()->handleFacebookLoginResponse(false, "");
    step();
    EXPECT_TRUE(showsText(scenes()->getToastLayer(), "Error occurred while logging in with Facebook"));
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_LOGIN));
    // A good login waits for the user's info, whose failure shows the same toast.
    login()->handleFacebookLoginResponse(true, "");
    login()->handleFacebookUserInfoResponse(false, "");
    step();
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_LOGIN));
    login()->handleFacebookUserInfoResponse(true, "");
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 1.f));
}

TEST_F(Login, TheConsentCheckRunsOnTheFirstFrameAndThenEveryThreeSeconds) {
    // Consent is asked of everyone (the launch forces it) and not given yet.
    EXPECT_EQ(consent.shown, 1);
    // The two runs bracket the interval: at 2.9 s the second check is not due yet, and at 3.1 s it
    // has happened.
    runFor(2.9f);
    EXPECT_EQ(consent.shown, 1);
    runFor(0.2f);
    EXPECT_EQ(consent.shown, 2);
    GDPRHelper::getInstance()->onPersonalizedAdsResponse(true);
    // Together with the earlier 3.1 s this reaches 6.3 s, past the check due at 6 s, so an
    // unchanged count shows that the answer silenced it.
    runFor(3.2f);
    EXPECT_EQ(consent.shown, 2);
}

TEST_F(Login, TheBackKeyAsksAndNoKeepsTheApp) {
    ASSERT_TRUE(runUntil([this] { return findVisible("as_guest") != nullptr; }, 1.f));
    backKey();
    step();
    ASSERT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 1);
    ASSERT_TRUE(tapWhenSettled("right_button"));  // "NO"
    runFor(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getNumOfActivePopups(), 0);
    EXPECT_FALSE(director()->isEnding());
}

TEST_F(Login, TheLegalPagesOpenTheConfiguredWebAddressesOnly) {
    ASSERT_TRUE(tapWhenSettled("privacy_policy_button"));
    ASSERT_TRUE(tapWhenSettled("user_agreement_button"));
    EXPECT_EQ(m_openedPages, (std::vector<std::string>{"http://127.0.0.1:8080/privacypolicy.html",
                                                       "http://127.0.0.1:8080/useragreement-ludo.html"}));
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_LOGIN));
    m_openedPages.clear();
    // A refused address must return false and also leave the list of opened pages empty. The last
    // entry has the right letters but no scheme separator, so matching the word alone is not
    // enough.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://host/file", "HTTP"})
        EXPECT_FALSE(ShellHelpers::openWebPage(address)) << address;
    EXPECT_TRUE(m_openedPages.empty());
}

TEST_F(Login, TheUserDataReplySetsTheCoinsFromItsSilverEntry) {
    rapidjson::Document reply;
    reply.Parse(R"([{"currency_id": "gold", "amount": 7}, {"currency_id": "silver", "amount": 4321}])");
    // The entries are told apart by currency, not by position: the balance becomes 4321, not 7 or
    // the sum 4328. The same reply also moves the player on to the main menu.
    login()->onUserDataHttpResponse(reply);
    EXPECT_EQ(balance(COIN), 4321);
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 1.f));
}

// A malformed entry is skipped with a log line and the rest of the reply still applies, each good
// entry once; a reply that is not a list changes nothing.
TEST_F(Login, AMalformedUserDataEntryIsSkippedAndTheRestApplied) {
    struct Case {
        const char* what;
        const char* reply;
        int64_t coins;  // the balance afterwards; kUnchanged keeps the one before
        int coinChanges;
        int skipped;
    };
    constexpr int64_t kUnchanged = -2;
    const Case cases[] = {
            {"an amount of text, then a good silver entry",
             R"([{"currency_id": "silver", "amount": "lots"}, {"currency_id": "silver", "amount": 77}])", 77, 1, 1},
            {"a fractional amount", R"([{"currency_id": "silver", "amount": 1.5}])", kUnchanged, 0, 1},
            {"an amount above the 64-bit range", R"([{"currency_id": "silver", "amount": 18446744073709551615}])",
             kUnchanged, 0, 1},
            {"no amount", R"([{"currency_id": "silver"}])", kUnchanged, 0, 1},
            {"no currency", R"([{"amount": 5}])", kUnchanged, 0, 1},
            {"a currency that is a number", R"([{"currency_id": 1, "amount": 5}])", kUnchanged, 0, 1},
            {"entries that are not objects around a good one",
             R"([42, "silver", null, [], {"currency_id": "silver", "amount": 99}, true])", 99, 1, 5},
            {"a good silver entry before a broken one",
             R"([{"currency_id": "silver", "amount": 55}, {"currency_id": null, "amount": 3}])", 55, 1, 1},
            {"an object instead of a list", R"({"currency_id": "silver", "amount": 1})", kUnchanged, 0, 0},
    };
    // Held: a silver entry switches scenes, and the rows go on with the same screen.
    const eng::RefPtr<LoginLayer> layer(login());
    ASSERT_NE(layer.get(), nullptr);
    int coinChanges = 0;
    // The connection is scoped because the slot writes to a local counter, and it must be cut when
    // the test ends.
    boost::signals2::scoped_connection counting = SignalManager::currencyBalanceChangedSignal.connect(
            [&coinChanges](ECurrency currency, long, long, int, int, ECurrencySource) {
                if (currency == COIN) ++coinChanges;
            });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts from 1000 coins. The counter is cleared after this call, so that
        // setting up the balance is not counted as a change made by the reply.
        UserCurrencyManager::getInstance()->setUserBalance(COIN, 1000, UNKOWN);
        coinChanges = 0;
        rapidjson::Document reply;
        reply.Parse(c.reply);
        // The rows are broken in content, not in syntax. Even 18446744073709551615 parses, as an
        // unsigned 64-bit number, and has to be turned down later because it does not fit a signed
        // one.
        ASSERT_FALSE(reply.HasParseError());
        LogCapture log;
        EXPECT_NO_THROW(layer->onUserDataHttpResponse(reply));
        EXPECT_EQ(balance(COIN), c.coins == kUnchanged ? 1000 : c.coins);
        EXPECT_EQ(coinChanges, c.coinChanges);
        int skipped = 0;
        // One line is expected per dropped entry: the row with six entries around one good one
        // must log five.
        for (const LogLine& line : log.lines())
            if (line.text.find("skipped") != std::string::npos) ++skipped;
        EXPECT_EQ(skipped, c.skipped);
    }
}

}  // namespace
}  // namespace shelltest
