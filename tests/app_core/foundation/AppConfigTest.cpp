/*
 * Checks how an AppConfig gets its values: derived from the screen and engine version when it is
 * constructed, then read from the packaged base and environment files, then from the backend's
 * reply. Values arrive as text and are converted key by key into typed fields, a later source
 * replacing an earlier one where it may set the key. Tests that need files write them to a scratch
 * directory, which the fixture makes the only search path. Screen size, engine version and the
 * installed instance are global, so they must be set before the code that reads them runs. The
 * last tests cover which keys a reply may not change, though the packaged files may.
 */
#include "app_core/foundation/AppConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

namespace {

// Each test gets its own directory, named after the process and the test, so parallel runs cannot
// read each other's ini files.
class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("appconfig_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        m_savedSearchPaths = eng::FileUtils::getInstance()->getSearchPaths();
        // This replaces the search paths, so a file the test did not write cannot be found
        // elsewhere and loaded by accident.
        eng::FileUtils::getInstance()->setSearchPaths({m_dir.string() + "/"});
        eng::Director::getInstance()->setFrameSize(720, 1280);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths(m_savedSearchPaths);
        // The cache is emptied once the old paths are back, so later lookups do not resolve to
        // files in the directory removed next.
        eng::FileUtils::getInstance()->purgeCachedEntries();
        std::filesystem::remove_all(m_dir);
        // Tests that need an instance install their own, and one of them expects to find none at
        // its start.
        AppConfig::setInstance(nullptr);
    }
    // Binary mode keeps the line ends exactly as given, which the line-end test needs. The stream
    // is a temporary, so the file is closed before the next statement can load it.
    void write(const std::string& name, const std::string& content) {
        std::ofstream(m_dir / name, std::ios::binary) << content;
    }
    std::filesystem::path m_dir;
    std::vector<std::string> m_savedSearchPaths;
};

TEST_F(AppConfigTest, ScreenDerivedValues) {
    // A width of 500 counts as large while its neighbours 499 and 501 do not. Further up, the
    // change comes between 1200 and 1201.
    const struct {
        float width;
        bool large;
    } widths[] = {{499, false}, {500, true}, {501, false}, {1200, false}, {1201, true}};
    eng::Director* director = eng::Director::getInstance();
    // The design size is global and changed several times below, so it is kept here and put back
    // at the end.
    const eng::Size savedDesign = director->getWinSize();
    for (const auto& w : widths) {
        director->setFrameSize(w.width, 640);
        AppConfig config;
        EXPECT_EQ(config.isLargeScreen, w.large) << w.width;
        EXPECT_FLOAT_EQ(config.frameSize.width, w.width);
    }
    // Texts and paddings follow the design area, whatever the pixels: a 540 x 960 phone and a
    // 1080 x 1920 one (the same design area) size them alike.
    struct Case {
        float frameWidth, frameHeight, designHeight;
        float fontScale, pad;
    };
    // The design height becomes reference pixels at 1080 / 912, so 1621.33 gives 1920. The font
    // scale is pixels / 640 to the power 0.7, at most 2: 1920 would give about 2.16 and is cut to
    // 2. The pads match pixels / 64, as in 1920 / 64 = 30 and 2340 / 64 = 36.56.
    for (const Case& c : {
                 Case{1080, 1920, 1621.33f, 2.f, 30.f},  // 1920 reference pixels: the cap
                 Case{540, 960, 1621.33f, 2.f, 30.f},
                 Case{1536, 2048, 1560.f, 2.f, 28.87f},  // the design area shown whole
                 Case{1080, 2340, 1976.f, 2.f, 36.56f},
                 Case{912, 640, 540.f, 1.f, 9.99f},  // a design area 640 reference pixels high
         }) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        director->setFrameSize(c.frameWidth, c.frameHeight);
        director->setDesignResolutionSize(912.f, c.designHeight);
        // A new config is made for each case, after the director is set, because the values are
        // worked out during construction.
        AppConfig config;
        EXPECT_NEAR(config.fontScale, c.fontScale, 1e-3);
        EXPECT_NEAR(config.getDefaultPad(), c.pad, 0.01f);
        EXPECT_FLOAT_EQ(config.frameSize.height, c.frameHeight);
    }
    director->setFrameSize(1440, 2560);
    director->setDesignResolutionSize(912.f, 1621.33f);
    AppConfig config;
    EXPECT_FLOAT_EQ(config.fontScale, 2.f);
    EXPECT_FLOAT_EQ(config.highResSpriteScale, 1.f);
    // Both forms multiply by the font scale of 2: a plain 30 becomes 60, and LARGE, with a base of
    // 34, becomes 68.
    EXPECT_FLOAT_EQ(config.getAbsoluteFontSize(FontSize::LARGE), 68.f);
    EXPECT_FLOAT_EQ(config.getAbsoluteFontSize(30.f), 60.f);
    EXPECT_EQ(config.highResAssetFolder, "assets_highres/");
    director->setDesignResolutionSize(912.f, 912.f);  // 1080 reference pixels
    // This config already exists, so its values are worked out again by this call. At 1080 pixels
    // the scale is about 1.44, below the cap, so the exponent itself is checked here.
    config.setScreenSizeRelatedConfigs();
    EXPECT_NEAR(config.fontScale, std::pow(1080.f / 640.f, 0.7f), 1e-3);
    director->setDesignResolutionSize(savedDesign.width, savedDesign.height);
}

TEST_F(AppConfigTest, KeyConversions) {
    AppConfig config;
    // Nothing has been loaded yet, so these are the defaults that hold when no source sets the
    // key.
    EXPECT_EQ(config.popupDimOpacity, 150);
    EXPECT_TRUE(config.leaderboardEnabled);
    EXPECT_EQ(config.reconnect_timeout_secs, 15);
    EXPECT_EQ(config.rest_401_max_retries, 4);
    // "Number flag" keys read a number; plain bool keys need the exact text "true".
    config.setValueForKey("ping_enabled", "1");
    config.setValueForKey("rewarded_videos_enabledv2", "1");
    EXPECT_TRUE(config.ping_enabled);
    EXPECT_FALSE(config.rewarded_videos_enabledv2);
    // Each flag now gets the spelling meant for the other kind. "true" is no number, so
    // ping_enabled goes off, while the video flag comes on.
    config.setValueForKey("ping_enabled", "true");
    config.setValueForKey("rewarded_videos_enabledv2", "true");
    EXPECT_FALSE(config.ping_enabled);
    EXPECT_TRUE(config.rewarded_videos_enabledv2);
    // Text that is no number is stored as 0 and does not keep the earlier value.
    config.setValueForKey("app_id", "abc");
    EXPECT_EQ(config.app_id, 0);
    // Nine thousand million does not fit in 32 bits, so both the field and its conversion have to
    // be 64 bits wide.
    config.setValueForKey("max_buy_in_amount", "9000000000");
    EXPECT_EQ(config.max_buy_in_amount, 9000000000LL);
    config.setValueForKey("local_quarn_server_ip", "127.0.0.1");
    config.setValueForKey("local_quarn_server_port", "7001");
    AppConfig::ConnectionSettings s = config.getConnectionSettings();
    EXPECT_EQ(s.local_quarn_server_ip, "127.0.0.1");
    EXPECT_EQ(s.local_quarn_server_port, 7001);
    // Unknown keys and keys in another letter case change nothing.
    config.setValueForKey("APP_ID", "7");
    config.setValueForKey("no_such_key", "7");
    // The value is still the 0 left by "abc". A match that ignored letter case would have made it
    // 7.
    EXPECT_EQ(config.app_id, 0);
    config.setValueForKey("supported_languages", "English,Hindi");
    EXPECT_EQ(config.supported_languages, (std::vector<ELanguage>{ELanguage::ENGLISH, ELanguage::HINDI}));
    // The space stays part of the second name, so it is not recognised as Hindi and ENGLISH takes
    // its place. The new list replaces the old one and is not added to it.
    config.setValueForKey("supported_languages", "French, Hindi");
    EXPECT_EQ(config.supported_languages, (std::vector<ELanguage>{ELanguage::FRENCH, ELanguage::ENGLISH}));
}

TEST_F(AppConfigTest, DerivedLookups) {
    AppConfig config;
    // Each band includes its upper end: 1000 still counts once, 1001 to 10000 twice and 30000
    // three times. Above 30000 the multiplier drops back to 1.
    const struct {
        long fee;
        int64_t multiplier;
    } fees[] = {{0, 1}, {1000, 1}, {1001, 2}, {10000, 2}, {30000, 3}, {30001, 1}};
    config.app_specific_num3 = 1;
    for (const auto& f : fees) {
        EXPECT_EQ(config.lbPointsMultiplier(f.fee), f.multiplier) << f.fee;
    }
    // The app id alone decides these lookups: 5 gives LUDO and international grouping, 9 gives
    // Indian grouping, and -1 must not pass for LUDO.
    config.setValueForKey("app_id", "5");
    EXPECT_EQ(config.getMainGameId(), EGameId::LUDO);
    EXPECT_EQ(config.getNumericSystem(), INTERNATIONAL);
    config.setValueForKey("app_id", "9");
    EXPECT_EQ(config.getNumericSystem(), INDIAN);
    config.setValueForKey("app_id", "-1");
    EXPECT_NE(config.getMainGameId(), EGameId::LUDO);
    EXPECT_EQ(config.getFontName("Roboto"), "fonts/Roboto.ttf");
    EXPECT_EQ(config.getNumberOfProfilePics(), 14);
}

TEST_F(AppConfigTest, LoadsBaseThenEnvironmentFileThenServerMap) {
    // The base file supplies the app id and the environment, and these form the second file's
    // name: 5 and prod lead to appconfig.5.prod.ini.
    write("appconfig.base.ini",
          "; packaged defaults\n[main]\napp_id = 5\nenv=prod\nrest_server_base_url=http://base\n"
          "lfs_url=ws://base\n");
    write("appconfig.5.prod.ini", "[servers]\nrest_server_base_url=http://prod\n");
    GameSpecificAppConfig config;
    config.load();
    EXPECT_EQ(config.app_id, 5);
    EXPECT_EQ(config.env, "prod");
    // The environment file replaces only the keys it names, so lfs_url keeps its value from the
    // base file.
    EXPECT_EQ(config.rest_server_base_url, "http://prod");
    EXPECT_EQ(config.lfs_url, "ws://base");
    // The reply comes last and wins over both files, for env as for any ordinary key it may set.
    config.onConfigFromServer({{"rest_server_base_url", "http://server"}, {"env", "dev"}});
    EXPECT_EQ(config.rest_server_base_url, "http://server");
    EXPECT_EQ(config.env, "dev");
}

TEST_F(AppConfigTest, SecondFileNameUsesTheAppIdThatHolds) {
    write("appconfig.base.ini", "env=prod\n");
    // The base file names no app id, so the default of -1 goes into the second file's name as it
    // is.
    write("appconfig.-1.prod.ini", "packagename=from.minus.one\n");
    AppConfig config;
    config.load();
    EXPECT_EQ(config.packagename, "from.minus.one");
    AppConfig missing;
    write("appconfig.base.ini", "");
    missing.loadEnvConfig("nothing");  // a missing file applies nothing
    EXPECT_EQ(missing.packagename, "");
}

TEST_F(AppConfigTest, CrlfAndLongLinesReadWhole) {
    // The address is 615 characters long, which a reader with a small fixed line buffer would cut
    // or split.
    std::string longUrl = "http://" + std::string(600, 'a') + ".example";
    // The text mixes \r\n, \n\r and a lone \r. Each must end a line, and none may be left at the
    // end of a value.
    write("appconfig.base.ini",
          "app_id=5\r\nenv=qa\r\nbanner_ads_enabled=true\r\nping_enabled=1\n\r"
          "rest_server_base_url = " +
                  longUrl +
                  "  ; trailing comment\r\n"
                  "android_whats_app_deep_link_text=" +
                  std::string(300, 'w') +
                  "\r"
                  "packagename=after.long\r\n");
    AppConfig config;
    config.load();
    EXPECT_EQ(config.env, "qa");
    // With a leftover \r the text would not be exactly "true" and the flag would stay off.
    EXPECT_TRUE(config.banner_ads_enabled);
    EXPECT_TRUE(config.ping_enabled);
    // The spaces around the value and the trailing comment are dropped, while the address itself
    // stays whole.
    EXPECT_EQ(config.rest_server_base_url, longUrl);
    EXPECT_EQ(config.android_whats_app_deep_link_text, std::string(300, 'w'));
    // This key is found only if the lone \r ended the 300-character line before it.
    EXPECT_EQ(config.packagename, "after.long");
}

TEST_F(AppConfigTest, SecretsNeverReachTheLog) {
    EXPECT_TRUE(AppConfig::isSecretKey("private_keychain_identifier"));
    EXPECT_TRUE(AppConfig::isSecretKey("google_play_app_key"));
    EXPECT_TRUE(AppConfig::isSecretKey("relay_token"));
    EXPECT_FALSE(AppConfig::isSecretKey("rest_server_base_url"));
    write("appconfig.base.ini",
          "private_keychain_identifier=KEYCHAIN-SECRET\ngoogle_play_app_key=PLAY-SECRET\n"
          "packagename=visible.package\n");
    AppConfig config;
    std::string logged;
    {
        // The capture covers only the load, and its text is copied out before it ends.
        LogCapture capture;
        config.load();
        logged = capture.all();
    }
    // Hiding a secret applies to the log only; the field must still receive the value.
    EXPECT_EQ(config.private_keychain_identifier, "KEYCHAIN-SECRET");
    EXPECT_EQ(logged.find("KEYCHAIN-SECRET"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("PLAY-SECRET"), std::string::npos) << logged;
    // An ordinary value has to appear, which proves that loaded values are logged and that the
    // secrets are not absent merely because the log is empty.
    EXPECT_NE(logged.find("visible.package"), std::string::npos) << logged;
}

TEST_F(AppConfigTest, ServerTimeFollowsTheSteadyClock) {
    // The test clock is in place before the config is made, so the server time is taken and read
    // on the same clock.
    Utils::ScopedTestClock clock;
    AppConfig config;
    // Until a server time has arrived the result is -1, which callers must treat as unknown.
    EXPECT_EQ(config.getCurrentServerTimeMs(), -1);
    config.onConfigFromServer({{"server_unix_timestamp", "1700000000000"}});
    EXPECT_EQ(config.getCurrentServerTimeMs(), 1700000000000LL);
    // The time moves on from the moment the value was received: 1700000000000 plus 500 ms.
    clock.advance(500);
    EXPECT_EQ(config.getCurrentServerTimeMs(), 1700000000500LL);
    // A negative timestamp is not counted from; it makes the time unknown again.
    config.setValueForKey("server_unix_timestamp", "-5");
    EXPECT_EQ(config.getCurrentServerTimeMs(), -1);
}

TEST_F(AppConfigTest, VersionListsAndUpdateChecks) {
    AppConfig config;
    // The lists are built around the running version, so the rows hold whatever version the build
    // carries.
    int running = Utils::appVersionToInt(AppConfig::getRunningAppVersionText());
    std::string v = std::to_string(running);
    // One matching item is enough and an empty item between commas is skipped. A range with a
    // missing end or with three parts matches nothing. "abc" reads as 0, so it matches only a
    // build whose version is 0.
    const struct {
        std::string list;
        bool matches;
    } lists[] = {
            {v, true},
            {std::to_string(running - 5) + "-" + std::to_string(running + 5), true},
            {std::to_string(running + 1) + "-" + std::to_string(running + 5) + ",," + v, true},
            {std::to_string(running + 1) + "-" + std::to_string(running + 5), false},
            {v + "-", false},
            {"1-2-" + v, false},
            {"", false},
            {"abc", running == 0},
    };
    for (const auto& l : lists) {
        EXPECT_EQ(config.isCurrentVersionInVersionRangeStr(l.list), l.matches) << l.list;
    }
    // A plain key is applied before its version list, which can only turn the flag on.
    config.onConfigFromServer({{"unity_rewarded_ad_enabled_appversions", v}, {"unity_rewarded_ad_enabled", "false"}});
    // The reply holds both a plain false and a list that matches. Applied the other way round, the
    // false would switch the flag off again.
    EXPECT_TRUE(config.unity_rewarded_ad_enabled);
    config.setValueForKey("admob_interstitial_enabled", "true");
    config.setValueForKey("admob_interstitial_enabled_appversions", std::to_string(running + 1));
    // A list that does not match leaves the flag as it was, here on.
    EXPECT_TRUE(config.admob_interstitial_enabled);

    // The static check and the notifier have no config passed to them, so they need this one
    // installed first.
    AppConfig::setInstance(&config);
    EXPECT_TRUE(AppConfig::unityAdsEnabled());
    auto* notifier = AppVersionUpdateNotifier::getInstance();
    EXPECT_FALSE(notifier->forceUpdateRequired());
    EXPECT_FALSE(notifier->updatePromptRequired());
    config.setValueForKey("min_appversion_prompt", std::to_string(running + 1));
    // The running version is one below the minimum, so the prompt is due. The two minimums are
    // separate, and this one alone does not force the update.
    EXPECT_TRUE(notifier->updatePromptRequired());
    EXPECT_FALSE(notifier->forceUpdateRequired());
    config.setValueForKey("min_appversion_forceupdate", std::to_string(running + 1));
    EXPECT_TRUE(notifier->forceUpdateRequired());
}

TEST_F(AppConfigTest, VersionListFollowsTheEngineVersionText) {
    // The version belongs to the whole process, so it is kept here and put back after the loop.
    std::string saved = eng::Application::getVersion();
    // The dots drop out of the version, so 1.2.5 becomes 125. The list "120-125,130" then takes
    // 120 and 125, as both ends of a range count, and 130 by itself, but not 126.
    const struct {
        const char* version;
        bool on;
    } cases[] = {{"1.3.0", true}, {"1.2.6", false}, {"1.2.0", true}, {"1.2.5", true}};
    for (const auto& c : cases) {
        eng::Application::setVersion(c.version);
        // The config is made after the version is set, because app_version is filled in during
        // construction.
        AppConfig config;
        EXPECT_EQ(config.app_version, Utils::appVersionToInt(c.version));
        // The flag starts as off because a list can only turn it on; otherwise the 1.2.6 row would
        // prove nothing.
        config.setValueForKey("admob_interstitial_enabled", "false");
        config.setValueForKey("admob_interstitial_enabled_appversions", "120-125,130");
        EXPECT_EQ(config.admob_interstitial_enabled, c.on) << c.version;
        // A range without an end does not mean "120 and up"; it matches no version at all.
        EXPECT_FALSE(config.isCurrentVersionInVersionRangeStr("120-"));
        EXPECT_FALSE(config.isCurrentVersionInVersionRangeStr("1-2-3"));
    }
    eng::Application::setVersion(saved);
}

TEST_F(AppConfigTest, InstalledGameInstanceAndInviteFlag) {
    EXPECT_EQ(AppConfig::Ins(), nullptr);
    write("appconfig.base.ini", "app_id=5\n");
    GameSpecificAppConfig::initInstance();
    ASSERT_NE(AppConfig::Ins(), nullptr);
    // Both accessors must return the same object, so a value set through one is seen through the
    // other.
    EXPECT_EQ(GameSpecificAppConfig::Ins(), AppConfig::Ins());
    EXPECT_EQ(AppConfig::Ins()->app_id, 5);
    EXPECT_FALSE(GameSpecificAppConfig::Ins()->getIsIgnoreAllRoomInvitesSet());
    GameSpecificAppConfig::Ins()->setIgnoreAllRoomInvites(true);
    EXPECT_TRUE(GameSpecificAppConfig::Ins()->getIsIgnoreAllRoomInvitesSet());
    // The test frees the instance that initInstance made, and TearDown then clears the installed
    // pointer.
    delete GameSpecificAppConfig::Ins();
}

TEST_F(AppConfigTest, ConnectionSettingsCopyIsSafeDuringUpdates) {
    AppConfig config;
    // The two addresses differ in length, 8 and 9 characters, so a copy taken in the middle of a
    // write could show up as a text that is neither of them.
    std::thread writer([&config] {
        for (int i = 0; i < 2000; ++i) {
            config.setValueForKey("remote_quarn_server_ip", i % 2 ? "10.0.0.1" : "10.0.0.22");
            config.setValueForKey("remote_quarn_server_port", std::to_string(i));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        AppConfig::ConnectionSettings s = config.getConnectionSettings();
        // An empty address is allowed because a read may come before the first write. The port is
        // left out here, since address and port are set by separate calls and a copy may fall
        // between them.
        EXPECT_TRUE(s.remote_quarn_server_ip.empty() || s.remote_quarn_server_ip == "10.0.0.1" ||
                    s.remote_quarn_server_ip == "10.0.0.22");
    }
    // The writer must have finished before the last port, 1999, can be expected.
    writer.join();
    EXPECT_EQ(config.getConnectionSettings().remote_quarn_server_port, 1999);
}

}  // namespace

namespace {

// These are the real packaged files, loaded without the fixture, so the test swaps the search
// paths and puts them back itself.
TEST(AppConfigShippedFiles, PackagedIniFilesLoad) {
    std::vector<std::string> saved = eng::FileUtils::getInstance()->getSearchPaths();
    eng::FileUtils::getInstance()->setSearchPaths({std::string(LUDO_SOURCE_ASSETS_DIR) + "/"});
    AppConfig config;
    config.load();
    eng::FileUtils::getInstance()->setSearchPaths(saved);
    EXPECT_EQ(config.app_id, 5);
    EXPECT_EQ(config.env, "prod");
    EXPECT_EQ(config.getMainGameId(), EGameId::LUDO);
    EXPECT_EQ(config.local_quarn_server_ip, "127.0.0.1");
    EXPECT_GT(config.local_quarn_server_port, 0);
    EXPECT_FALSE(config.rest_server_base_url.empty());  // only in the environment file
    EXPECT_EQ(config.supported_languages.size(), 7u);
}

}  // namespace

namespace {

// A configuration reply from the backend, key by key: the in-app server stays where the packaged
// files put it, the stored preferences keep their cipher, the game connections keep the handshake
// (and with it the transport) the packaged files chose, and no fee or prize turns negative. The
// remote game servers' addresses and amounts of 0 or more are the backend's to set.
TEST_F(AppConfigTest, AReplyCannotMoveTheInAppServerNorChangeTheCipherOrTheTransportNorMakeMoney) {
    // These packaged values are what a refused row must leave behind. The refused values differ
    // from them, so one applied by mistake would show.
    write("appconfig.base.ini",
          "protocol_major_version=1\nprotocol_minor_version=2\nlocal_quarn_server_ip=127.0.0.1\n"
          "local_quarn_server_port=5003\nremote_quarn_server_ip=games.example\nremote_quarn_server_port=5003\n"
          "private_room_buyin=1000\nrewarded_video_amount=1000\n");
    // Other spellings of the loopback address are refused as well, even those that name the same
    // machine. Values that are applied are compared as text after conversion, so a new row has to
    // write its number in plain form, such as 2500.
    const struct {
        const char* what;
        const char* key;
        const char* value;
        bool applied;
    } rows[] = {
            {"the in-app server moved to another host", "local_quarn_server_ip", "203.0.113.7", false},
            {"the in-app server moved to a name", "local_quarn_server_ip", "127.0.0.1.example.com", false},
            {"the in-app server moved to another port", "local_quarn_server_port", "6000", false},
            {"the in-app server moved to another loopback address", "local_quarn_server_ip", "127.0.0.2", false},
            {"the in-app server's loopback written with zeros", "local_quarn_server_ip", "127.000.000.001", false},
            {"the in-app server's loopback by name", "local_quarn_server_ip", "localhost", false},
            {"the in-app server on the IPv6 loopback", "local_quarn_server_ip", "::1", false},
            {"the preference cipher changed", "preference_cipher_key", "attacker", false},
            {"the handshake lowered to the one without encryption", "protocol_minor_version", "1", false},
            {"the handshake of another major version", "protocol_major_version", "2", false},
            {"a private room's fee below zero", "private_room_buyin", "-1000000", false},
            {"a private room's fee that is no number", "private_room_buyin", "free", false},
            {"a private room's fee with a sign", "private_room_buyin", "+2500", false},
            {"a private room's fee past the 64-bit range", "private_room_buyin", "99999999999999999999", false},
            {"a video's prize below zero", "rewarded_video_amount", "-1000", false},
            {"the largest buy-in below zero", "max_buy_in_amount", "-5", false},
            {"a private room's fee of 0 or more", "private_room_buyin", "2500", true},
            {"a video's prize of 0 or more", "rewarded_video_amount", "0", true},
            {"a remote game server moved", "remote_quarn_server_ip", "other.example", true},
            {"a remote game server's port moved", "remote_quarn_server_port", "7000", true},
    };
    for (const auto& row : rows) {
        // Each row loads a new config, so a value applied by one row cannot become the starting
        // point of the next.
        AppConfig config;
        config.load();
        const std::string key = row.key;
        // Reads the field behind the row's key as text, so one comparison serves strings and
        // numbers alike. The config is a parameter, and connection keys go through the settings
        // copy.
        const auto text = [&](const AppConfig& c) -> std::string {
            const ConnectionSettings s = c.getConnectionSettings();
            if (key == "local_quarn_server_ip") return s.local_quarn_server_ip;
            if (key == "local_quarn_server_port") return std::to_string(s.local_quarn_server_port);
            if (key == "protocol_minor_version") return std::to_string(s.protocol_minor_version);
            if (key == "protocol_major_version") return std::to_string(s.protocol_major_version);
            if (key == "remote_quarn_server_ip") return s.remote_quarn_server_ip;
            if (key == "remote_quarn_server_port") return std::to_string(s.remote_quarn_server_port);
            if (key == "preference_cipher_key") return c.preference_cipher_key;
            if (key == "private_room_buyin") return std::to_string(c.private_room_buyin);
            if (key == "rewarded_video_amount") return std::to_string(c.rewarded_video_amount);
            if (key == "max_buy_in_amount") return std::to_string(c.max_buy_in_amount);
            // A new row whose key has no branch fails here. Without this, two empty texts would
            // compare equal and the row would seem to pass.
            ADD_FAILURE() << "no field for " << key;
            return std::string();
        };
        const std::string before = text(config);
        // The capture starts after the load, so only lines caused by the reply are searched.
        LogCapture log;
        config.onConfigFromServer({{row.key, row.value}});
        // An applied row must read back as the value sent, and a refused one as the value that
        // held before the reply.
        EXPECT_EQ(text(config), row.applied ? row.value : before) << row.what;
        const std::vector<LogLine> lines = log.lines();
        const bool errorLine = std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
            return line.level == LOGLEVEL_ERROR && line.text.find(key) != std::string::npos;
        });
        const bool amount = key == "private_room_buyin" || key == "rewarded_video_amount" || key == "max_buy_in_amount";
        // Among the refused keys only the amounts leave an error line naming the key. The server,
        // cipher and handshake keys are refused without one, and applied rows log none either.
        EXPECT_EQ(errorLine, !row.applied && amount) << row.what;
    }
}

// The packaged files set every key, the ones a reply may not set included.
TEST_F(AppConfigTest, ThePackagedFilesSetTheKeysAReplyMayNot) {
    AppConfig config;
    // The text is given directly and needs no file. Its keys are ones a reply is refused or
    // limited on, and through this route all of them take effect, even the handshake version of 1
    // that a reply may not set.
    config.loadConfigFromText(
            "local_quarn_server_ip=127.0.0.2\nlocal_quarn_server_port=6000\nprotocol_minor_version=1\n"
            "preference_cipher_key=packaged\nprivate_room_buyin=2500\n");
    EXPECT_EQ(config.getConnectionSettings().local_quarn_server_ip, "127.0.0.2");
    EXPECT_EQ(config.getConnectionSettings().local_quarn_server_port, 6000);
    EXPECT_EQ(config.getConnectionSettings().protocol_minor_version, 1);
    EXPECT_EQ(config.preference_cipher_key, "packaged");
    EXPECT_EQ(config.private_room_buyin, 2500);
}

}  // namespace
