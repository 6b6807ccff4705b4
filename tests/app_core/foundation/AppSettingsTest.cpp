// The user's toggles, the session statistics and the friend-request window.
#include "ClientFoundationSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/Utils.h"

// Runs the base setup first because both singletons work over the store it has just rebuilt.
// AppSettings and SessionStats outlive a single test, so without these resets a toggle or count
// left by one test would carry into the next.
class AppSettingsTest : public ClientFoundationTest {
protected:
    void SetUp() override {
        ClientFoundationTest::SetUp();
        AppSettings::destroyInstanceForTests();
        SessionStats::resetForTests();
        ServerUserPreferencesManager::getInstance()->resetForTests();
    }
};

TEST_F(AppSettingsTest, FreshInstallDefaults) {
    auto* s = AppSettings::getInstance();
    EXPECT_TRUE(s->isVibrationOn());
    EXPECT_TRUE(s->areNotificationsOn());
    EXPECT_TRUE(s->isGameSoundOn());
    EXPECT_TRUE(s->arePresetChatsOn());
    EXPECT_TRUE(s->isBGMusicOn());
    EXPECT_TRUE(s->areNearbyFeatureOn());
    EXPECT_TRUE(s->isChatOn());
    EXPECT_TRUE(s->isEmojisOn());
    EXPECT_FALSE(s->areStatsPublic());
    EXPECT_EQ(s->getPreferedLanguage(), ELanguage::ENGLISH);
}

TEST_F(AppSettingsTest, SettersWriteOnlyChangesAndSurviveARestart) {
    auto* s = AppSettings::getInstance();
    auto* store = eng::UserDefault::getInstance();
    // Sound is already on by default, so setting it to true changes nothing and must leave the key
    // absent from the store.
    s->setGameSoundOn(true);
    EXPECT_FALSE(store->hasKey(GameUserPreferencesKeys::SETTINGS_GAME_SOUND));
    s->setGameSoundOn(false);
    s->setPreferedLanguage(ELanguage::FRENCH);
    restart();
    // restart() replaces the store but not this singleton; keeping it would let the checks pass
    // from memory instead of from disk.
    AppSettings::destroyInstanceForTests();
    EXPECT_FALSE(AppSettings::getInstance()->isGameSoundOn());
    EXPECT_EQ(AppSettings::getInstance()->getPreferedLanguage(), ELanguage::FRENCH);
}

TEST_F(AppSettingsTest, FriendRequestLimitAllowsExactlyTheLimitPerWindow) {
    Utils::ScopedTestClock clock(1700000000000LL);
    auto* stats = SessionStats::getInstance();
    // m_config is the object installed as the AppConfig instance, so the limit applies at once.
    m_config->friendRequestLimit = 10;
    int allowed = 0;
    // The bound of 15 lies above the limit, so the loop has to end through the break, after ten
    // requests sent at the same frozen instant.
    for (int i = 0; i < 15; ++i) {
        if (stats->hasReachedFriendRequestLimit()) break;
        stats->incrementFriendReuestsSent();
        ++allowed;
    }
    EXPECT_EQ(allowed, 10);
    clock.advance(1800 * 1000);  // exactly 1,800 s later the window still holds
    EXPECT_TRUE(stats->hasReachedFriendRequestLimit());
    // At 1,801 s the requests fall outside the window.
    clock.advance(1000);
    EXPECT_FALSE(stats->hasReachedFriendRequestLimit());
}

TEST_F(AppSettingsTest, TableDurationNeedsBothTimes) {
    Utils::ScopedTestClock clock(1700000000000LL);
    auto* stats = SessionStats::getInstance();
    EXPECT_EQ(stats->getLastInTableDurationMs(), 0);
    stats->updateOnUserEnteredToTable();
    // Entering alone gives no duration; the exit time is still missing.
    EXPECT_EQ(stats->getLastInTableDurationMs(), 0);
    clock.advance(4500);
    stats->updateOnUserExitedTheTable();
    EXPECT_EQ(stats->getLastInTableDurationMs(), 4500);
    EXPECT_EQ(stats->getSessionDurationMs(), 4500);
    EXPECT_EQ(stats->getLastGameMode(), 1);
}
