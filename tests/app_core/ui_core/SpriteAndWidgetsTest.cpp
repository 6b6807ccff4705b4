// The picture sprite with its download swap, the circle timer and the small widgets.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "app_core/ui_core/WzWidgets.h"

using namespace uicoretest;

namespace {

// Runs picture sprites, the circle timer and the small widgets on a stage whose frames are stepped
// by hand. The sprite tests share a recording picture source that notes each path it is asked for
// and fetches nothing, so a test plays the download itself by copying a file into the writable
// folder. Time has two hands: the test clock and the frame steps move separately, and tests that
// wait for something by the clock must advance it and then step, or nothing looks at the new time.
class Sprites : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Set after the base stage is up. The base TearDown puts the source back to null before
        // the fixture's members are destroyed, so no TearDown is needed here.
        wzui::setPictureSource(&m_source);
    }
    // A file that "arrives" in the writable folder, as a download would.
    void arrive(const std::string& name) {
        // copy_file makes no folders, so the parent comes first: "tolba_profilepic_cdn/123" needs
        // "tolba_profilepic_cdn". It also throws when the target exists, so a name can arrive once
        // in a folder.
        std::filesystem::create_directories((m_dir / name).parent_path());
        std::filesystem::copy_file(std::filesystem::path(LUDO_GENERATED_ASSETS_DIR) / "profile_pics/profile_pic5.jpg",
                                   m_dir / name);
    }
    RecordingSource m_source;
};

TEST_F(Sprites, ALocalFileShowsAtOnce) {
    WzSprite* s = WzSprite::create("ui/golden_coin.png", "profile_pics/profile_pic0.jpg", true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getLoadState(), WzSprite::LOADED);
    EXPECT_TRUE(m_source.asked.empty());
    s->setShowSpinnerIfDownloading(true);
    // A sprite that is already loaded gets no spinner, even when one is asked for.
    EXPECT_EQ(s->getSpinner(), nullptr);
}

TEST_F(Sprites, AMissingFileShowsThePlaceholderAndSwapsAtTheFirstCheckAfterItArrives) {
    WzSprite* s = WzSprite::create("tolba_profilepic_cdn/123", "profile_pics/profile_pic0.jpg", true);
    ASSERT_NE(s, nullptr);
    content()->addChild(s);
    EXPECT_EQ(s->getLoadState(), WzSprite::LOADING);
    // The path reaches the source just as it was given to create.
    EXPECT_EQ(m_source.asked, std::vector<std::string>{"tolba_profilepic_cdn/123"});
    s->setShowSpinnerIfDownloading(true);
    ASSERT_NE(s->getSpinner(), nullptr);
    step();
    arrive("tolba_profilepic_cdn/123");
    m_clock.advance(1000);  // one whole second: not yet more than one
    step();
    EXPECT_EQ(s->getLoadState(), WzSprite::LOADING);
    // Now 2000 ms have passed, which is more than one whole second, so the next step looks for the
    // file and finds it.
    m_clock.advance(1000);
    step();
    EXPECT_EQ(s->getLoadState(), WzSprite::LOADED);
    EXPECT_EQ(s->getSpinner(), nullptr);
    // Waiting looks for the file again but does not ask the source again: still one request.
    EXPECT_EQ(m_source.asked.size(), 1u);
}

TEST_F(Sprites, AFixedSizeHoldsWhateverThePicture) {
    WzSprite* s = WzSprite::create("profile_pics/profile_pic1.jpg", "", eng::Size(80, 60), true);
    EXPECT_EQ(s->getContentSize(), eng::Size(80, 60));
    // The second picture replaces the first, and the size given to create still wins over the
    // picture's own.
    s->setTexture("csd_resources/ui/popup/background_small.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(80, 60));
}

TEST_F(Sprites, AMissingFileWithoutPlaceholderMakesNoSprite) {
    // The result is null, not an empty sprite, so callers without a placeholder must check it.
    EXPECT_EQ(WzSprite::create("no/such/file.png"), nullptr);
}

TEST_F(Sprites, LargeScreensPreferTheHighResolutionCopy) {
    // Both settings are in place before create, which picks the copy and its scale.
    m_config->isLargeScreen = true;
    m_config->highResSpriteScale = 0.5f;
    std::filesystem::create_directories(m_dir / "assets_highres/ui");
    std::filesystem::copy_file(std::filesystem::path(LUDO_GENERATED_ASSETS_DIR) / "ui/golden_coin.png",
                               m_dir / "assets_highres/ui/golden_coin.png");
    WzSprite* high = WzSprite::create("ui/golden_coin.png");
    EXPECT_TRUE(high->isHighRes());
    EXPECT_EQ(high->getContentSize(), eng::Size(32, 32));  // 64 pixels at half scale
    // This picture has no copy under assets_highres, so the normal one is used even on a large
    // screen.
    WzSprite* plain = WzSprite::create("ui/toast_bg.png");
    EXPECT_FALSE(plain->isHighRes());
}

TEST_F(Sprites, TheCircleTimerLaysASliceEveryTenDegrees) {
    WzCircleTimer* timer = WzCircleTimer::create();
    ASSERT_NE(timer, nullptr);
    content()->addChild(timer);
    timer->startTimer(10.f);
    run(10.1f);
    // A slice every 10 degrees from 0 to 360, both ends counted: 360 / 10 + 1 = 37. The run lasts
    // 0.1 s longer than the timer so that rounding in the frame sum cannot hold back the last one.
    EXPECT_EQ(timer->getSliceCount(), 37);
    EXPECT_EQ(timer->getChildrenCount(), 37u);
    run(1.f);
    EXPECT_EQ(timer->getSliceCount(), 37);  // full, and it stays so
    EXPECT_TRUE(timer->isRunning());
}

class Widgets : public ToolkitTest {};

TEST_F(Widgets, ContainersStackTheirChildren) {
    auto make = [](float w, float h, bool visible) {
        auto* n = eng::Node::create();
        n->setContentSize(eng::Size(w, h));
        n->setVisible(visible);
        return n;
    };
    WzContainer* column = WzContainer::create();
    column->addChild(make(50, 100, true));
    column->addChild(make(80, 100, false));
    column->alignItemsVerticallyWithPadding(10);
    // The hidden child adds no height, but the width of 80 is its own: the visible child is only
    // 50 wide.
    EXPECT_EQ(column->getContentSize(), eng::Size(80, 100));  // the hidden child takes no room
    // x is half of 80; y is 100 - 5 - 50 = 45, half the padding and half the child's height below
    // the top.
    EXPECT_EQ(column->getChildren().at(0)->getPosition(), eng::Vec2(40, 45));

    WzContainer* row = WzContainer::create();
    row->addChild(make(100, 40, true));
    row->alignItemsHorizontallyWithPadding(10);
    // Padding counts once more than the children: 100 + 2 * 10 = 120.
    EXPECT_EQ(row->getContentSize(), eng::Size(120, 40));
    EXPECT_EQ(row->getChildren().at(0)->getPosition(), eng::Vec2(55, 20));
    // A child drawn twice its size takes twice its height: it does not stick out of the row.
    eng::Node* icon = make(30, 40, true);
    icon->setScale(2.f);
    row->addChild(icon);
    row->alignItemsHorizontallyWithPadding(10);
    // Worked out afresh, not added to the old 120: 100 + 30 * 2 + 3 * 10 = 190, and the height is
    // 40 * 2 = 80.
    EXPECT_EQ(row->getContentSize(), eng::Size(190, 80));
    // x is 5 + 100 + 10 + 30 = 145: half a padding, the first child, a whole padding, half of the
    // scaled icon.
    EXPECT_EQ(icon->getPosition(), eng::Vec2(145, 40));
}

TEST_F(Widgets, ALabelOnABackgroundGrowsByTwiceItsMargins) {
    WzLabelWithBackground* w = WzLabelWithBackground::create("ui/toast_bg.png", eng::Rect(12, 12, 60, 2),
                                                             "csd_resources/fonts/Roboto-Regular.ttf", 40, 25, 5);
    w->setString("Hello");
    // Measured from the label after setString, as the text size depends on the font.
    const eng::Size text = w->getLabel()->getContentSize();
    EXPECT_EQ(w->getContentSize(), eng::Size(text.width + 100, text.height + 20));
    w->setString("Hello");  // a refresh does not grow it further
    EXPECT_EQ(w->getContentSize(), eng::Size(text.width + 100, text.height + 20));
}

TEST_F(Widgets, TheParentPopupOfANode) {
    auto* popup = new Popup();
    popup->init();
    popup->autorelease();
    auto* deep = eng::Node::create();
    popup->getBackgroundImage()->addChild(deep);
    EXPECT_EQ(WzUI::getParentPopup(deep), popup);
    // The search starts at the node itself, so a popup is its own parent popup.
    EXPECT_EQ(WzUI::getParentPopup(popup), popup);
    EXPECT_EQ(WzUI::getParentPopup(eng::Node::create()), nullptr);
    EXPECT_EQ(WzUI::getParentPopup(nullptr), nullptr);
}

TEST_F(Widgets, ACountdownCallsBackOnceAndCanBeRestartedOnlyWhenOver) {
    int calls = 0;
    WzMenuItemWithTimer* button = WzMenuItemWithTimer::create(
            "ui/backtotopnormal.png", 3, [&calls](WzMenuItemWithTimer*) { ++calls; }, false);
    ASSERT_NE(button, nullptr);
    content()->addChild(button);
    // If this call were obeyed, the five seconds below would not reach the end and the callback
    // would not come.
    button->setRemainingTime(10);  // still counting: nothing
    for (int s = 0; s < 5; ++s) {  // one tick a second, the clock moving with it
        m_clock.advance(1000);
        run(1.f);
        // One more frame, in case sixty rounded steps of 1/60 s add up to just under a second.
        step();
    }
    // Five seconds pass for a countdown of three, so a callback repeated after the end would show
    // here.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(button->getTimerLabel()->getString(), "");
    button->setRemainingTime(0);
    EXPECT_LE(button->getTimeRemainingInSeconds(), 0);
    // Setting 0 left the countdown over, so this restart is taken.
    button->setRemainingTime(2);
    EXPECT_EQ(button->getTimeRemainingInSeconds(), 2);
}

TEST_F(Widgets, EqualSizesTakeTheLargest) {
    WzMenuItem* a = WzUI::getButton("ui/backtotopnormal.png");
    WzMenuItem* b = WzUI::getButton("csd_resources/ui/popup/close_button.png");
    WzUI::EqualizeSizes(a, b, nullptr);
    EXPECT_EQ(a->getContentSize(), eng::Size(200, 84));
    EXPECT_EQ(b->getContentSize(), eng::Size(200, 84));
}

}  // namespace
