/*
 * Drives two particle emitters through the Director's frame loop in fixed time steps and checks
 * how many particles are alive afterwards. SetUp leaves a running, empty scene that each test adds
 * its emitter to. The expected counts follow from emission rate times stepped time, so a changed
 * step, rate or life means new bounds.
 */
#include "EngineTestSupport.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scene.h"
#include "engine/renderer/Renderer.h"

using engtest::EngineTest;
using namespace eng;

class ParticleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = Director::getInstance();
        m_scene = Scene::create();
        m_d->runWithScene(m_scene);
        m_d->getRenderer();
        m_d->step(0);
    }
    Director* m_d = nullptr;
    Scene* m_scene = nullptr;
};

TEST_F(ParticleTest, FileSystemsEmitForTheirDurationAndRemoveThemselves) {
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
            R"({"maxParticles": 20, "duration": 0.5, "emissionRate": 40, "life": 0.25, "speed": 100,
          "angle": 90, "gravity": [0, -10], "startColor": [1, 0, 0, 1], "additive": true, "texture": "none.png"})",
            path("burst.plist")));
    auto* ps = ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isBlendAdditive());
    ps->setAutoRemoveOnFinish(true);
    ps->setPosition(100, 100);
    m_scene->addChild(ps);
    // Ten steps make 0.25 s, so about 40 * 0.25 = 10 particles exist, half of what the 0.5 s
    // duration yields.
    for (int i = 0; i < 10; ++i) m_d->step(1.f / 40);
    EXPECT_GT(ps->getParticleCount(), 5u);
    EXPECT_LE(ps->getParticleCount(), 20u);
    EXPECT_GT(m_d->getRenderer()->getDrawCalls(), 0u);
    // The last particle dies about 0.5 + 0.25 = 0.75 s after the start; 0.25 s has passed and up
    // to 1 s more is allowed here.
    for (int i = 0; i < 40 && m_scene->getChildrenCount() > 0; ++i) m_d->step(1.f / 40);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);  // stopped after 0.5 s, gone once its particles died
    EXPECT_EQ(ParticleSystemQuad::create("missing.plist"), nullptr);
}

TEST_F(ParticleTest, RadiusModeEmitsAtItsRateForEver) {
    RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::createWithTotalParticles(50);
    ps->setEmitterMode(ParticleSystem::Mode::RADIUS);
    ps->setStartRadius(40);
    ps->setEndRadius(40);
    ps->setRotatePerSecond(100);
    ps->setEmissionRate(8);
    ps->setLife(4);
    ps->setLifeVar(1);
    ps->setAngle(90);
    ps->setAngleVar(360);
    ps->setStartSize(20);
    ps->setStartSizeVar(5);
    ps->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    ps->setSourcePosition({160, 240});
    m_scene->addChild(ps);
    // 60 steps of 1/30 s are 2 s, so 8 * 2 = 16 particles. The shortest life is 4 - 1 = 3 s, so
    // none has died yet.
    for (int i = 0; i < 60; ++i) m_d->step(1.f / 30);
    EXPECT_GE(ps->getParticleCount(), 14u);
    EXPECT_LE(ps->getParticleCount(), 17u);
    EXPECT_TRUE(ps->isActive());
}
