/*
 * Runs a load test of several game clients and, apart from it, shows a series of toasts.
 * startTestClients() fills a file-wide list and then starts one thread, which posts a connect for
 * each client to the engine thread and afterwards a periodicCheck() for each about every 100 ms.
 * The thread walks the list without a lock, so stopTestClients() joins it before touching the
 * clients. A new run needs a stop first.
 */
#include "Classes/shell/DeveloperSelfTests.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "Classes/shell/SceneManager.h"
#include "Classes/table/EngineThread.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/ui_core/ToastUtils.h"
#include "engine/base/Log.h"

namespace {

std::vector<std::shared_ptr<Test_LudoGameManager>> g_testClients;
std::thread g_testThread;
std::atomic<bool> g_stopTestThread{false};
// Serialises calls of stopTestClients() only: a second caller waits, then finds no thread to join
// and an empty list.
std::mutex g_stopMutex;

void sleepMs(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sleeps in short slices so that a stop is seen at once; false when stopped.
bool sleepUnlessStopped(int64_t ms) {
    // A wait of 25 ms is slept as 10, 10 and 5. The check after the loop catches a stop raised
    // during the last slice.
    for (int64_t left = ms; left > 0; left -= 10) {
        if (g_stopTestThread.load()) return false;
        sleepMs(left < 10 ? left : 10);
    }
    return !g_stopTestThread.load();
}

}  // namespace

// The lifetime is a multiple of 20 seconds, from 0 up to 999 x 20,000 = 19,980,000 ms, about five
// and a half hours. The start time copies the creation time, so the creation time must stay
// declared before it.
Test_LudoGameManager::Test_LudoGameManager()
    : m_creationTimeMs(Utils::getTimeInMillis()),
      m_startTimeMs(m_creationTimeMs),
      m_lifetimeMs(static_cast<int64_t>(std::rand() % 1000) * 20000) {}

bool Test_LudoGameManager::isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

const std::vector<std::shared_ptr<Test_LudoGameManager>>& Test_LudoGameManager::getTestClients() {
    return g_testClients;
}

bool Test_LudoGameManager::startTestClients(int count) {
    // The load test never reaches a server off this device: it plays against the in-app server.
    const AppConfig::ConnectionSettings settings =
            AppConfig::Ins() != nullptr ? AppConfig::Ins()->getConnectionSettings() : AppConfig::ConnectionSettings{};
    if (!isLoopbackHost(settings.local_quarn_server_ip)) {
        eng::log("Test_LudoGameManager: the in-app server's address '%s' is not a loopback address; no test clients",
                 settings.local_quarn_server_ip.c_str());
        return false;
    }
    // A thread whose function has returned stays joinable until it is joined, so this refuses a
    // second run until stopTestClients() has been called.
    if (g_testThread.joinable()) return false;
    sleepMs(500);
    for (int i = 0; i < count; ++i) {
        // The qualified names call the base class's versions directly, passing by any override in
        // SceneManager.
        SceneManager::getInst()->BaseSceneManager::setCurrentGameId(EGameId::KESTREL);
        SceneManager::getInst()->BaseSceneManager::setCurrentConnectionMode(CONNECTION_MODE_LOCAL);
        auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_CREATE_PRIVATE_ROOM, EGameId::KESTREL,
                                                   GAME_MODE_MENU, -1, 1000, 1, false);
        choices->setPrivateRoomKey(100);
        auto prefs = ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, EGameId::KESTREL);
        // The constructor is protected, which std::make_shared could not reach; a static member of
        // the class can use new.
        std::shared_ptr<Test_LudoGameManager> client(new Test_LudoGameManager());
        client->init(prefs, choices, nullptr, nullptr, nullptr, nullptr);
        g_testClients.push_back(client);
    }
    // The list is complete before the thread starts and does not change while it runs.
    g_stopTestThread.store(false);
    // The stop flag is cleared before the thread exists, since an earlier stop leaves it set and
    // the new thread would end at its first wait.
    try {
        g_testThread = std::thread(&Test_LudoGameManager::testClientThread);
    } catch (const std::system_error&) {
        eng::log("***error while creating new thread in Test_GameManager");
        return false;
    }
    return true;
}

void Test_LudoGameManager::stopTestClients() {
    std::lock_guard<std::mutex> lock(g_stopMutex);
    g_stopTestThread.store(true);
    if (g_testThread.joinable()) g_testThread.join();
    for (const auto& client : g_testClients) {
        client->closeConnectionUserTriggerred();
        client->unregisterAllEvents();
    }
    // Posts still queued on the engine thread hold weak pointers, so once the last shared pointer
    // is dropped they do nothing.
    g_testClients.clear();
}

void Test_LudoGameManager::testClientThread() {
    // A random start delay of 0 to 4,990 ms in steps of 10: draws of 3 and 27 give 3,270 ms.
    const int64_t wait = static_cast<int64_t>(std::rand() % 5) * 1000 + static_cast<int64_t>(std::rand() % 100) * 10;
    if (wait > 9 && !sleepUnlessStopped(wait)) return;
    // The sessions are driven from the engine thread; this thread only paces them.
    for (const auto& client : g_testClients) {
        std::weak_ptr<Test_LudoGameManager> weak = client;
        EngineThread::post([weak] {
            if (auto alive = weak.lock()) alive->triggerConnectionAsync();
        });
        // Connections are spaced by about 10 ms, so 50 clients take roughly half a second to be
        // posted.
        if (!sleepUnlessStopped(10)) return;
    }
    while (sleepUnlessStopped(100)) {
        for (const auto& client : g_testClients) {
            std::weak_ptr<Test_LudoGameManager> weak = client;
            EngineThread::post([weak] {
                if (auto alive = weak.lock()) alive->periodicCheck();
            });
        }
    }
}

void Test_LudoGameManager::periodicCheck() {
    // A closed client stays in the list and keeps being checked; this return keeps it from being
    // closed again.
    if (areEventsUnregistered()) return;
    if (Utils::getTimeInMillis() - m_startTimeMs <= m_lifetimeMs) return;
    closeConnectionUserTriggerred();
    unregisterAllEvents();
}

namespace wzui {

void ToastTesting::checkDefaultToast(eng::Node* layer) {
    // The change runs last, so it can override the text and the delay as well as the default look.
    auto toast = [layer](const std::string& text, float delay, auto change) {
        _toastConfig config = ToastUtils::getDefaultToastConfig("TEXT FOR TOASTER");
        config.text = text;
        config.delay = delay;
        change(config);
        ToastUtils::addToastToLayer(layer, config);
    };
    // All the toasts are added in this one call; their growing delays, from 0 to 18, put them in
    // order.
    toast("Checking default toasts", 0.f, [](_toastConfig&) {});
    toast("No movementt toast", 2.f, [](_toastConfig& c) { c.moveBy = eng::Vec2(0, 0); });
    toast("Down Moving toast", 4.f, [](_toastConfig& c) { c.moveBy = eng::Vec2(0, -200); });
    toast("Side Moving Toast", 6.f, [](_toastConfig& c) { c.moveBy = eng::Vec2(200, 0); });
    toast("colored with boundary and shadow", 8.f, [](_toastConfig& c) {
        c.textColor = eng::Color3B::YELLOW;
        c.outlineColor = eng::Color4B::BLACK;
        c.outlineSize = 5;
        c.shadowColor = eng::Color4B::RED;
        c.shadowOffset = eng::Size(0, -10);
        c.shadowBlurRadius = 0;
        c.moveBy = eng::Vec2(100, 100);
    });
    toast("Fitting big test on screen. Fitting big test on screen. This text should not overflow (font size will "
          "decrease).",
          10.f, [](_toastConfig& c) {
              c.showDuration = 10.f;
              c.maximumSize = eng::Size(729.6f, 200);
              c.position = eng::Vec2(456, 200);
          });
    toast("Big Test", 16.f, [](_toastConfig& c) {
        c.fontSize = 60.f;
        c.shadowOffset = eng::Size(10, -10);
        c.position = eng::Vec2(456, 1200);
        c.moveBy = eng::Vec2(0, 0);
    });
    toast("Getting Big", 18.f, [](_toastConfig& c) {
        c.fontSize = 60.f;
        c.position = eng::Vec2(456, 1200);
        c.startScale = 0.1f;
        c.endScale = 1.1f;
    });
}

}  // namespace wzui
