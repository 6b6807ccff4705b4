/*
 * Loads binary layout files and checks the node trees and timelines that come out of them. The
 * fixture starts from an empty loader cache and puts the loaded root into the running scene, so
 * that stepping the director drives its animations. Timelines are created separately from the
 * nodes: a test runs one on the root as an action, then starts a named range with play and
 * advances time by hand. Broken files are written to disk from altered copies of a good one, and
 * both loader entry points must refuse them with a message.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiTestSupport.h"

using eng::LayoutLoader;
using eng::Size;
using eng::Vec2;
using namespace eng::ui;

namespace {

// A relative name, found through the search paths that UiTest::SetUp adds.
constexpr const char* kLayout = "test/widgets.csb";

class LayoutLoaderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without this, a test could be served a layout that an earlier test had loaded.
        LayoutLoader::purgeCache();
    }
    eng::Node* load() {
        std::string error;
        eng::Node* root = LayoutLoader::createNode(kLayout, &error);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed load therefore still returns null, and callers check the result
        // themselves.
        EXPECT_NE(root, nullptr) << error;
        if (root != nullptr) m_scene->addChild(root);
        return root;
    }
    // Returns a separate vector, so a test may alter the bytes freely.
    std::vector<unsigned char> bytesOf(const std::string& name) {
        eng::Data data = eng::FileUtils::getInstance()->getDataFromFile(name);
        return data.bytes();
    }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) {
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // file is complete before its path is returned.
        std::ofstream(path(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }
};

TEST_F(LayoutLoaderTest, BuildsEveryKindOfNodeWithItsNameAndProperties) {
    eng::Node* root = load();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getTag(), 7);
    EXPECT_EQ(root->getContentSize(), Size(400, 300));

    auto* button = root->getChildByName<Button*>("ok_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 3);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(button->getZoomScale(), -0.2f);

    // Two nodes share the name "node", one inside the other, so the path is taken one level at a
    // time.
    auto* title = root->getChildByName("node")->getChildByName("node")->getChildByName<Text*>("title_text");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");

    auto* slider = root->getChildByName<Slider*>("slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 25);
    auto* bar = root->getChildByName<LoadingBar*>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
    auto* field = root->getChildByName<TextField*>("field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "Name");
    EXPECT_EQ(field->getMaxLength(), 5);
    ASSERT_NE(root->getChildByName<CheckBox*>("checkbox"), nullptr);

    // A scroll view's children are in its inner container, the tile template among them.
    auto* view = root->getChildByName<ScrollView*>("scroll_view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getInnerContainerSize(), Size(100, 300));
    // The top shows when y is the view's height minus the content's: -200 with 300 units of
    // content means a view 100 high.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -200));  // showing the top
    auto* tile = view->getInnerContainer()->getChildByName<ImageView*>("sample_tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(tile->getChildByName<Text*>("text1"), nullptr);
    EXPECT_NE(tile->getChildByName<eng::Sprite*>("icon"), nullptr);
    EXPECT_NE(view->getInnerContainer()->getChildByName("spinner"), nullptr);

    // The engine's own node kinds.
    EXPECT_NE(root->getChildByName<eng::Layer*>("layer"), nullptr);
    auto* nine = root->getChildByName<eng::Scale9Sprite*>("frame9");
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getContentSize(), Size(60, 30));
    auto* clip = root->getChildByName<eng::ClippingNode*>("clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->getChildByName("clipped"), nullptr);
    auto* timer = root->getChildByName<eng::ProgressTimer*>("timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40.f);
    EXPECT_NE(root->getChildByName<eng::DrawNode*>("shape"), nullptr);
    // A missing picture is an asset fault: the node is there, without it.
    EXPECT_NE(root->getChildByName("missing_picture"), nullptr);

    tap({100, 100});  // the loaded button takes touches
    EXPECT_TRUE(button->isRunning());
}

TEST_F(LayoutLoaderTest, TemplateTakenOutAndClonedKeepsItsProperties) {
    eng::Node* root = load();
    ASSERT_NE(root, nullptr);
    auto* view = root->getChildByName<ScrollView*>("scroll_view");
    // The RefPtr must exist before removeFromParent: the container's reference goes with the
    // removal, and the template has to outlive it to be cloned three times.
    eng::RefPtr<ImageView> tile(view->getInnerContainer()->getChildByName<ImageView*>("sample_tile"));
    tile->removeFromParent();
    for (int i = 0; i < 3; ++i) {
        Widget* copy = tile->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getTag(), 11);
        EXPECT_EQ(copy->getOpacity(), 200);
        EXPECT_EQ(copy->getColor(), eng::Color3B(200, 100, 50));
        EXPECT_EQ(copy->getContentSize(), Size(90, 40));
        ASSERT_NE(copy->getChildByName<Text*>("text1"), nullptr);
        EXPECT_EQ(copy->getChildByName<Text*>("text1")->getString(), "tile");
        view->addChild(copy);
    }
    // The template itself no longer counts, which shows it was really taken out.
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 4u);  // three tiles and the spinner
}

TEST_F(LayoutLoaderTest, TimelinePlaysANamedAnimationOnceAndCallsItsEnd) {
    eng::Node* root = load();
    ASSERT_NE(root, nullptr);
    eng::Timeline* timeline = LayoutLoader::createTimeline(kLayout);
    ASSERT_NE(timeline, nullptr);
    // The timeline is attached to the node as an action first; play then chooses which frames it
    // runs through.
    root->runAction(timeline);
    int ended = 0;
    timeline->setAnimationEndCallback("anim0", [&] { ++ended; });
    ASSERT_TRUE(timeline->play("anim0", false));
    auto* button = root->getChildByName("ok_button");
    director()->step(0.5f);  // 10 frames a second: frame 5 of 0..10
    // Half of the range gives x 150 on the way to 200, so the position is interpolated between key
    // frames and not held at the last one.
    EXPECT_NEAR(button->getPositionX(), 150.f, 0.01f);
    EXPECT_EQ(ended, 0);
    // The total is now 1.1 seconds, or frame 11, one past the end. The node must stop exactly at
    // the last frame's position and the callback must come once.
    director()->step(0.6f);
    EXPECT_EQ(button->getPosition(), Vec2(200, 100));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(timeline->isPlaying());
    director()->step(1.f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1u);  // stays on the node, ready to play again
    // An unknown name is reported by the return value, with no exception and no change of node.
    EXPECT_FALSE(timeline->play("no_such_animation", false));
}

TEST_F(LayoutLoaderTest, LoopingAnimationCallsItsEndEveryRound) {
    eng::Node* root = load();
    ASSERT_NE(root, nullptr);
    eng::Timeline* timeline = LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline);
    int ends = 0;
    timeline->setLastFrameCallback([&] { ++ends; });
    ASSERT_TRUE(timeline->play("anim", true));  // frames 10..20: the title fades, "node/node" hides at 15
    auto* inner = root->getChildByName("node")->getChildByName("node");
    auto* title = inner->getChildByName("title_text");
    director()->step(0.25f);
    EXPECT_TRUE(inner->isVisible());
    director()->step(0.3f);  // frame 15.5
    // At ten frames a second, 0.55 seconds is 5.5 frames past the start at 10, so the hiding at
    // frame 15 has taken effect.
    EXPECT_FALSE(inner->isVisible());
    EXPECT_LT(title->getOpacity(), 255);
    // Tracks reach into a scroll view's content too.
    auto* view = root->getChildByName<ScrollView*>("scroll_view");
    // Frame 15.5 is 55 hundredths of the round, and 49.5 is that share of 90 degrees.
    EXPECT_NEAR(view->getInnerContainer()->getChildByName("spinner")->getRotation(), 49.5f, 0.01f);
    // The total comes to 2.55 seconds. A round lasts one second, so its end has been passed at 1
    // and at 2, and the third round is still running.
    for (int i = 0; i < 20; ++i) director()->step(0.1f);  // two more whole rounds
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(LayoutLoaderTest, RemovingTheLayoutFromItsEndCallbackIsSafe) {
    eng::Node* root = load();
    ASSERT_NE(root, nullptr);
    eng::Timeline* timeline = LayoutLoader::createTimeline(kLayout);
    root->runAction(timeline);
    // The callback comes from inside the timeline's own step and takes away the node that the
    // timeline is running on, so the step must cope with its target leaving the scene.
    timeline->setAnimationEndCallback("anim0", [root] { root->removeFromParent(); });
    timeline->play("anim0", false);
    // 1.5 seconds in all: the end comes after one second, and the remaining steps run with the
    // layout gone.
    for (int i = 0; i < 15; ++i) director()->step(0.1f);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(LayoutLoaderTest, BadFilesGiveAClearErrorAndNoNode) {
    const std::vector<unsigned char> good = bytesOf(kLayout);
    // The cases below index the first bytes and copy the first 40, so the good file has to be at
    // least that long.
    ASSERT_GT(good.size(), 64u);
    std::vector<unsigned char> damaged = good;
    // Point the root table far outside the buffer.
    damaged[0] = 0xF0;
    // Read low byte first, the four bytes make 0x7FFFFFF0, nearly 2 GB and far beyond this file's
    // end.
    damaged[1] = 0xFF;
    damaged[2] = 0xFF;
    damaged[3] = 0x7F;
    std::vector<unsigned char> foreign = good;
    foreign[4] = 'X';  // another file identifier
    // error is a part of the message that must appear, not the whole text.
    struct Case {
        const char* name;
        std::string file;
        const char* error;
    };
    // The cases fail at successive checks. 64 letters are long enough to get past the length test
    // and fail on the identifier; the truncated copy keeps its first 40 bytes, identifier
    // included, so it is turned down later, as damaged.
    const std::vector<Case> cases = {
            {"missing", "no/such/layout.csb", "not found"},
            {"empty", write("empty.csb", {}), "empty or truncated"},
            {"text", write("text.csb", std::vector<unsigned char>(64, 'a')), "not a layout file"},
            {"foreign", write("foreign.csb", foreign), "not a layout file"},
            {"damaged", write("damaged.csb", damaged), "damaged"},
            {"truncated", write("truncated.csb", std::vector<unsigned char>(good.begin(), good.begin() + 40)),
             "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(LayoutLoader::createNode(c.file, &error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Cleared so that the check after createTimeline cannot pass on the message left by
        // createNode.
        error.clear();
        EXPECT_EQ(LayoutLoader::createTimeline(c.file, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(LayoutLoaderTest, TheDemoLayoutLoadsWithItsAnimation) {
    std::string error;
    eng::Node* root = LayoutLoader::createNode("demo/sample.csb", &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_NE(root->findChildByName<Button*>("play_button"), nullptr);
    eng::Timeline* timeline = LayoutLoader::createTimeline("demo/sample.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->hasAnimation("anim0"));
}

}  // namespace
