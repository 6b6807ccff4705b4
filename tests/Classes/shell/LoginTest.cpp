// The login screen: playing as a guest, a failed Facebook login, the consent check, the back key,
// the legal pages and the user-data reply.
#include <stdexcept>

#include "Classes/shell/LoginLayer.h"
#include "Classes/shell/MenuTestSupport.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/Text.h"

namespace shelltest {
namespace {

struct RecordingConsent : IConsentPopups {
    int shown = 0;
    void showGDPRPopup1() override { ++shown; }
};

class Login : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ShellServices::install(&consent);
        ASSERT_TRUE(launch());
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    void TearDown() override {
        ShellServices::install(static_cast<IConsentPopups*>(nullptr));
        ShellTest::TearDown();
    }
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
    ASSERT_GT(guest.size(), 5u);
    EXPECT_EQ(guest.substr(0, 5), "guest");
    const int number = std::stoi(guest.substr(5));
    EXPECT_GE(number, 0);
    EXPECT_LT(number, 10000);
}

TEST_F(Login, AFailedFacebookLoginShowsItsToastAndStays) {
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
    runFor(2.9f);
    EXPECT_EQ(consent.shown, 1);
    runFor(0.2f);
    EXPECT_EQ(consent.shown, 2);
    GDPRHelper::getInstance()->onPersonalizedAdsResponse(true);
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
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://host/file", "HTTP"})
        EXPECT_FALSE(ShellHelpers::openWebPage(address)) << address;
    EXPECT_TRUE(m_openedPages.empty());
}

TEST_F(Login, TheUserDataReplySetsTheCoinsFromItsSilverEntry) {
    rapidjson::Document reply;
    reply.Parse(R"([{"currency_id": "gold", "amount": 7}, {"currency_id": "silver", "amount": 4321}])");
    login()->onUserDataHttpResponse(reply);
    EXPECT_EQ(balance(COIN), 4321);
    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_MAIN_MENU_2, 1.f));

    scenes()->changeScene(SceneManager::SCENE_LOGIN);
    step();
    rapidjson::Document wrong;
    wrong.Parse(R"([{"currency_id": "silver", "amount": "lots"}])");
    try {
        login()->onUserDataHttpResponse(wrong);
        ADD_FAILURE() << "a member of the wrong type was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "rapidjson exception");
    }
    rapidjson::Document notAList;
    notAList.Parse(R"({"currency_id": "silver", "amount": 1})");
    login()->onUserDataHttpResponse(notAList);
    EXPECT_EQ(balance(COIN), 4321);
}

}  // namespace
}  // namespace shelltest
