// GCC reports a false positive -Wmaybe-uninitialized inside Boost.Signals2 slot groups when connecting.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The platform calls over the desktop platform class: answers from the machine and settings, the
// fallbacks when a method is missing, the kept device id and the gallery callback.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SignalManager.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "gtest/gtest.h"
#include "platform/DesktopPlatformUtilities.h"
#include "platform/JavaBridge.h"

// Each test runs in a directory of its own, so a device id kept by one test is not found by the
// next. The platform object and the bridge are reached through getInstance() and outlast a test,
// so their state has to be reset by hand.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("ludo_plat_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // A process id can come round again, and a directory left by such a run could still hold a
        // device_id file.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        eng::Director::getInstance();
        PlatformUtilities::ensurePlatformInstalled();
        desktop().clearSettings();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    static plat::DesktopPlatformUtilities& desktop() { return plat::DesktopPlatformUtilities::getInstance(); }
    std::filesystem::path m_dir;
};

TEST_F(PlatformTest, DeviceIdIsMadeOnceAndKept) {
    const std::string id = PlatformUtilities::getDeviceId1();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(PlatformUtilities::getDeviceId1(), id);
    desktop().clearSettings();  // a new run reads the kept file
    EXPECT_EQ(PlatformUtilities::getDeviceId1(), id);
    std::ifstream kept(m_dir / "device_id");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, id);
    // It is the login password too: no one but the owner may read it.
    const auto perms = std::filesystem::status(m_dir / "device_id").permissions();
    // The mask keeps just the group and other bits: mode 0600 leaves 0 and passes, while 0644
    // leaves 044 and fails.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(PlatformTest, AnswersComeFromSettings) {
    desktop().setSetting("installed_apps", "app.one,app.two");
    desktop().setSetting("push_token", "tok");
    desktop().setSetting("gdpr_user", "1");
    desktop().setSetting("connection_fast", "false");
    EXPECT_TRUE(PlatformUtilities::isAppInstalled("app.two"));
    EXPECT_FALSE(PlatformUtilities::isAppInstalled("app.three"));
    EXPECT_EQ(PlatformUtilities::getFirebaseNotificationToken(), "tok");
    EXPECT_EQ(PlatformUtilities::isGDPRUser(), 1);
    EXPECT_FALSE(PlatformUtilities::isConnectionFast());
    // No location setting was made and SetUp cleared the old ones, so these are the defaults.
    // Status 0 here differs from the -1 given when the method itself is missing.
    EXPECT_FALSE(PlatformUtilities::isGeoLocationReceived());
    EXPECT_EQ(PlatformUtilities::getGeoLocationStatus(), 0);
}

TEST_F(PlatformTest, ConsentRegionFromTheLocale) {
    // The answer has three values: 1 for the German locale, 0 for the Indian one, and -1 when the
    // locale names no country, as with "C" or an empty string.
    EXPECT_EQ(plat::DesktopPlatformUtilities::consentRegionForLocale("de_DE.UTF-8"), 1);
    EXPECT_EQ(plat::DesktopPlatformUtilities::consentRegionForLocale("en_IN.UTF-8"), 0);
    EXPECT_EQ(plat::DesktopPlatformUtilities::consentRegionForLocale("C"), -1);
    EXPECT_EQ(plat::DesktopPlatformUtilities::consentRegionForLocale(""), -1);
}

TEST_F(PlatformTest, MissingMethodsGiveTheirFallbacks) {
    auto& bridge = plat::JavaBridge::getInstance();
    // The removal lasts beyond this test, so the methods are registered again at the end.
    bridge.unregisterClass(PlatformUtilitiesClassName);
    EXPECT_FALSE(PlatformUtilities::isAppInstalled("x"));
    EXPECT_EQ(PlatformUtilities::getDeviceId1(), "");
    EXPECT_FALSE(PlatformUtilities::isConnectionFast());
    EXPECT_FALSE(PlatformUtilities::isConnectedToWifi());
    EXPECT_EQ(PlatformUtilities::isGDPRUser(), -1);
    EXPECT_EQ(PlatformUtilities::getGeoLocationStatus(), -1);
    EXPECT_FALSE(PlatformUtilities::isGeoLocationReceived());
    EXPECT_EQ(PlatformUtilities::getGeoLatitude(), -1.0);
    EXPECT_EQ(PlatformUtilities::getGeoLongitude(), -1.0);
    EXPECT_EQ(PlatformUtilities::getFirebaseNotificationToken(), "");
    // These calls return nothing to compare; the test shows that they come back without throwing
    // or ending the process.
    PlatformUtilities::quitGame();
    PlatformUtilities::hideBottomBar();
    PlatformUtilities::sendEmail("a@b", "s", "b");
    PlatformUtilities::checkAndReceiveLocation(true);
    // A method of another signature is not the same method.
    bridge.registerStaticMethod(PlatformUtilitiesClassName, "isGDPRUser", "()Z",
                                [](auto&) { return plat::JValue(true); });
    // The name matches but "()Z" returns a boolean, so the lookup still fails and the answer stays
    // -1.
    EXPECT_EQ(PlatformUtilities::isGDPRUser(), -1);
    bridge.unregisterClass(PlatformUtilitiesClassName);
    desktop().registerMethods(PlatformUtilitiesClassName);
    EXPECT_FALSE(PlatformUtilities::getDeviceId1().empty());
}

TEST_F(PlatformTest, GalleryPathReachesTheSignalOnTheEngineThreadUnchanged) {
    // The name holds a two-byte and a four-byte UTF-8 character. Java's modified UTF-8 writes the
    // second in six bytes, so a mix-up of the two encodings would change the path.
    const std::string path = m_dir.string() + "/caf\xC3\xA9 \xF0\x9F\x98\x80.png";
    std::string received;
    std::thread::id thread;
    // The slot captures locals by reference. The scoped connection is declared after them and so
    // is destroyed first, which leaves no slot pointing at dead variables.
    boost::signals2::scoped_connection c = SignalManager::onGalleryImagePathForProfilePic.connect([&](std::string p) {
        received = p;
        thread = std::this_thread::get_id();
    });
    desktop().setSetting("gallery_picture", path);
    PlatformUtilities::openGalleryForProfilePicSelection();
    // This thread plays the engine thread by stepping the director. The loop ends once a path
    // arrives, or after 500 rounds, at least one second of sleeping.
    for (int i = 0; i < 500 && received.empty(); ++i) {
        eng::Director::getInstance()->step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(received, path);
    // A default thread id matches no running thread, so this also fails if the slot never ran.
    EXPECT_EQ(thread, std::this_thread::get_id());
}
