// The preference store: cache rules, 64-bit values as text, persistence across runs, launch versions
// and the guard of chosen keys.
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/PreferenceWriteGroup.h"

using K = GameUserPreferencesKeys;

// A read caches what it finds if that differs from the default passed in, and later reads return
// the cached value whatever their default. A read that ends in the default caches nothing, so a
// value stored later is still found.
TEST_F(ClientFoundationTest, ReadsCacheOnlyValuesOtherThanTheDefault) {
    auto* store = eng::UserDefault::getInstance();
    store->setIntegerForKey("k", 5);
    auto* prefs = GameUserPreferences::getInstance();
    EXPECT_EQ(prefs->getIntegerForKey("k", 0), 5);
    store->setIntegerForKey("k", 6);  // behind the cache's back
    // The store now holds 6 and the default is 7, so 5 can only come from the cache.
    EXPECT_EQ(prefs->getIntegerForKey("k", 7), 5);

    EXPECT_EQ(prefs->getIntegerForKey("never", -1), -1);
    store->setIntegerForKey("never", 4);
    EXPECT_EQ(prefs->getIntegerForKey("never", -1), 4);  // the default was not cached
    prefs->setIntegerForKey("never", 3);
    EXPECT_EQ(prefs->getIntegerForKey("never", -1), 3);
}

// 9000000000 is above the 32-bit limit of 2147483647, so a narrowing between setter, store and
// getter would change it. As the value is kept as text, the string getter can read it too.
TEST_F(ClientFoundationTest, Int64IsStoredAsDecimalTextAndSurvivesARestart) {
    auto* prefs = GameUserPreferences::getInstance();
    prefs->setInt64ForKey("big", 9000000000L);
    prefs->setBoolForKey("flag", true);
    prefs->setStringForKey("name", "Asha");
    EXPECT_EQ(prefs->getInt64ForKey("big", 0), 9000000000L);
    EXPECT_EQ(prefs->getStringForKey("big", ""), "9000000000");

    prefs = restart();
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("big"), "9000000000");
    EXPECT_EQ(prefs->getInt64ForKey("big", 0), 9000000000L);
    EXPECT_TRUE(prefs->getBoolForKey("flag", false));
    EXPECT_EQ(prefs->getStringForKey("name", ""), "Asha");
    EXPECT_EQ(prefs->getInt64ForKey("text", 0), 0);
    prefs->setStringForKey("text", "abc");
    EXPECT_EQ(prefs->getInt64ForKey("text", 5), 0);  // text that is not a number reads as 0
}

// Both version getters report what earlier runs stored, so the run in progress is not counted: the
// first run sees -1 and the second sees 120. A fresh install also counts as a first launch after
// an upgrade.
TEST_F(ClientFoundationTest, LaunchVersionsFollowTheRuns) {
    // SetUp made the first run with version 120.
    auto* prefs = GameUserPreferences::getInstance();
    EXPECT_EQ(prefs->getFirstLaunchAppVersion(), -1);
    EXPECT_EQ(prefs->getPreviousLaunchAppVersion(), -1);
    EXPECT_TRUE(prefs->isFirstLaunchAfterUpgrade());

    prefs = restart();
    EXPECT_EQ(prefs->getFirstLaunchAppVersion(), 120);
    EXPECT_EQ(prefs->getPreviousLaunchAppVersion(), 120);
    EXPECT_FALSE(prefs->isFirstLaunchAfterUpgrade());

    // The version changes before the restart, so the third run finds 120 stored while it is 121
    // itself. That makes it an upgrade, and the first launch version stays 120.
    m_config->app_version = 121;
    prefs = restart();
    EXPECT_EQ(prefs->getFirstLaunchAppVersion(), 120);
    EXPECT_TRUE(prefs->isFirstLaunchAfterUpgrade());
}

// The maximum only moves up: 500 stays when 100 is offered. The win count is read back through its
// plain key after a restart, which ties incrementNumLudoWin to NUM_TIMES_LUDO_WIN and shows that
// the count was saved.
TEST_F(ClientFoundationTest, CountersAndLifetimeMaximum) {
    auto* prefs = GameUserPreferences::getInstance();
    prefs->incrementAppLaunch();
    prefs->incrementAppLaunch();
    EXPECT_EQ(prefs->getNumberOfAppLaunch(), 2);
    prefs->checkAndSetLifeTimeMaxCoinBalance(500);
    prefs->checkAndSetLifeTimeMaxCoinBalance(100);
    EXPECT_EQ(prefs->getLifeTimeMaxCoinBalance(), 500);
    GameSpecificUserPreferences::incrementNumLudoWin();
    EXPECT_EQ(GameSpecificUserPreferences::getNumberOfMainGameWins(), 1);
    EXPECT_EQ(restart()->getIntegerForKey(K::NUM_TIMES_LUDO_WIN, 0), 1);
}

// A guarded key is stored twice: as its plain value, and as a cipher of that value's text under
// the key with CPRD_PRFX_ in front. Verification compares the two, so a change to the plain value
// alone is noticed.
TEST_F(ClientFoundationTest, GuardedKeysGetACipherEntryTiedToTheDevice) {
    auto* prefs = GameUserPreferences::getInstance();
    auto* security = prefs->getSecurityManager();
    auto* store = eng::UserDefault::getInstance();
    prefs->setIntegerForKey("plain", 1);
    EXPECT_FALSE(store->hasKey("CPRD_PRFX_plain"));

    // Registration comes before the write, because the setter adds the cipher entry for keys that
    // are guarded at that moment.
    security->addSecuredKey("coins", UserPreferenceKey::INT);
    prefs->setIntegerForKey("coins", 250);
    const std::string cipher = store->getStringForKey("CPRD_PRFX_coins");
    ASSERT_FALSE(cipher.empty());
    // Ciphering 250 again gives the stored text, so equal values have equal ciphers on one device.
    EXPECT_EQ(cipher, security->getCipheredValue("250"));
    EXPECT_EQ(security->getDecipheredValue(cipher), "250");
    EXPECT_EQ(PreferenceSecurityManager::getCipherKey(), m_config->preference_cipher_key);

    EXPECT_EQ(security->verifyAllSecureKeys()[0].error, EUserPreferenceSecurityError::NONE);
    store->setIntegerForKey("coins", 999999);  // edited outside the app
    // The restart drops the cached 250, which would otherwise hide the edited 999999. The key is
    // then registered with the security manager of the new run.
    prefs = restart();
    prefs->getSecurityManager()->addSecuredKey("coins", UserPreferenceKey::INT);
    auto statuses = prefs->getSecurityManager()->verifyAllSecureKeys();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].error, EUserPreferenceSecurityError::CIPHER_VALUE_DOESNT_MATCH);
    EXPECT_EQ(prefs->getSecurityManager()->getJsonStringForSecurityErrors(statuses),
              R"({"PreferenceSecurityStatuses":[{"error":"CIPHER_VALUE_DOESNT_MATCH","key":{"key":"coins"}}]})");

    // Another device cannot read the entry.
    plat::DesktopPlatformUtilities::getInstance().clearSettings();
    plat::DesktopPlatformUtilities::getInstance().setSetting("device_id", "dev-2");
    EXPECT_EQ(security->getDecipheredValue(cipher), "");
}

// A preference write reaches the disk once, synced: one write of the store's file per value set,
// not a plain write and then a synced one.
TEST_F(ClientFoundationTest, EachPreferenceWriteSavesTheStoreOnceSynced) {
    auto* prefs = GameUserPreferences::getInstance();
    const std::string file = eng::UserDefault::getInstance()->getFilePath();
    std::vector<bool> writes;  // each write of the store: whether it was synced
    // The path check keeps writes of other files out of the count. The observer refers to locals
    // of this test, so it has to be removed before they go out of scope.
    eng::FileUtils::setWriteObserverForTests([&](const std::string& path, std::string_view, bool durable) {
        if (path == file) writes.push_back(durable);
    });
    // Row order matters: the last row sets NUM_FRIENDS to 7 again and expects no write because the
    // second row has already stored it.
    const struct {
        const char* what;
        std::function<void()> write;
        size_t writes;
    } rows[] = {
            {"a bool", [&] { prefs->setBoolForKey(K::SETTINGS_VIBRATION, false); }, 1},
            {"an int", [&] { prefs->setIntegerForKey(K::NUM_FRIENDS, 7); }, 1},
            {"a text", [&] { prefs->setStringForKey(K::KEY_USER_NAME, "Asha"); }, 1},
            {"a 64-bit int", [&] { prefs->setInt64ForKey(K::KEY_USER_ID_V2, 9000000000L); }, 1},
            {"a counter", [&] { prefs->incrementAppLaunch(); }, 1},
            {"a value the store already holds", [&] { prefs->setIntegerForKey(K::NUM_FRIENDS, 7); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writes.clear();
        row.write();
        // One comparison checks both the number and the kind of writes: a plain write followed by
        // a synced one would give {false, true}, which differs from {true}. A row with 0 expects
        // an empty list.
        EXPECT_EQ(writes, std::vector<bool>(row.writes, true));
    }
    eng::FileUtils::setWriteObserverForTests(nullptr);
    prefs = restart();
    EXPECT_FALSE(prefs->getBoolForKey(K::SETTINGS_VIBRATION, true));
    EXPECT_EQ(prefs->getIntegerForKey(K::NUM_FRIENDS, 0), 7);
    EXPECT_EQ(prefs->getStringForKey(K::KEY_USER_NAME, ""), "Asha");
    EXPECT_EQ(prefs->getInt64ForKey(K::KEY_USER_ID_V2, -1), 9000000000L);
    EXPECT_EQ(prefs->getNumberOfAppLaunch(), 1);
}

// Inside a group the setters hold back their file write, and the outermost group writes once when
// it is committed or leaves its scope normally. Leaving by an exception discards the held values,
// so the next run finds the old pair.
TEST_F(ClientFoundationTest, GroupedWritesReachTheDiskInOneWriteOrNotAtAll) {
    // Two values that must be stored together, written inside a group that ends as each row says.
    const struct {
        const char* label;
        std::function<void()> write;
        int writes;   // whole-file writes of the store
        bool stored;  // what the next run reads
    } rows[] = {
            {"committed",
             [] {
                 PreferenceWriteGroup group;
                 GameUserPreferences::getInstance()->setInt64ForKey("balance", 7);
                 GameUserPreferences::getInstance()->setStringForKey("record", "made");
                 EXPECT_TRUE(group.commit());
             },
             1, true},
            {"out of scope normally",
             [] {
                 PreferenceWriteGroup group;
                 GameUserPreferences::getInstance()->setInt64ForKey("balance", 7);
                 GameUserPreferences::getInstance()->setStringForKey("record", "made");
             },
             1, true},
            {"nested: the outer group writes",
             [] {
                 PreferenceWriteGroup outer;
                 {
                     // The inner group ends first but writes nothing of its own; a write at its
                     // closing brace would raise the count to 2.
                     PreferenceWriteGroup inner;
                     GameUserPreferences::getInstance()->setInt64ForKey("balance", 7);
                 }
                 GameUserPreferences::getInstance()->setStringForKey("record", "made");
             },
             1, true},
            {"left by an exception (a kill half way)",
             [] {
                 try {
                     // Unwinding runs the group's destructor as well, so the destructor must tell
                     // this exit from a normal one. Otherwise it would store the balance 7 without
                     // its record.
                     PreferenceWriteGroup group;
                     GameUserPreferences::getInstance()->setInt64ForKey("balance", 7);
                     throw std::runtime_error("killed");
                 } catch (const std::runtime_error&) {
                 }
             },
             0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto* prefs = restart();
        // A known state is stored before the observer is set, so these two writes are not counted
        // and the exception row has old values to fall back to.
        prefs->setInt64ForKey("balance", 1);
        prefs->setStringForKey("record", "");
        int writes = 0;
        eng::FileUtils::setWriteObserverForTests([&writes](const std::string&, std::string_view, bool durable) {
            ++writes;
            EXPECT_TRUE(durable);
        });
        row.write();
        eng::FileUtils::setWriteObserverForTests(nullptr);
        EXPECT_EQ(writes, row.writes);
        prefs = restart();
        EXPECT_EQ(prefs->getInt64ForKey("balance", 0), row.stored ? 7 : 1);
        // The default ? tells a missing key from a stored empty text.
        EXPECT_EQ(prefs->getStringForKey("record", "?"), row.stored ? "made" : "");
        // The store writes at once again after the group.
        prefs->setStringForKey("after", row.label);
        // Restarting right after one setter shows that the value went to the file and was not held
        // back by a group that has ended.
        EXPECT_EQ(restart()->getStringForKey("after", ""), row.label);
    }
}

TEST(PreferenceSecurityErrorNames, AllValues) {
    EXPECT_EQ(EUserPreferenceSecurityError_toString(EUserPreferenceSecurityError::NONE), "NONE");
    EXPECT_EQ(EUserPreferenceSecurityError_toString(EUserPreferenceSecurityError::CIPHER_VALUE_NOT_PRESENT),
              "CIPHER_VALUE_NOT_PRESENT");
    EXPECT_EQ(EUserPreferenceSecurityError_toString(EUserPreferenceSecurityError::CIPHER_VALUE_DOESNT_MATCH),
              "CIPHER_VALUE_DOESNT_MATCH");
    EXPECT_EQ(EUserPreferenceSecurityError_toString(static_cast<EUserPreferenceSecurityError>(7)), "INVALID");
}
