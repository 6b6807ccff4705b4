// The busy indicator and the effect helpers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Text.h"

using namespace uicoretest;

namespace {

// Runs the busy indicator and the animation helpers on a stage whose frames are stepped by hand.
// The indicator tests follow one shared instance through the popup stack: showing replaces it,
// while hiding or clearing the stack forgets it. The effect tests put nodes under the content
// node, start a helper, run a set time, and then look at what is left: children, running actions,
// rotation and scale. Nodes that are inspected after their removal are held by a reference first.
class Indicator : public ToolkitTest {};

TEST_F(Indicator, ExactlyOneIsShown) {
    ActivityIndicator::hide();  // nothing shown: nothing happens
    ActivityIndicator* a = ActivityIndicator::show("A");
    // Showing B takes A off the stage. This reference keeps A alive so that its parent can still
    // be read below.
    eng::RefPtr<ActivityIndicator> watch(a);
    ActivityIndicator* b = ActivityIndicator::show("B");
    EXPECT_EQ(popups()->getNumOfActivePopups(), 1);
    EXPECT_EQ(ActivityIndicator::getShown(), b);
    EXPECT_EQ(b->getStatusLabel()->getString(), "B");
    EXPECT_EQ(a->getParent(), nullptr);
    ActivityIndicator::hide();
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    EXPECT_EQ(popups()->getNumOfActivePopups(), 0);
}

TEST_F(Indicator, ASceneChangeClosesItWithTheTapSoundAndForgetsIt) {
    ActivityIndicator::show("Creating private room..");
    // The stack is cleared without going through hide(), so the indicator has to drop its own
    // record of being shown.
    popups()->removeAll();
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    EXPECT_EQ(soundCount("sounds/tap.mp3"), 1u);
    // With nothing recorded as shown this must do nothing. The step after it gives the popup layer
    // a frame to finish its removal.
    ActivityIndicator::hide();
    step();
    EXPECT_EQ(m_scenes->getPopupLayer()->getChildrenCount(), 0u);
}

TEST_F(Indicator, SpinsTheDiceAboveTheTextAndWrapsWideTexts) {
    ActivityIndicator* shown = ActivityIndicator::show(std::string(300, 'x'));
    // The label gets a fixed width, 60 less than the stage, and so a long text wraps instead of
    // running off the sides.
    EXPECT_FLOAT_EQ(shown->getStatusLabel()->getDimensions().width, kW - 60);
    ASSERT_NE(shown->getSpinner(), nullptr);
    EXPECT_GT(shown->getSpinner()->getPositionY(), kH / 2);
    EXPECT_EQ(shown->getSpinner()->getNumberOfRunningActions(), 1u);
}

// Time passes only in run(), so whatever is checked straight after a helper's call is what the
// helper did at once.
class Effects : public ToolkitTest {};

TEST_F(Effects, FontFitStopsAfterTenShrinks) {
    auto* text = eng::ui::Text::create(std::string(200, 'M'), "csd_resources/fonts/Roboto-Regular.ttf", 40.f);
    WzAnimationUtils::changeFontSizeToFitRecursive(text, eng::Size(50, 20));
    // Each shrink multiplies the size by 0.9, so ten of them turn 40 into about 13.95. The limit
    // ends the search even though 200 letters still do not fit, and the text takes the size of the
    // box anyway.
    EXPECT_NEAR(text->getFontSize(), 40.f * std::pow(0.9f, 10.f), 1e-3);
    EXPECT_EQ(text->getContentSize(), eng::Size(50, 20));

    auto* fits = eng::ui::Text::create("ok", "csd_resources/fonts/Roboto-Regular.ttf", 40.f);
    WzAnimationUtils::changeFontSizeToFitRecursive(fits, eng::Size(500, 200));
    EXPECT_FLOAT_EQ(fits->getFontSize(), 40.f);
    // A text that fits keeps its font size, but its content size still becomes the whole box.
    EXPECT_EQ(fits->getContentSize(), eng::Size(500, 200));
}

TEST_F(Effects, TheCoinFlightLeavesNoNodeBehind) {
    const size_t before = content()->getChildrenCount();
    WzAnimationUtils::moveRewardCoinsTowardsProgressBar(content(), {100, 100}, {800, 1400});
    // All 25 coins are added during the call, before any frame has run.
    EXPECT_EQ(content()->getChildrenCount(), before + 25);
    run(5.1f);
    EXPECT_EQ(content()->getChildrenCount(), before);
}

TEST_F(Effects, FadeInAndOutAlwaysTakesFiveAndAHalfSecondsAndRemoves) {
    auto* node = eng::Node::create();
    content()->addChild(node);
    eng::RefPtr<eng::Node> watch(node);
    // The passed nines do not stretch the effect: the node is still attached after 5.4 s and gone
    // by 5.6 s.
    WzAnimationUtils::fadeInAndOut(node, 9, 9, false);
    run(5.4f);
    EXPECT_EQ(node->getParent(), content());
    run(0.2f);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(Effects, StoppingTheWobbleLeavesOtherActions) {
    auto* node = eng::Node::create();
    content()->addChild(node);
    // An endless action cannot finish by itself, so a drop in the count below can only come from
    // the stop call.
    node->runAction(eng::RepeatForever::create(eng::MoveBy::create(1.f, {1, 0})));
    WzAnimationUtils::addWobbleAnimationOnNode(node, 0.f, 0.2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // The last argument is the rotation the node is left with, so it does not stay at a random
    // point of the wobble.
    WzAnimationUtils::stopWobbleOnNode(node, 15.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getRotation(), 15.f);
    // The bounce and the heart beats leave a busy node alone.
    const float scale = node->getScale();
    // These helpers do nothing while the node has a running action. Starting anyway would change
    // the scale under the other animation.
    WzAnimationUtils::addBounceAnimationOnNode(node);
    WzAnimationUtils::addHeartBeatAnimationOnNode(node);
    WzAnimationUtils::addHeartBeatAndRotateAnimationOnNode(node, true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getScale(), scale);
}

TEST_F(Effects, FrameListsFromTheCache) {
    // Both ends of the range are included: 1 to 6 gives six frames, 3 to 3 gives one, and a start
    // beyond the end gives none.
    EXPECT_EQ(WzAnimationUtils::getSpriteFramsFromCache("diceroll%01d.png", 1, 6).size(), 6u);
    EXPECT_EQ(WzAnimationUtils::getSpriteFramsFromCache("dice%d.png", 3, 3).size(), 1u);
    EXPECT_TRUE(WzAnimationUtils::getSpriteFramsFromCache("dice%d.png", 4, 3).empty());
}

TEST_F(Effects, CircularTexturesAreCutOnceAndCached) {
    const std::string path = "profile_pics/profile_pic3.jpg";
    eng::Texture2D* t = WzAnimationUtils::createCircularTexture(path, 1.f);
    ASSERT_NE(t, nullptr);
    // The first cut decides the texture for this path. A later call with another ratio gets the
    // same one back.
    EXPECT_EQ(WzAnimationUtils::createCircularTexture(path, 0.5f), t);  // by key, whatever the ratio
    EXPECT_EQ(WzAnimationUtils::createCircularTexture("no/such/picture.png", 1.f), nullptr);
    // The corners are transparent, the middle opaque, the disc as wide as the smaller side.
    SDL_Surface* s = t->getSurface();
    ASSERT_NE(s, nullptr);
    // A row takes pitch bytes, which can be more than four per pixel of width, and alpha is the
    // fourth byte of a pixel. The pixel at x 2, y 1 therefore has its alpha at pitch + 11.
    auto alphaAt = [s](int x, int y) { return static_cast<unsigned char*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(s->w / 2, s->h / 2), 255);
    EXPECT_EQ(alphaAt(s->w / 2, 1), 255);
}

TEST_F(Effects, TheBlastLeavesItsFourClippersWithoutFire) {
    const size_t before = content()->getChildrenCount();
    WzAnimationUtils::showBlastFireAtPosition3(content(), {400, 700}, 3, 200, 500, 600, 900, 200);
    EXPECT_EQ(content()->getChildrenCount(), before + 5);  // the explosion and four clipped flames
    run(5.f);                                              // long after every fire has burnt out
    std::vector<float> turns;
    for (eng::Node* child : content()->getChildren()) {
        auto* clip = dynamic_cast<eng::ClippingNode*>(child);
        // Children that are not clippers are skipped, so the count is really checked by the list
        // of turns below.
        if (clip == nullptr) continue;
        EXPECT_EQ(clip->getLocalZOrder(), 3);
        EXPECT_EQ(clip->getChildrenCount(), 0u);  // each fire removed itself
        EXPECT_EQ(clip->getPosition(), eng::Vec2(400, 700));
        turns.push_back(clip->getRotation());
    }
    // The lists are compared in order, so the order of the clippers among the children matters
    // too.
    EXPECT_EQ(turns, (std::vector<float>{0.f, -90.f, -180.f, 90.f}));  // right, up, left, down

    // Order 4 tells this call's clipper from the four of the first blast, which are still here
    // with order 3.
    WzAnimationUtils::showBlastFireAtPosition2(content(), 4, {100, 100}, {300, 100}, {100, 300});
    run(5.f);
    int twoFlameClippers = 0;
    for (eng::Node* child : content()->getChildren()) {
        if (dynamic_cast<eng::ClippingNode*>(child) != nullptr && child->getLocalZOrder() == 4) ++twoFlameClippers;
    }
    EXPECT_EQ(twoFlameClippers, 1);  // the unclipped second fire is gone, the clipper stays
}

// The arrow sits on the point, centred, turned so that its left-pointing picture points back at the
// node's centre, and bobs outwards by its own length and back each second.
TEST_F(Effects, TheArrowPointsAtTheNodeAndBobsAlongItsLine) {
    // The point is a fraction of the node's size and may lie outside it: 1.2 on a node 200 wide
    // puts the arrow at x 240. Above the node, a turn of -90 makes the left-pointing picture point
    // down.
    const struct {
        const char* where;
        eng::Vec2 point;
        float rotation;
        eng::Vec2 unitOut;  // the way the first half-second moves it, in arrow lengths (x) and heights (y)
    } rows[] = {
            {"left of the node", {0.f, 0.5f}, -180.f, {-1.f, 0.f}},
            {"right of the node", {1.2f, 0.5f}, 0.f, {1.f, 0.f}},
            {"above the node", {0.5f, 1.f}, -90.f, {0.f, 1.f}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        auto* target = eng::Node::create();
        target->setContentSize(eng::Size(200, 100));
        content()->addChild(target);
        eng::Sprite* arrow = WzAnimationUtils::addArrowPointerToNode(target, row.point, eng::Size(48, 48));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getParent(), target);
        EXPECT_EQ(arrow->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_NEAR(arrow->getRotation(), row.rotation, 1e-3);
        // The scale comes from the wanted width over the picture's own width. Multiplied back
        // below, it gives a sideways bob of 48.
        const float k = 48.f / arrow->getContentSize().width;
        EXPECT_NEAR(arrow->getScale(), k, 1e-5);
        const eng::Vec2 start = arrow->getPosition();
        EXPECT_NEAR(start.x, row.point.x * 200.f, 1e-3);
        EXPECT_NEAR(start.y, row.point.y * 100.f, 1e-3);
        // Half a second reaches the far end of the bob, and the next half brings the arrow back to
        // its start.
        run(0.5f);
        const eng::Vec2 out = arrow->getPosition() - start;
        EXPECT_NEAR(out.x, row.unitOut.x * k * arrow->getContentSize().width, 0.5f);
        EXPECT_NEAR(out.y, row.unitOut.y * k * arrow->getContentSize().height, 0.5f);
        run(0.5f);
        EXPECT_NEAR(arrow->getPosition().distance(start), 0.f, 0.5f);
        // The arrow is a child of the target and leaves with it, so each row starts without the
        // previous one's nodes.
        content()->removeChild(target);
    }
}

}  // namespace
