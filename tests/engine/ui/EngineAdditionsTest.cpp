// What screens ask of the engine: layers that take touches and keys when switched on, the older TTF
// label, nested layouts, templates that survive cloning, frozen particles, labels rendered at the
// screen's density with fallback fonts, the text-field cursor, the batch hook and the exponential ease.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LabelTTF.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/UI.h"

using namespace uitest;

namespace {

class Additions : public UiTest {};

// Counts what reaches it. Returning true from onTouchBegan claims the touch, which is what lets
// the matching onTouchEnded arrive.
struct TouchyLayer : eng::Layer {
    int began = 0, ended = 0, keys = 0;
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        ++began;
        return true;
    }
    void onTouchEnded(eng::Touch*, eng::Event*) override { ++ended; }
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override {
        if (key == eng::KeyCode::KEY_BACK) ++keys;
        // Stops a key whether or not it was counted, so with two of these layers listening the
        // second hears nothing.
        event->stopPropagation();
    }
};

TEST_F(Additions, LayersTakeTouchesAndKeysOnlyWhenSwitchedOn) {
    auto* lower = eng::createHelper<TouchyLayer>();
    auto* upper = eng::createHelper<TouchyLayer>();
    m_scene->addChild(lower);
    m_scene->addChild(upper);
    tap({10, 10});
    EXPECT_EQ(lower->began + upper->began, 0);
    lower->setTouchEnabled(true);
    upper->setTouchEnabled(true);
    tap({10, 10});
    EXPECT_EQ(upper->ended, 1);
    EXPECT_EQ(lower->began, 0);  // the upper one swallows
    // With swallowing off, the upper layer still claims the touch but lets it travel on, so one
    // tap now counts on both layers.
    upper->setSwallowsTouches(false);
    tap({10, 10});
    EXPECT_EQ(lower->ended, 1);
    upper->setTouchEnabled(false);
    tap({10, 10});
    // Of the four taps the upper layer saw the second and third: the first came before it was
    // switched on, the fourth after it was switched off.
    EXPECT_EQ(upper->began, 2);

    lower->setKeyboardEnabled(true);
    upper->setKeyboardEnabled(true);
    touches()->dispatchKeyReleased(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(upper->keys, 1);  // the newest takes it and stops it
    EXPECT_EQ(lower->keys, 0);
}

TEST_F(Additions, TheOlderLabelChangesFontAndTextAsAWhole) {
    eng::LabelTTF* label = eng::LabelTTF::create("Play", "no-such-font.ttf", 30.f);
    ASSERT_NE(label, nullptr);
    // A font file that cannot be found does not make create fail; the label falls back to a system
    // font until a usable file is named.
    EXPECT_TRUE(label->getLabel()->isSystemFont());
    label->setFontName("fonts/DejaVuSans-Bold.ttf");
    EXPECT_FALSE(label->getLabel()->isSystemFont());
    label->setString("Play again");
    // The outer node must take over the inner label's size after a change of text, or layout and
    // hit areas would use the old width.
    EXPECT_EQ(label->getContentSize(), label->getLabel()->getContentSize());
    auto* copy = dynamic_cast<eng::LabelTTF*>(eng::ui::cloneNode(label));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "Play again");
    EXPECT_EQ(copy->getFontName(), "fonts/DejaVuSans-Bold.ttf");
}

TEST_F(Additions, NestedLayoutsBringTheirNodesAndTimeline) {
    eng::RefPtr<eng::Node> root(eng::LayoutLoader::createNode("test/nested.csb"));
    ASSERT_TRUE(root);
    eng::Node* ripple = root->getChildByName("ripple");
    ASSERT_NE(ripple, nullptr);
    EXPECT_EQ(ripple->getPosition(), eng::Vec2(200, 150));
    EXPECT_NE(ripple->getChildByName("ring"), nullptr);
    // The nested layout's timeline runs on the nested node itself, not on the root that holds it.
    EXPECT_EQ(ripple->getNumberOfRunningActions(), 1u);
    EXPECT_NE(root->getChildByName("missing"), nullptr);  // a missing file leaves an empty node
    // A layout that holds itself stops at a bounded depth.
    eng::RefPtr<eng::Node> self(eng::LayoutLoader::createNode("test/self_nested.csb"));
    ASSERT_TRUE(self);
    int depth = 0;
    // Walks down one "again" at a time, counting levels. Without a bound in the loader, createNode
    // would not return for this file.
    for (eng::Node* n = self.get(); n->getChildByName("again") != nullptr; n = n->getChildByName("again")) ++depth;
    EXPECT_LE(depth, 9);
}

TEST_F(Additions, DrawNodesAndParticlesSurviveCloning) {
    auto* holder = eng::Node::create();
    auto* shapes = eng::DrawNode::create();
    shapes->drawSolidRect({0, 0}, {10, 10}, eng::Color4F(1, 0, 0, 1));
    shapes->setName("shapes");
    holder->addChild(shapes);
    eng::ParticleSystem* sparks = eng::ParticleSystemQuad::createWithTotalParticles(12);
    sparks->setEmissionRate(30.f);
    sparks->setLife(2.f);
    sparks->setName("sparks");
    holder->addChild(sparks);
    // The copy has no parent to hold it, so the RefPtr keeps it alive for the checks.
    eng::RefPtr<eng::Node> copy(eng::ui::cloneNode(holder));
    auto* shapesCopy = copy->getChildByName<eng::DrawNode*>("shapes");
    ASSERT_NE(shapesCopy, nullptr);
    EXPECT_FALSE(shapesCopy->isEmpty());
    // Checks the drawn geometry as well as the node's type: the bounds of the 10 x 10 rectangle
    // must come through the copy.
    EXPECT_EQ(shapesCopy->getShapesBounds().size, eng::Size(10, 10));
    auto* sparksCopy = copy->getChildByName<eng::ParticleSystem*>("sparks");
    ASSERT_NE(sparksCopy, nullptr);
    EXPECT_EQ(sparksCopy->getTotalParticles(), 12);
    EXPECT_FLOAT_EQ(sparksCopy->getEmissionRate(), 30.f);
    EXPECT_FLOAT_EQ(sparksCopy->getLife(), 2.f);
}

TEST_F(Additions, FrozenParticlesStayAsTheyAre) {
    eng::ParticleSystem* p = eng::ParticleSystemQuad::createWithTotalParticles(50);
    p->setEmissionRate(20.f);
    p->setLife(5.f);
    m_scene->addChild(p);
    // Half a second at 20 particles a second gives about ten, far below the limit of 50, so the
    // limit cannot be what holds the count still later on.
    for (int i = 0; i < 30; ++i) director()->step(1.f / 60);
    const size_t alive = p->getParticleCount();
    EXPECT_GT(alive, 0u);
    p->pauseEmissions();
    // A full second passes while paused. Emission alone would have added about twenty particles,
    // so an equal count shows that none was born and none died.
    for (int i = 0; i < 60; ++i) director()->step(1.f / 60);
    EXPECT_EQ(p->getParticleCount(), alive);
    p->resumeEmissions();
    for (int i = 0; i < 30; ++i) director()->step(1.f / 60);
    EXPECT_GT(p->getParticleCount(), alive);
}

TEST_F(Additions, LabelsRenderAtTheScreensDensity) {
    eng::Label* label = eng::Label::createWithSystemFont("Sharp", "", 20.f);
    const eng::Size atOne = label->getContentSize();
    director()->setFrameSize(800, 600);  // twice the design size
    // The text is changed and changed back to have it rendered again at the new density, while the
    // final width can still be compared with the first one.
    label->setString("Sharp!");
    label->setString("Sharp");
    EXPECT_FLOAT_EQ(label->getRenderedScale(), 2.f);
    // The tolerance leaves room for glyph widths that round differently at the doubled size.
    EXPECT_NEAR(label->getContentSize().width, atOne.width, 2.f);  // the same size in design units
}

TEST_F(Additions, AFontThatLacksTheTextFallsBackAlongTheChain) {
    const std::string hindi = "csd_resources/fonts/NotoSans-Regular-hindi.ttf";
    eng::Label::setFontFallbackChain({hindi});
    eng::Label* label =
            eng::Label::createWithTTF("\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
                                      "csd_resources/fonts/Roboto-Regular.ttf", 24.f);
    ASSERT_NE(label, nullptr);
    // The first font lacks these characters, so the label reports the file from the chain. The
    // choice is made again for each text: "Hello" below goes back to the font that was asked for.
    EXPECT_NE(label->getRenderedFontFile().find("NotoSans-Regular-hindi"), std::string::npos);
    label->setString("Hello");
    EXPECT_NE(label->getRenderedFontFile().find("Roboto-Regular"), std::string::npos);
    // The chain is static and shared by labels everywhere, so it is emptied here or later tests
    // would render with it.
    eng::Label::setFontFallbackChain({});
}

TEST_F(Additions, TheTextFieldCursorBlinksWhileTheFieldHasTheKeyboard) {
    auto* field = eng::ui::TextField::create();
    field->setString("abc");
    m_scene->addChild(field);
    field->setCursorEnabled(true);
    EXPECT_FALSE(field->isCursorShown());
    field->attachWithIME();
    EXPECT_TRUE(field->isCursorShown());
    EXPECT_EQ(field->getVirtualRenderer()->getString(), "abc|");
    // 33 frames are 0.55 seconds, long enough for the cursor to have gone into the hidden part of
    // its blink.
    for (int i = 0; i < 33; ++i) director()->step(1.f / 60);
    EXPECT_EQ(field->getVirtualRenderer()->getString(), "abc");
    field->detachWithIME();
    EXPECT_FALSE(field->isCursorShown());
    // The cursor is added to the drawn text alone; what the field returns as its string has no
    // trace of it.
    EXPECT_EQ(field->getString(), "abc");
}

// Bends its own quad whenever it is told of a batch, as a subclass with a custom shape would.
struct Trapezoid : eng::Sprite {
    int resets = 0;
    void setBatchNode(eng::SpriteBatchNode* batch) override {
        eng::Sprite::setBatchNode(batch);
        ++resets;
        // Comes after the base call, so the shift applies to the quad left by that call. The top
        // right corner of the 20-unit square goes from y 20 to 15, the value the test looks for.
        getQuadForUpdate().tr.position.y -= 5.f;
    }
};

TEST_F(Additions, ABatchTellsItsSpritesAndTheQuadIsRebuilt) {
    auto* sprite = eng::createHelper<Trapezoid>();
    sprite->setTextureRect(eng::Rect(0, 0, 20, 20));
    auto* batch = eng::SpriteBatchNode::create();
    batch->addChild(sprite);
    EXPECT_EQ(sprite->getBatchNode(), batch);
    EXPECT_EQ(sprite->resets, 1);
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.position.y, 15.f);
    batch->removeChild(sprite);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
}

TEST_F(Additions, ExponentialOutIsFastFirstThenSlowing) {
    auto* ease = eng::EaseExponentialOut::create(eng::DelayTime::create(1.f));
    EXPECT_FLOAT_EQ(ease->ease(0.f), 0.f);
    // The curve is 1 - 2^(-10t): at 0.5 that is 1 - 2^-5 = 0.96875. At 1 the formula alone would
    // give about 0.999, so the exact 1 expected below needs the end treated separately.
    EXPECT_NEAR(ease->ease(0.5f), 1.f - 1.f / 32.f, 1e-6);
    EXPECT_FLOAT_EQ(ease->ease(1.f), 1.f);
    eng::RefPtr<eng::Action> copy(ease->clone());
    EXPECT_NE(dynamic_cast<eng::EaseExponentialOut*>(copy.get()), nullptr);
}

}  // namespace
