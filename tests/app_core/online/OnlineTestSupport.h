#pragma once
// A loopback REST backend that records what it receives, and a fixture that gives each test a fresh
// writable folder, configuration, preference store and user, and pumps the engine thread.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/online/DownloadManager.h"
#include "app_core/online/GameHttpHelper.h"
#include "app_core/online/RestAPIAuthHandler.h"
#include "app_core/online/ServerRestAPI.h"
#include "engine/base/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "gtest/gtest.h"
#include "platform/DesktopPlatformUtilities.h"

struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string> headers;
    std::string target;  // path and query as sent

    std::string param(const std::string& key) const {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    }
    size_t paramCount(const std::string& key) const { return params.count(key); }
    bool hasHeader(const std::string& key) const { return headers.count(key) > 0; }
    std::string header(const std::string& key) const {
        auto it = headers.find(key);
        return it == headers.end() ? std::string() : it->second;
    }
};

class TestBackend {
public:
    using Handler = std::function<void(const RecordedRequest&, httplib::Response&)>;

    TestBackend() {
        auto route = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
        m_server.Get(".*", route);
        m_server.Post(".*", route);
        m_server.Put(".*", route);
        // One request per connection, so stopping the server never waits for an idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestBackend() {
        m_server.stop();
        m_thread.join();
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }

    // A handler for one path; paths without one answer 200 with "{}".
    void on(const std::string& path, Handler handler) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers[path] = std::move(handler);
    }

    std::vector<RecordedRequest> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::vector<RecordedRequest> requestsTo(const std::string& path) {
        std::vector<RecordedRequest> out;
        for (auto& r : requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        for (auto& [k, v] : req.params) r.params.emplace(k, v);
        for (auto& [k, v] : req.headers) r.headers.emplace(k, v);
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(r);
            auto it = m_handlers.find(req.path);
            if (it != m_handlers.end()) handler = it->second;
        }
        res.status = 200;
        res.set_content("{}", "application/json");
        if (handler) handler(r, res);
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Handler> m_handlers;
    std::vector<RecordedRequest> m_requests;
};

// A gate a server handler waits at until the test opens it (bounded, so a failing test never hangs).
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(m_m);
        m_open = true;
        m_cv.notify_all();
    }
    bool wait(int ms = 3000) {
        std::unique_lock<std::mutex> lock(m_m);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_open; });
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_open = false;
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("ludo_online_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        eng::UserDefault::destroyInstance();
        eng::Director::getInstance();
        plat::DesktopPlatformUtilities::getInstance().clearSettings();
        plat::DesktopPlatformUtilities::getInstance().setSetting("device_id", "device-secret-1234");

        m_config = new AppConfig();
        m_config->rest_server_base_url = m_backend.baseUrl();
        m_config->app_id = 5;
        m_config->app_version = 120;
        AppConfig::setInstance(m_config);

        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);

        FoundationRestCalls::install(ServerRestAPI::getInstance());
        RestAPIAuthHandler::getInstance()->resetForTests();
        ServerRestAPI::getInstance()->resetForTests();
        DownloadManager::getinstance()->resetForTests();
        ServerUserPreferencesManager::getInstance()->resetForTests();
        UserDetailManager::initSharedInstance(nullptr);

        eng::HttpClient::getInstance()->setTimeoutForConnectMs(2000);
        eng::HttpClient::getInstance()->setTimeoutForReadMs(3000);
    }

    void TearDown() override {
        // Let replies still on their way arrive before the fixture goes: a late one would land in the
        // next test. Bounded, as a request the test left unanswered ends by its own time-out.
        pumpUntilRestAnswered(5000);
        pumpFor(50);
        UserDetailManager::destroyForTests();
        FoundationRestCalls::install(nullptr);
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        AppConfig::setInstance(nullptr);
        delete m_config;
        std::filesystem::remove_all(m_dir);
    }

    void setUserId(long id) {
        GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, id);
    }

    // Steps the engine thread until the condition holds or the time is up; each step passes `dt`
    // seconds of engine time. Generous: it returns as soon as the condition holds, and a loaded
    // machine can be slow.
    bool pumpUntil(const std::function<bool()>& condition, int ms = 20000, float dt = 0.016f) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            eng::Director::getInstance()->step(dt);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        eng::Director::getInstance()->step(dt);
        return condition();
    }
    void pumpFor(int ms) {
        pumpUntil([] { return false; }, ms);
    }
    // Steps the engine thread until every REST call made so far has had its reply handled, callbacks
    // included. A reply that changes nothing has no state of its own to wait for; this is its end.
    // The steps pass no engine time: how long the backend takes decides nothing on screen.
    bool pumpUntilRestAnswered(int ms = 20000) {
        return pumpUntil([] { return GameHttpHelper::inst()->unansweredRestCount() == 0; }, ms, 0.f);
    }

    TestBackend m_backend;
    AppConfig* m_config = nullptr;
    std::filesystem::path m_dir;
};
