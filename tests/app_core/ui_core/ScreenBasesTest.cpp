// Enter animations, click feedback, the ads question and the scene manager's connection context.
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/2d/Sprite.h"

using namespace uicoretest;

namespace {

class ScreenBases : public ToolkitTest {
protected:
    // A layer (not yet in the scene) with one child at the given place.
    eng::Node* childAt(WzLayer* layer, float y) {
        auto* node = eng::Node::create();
        node->setPosition(100.f, y);
        layer->addChild(node);
        return node;
    }
};

// Both slide types start from below, so one loop body serves them. Entering the scene is what
// moves the node to its start: a node laid out at 400 stands at 400 - kH before the first frame
// has run.
TEST_F(ScreenBases, SlideEndsAtTheLayoutPositionAfterRisingFromOneScreenBelow) {
    for (auto type : {WzLayer::SLIDE_UP, WzLayer::SLIDE_DOWN}) {
        SCOPED_TRACE(type);
        WzLayer* layer = WzLayer::create();
        eng::Node* node = childAt(layer, 400.f);
        layer->addAnimationToNode(node, type);
        content()->addChild(layer);
        EXPECT_FLOAT_EQ(node->getPositionY(), 400.f - kH);  // below the screen, never above it
        run(1.0f);
        EXPECT_EQ(node->getPosition(), eng::Vec2(100.f, 400.f));
        // Clears the content so that the second type starts with its own layer alone.
        layer->removeFromParent();
    }
}

// The wait depends on the node's height on the screen: 0.5 s at the bottom edge and 0.25 s halfway
// up. The three runs add up to 0.24, 0.29 and 0.54 s, so they stop just before the first start,
// just after it and just after the second.
TEST_F(ScreenBases, LowerNodesStartLater) {
    WzLayer* layer = WzLayer::create();
    eng::Node* bottom = childAt(layer, 0.f);
    eng::Node* middle = childAt(layer, kH / 2);
    layer->addAnimationToNode(bottom, WzLayer::SLIDE_UP);
    layer->addAnimationToNode(middle, WzLayer::SLIDE_UP);
    content()->addChild(layer);
    run(0.24f);
    EXPECT_FLOAT_EQ(middle->getPositionY(), kH / 2 - kH);  // still waiting
    run(0.05f);
    EXPECT_GT(middle->getPositionY(), kH / 2 - kH);  // moving after 0.25 s
    EXPECT_FLOAT_EQ(bottom->getPositionY(), -kH);
    run(0.25f);
    EXPECT_GT(bottom->getPositionY(), -kH);  // moving after 0.5 s
}

TEST_F(ScreenBases, TheLastTypeGivenWinsAndPopEndsAtScaleOne) {
    WzLayer* layer = WzLayer::create();
    eng::Node* slid = childAt(layer, 300.f);
    layer->addAnimationToNode(slid, WzLayer::POP);
    // A second call for the same node replaces its type instead of adding an entry, so the count
    // below is 2 for two nodes, although three calls were made.
    layer->addAnimationToNode(slid, WzLayer::SLIDE_UP);
    eng::Node* popped = childAt(layer, 300.f);
    // A scale other than 1 shows that POP ends at 1 and does not return to the node's own scale.
    popped->setScale(0.5f);
    layer->addAnimationToNode(popped, WzLayer::POP);
    EXPECT_EQ(layer->getEnterAnimationCount(), 2u);
    content()->addChild(layer);
    EXPECT_FLOAT_EQ(slid->getScale(), 1.f);  // not popped
    EXPECT_LT(slid->getPositionY(), 0.f);    // slid instead
    // The pop starts at scale 0.8 and fully transparent.
    EXPECT_FLOAT_EQ(popped->getScale(), 0.8f);
    EXPECT_EQ(popped->getOpacity(), 0);
    run(1.1f);
    EXPECT_FLOAT_EQ(popped->getScale(), 1.f);
    EXPECT_EQ(popped->getOpacity(), 255);
}

TEST_F(ScreenBases, EnteringAgainRunsTheAnimationsAgainFromTheStart) {
    WzLayer* layer = WzLayer::create();
    eng::Node* node = childAt(layer, 800.f);
    layer->addAnimationToNode(node, WzLayer::SLIDE_UP);
    content()->addChild(layer);
    run(0.2f);  // leaves half way
    // Removing the layer drops its parent's reference; without this one it could be destroyed
    // before it is added again.
    eng::RefPtr<WzLayer> keep(layer);
    layer->removeFromParent();
    content()->addChild(layer);
    // The second start is measured from the layout position, 800, and not from where the node was
    // when the layer left. Otherwise each return in mid-slide would shift the resting place.
    EXPECT_FLOAT_EQ(node->getPositionY(), 800.f - kH);
    run(1.0f);
    EXPECT_EQ(node->getPosition(), eng::Vec2(100.f, 800.f));
}

// A layer that refuses ads; a scene with it as a direct child has to refuse too.
struct NoAds : WzLayer {
    bool canAdsBeShown() override { return false; }
};

// An empty scene, a plain node and an ordinary layer all leave ads allowed. One refusing direct
// child is enough to turn the answer to false.
TEST_F(ScreenBases, SceneAsksOnlyItsDirectChildrenAboutAds) {
    WzScene* scene = WzScene::create();
    EXPECT_TRUE(scene->canAdsBeShown());
    scene->addChild(eng::Node::create());
    scene->addChild(WzLayer::create());
    EXPECT_TRUE(scene->canAdsBeShown());
    auto* holder = eng::Node::create();
    holder->addChild(eng::createHelper<NoAds>());
    scene->addChild(holder);
    EXPECT_TRUE(scene->canAdsBeShown());  // a grandchild is not asked
    scene->addChild(eng::createHelper<NoAds>());
    EXPECT_FALSE(scene->canAdsBeShown());
}

TEST_F(ScreenBases, ConnectionContextStartsResetAndClearsBack) {
    BaseSceneManager& m = *m_scenes;
    EXPECT_EQ(m.getCurrentConnectionMode(), CONNECTION_MODE_REMOTE_THEN_LOCAL);
    // The reset game id is checked only for not being one of these two games; its exact value is
    // left open.
    EXPECT_NE(m.getCurrentGameId(), EGameId::LUDO);
    EXPECT_NE(m.getCurrentGameId(), EGameId::KESTREL);
    EXPECT_EQ(m.getCurrentGameVariation(), EGameVariation::NONE);
    EXPECT_EQ(m.getPreferredRoomId(), -1);
    EXPECT_EQ(m.getFriendUserIdToJoin(), -1);
    EXPECT_EQ(m.getBuyInAmount(), -1);
    EXPECT_EQ(m.getCustomTCPServerIP(), "");
    EXPECT_EQ(m.getCustomTCPServerPort(), 0u);

    // Sets a few fields away from their reset values, so that the clear has something to undo.
    m.setBuyInAmount(1000);
    m.setPreferredRoomId(7);
    m.setCustomTCPServerIP("127.0.0.1");
    std::string copy = m.getCustomTCPServerIP();
    copy += "9";
    EXPECT_EQ(m.getCustomTCPServerIP(), "127.0.0.1");
    // Must bring back the same values a new manager starts with: -1 for the amounts and ids, and
    // an empty address.
    m.clearConnectionContext();
    EXPECT_EQ(m.getBuyInAmount(), -1);
    EXPECT_EQ(m.getPreferredRoomId(), -1);
    EXPECT_EQ(m.getCustomTCPServerIP(), "");
}

// The fixture's own manager is not registered as the process-wide one, so code that calls
// getInst() has to cope with null here.
TEST_F(ScreenBases, NoProcessWideSceneManagerUntilSet) {
    EXPECT_EQ(BaseSceneManager::getInst(), nullptr);
    EXPECT_NE(m_scenes->getPopupLayer(), nullptr);  // the simple manager builds its overlays
}

}  // namespace
