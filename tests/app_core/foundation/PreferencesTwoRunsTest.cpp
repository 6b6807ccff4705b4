// Preferences written by one run of a program are read by the next: the first run is a child
// process (this test program itself), the second is this process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "gtest/gtest.h"

extern char** environ;

namespace {
const char* const kRunDirVariable = "LUDO_PREFERENCES_FIRST_RUN_DIR";

void installConfig(int version) {
    auto* config = new AppConfig();
    config->app_version = version;
    AppConfig::setInstance(config);
}
}  // namespace

// The first run; does its work only when started by the test below.
TEST(PreferencesFirstRun, WritesValues) {
    const char* dir = std::getenv(kRunDirVariable);
    if (!dir) GTEST_SKIP() << "started by PreferencesTwoRuns only";
    eng::FileUtils::getInstance()->setWritablePath(std::string(dir) + "/");
    installConfig(130);
    auto* prefs = GameSpecificUserPreferences::Inst();
    prefs->incrementAppLaunch();
    prefs->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, 9000000001L);
    prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Guest77");
    prefs->setBoolForKey(GameUserPreferencesKeys::SETTINGS_VIBRATION, false);
}

TEST(PreferencesTwoRuns, SecondRunReadsWhatTheFirstWrote) {
    const auto dir = std::filesystem::temp_directory_path() / ("ludo_two_runs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string filter = "--gtest_filter=PreferencesFirstRun.WritesValues";
    const std::string variable = std::string(kRunDirVariable) + "=" + dir.string();
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    eng::FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    eng::UserDefault::destroyInstance();
    installConfig(130);
    GameUserPreferences::setInstance(nullptr);
    auto* prefs = GameSpecificUserPreferences::Inst();
    EXPECT_EQ(prefs->getNumberOfAppLaunch(), 1);
    EXPECT_EQ(prefs->getInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, -1), 9000000001L);
    EXPECT_EQ(prefs->getStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, ""), "Guest77");
    EXPECT_FALSE(prefs->getBoolForKey(GameUserPreferencesKeys::SETTINGS_VIBRATION, true));
    EXPECT_EQ(prefs->getFirstLaunchAppVersion(), 130);
    EXPECT_EQ(prefs->getPreviousLaunchAppVersion(), 130);
    EXPECT_FALSE(prefs->isFirstLaunchAfterUpgrade());
    delete prefs;
    GameUserPreferences::setInstance(nullptr);
    delete AppConfig::Ins();
    AppConfig::setInstance(nullptr);
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}
