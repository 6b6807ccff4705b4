/*
 * Gives UI tests a 400 x 300 running scene whose frame and design sizes match, so one design unit
 * is one pixel, and sends touches straight to the event dispatcher.
 */
#pragma once
// A running scene with the packaged assets on the search path, and touch injection.
#include "engine/2d/Scene.h"
#include "engine/EngineTestSupport.h"
#include "engine/input/EventDispatcher.h"

namespace uitest {

class UiTest : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = eng::FileUtils::getInstance();
        files->addSearchPath(LUDO_GENERATED_ASSETS_DIR);
        files->addSearchPath(LUDO_SOURCE_ASSETS_DIR);
        director()->setDesignResolutionSize(400, 300);
        director()->setFrameSize(400, 300);
        m_scene = eng::Scene::create();
        director()->runWithScene(m_scene);
        // A step of no time lets the director take up the scene before the test begins.
        director()->step(0);
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::EventDispatcher* touches() { return director()->getEventDispatcher(); }
    static void tap(const eng::Vec2& p) { touches()->dispatchTap(p); }
    static void drag(const eng::Vec2& from, const eng::Vec2& to, int steps = 4) {
        touches()->dispatchTouchBegan(0, from);
        // The last move lands on `to` itself: from y 120 to 170 the moves go to 132.5, 145, 157.5
        // and 170.
        for (int i = 1; i <= steps; ++i) touches()->dispatchTouchMoved(0, eng::Vec2::lerp(from, to, float(i) / steps));
        touches()->dispatchTouchEnded(0, to);
    }
    eng::Scene* m_scene = nullptr;
};

}  // namespace uitest
