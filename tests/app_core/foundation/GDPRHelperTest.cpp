// Consent decisions and the location the nearby feature sees.
#include "ClientFoundationSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GDPRHelper.h"

// Drops the consent and settings singletons after the base has replaced the store, and fixes the
// locale variables so that the machine's own region cannot sway the result.
class GDPRHelperTest : public ClientFoundationTest {
protected:
    void SetUp() override {
        ClientFoundationTest::SetUp();
        GDPRHelper::resetForTests();
        AppSettings::destroyInstanceForTests();
        ::setenv("LANG", "C", 1);
        ::unsetenv("LC_ALL");
    }
};

TEST_F(GDPRHelperTest, ForcedConsentWithAStoredAnswerShowsNoPopup) {
    // A stored 0 counts as an answer, so even the forced popup stays hidden; only a missing status
    // leaves the question open.
    GameUserPreferences::getInstance()->setIntegerForKey(GameUserPreferencesKeys::GDPR_AD_CONSENT_STATUS, 0);
    auto* g = GDPRHelper::getInstance();
    g->forceShowConsentToAll(true);
    g->checkAndSetGDPRUserStatus();
    EXPECT_FALSE(g->shouldShowGDPRPopup1());
}

TEST_F(GDPRHelperTest, PopupShowsOncePerRunAndAnswersAreStored) {
    auto* g = GDPRHelper::getInstance();
    g->forceShowConsentToAll(true);
    g->checkAndSetGDPRUserStatus();
    EXPECT_TRUE(g->shouldShowGDPRPopup1());
    // Marking the popup as shown hides it for this run, before any answer has arrived.
    g->setPopupShown();
    EXPECT_FALSE(g->shouldShowGDPRPopup1());
    g->onPersonalizedAdsResponse(true);
    g->onGeneralConsentResponse(true);
    EXPECT_TRUE(g->shouldPersonalizeAdsForAdmob());
    EXPECT_TRUE(g->shouldInitUnitySDKOnAppStart());
    restart();
    // Without this reset the answers would come from the old object and prove nothing about
    // storage.
    GDPRHelper::resetForTests();
    auto* again = GDPRHelper::getInstance();
    again->checkAndSetGDPRUserStatus();
    // The two answers use different codings: true was given to both, yet ad consent reads back as
    // 1 and general consent as 0.
    EXPECT_EQ(again->getAdConsentStatus(), 1);
    EXPECT_EQ(again->getGeneralConsentStatus(), 0);
}

TEST_F(GDPRHelperTest, UnknownRegionIsAskedAgainUntilThePlatformKnows) {
    auto* g = GDPRHelper::getInstance();
    g->checkAndSetGDPRUserStatus();
    // -1 means the region is unknown. It is not treated as final: the next check asks the platform
    // again, gets "1" and stores it.
    EXPECT_EQ(g->getGDPRUserStatus(), -1);
    plat::DesktopPlatformUtilities::getInstance().setSetting("gdpr_user", "1");
    g->checkAndSetGDPRUserStatus();
    EXPECT_EQ(g->getGDPRUserStatus(), 1);
    EXPECT_EQ(GameUserPreferences::getInstance()->getIntegerForKey(GameUserPreferencesKeys::GDPR_USER_STATUS, -1), 1);
}

TEST_F(GDPRHelperTest, LocationOnlyWithTheNearbyFeatureOn) {
    auto& desktop = plat::DesktopPlatformUtilities::getInstance();
    auto* gps = GPSLocationManager::getInstance();
    EXPECT_FALSE(gps->hasGeoLocation());
    // -200 lies outside the real latitude range of -90 to 90, so it cannot be mistaken for a
    // place.
    EXPECT_EQ(gps->getLatitude(), -200.0);
    desktop.setSetting("latitude", "48.5");
    desktop.setSetting("longitude", "2.25");
    EXPECT_TRUE(gps->hasGeoLocation());
    EXPECT_EQ(gps->getLatitude(), 48.5);
    EXPECT_EQ(gps->getLongitude(), 2.25);
    AppSettings::getInstance()->setNearbyFeatureOn(false);
    // The platform still holds 48.5; turning the feature off is enough to hide it.
    EXPECT_EQ(gps->getLatitude(), -200.0);
    EXPECT_EQ(SystemFontsHelper::getFontName(SystemFontsHelper::BOLD), "Roboto-Bold");
    EXPECT_EQ(SystemFontsHelper::getFontName(static_cast<SystemFontsHelper::ESysFont>(9)), "Droid Serif");
}
