/*
 * Drives the engine's actions by stepping the director by hand with chosen frame times, then reads
 * back what they did to the nodes. The fixture puts one node into a running scene; a test attaches
 * actions, lets time pass through run() or single steps, and checks positions, colours, callbacks
 * and the number of actions left. Time is never read from a clock, so each halfway or end value
 * can be worked out from the sum of the steps.
 */
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

using engtest::EngineTest;
using namespace eng;

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = Director::getInstance();
        m_scene = Scene::create();
        m_d->runWithScene(m_scene);
        // A frame of zero length follows the scene change, so none of the time a test passes later
        // is spent on it.
        m_d->step(0);
        m_node = Node::create();
        m_scene->addChild(m_node);
    }
    // Steps until the frame times add up to the wanted time, rounding up to whole frames. The
    // default 1/64 is exact in binary, so 0.25 s is 16 frames; for steps such as 0.05 the 1e-6
    // margin keeps rounding in the sum from adding one frame too many.
    void run(float seconds, float dt = 1.f / 64) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) m_d->step(dt);
    }
    Director* m_d = nullptr;
    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
};

TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
    m_node->setPosition(10, 10);
    m_node->runAction(MoveTo::create(0.5f, Vec2(110, 60)));
    m_node->runAction(ScaleBy::create(0.5f, 2.f, 3.f));
    m_node->runAction(RotateBy::create(0.5f, 450.f));
    m_node->runAction(SkewTo::create(0.5f, 10.f, -20.f));
    // A sequence counts as one running action, which is why five are expected. The fade fills the
    // first 0.25 s and the tint the second.
    m_node->runAction(Sequence::create(FadeTo::create(0.25f, 100), TintTo::create(0.25f, 10, 20, 30), nullptr));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 5u);
    run(0.25f);
    // Half of the move from (10, 10) to (110, 60): 10 + 50 and 10 + 25.
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({60, 35}, 1e-3f));
    EXPECT_EQ(m_node->getOpacity(), 100);
    run(0.25f);
    EXPECT_TRUE(m_node->getPosition().fuzzyEquals({110, 60}, 1e-4f));
    EXPECT_FLOAT_EQ(m_node->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(m_node->getScaleY(), 3.f);
    EXPECT_FLOAT_EQ(m_node->getRotation(), 450.f);
    EXPECT_FLOAT_EQ(m_node->getSkewX(), 10.f);
    EXPECT_FLOAT_EQ(m_node->getSkewY(), -20.f);
    EXPECT_EQ(m_node->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    // A Bezier path ends at its end point; easing keeps both ends.
    Vector<ActionInterval*> eases{
            EaseIn::create(MoveBy::create(0.25f, {10, 0}), 2.f),
            EaseOut::create(MoveBy::create(0.25f, {10, 0}), 2.f),
            EaseInOut::create(MoveBy::create(0.25f, {10, 0}), 3.f),
            EaseSineOut::create(MoveBy::create(0.25f, {10, 0})),
            EaseElasticIn::create(MoveBy::create(0.25f, {10, 0})),
            EaseElasticOut::create(MoveBy::create(0.25f, {10, 0}), 0.4f),
            BezierTo::create(0.25f, BezierConfig{{0, 0}, {50, 100}, {-50, 100}}),
    };
    for (ActionInterval* a : eases) {
        m_node->setPosition(0, 0);
        // Each action runs as a clone, so the one in the list is never started itself.
        m_node->runAction(a->clone());
        run(0.25f);
        // The last entry is the Bezier path, which starts and ends at (0, 0); each ease covers the
        // full 10.
        EXPECT_TRUE(m_node->getPosition().fuzzyEquals(a == eases.back() ? Vec2(0, 0) : Vec2(10, 0), 1e-3f));
    }
    // Halfway, ease in lags and ease out leads.
    m_node->setPosition(0, 0);
    m_node->runAction(EaseIn::create(MoveBy::create(1.f, {100, 0}), 2.f));
    run(0.5f);
    // An exponent of 2 gives 0.5 * 0.5 = 0.25 of the way at half time.
    EXPECT_NEAR(m_node->getPositionX(), 25.f, 0.5f);
    // The move still has half a second to go and would keep pushing the node after its position is
    // reset.
    m_node->stopAllActions();
    m_node->setPosition(0, 0);
    m_node->runAction(EaseSineOut::create(MoveBy::create(1.f, {100, 0})));
    run(0.5f);
    // The sine of 45 degrees is about 0.707.
    EXPECT_NEAR(m_node->getPositionX(), 70.7f, 0.5f);
}

TEST_F(ActionTest, SequencesCallBackInOrderAndRemoveSelfEndsThem) {
    std::vector<std::string> log;
    auto* child = Node::create();
    m_scene->addChild(child);
    child->runAction(Sequence::create(
            CallFunc::create([&] { log.push_back("start"); }), DelayTime::create(0.5f),
            Spawn::create(MoveBy::create(0.25f, {5, 0}), CallFunc::create([&] { log.push_back("spawn"); }), nullptr),
            CallFuncN::create([&](Node* n) { log.push_back(n == child ? "self" : "?"); }), RemoveSelf::create(),
            CallFunc::create([&] { log.push_back("after removal"); }), nullptr));
    m_d->step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    run(0.5f, 0.05f);
    // 0.6 s have passed: the delay ended at 0.5 s, but the spawn lasts until its move ends at 0.75
    // s, so the next callback is still to come.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "spawn"}));
    run(0.5f, 0.05f);
    // RemoveSelf cleans the node up, which stops the rest of its sequence.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "spawn", "self"}));
    EXPECT_EQ(m_scene->getChildrenCount(), 1u);
    // Repeat runs the right count; RepeatForever keeps time across rounds; tags find and stop actions.
    int count = 0;
    m_node->runAction(
            Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++count; }), nullptr), 3));
    auto* forever = RepeatForever::create(RotateBy::create(1.f, 360.f));
    forever->setTag(7);
    m_node->runAction(forever);
    run(1.25f, 1.f / 32);
    EXPECT_EQ(count, 3);
    // 1.25 rounds of 360 degrees make 450: the angle goes on growing and no time is lost where one
    // round meets the next.
    EXPECT_NEAR(m_node->getRotation(), 450.f, 1e-2f);
    EXPECT_EQ(m_node->getActionByTag(7), forever);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
    m_node->stopActionByTag(7);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    // Show / Hide / Place.
    m_node->runAction(Sequence::create(Hide::create(), Place::create({3, 4}), nullptr));
    m_d->step(0.f);
    EXPECT_FALSE(m_node->isVisible());
    EXPECT_EQ(m_node->getPosition(), Vec2(3, 4));
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOutOfTheSceneAndFramesAnimate) {
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    run(1.f);
    EXPECT_EQ(loose->getPositionX(), 0.f);  // not running: paused
    m_scene->addChild(loose);
    run(0.5f);
    // The full distance after exactly 0.5 s in the scene shows that the second spent waiting is
    // not made up.
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10.f);

    std::vector<unsigned char> px(4 * 4 * 4, 255);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), px.size(), 4, 4));
    RefPtr<Texture2D> tex = new Texture2D();
    tex->release();  // RefPtr holds the only reference
    ASSERT_TRUE(tex->initWithImage(&img));
    Vector<SpriteFrame*> frames;
    // The texture is all white, so the frames differ only in their rectangle; its x origin serves
    // as the frame number.
    for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::createWithTexture(tex, Rect(i, 0, 1, 1)));
    auto* sprite = Sprite::createWithSpriteFrame(frames.at(0));
    m_scene->addChild(sprite);
    auto* anim = Animation::createWithSpriteFrames(frames, 0.25f, 2);
    sprite->runAction(Animate::create(anim));
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        m_d->step(0.25f);
        seen.push_back(sprite->getTextureRect().origin.x);
    }
    // Each step ends one frame and shows the next. The fourth closes the first loop and already
    // shows frame 0 of the second; the eighth has no loop after it, so frame 3 stays.
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 0, 1, 2, 3, 3}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}
