// The first of the two runs of PreferencesTwoRuns: a program of its own that writes preferences into
// the writable folder it is given, as one run of the app does, and ends.
#include <spdlog/sinks/null_sink.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WRITABLE_FOLDER\n", argv[0]);
        return 2;
    }
    // What this run logs is of no interest to the test that starts it.
    Log::setSink(std::make_shared<spdlog::sinks::null_sink_mt>());
    eng::setLogSink([](std::string_view) {});

    eng::FileUtils::getInstance()->setWritablePath(std::string(argv[1]) + "/");
    auto* config = new AppConfig();
    config->app_version = 130;
    AppConfig::setInstance(config);
    auto* prefs = GameSpecificUserPreferences::Inst();
    prefs->incrementAppLaunch();
    prefs->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, 9000000001L);
    prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Guest77");
    prefs->setBoolForKey(GameUserPreferencesKeys::SETTINGS_VIBRATION, false);
    return 0;
}
