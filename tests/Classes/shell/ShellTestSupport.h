#pragma once
// The app launched for a test, as the program launches it: its own writable folder, the packaged
// assets, a small off-screen frame, the in-app game server on a free loopback port, the loading
// steps ten times faster, and a loopback REST backend that knows the user (id 42) and gives the
// server time. Frames are stepped by hand; restart() ends the run and begins a
// new one over the same folder, as a second start of the app would.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/Autoplay.h"
#include "Classes/shell/HeadlessClock.h"
#include "Classes/shell/InAppGameServer.h"
#include "Classes/shell/LoadingLayer.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ScreenFactories.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/economy/EconomyTestSupport.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/online/DownloadManager.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/GameHttpHelper.h"
#include "app_core/online/OnlineTestSupport.h"
#include "app_core/online/RestAPIAuthHandler.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/ui_core/PopupManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "platform/DesktopPlatformUtilities.h"

namespace shelltest {

constexpr float kDt = 1.f / 60.f;
constexpr int64_t kUserId = 42;
// Some fixed moment for the server's clock.
constexpr int64_t kServerTimeMs = 1767225600000LL;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("ludo_shell_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_searchPaths = {LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR};
        m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
            res.set_content("{\"userId\": " + std::to_string(kUserId) + ", \"existingUser\": false}",
                            "application/json");
        });
        m_backend.on("/appconfig/getall", [](const RecordedRequest&, httplib::Response& res) {
            res.set_content("{\"server_unix_timestamp\": \"" + std::to_string(kServerTimeMs) + "\"}",
                            "application/json");
        });
        // Consent known from the first frame unless a test says otherwise.
        m_platformSettings = {{"device_id", "device-shell-test"}, {"gdpr_user", "0"}};
        ShellHelpers::setPageOpener([this](const std::string& url) {
            m_openedPages.push_back(url);
            return true;
        });
        beginRun();
    }

    void TearDown() override {
        endRun();
        ShellHelpers::setPageOpener(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // What each run starts from; a test changes these before launch().
    AppDelegate::Settings settings() const {
        AppDelegate::Settings s;
        s.loadingPace = m_pace;
        s.inAppServerPort = 0;
        s.botTurnTimeMultiplier = m_botPace;
        if (m_headlessRatio > 0.0) HeadlessClock::adjustSettings(s, m_headlessRatio);
        s.configOverrides = m_overrides;
        s.configOverrides.emplace_back("rest_server_base_url", m_restUrl.empty() ? m_backend.baseUrl() : m_restUrl);
        return s;
    }

    // The launch as the program makes it, on a phone-shaped frame.
    bool launch(int frameWidth = 270, int frameHeight = 480) {
        auto& platform = plat::DesktopPlatformUtilities::getInstance();
        platform.clearSettings();
        for (const auto& [key, value] : m_platformSettings) platform.setSetting(key, value);
        eng::FileUtils::getInstance()->setSearchPaths(m_searchPaths);
        m_app = std::make_unique<AppDelegate>(settings());
        eng::Director::getInstance()->setRenderer(eng::Renderer::createOffscreen(frameWidth, frameHeight));
        return m_app->applicationDidFinishLaunching();
    }

    // The end of this run and the start of the next over the same writable folder.
    void restart() {
        endRun();
        beginRun();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static SceneManager* scenes() { return SceneManager::getInst(); }
    static GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->step(kDt);
    }
    // Frames until the condition holds; a little real time passes with each, so that replies from
    // the loopback servers arrive. False when the app's clock passed the limit first.
    bool runUntil(const std::function<bool()>& condition, float appSeconds = 30.f) {
        for (float t = 0.f; t < appSeconds; t += kDt) {
            if (condition()) return true;
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return condition();
    }
    void runFor(float appSeconds) {
        runUntil([] { return false; }, appSeconds);
    }
    // The scene is up once the engine runs the manager's new root scene.
    bool sceneIsUp(int id) const {
        return scenes()->getCurrentSceneId() == id && director()->getRunningScene() == scenes()->getCurrentScene();
    }
    bool runUntilScene(int id, float appSeconds = 30.f) {
        return runUntil([this, id] { return sceneIsUp(id); }, appSeconds);
    }
    // Seconds of the app's clock until the scene is up, or -1 when it did not come up in time.
    float secondsUntilScene(int id, float appSeconds) {
        float took = 0.f;
        const bool up = runUntil(
                [&] {
                    if (sceneIsUp(id)) return true;
                    took += kDt;
                    return false;
                },
                appSeconds);
        return up ? took : -1.f;
    }
    LoadingLayer* loadingLayer() const {
        if (!sceneIsUp(SceneManager::SCENE_LOADING)) return nullptr;
        for (eng::Node* child : scenes()->getCurrentScene()->getChildren())
            if (auto* loading = dynamic_cast<LoadingLayer*>(child)) return loading;
        return nullptr;
    }
    // A tap in the middle of the first visible node of that name, as a finger would.
    bool tap(const std::string& name) { return Autoplay::getInstance().tap(name); }
    bool tapWhenSettled(const std::string& name, float appSeconds = 5.f) {
        return runUntil([this, name] { return tap(name); }, appSeconds);
    }
    eng::Node* findVisible(const std::string& name) const { return Autoplay::getInstance().findVisible(name); }
    void backKey() {
        director()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_BACK);
        director()->getEventDispatcher()->dispatchKeyReleased(eng::KeyCode::KEY_BACK);
    }
    static int64_t balance(ECurrency currency) { return UserCurrencyManager::getInstance()->getUserBalance(currency); }
    // A folder of packaged files to search instead of the built ones: the named files copied from
    // the packaged assets (a test then leaves some out or breaks them).
    std::filesystem::path packagedCopy(const std::vector<std::string>& files) {
        const auto folder = m_dir / "packaged";
        std::filesystem::create_directories(folder);
        for (const std::string& file : files) {
            for (const std::string& from :
                 {std::string(LUDO_GENERATED_ASSETS_DIR), std::string(LUDO_SOURCE_ASSETS_DIR)}) {
                const auto source = std::filesystem::path(from) / file;
                if (!std::filesystem::exists(source)) continue;
                std::filesystem::create_directories((folder / file).parent_path());
                std::filesystem::copy_file(source, folder / file, std::filesystem::copy_options::overwrite_existing);
                break;
            }
        }
        m_searchPaths = {folder.string()};
        return folder;
    }

    float m_pace = 0.1f;
    // An app launched as the program launches one whose clock runs at up to this many times real
    // time (0: a phone's clock).
    double m_headlessRatio = 0.0;
    float m_botPace = 0.f;  // the computer players' time over a turn, as a factor; 0: the packaged one
    std::vector<std::pair<std::string, std::string>> m_overrides;
    std::string m_restUrl;  // empty: the loopback backend
    std::map<std::string, std::string> m_platformSettings;
    std::vector<std::string> m_searchPaths;
    std::vector<std::string> m_openedPages;
    TestBackend m_backend;
    std::unique_ptr<AppDelegate> m_app;
    std::filesystem::path m_dir;

private:
    void beginRun() {
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        eng::UserDefault::destroyInstance();
        eng::Director::destroyInstance();
        resetSingletons();
        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
    }

    void endRun() {
        Autoplay::getInstance().stop();
        InAppGameServer::getInstance().shutdown();
        // Replies still on their way are dispatched before the engine thread goes: the REST queue
        // sends its next request only once the last reply was dispatched.
        if (m_app) drainRestQueue();
        SceneManager::destroyInstanceForTests();
        PopupManager::destroyInstanceForTests();
        UserDetailManager::destroyForTests();
        eng::Director::destroyInstance();
        m_app.reset();
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        delete AppConfig::Ins();
        AppConfig::setInstance(nullptr);
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::UserDefault::destroyInstance();
        resetSingletons();
    }

    void drainRestQueue() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto quietSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            // An ending engine runs no more frames, but what was handed to it still runs here.
            if (director()->isEnding())
                director()->getScheduler()->update(kDt);
            else
                director()->step(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (GameHttpHelper::inst()->queuedRestCount() > 0) quietSince = std::chrono::steady_clock::now();
            if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(150)) return;
        }
    }

    static void resetSingletons() {
        ScreenFactories::reset();
        GDPRHelper::resetForTests();
        SessionStats::resetForTests();
        NotificationTokenManager::resetForTests();
        GameSoundManager::resetForTests();
        AppSettings::destroyInstanceForTests();
        LocalizationManager::destroyInstanceForTests();
        RestAPIAuthHandler::getInstance()->resetForTests();
        ServerUserPreferencesManager::getInstance()->resetForTests();
        ServerRestAPI::getInstance()->resetForTests();
        RelayServer::WebSocketHandler::getInstance()->resetForTests();
        DownloadManager::getinstance()->resetForTests();
        FacebookHelper::Ins()->resetForTests();
        resetEconomySingletons();
    }
};

}  // namespace shelltest
