/*
 * Gives derived fixtures an isolated environment and a way to imitate a program restart within one
 * test. SetUp points the engine at an empty folder, installs the configuration, then calls
 * restart() to load preferences; TearDown undoes this. Fixtures that override SetUp must call this
 * one first.
 */
#pragma once
// A fresh writable folder, configuration and preference store per test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "gtest/gtest.h"
#include "platform/DesktopPlatformUtilities.h"

class ClientFoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id keep parallel runs out of each other's folders.
        m_dir = std::filesystem::temp_directory_path() / ("ludo_fnd_" + std::string(info->test_suite_name()) + "_" +
                                                          info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        eng::Director::getInstance();
        plat::DesktopPlatformUtilities::getInstance().clearSettings();
        plat::DesktopPlatformUtilities::getInstance().setSetting("device_id", "dev-1");
        m_config = new AppConfig();
        m_config->app_version = 120;
        AppConfig::setInstance(m_config);
        restart();
    }
    void TearDown() override {
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        // The global pointer is cleared before the object is deleted, so it does not dangle.
        AppConfig::setInstance(nullptr);
        delete m_config;
        std::filesystem::remove_all(m_dir);
    }

    // A new run of the program over the same writable folder: the store is read from disk again.
    GameUserPreferences* restart() {
        // The store goes first so that the new preferences load from a fresh one. Pointers
        // obtained earlier to the store or preferences are invalid afterwards; fetch them again.
        eng::UserDefault::destroyInstance();
        delete GameUserPreferences::getInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        return prefs;
    }

    std::filesystem::path m_dir;
    AppConfig* m_config = nullptr;
};
