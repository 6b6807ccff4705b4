#pragma once
// A toolkit stage for tests: the app's design size, the packaged assets, a default configuration, a
// simple scene manager with its popup and toast layers, the popup stack, the dice sheet, a test clock
// and a recorder of the sounds played. Frames are stepped by hand.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/EngineTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"

namespace uicoretest {

constexpr float kW = 912.f, kH = 1560.f;
constexpr float kDt = 1.f / 60.f;

class ToolkitTest : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = eng::FileUtils::getInstance();
        files->addSearchPath(LUDO_GENERATED_ASSETS_DIR);
        files->addSearchPath(LUDO_SOURCE_ASSETS_DIR);
        director()->setDesignResolutionSize(kW, kH);
        director()->setFrameSize(kW / 4, kH / 4);  // small frames keep the software renderer quick
        m_config = std::make_unique<AppConfig>();
        AppConfig::setInstance(m_config.get());
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/dice/game.plist");
        wzui::setSoundSink([this](const std::string& path) { m_sounds.push_back(path); });
        m_scenes = std::make_unique<SimpleSceneManager>();
        PopupManager::initSharedInstance(nullptr, m_scenes.get());
        director()->step(0);
    }
    void TearDown() override {
        PopupManager::destroyInstanceForTests();
        eng::Director::destroyInstance();
        m_scenes.reset();
        wzui::setSoundSink(nullptr);
        wzui::setPictureSource(nullptr);
        AppConfig::setInstance(nullptr);
        m_config.reset();
        eng::TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->step(kDt);
    }
    static void run(float seconds) { step(static_cast<int>(seconds / kDt + 0.5f)); }
    static void backKey() {
        director()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_BACK);
        director()->getEventDispatcher()->dispatchKeyReleased(eng::KeyCode::KEY_BACK);
    }
    static void tapAt(const eng::Vec2& p) { director()->getEventDispatcher()->dispatchTap(p); }
    size_t soundCount(const std::string& path) const {
        return static_cast<size_t>(std::count(m_sounds.begin(), m_sounds.end(), path));
    }
    PopupManager* popups() const { return PopupManager::getInstance(); }
    WzLayer* content() const { return m_scenes->getContentLayer(); }
    ToastLayer* toasts() const { return m_scenes->getToastLayer(); }

    Utils::ScopedTestClock m_clock;
    std::unique_ptr<AppConfig> m_config;
    std::unique_ptr<SimpleSceneManager> m_scenes;
    std::vector<std::string> m_sounds;
};

// Notes every picture it is asked to fetch.
struct RecordingSource : wzui::IPictureSource {
    std::vector<std::string> asked;
    void downloadFileTakeURLFromPath(const std::string& path) override { asked.push_back(path); }
};

// Counts popup events.
struct PopupEvents : IPopupManagerEventListener {
    std::vector<std::string> log;
    void onPopupOpen(Popup*) override { log.push_back("open"); }
    void onPopupClose(Popup*) override { log.push_back("close"); }
};

}  // namespace uicoretest
