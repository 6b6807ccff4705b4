#pragma once
// A stage for the economy's screens: the economy fixture's fresh run (writable folder, preferences,
// static database, emptied singletons) plus the app's design size, the packaged layouts and art, a
// simple scene manager with its popup and toast layers, the popup stack, the scripted ad and store
// bridges, a recorder of the sounds played and of the calls the economy makes to the backend. Frames
// are stepped by hand, and the test clock moves with them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EconomyTestSupport.h"
#include "app_core/economy/AdsHelper.h"
#include "app_core/economy/CrossPromo.h"
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "platform/AdBridges.h"

// Notes what the economy asks of the backend instead of sending it.
struct RecordingRestCalls : IEconomyRestCalls {
    struct Report {
        ECurrency currency;
        int64_t balance;
        int64_t delta;
        std::string source;
    };
    std::vector<Report> reports;
    std::vector<std::string> receipts;
    void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string& source,
                                  int64_t) override {
        reports.push_back({currency, balance, delta, source});
    }
    void sendPurchaseEventOnServer(const std::string& receipt) override { receipts.push_back(receipt); }
};

// The toolkit's scene manager, noting the screens' questions about the background music.
class MusicNotingSceneManager : public SimpleSceneManager {
public:
    void checkAndPlayBGMusic() override { ++musicChecks; }
    int musicChecks = 0;
};

class ScreenTest : public EconomyTest {
protected:
    static constexpr float kW = 912.f, kH = 1560.f;
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        EconomyTest::SetUp();
        eng::Director::destroyInstance();
        auto* files = eng::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.push_back(LUDO_GENERATED_ASSETS_DIR);
        paths.push_back(LUDO_SOURCE_ASSETS_DIR);
        files->setSearchPaths(paths);
        director()->setDesignResolutionSize(kW, kH);
        director()->setFrameSize(kW / 4, kH / 4);  // small frames keep the software renderer quick
        wzui::setSoundSink([this](const std::string& path) { m_sounds.push_back(path); });
        EconomyRestCalls::install(&m_rest);
        resetScreensState();
        m_scenes = std::make_unique<MusicNotingSceneManager>();
        BaseSceneManager::setInstance(m_scenes.get());
        PopupManager::initSharedInstance(nullptr, m_scenes.get());
        director()->step(0);
    }

    void TearDown() override {
        PopupManager::destroyInstanceForTests();
        BaseSceneManager::setInstance(nullptr);
        eng::Director::destroyInstance();
        m_scenes.reset();
        wzui::setSoundSink(nullptr);
        resetScreensState();
        eng::TextureCache::getInstance()->removeAllTextures();
        EconomyTest::TearDown();
    }

    static void resetScreensState() {
        AdsHelper::Ins()->resetForTests();
        plat::AdmobBridge::getInstance().resetForTests();
        plat::UnityAdsBridge::getInstance().resetForTests();
        CrossPromoManager::getInstance()->resetForTests();
        CrossPromoPopupBase::setUrlOpener(nullptr);
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    // Frames of 1/60 s; the test clock (and with it the server time estimate) moves along.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_clockCarry += kDt * 1000.f;
            const auto whole = static_cast<int64_t>(m_clockCarry);
            m_clockCarry -= static_cast<float>(whole);
            m_clock.advance(whole);
            director()->step(kDt);
        }
    }
    void run(float seconds) { step(static_cast<int>(std::lround(seconds / kDt))); }

    // A real tap at the middle of a node: it reaches the node only when it is visible, enabled and on
    // top there.
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        director()->getEventDispatcher()->dispatchTap(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
    static void backKey() {
        director()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_BACK);
        director()->getEventDispatcher()->dispatchKeyReleased(eng::KeyCode::KEY_BACK);
    }

    size_t soundCount(const std::string& path) const {
        return static_cast<size_t>(std::count(m_sounds.begin(), m_sounds.end(), path));
    }
    PopupManager* popups() const { return PopupManager::getInstance(); }
    int openPopups() const { return popups()->getNumOfActivePopups(); }
    template <class T>
    T* topPopup() const {
        const auto& open = popups()->getOpenPopups();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    template <class T>
    size_t openCount() const {
        size_t n = 0;
        for (Popup* p : popups()->getOpenPopups())
            if (dynamic_cast<T*>(p) != nullptr) ++n;
        return n;
    }
    // Toasts with this text on the scene's toast layer (a toast is a child holding its text).
    size_t toastCount(const std::string& text) const {
        size_t n = 0;
        for (eng::Node* toast : m_scenes->getToastLayer()->getChildren())
            for (eng::Node* child : toast->getChildren())
                if (textOf(child) == text) ++n;
        return n;
    }

    // Balance changes of one currency, as announced.
    std::vector<BalanceChange> changesOf(ECurrency currency) const {
        std::vector<BalanceChange> out;
        for (const auto& c : m_seen)
            if (c.currency == currency) out.push_back(c);
        return out;
    }

    static std::string textOf(eng::Node* node) {
        auto* text = dynamic_cast<eng::ui::Text*>(node);
        return text != nullptr ? text->getString() : std::string("<not a text>");
    }
    // The middle of a node in world (design) space.
    static eng::Vec2 world(eng::Node* node) {
        return node->convertToWorldSpace(
                eng::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
    static bool shown(eng::Node* node) {
        for (; node != nullptr; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }

    Utils::ScopedTestClock m_clock;
    float m_clockCarry = 0.f;
    RecordingRestCalls m_rest;
    std::unique_ptr<MusicNotingSceneManager> m_scenes;
    std::vector<std::string> m_sounds;
};
