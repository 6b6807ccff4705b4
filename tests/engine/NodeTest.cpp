#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Scene.h"

using engtest::EngineTest;
using namespace eng;

namespace {
// Logs its enter and exit hooks.
class Probe : public Node {
public:
    static Probe* create(std::vector<std::string>* log, std::string name) {
        auto* p = createHelper<Probe>();
        p->m_log = log;
        p->setName(std::move(name));
        return p;
    }
    void onEnter() override {
        m_log->push_back(getName() + ".enter");
        Node::onEnter();  // enters the children
    }
    void onExit() override {
        m_log->push_back(getName() + ".exit");
        Node::onExit();
    }
    ~Probe() override { m_log->push_back(getName() + ".deleted"); }

private:
    std::vector<std::string>* m_log = nullptr;
};
}  // namespace

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ScenesChangeOnTheNextFrameAndTreesEnterAndExit) {
    std::vector<std::string> log;
    Director* d = Director::getInstance();
    auto* first = Scene::create();
    auto* a = Probe::create(&log, "a");
    a->addChild(Probe::create(&log, "a1"));
    first->addChild(a);
    d->runWithScene(first);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    d->step(0);
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a1.enter"}));  // parent first, then children
    log.clear();
    auto* second = Scene::create();
    second->addChild(Probe::create(&log, "b"));
    d->replaceScene(second);
    d->step(0);
    EXPECT_EQ(d->getRunningScene(), second);
    // The old scene exits and, released at once, is deleted with its tree.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "a1.exit", "a.deleted", "a1.deleted", "b.enter"}));
    log.clear();
    // A pushed scene covers the running one without tearing it down; popping goes back to it.
    auto* over = Scene::create();
    over->addChild(Probe::create(&log, "c"));
    d->pushScene(over);
    d->step(0);
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "c.enter"}));
    d->popScene();
    d->step(0);
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "c.enter", "c.exit", "c.deleted", "b.enter"}));
    log.clear();
    d->end();
    d->step(0);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b.exit", "b.deleted"}));
}

TEST_F(NodeTest, ChildrenNamesOrderAndReferenceCounts) {
    RefPtr<Node> root = Node::create();
    auto* low = Node::create();
    auto* high = Node::create();
    auto* mid = Node::create();
    root->addChild(high, 5, "high");
    root->addChild(low, -1, "low");
    root->addChild(mid, 0, 7);
    mid->addChild(Node::create(), 0, "deep");
    EXPECT_EQ(root->getChildByName("high"), high);
    EXPECT_EQ(root->getChildByTag(7), mid);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_NE(root->findChildByName("deep"), nullptr);
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren().at(0), low);
    EXPECT_EQ(root->getChildren().at(2), high);
    high->setLocalZOrder(-5);
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren().at(0), high);
    // A protected child is drawn and entered but not listed.
    auto* part = Node::create();
    root->addProtectedChild(part);
    EXPECT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(part->getParent(), root.get());
    // The parent holds one reference; the pool held the creation one until the frame ended.
    EXPECT_EQ(low->getReferenceCount(), 2u);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(low->getReferenceCount(), 1u);
    RefPtr<Node> keep = low;
    root->removeChild(low);
    EXPECT_EQ(keep->getReferenceCount(), 1u);
    EXPECT_EQ(keep->getParent(), nullptr);
    // A node already in a tree is not taken by another parent.
    root->addChild(mid);
    EXPECT_EQ(root->getChildrenCount(), 2u);
}

TEST_F(NodeTest, SpacesAnchorsAndNormalizedPositions) {
    RefPtr<Node> parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(300, 200);  // bottom-left corner at (200, 150)
    parent->setScale(2.f);          // ... at (100, 100), 400 x 200 on screen
    auto* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setNormalizedPosition({0.25f, 0.5f});
    parent->addChild(child);
    EXPECT_EQ(child->getPosition(), Vec2(50, 50));
    EXPECT_TRUE(parent->convertToWorldSpace({50, 50}).fuzzyEquals({200, 200}, 1e-4f));
    EXPECT_TRUE(child->convertToWorldSpaceAR(Vec2::ZERO).fuzzyEquals({200, 200}, 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpace({200, 200}).fuzzyEquals({5, 5}, 1e-4f));
    EXPECT_TRUE(child->hitTest({205, 205}));
    EXPECT_FALSE(child->hitTest({215, 200}));  // 10 wide at scale 2: x 190..210
    parent->setContentSize({400, 100});        // normalised positions follow the parent's size
    EXPECT_EQ(child->getPosition(), Vec2(100, 50));
    // Rotation is clockwise.
    RefPtr<Node> spin = Node::create();
    spin->setContentSize({10, 0});
    spin->setRotation(90);
    EXPECT_TRUE(spin->convertToWorldSpace({10, 0}).fuzzyEquals({0, -10}, 1e-4f));
    // Opacity cascades by default, colour when asked.
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setColor({100, 100, 100});
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
}
