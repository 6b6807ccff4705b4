// Preferences written by one run of a program are read by the next: the first run is a program of
// its own (first_run/PreferencesFirstRun.cpp) in a child process, the second is this process.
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
// The config is a heap object that stays with AppConfig until the test deletes it through Ins().
void installConfig(int version) {
    auto* config = new AppConfig();
    config->app_version = version;
    AppConfig::setInstance(config);
}
}  // namespace

TEST(PreferencesTwoRuns, SecondRunReadsWhatTheFirstWrote) {
    const auto dir = std::filesystem::temp_directory_path() / ("ludo_two_runs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // posix_spawn takes its arguments as char*, not const char*, so both are kept in modifiable
    // strings that outlive the call.
    std::string program = LUDO_PREFERENCES_FIRST_RUN_PROGRAM;
    std::string folder = dir.string();
    char* argv[] = {program.data(), folder.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is tested first. A child
    // ended by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The writable path is set and the old store dropped before the preferences are created, so
    // that they load from the child's folder. The config comes before them as well, because it
    // supplies the version of this run.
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
    // The preferences go first and the config after them, and both instance pointers are cleared
    // so that later code in this process does not reach a deleted object.
    delete prefs;
    GameUserPreferences::setInstance(nullptr);
    delete AppConfig::Ins();
    AppConfig::setInstance(nullptr);
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(dir);
}
