/*
 * Drives touches, keys, application lifecycle calls and sounds into the engine and compares what
 * comes back with exact expected results. In the input tests, listeners append to a list as they
 * are called, so one comparison checks who heard an event, in what order, and who was left out.
 * These listeners hang on nodes of a scene that must already be running before anything is
 * dispatched. The last test needs no input: it takes an application through background, foreground
 * and a short headless run, then plays a WAV file built in memory.
 */
#include <cstring>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"

using engtest::EngineTest;
using namespace eng;

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = Director::getInstance();
        m_scene = Scene::create();
        m_d->runWithScene(m_scene);
        // runWithScene only queues the scene; this step makes it the running one, so nodes added
        // later enter at once.
        m_d->step(0);
        m_input = m_d->getEventDispatcher();
    }
    // A 100x100 node at (x, y) with a listener that logs and claims when `claim`.
    Node* box(const std::string& name, float x, float y, int z, bool claim, bool swallow, Node* parent = nullptr) {
        auto* n = Node::create();
        n->setName(name);
        n->setContentSize({100, 100});
        n->setPosition(x, y);
        (parent ? parent : m_scene)->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The listener does its own hit test. A miss returns before logging, so a ".began" entry
        // means the touch was inside the box, whether or not it was then claimed.
        l->onTouchBegan = [this, n, claim](Touch* t, Event*) {
            if (!n->hitTest(t->getLocation())) return false;
            m_log.push_back(n->getName() + ".began");
            return claim;
        };
        l->onTouchMoved = [this, n](Touch*, Event*) { m_log.push_back(n->getName() + ".moved"); };
        l->onTouchEnded = [this, n](Touch* t, Event*) {
            // The x is cut to a whole number to keep the expected strings exact: 80.0 gives "@80".
            m_log.push_back(n->getName() + ".ended@" + std::to_string(static_cast<int>(t->getLocation().x)));
        };
        m_input->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    Director* m_d = nullptr;
    Scene* m_scene = nullptr;
    EventDispatcher* m_input = nullptr;
    // Shared by all boxes, so it records the order across nodes; cleared between the phases of a
    // test.
    std::vector<std::string> m_log;
};

TEST_F(InputTest, TouchesReachTheTopmostClaimingListener) {
    box("bottom", 0, 0, 0, true, false);
    Node* parent = box("parent", 0, 0, 1, true, true);
    box("child", 0, 0, -1, false, false, parent);  // drawn under its parent: asked after it
    box("top", 50, 50, 5, false, false);           // topmost but does not claim
    // (60, 60) lies in all four boxes: "top" covers 50 to 150 on both axes, the others 0 to 100.
    // Only order and claiming decide who hears it.
    m_input->dispatchTouchBegan(0, {60, 60});
    m_input->dispatchTouchMoved(0, {70, 60});
    m_input->dispatchTouchEnded(0, {80, 60});
    // "top" is asked first but declines; "parent" claims and swallows, so nothing under it hears.
    EXPECT_EQ(m_log, (std::vector<std::string>{"top.began", "parent.began", "parent.moved", "parent.ended@80"}));
    m_log.clear();
    // Without swallowing, every claiming listener follows the touch.
    parent->setVisible(true);
    // Takes away only the parent's own listener; the node stays in the tree and its child still
    // hears touches.
    m_input->removeEventListenersForTarget(parent);
    box("overlay", 0, 0, 9, true, false);
    // (10, 10) misses "top", which starts at 50. "child" logs the start but declines, so it gets
    // no end.
    m_input->dispatchTap({10, 10});
    EXPECT_EQ(m_log, (std::vector<std::string>{"overlay.began", "child.began", "bottom.began", "overlay.ended@10",
                                               "bottom.ended@10"}));
    m_log.clear();
    // A node out of the scene hears nothing; a touch that began elsewhere never ends on it.
    m_scene->getChildByName("overlay")->removeFromParent();
    // Nothing lies at (500, 500), so no listener claims touch 1, and its end over "child" and
    // "bottom" goes unheard.
    m_input->dispatchTouchBegan(1, {500, 500});
    m_input->dispatchTouchEnded(1, {10, 10});
    EXPECT_TRUE(m_log.empty());
}

TEST_F(InputTest, BackKeyStopsAtTheNewestListener) {
    std::vector<std::string> got;
    auto addKeys = [&](const std::string& name, bool stop) {
        auto* n = Node::create();
        m_scene->addChild(n);
        auto* k = EventListenerKeyboard::create();
        // The name and flag are copied because the lambda runs after addKeys has returned; the
        // list is held by reference and must outlive the dispatches.
        k->onKeyPressed = [&got, name, stop](KeyCode code, Event* e) {
            if (code != KeyCode::KEY_BACK) return;
            got.push_back(name);
            if (stop) e->stopPropagation();
        };
        m_input->addEventListenerWithSceneGraphPriority(k, n);
        return n;
    };
    addKeys("scene", false);
    Node* popup = addKeys("popup", true);
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
    m_input->dispatchKeyPressed(KeyCode::KEY_BACK);
    EXPECT_EQ(got, (std::vector<std::string>{"popup"}));
    popup->removeFromParent();  // the popup closes: its listener goes with it
    m_input->dispatchKeyPressed(KeyCode::KEY_BACK);
    // The list was not cleared, so "popup" is from the first press and "scene" from the second.
    EXPECT_EQ(got, (std::vector<std::string>{"popup", "scene"}));
}

namespace {
class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* s = Scene::create();
        s->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
        Director::getInstance()->runWithScene(s);
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

// A short 8-bit mono WAV of silence.
std::string wav() {
    // The four underscores hold the place of the RIFF size, filled in once the length is known.
    std::string s = "RIFF____WAVEfmt ";
    // WAV numbers are stored low byte first, so the bytes are pushed in that order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The format block: 16 bytes long, PCM, one channel, 8000 samples a second, 8000 bytes a
    // second, 1 byte per sample frame, 8 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    s += "data";
    u32(800);
    // Unsigned 8-bit samples rest at 128, not 0; 800 of them last a tenth of a second.
    s.append(800, static_cast<char>(128));
    // The RIFF size leaves out the first 8 bytes: 844 - 8 = 836.
    uint32_t size = static_cast<uint32_t>(s.size() - 8);
    std::memcpy(&s[4], &size, 4);
    return s;
}
}  // namespace

TEST_F(InputTest, ApplicationRunsHeadlessAndAudioIsHarmless) {
    TestApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    Application::setVersion("2.5.1");
    EXPECT_EQ(Application::getVersion(), "2.5.1");
    app.enterBackground();
    EXPECT_TRUE(Director::getInstance()->isPaused());
    app.enterForeground();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    Application::Options opt;
    opt.headless = true;
    opt.width = 64;
    opt.height = 48;
    opt.maxFrames = 3;
    EXPECT_EQ(app.run(opt), 0);

    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(wav(), path("beep.wav")));
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->playEffect("missing.mp3"), 0u);
    unsigned id = audio->playEffect("beep.wav", false, 1.f, 0.5f, 0.8f);
    // A machine without sound may give no id, so it is checked only when audio is available; the
    // calls below run either way.
    if (audio->isAvailable()) {
        EXPECT_NE(id, 0u);
    }
    audio->stopEffect(id);
    audio->playBackgroundMusic("beep.wav", true);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    AudioEngine::destroyInstance();
}
