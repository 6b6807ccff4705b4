// Slide-in popups and the generic message popup built on them.
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/SlideInPopup.h"

using namespace uicoretest;
using wzui::GenericTwoButtonPopupV2;

namespace {

class SlideIn : public ToolkitTest {
protected:
    // Each call opens a new popup on the stack; the third argument is the left button's text and
    // the fourth the right one's.
    GenericTwoButtonPopupV2* quit() {
        return GenericTwoButtonPopupV2::show("Quit Game", "Do you want to quit?", "YES", "NO");
    }
    std::vector<std::pair<eng::Ref*, eng::ui::TouchEventType>> heard;
    // Records the sender and the event type of each call in order. The lambda captures the
    // fixture, so the record outlives the popup.
    void listen(SlideInPopup* p) {
        p->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { heard.emplace_back(s, t); });
    }
};

TEST_F(SlideIn, SlidesInFromTheLeftByTheFrameWidth) {
    GenericTwoButtonPopupV2* p = quit();
    const eng::Vec2 on = p->getOnScreenPosition();
    ASSERT_NE(p->getPanelFrame(), nullptr);
    // The distance is the panel frame's width, not the screen's: the start lies exactly one frame
    // width to the left of the resting place.
    EXPECT_FLOAT_EQ(p->getOffScreenPosition().x, on.x - p->getPanelFrame()->getContentSize().width);
    EXPECT_FLOAT_EQ(on.y, kH * 0.5f);
    // The panel is already at its start before any frame has run, so it cannot flash at the
    // resting place.
    EXPECT_EQ(p->getPanel()->getPosition(), p->getOffScreenPosition());
    run(0.6f);
    EXPECT_EQ(p->getPanel()->getPosition(), on);
    EXPECT_FALSE(p->isSlidingIn());
}

// The back key first tells the listener, then puts the panel at its resting place and starts the
// slide-out. The popup closes when that slide ends.
TEST_F(SlideIn, BackKeyMidSlideJumpsOnScreenSlidesOutAndClosesOnce) {
    GenericTwoButtonPopupV2* p = quit();
    listen(p);
    run(0.2f);
    backKey();
    ASSERT_EQ(heard.size(), 1u);
    // No button was pressed, so the sender is null; a listener must check it before use. The type
    // is ENDED, as for a finished tap.
    EXPECT_EQ(heard[0].first, nullptr);
    EXPECT_EQ(heard[0].second, eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(p->getPanel()->getPosition(), p->getOnScreenPosition());
    EXPECT_TRUE(p->isSlidingOut());
    run(0.15f);
    backKey();                    // restarts the slide-out from the on-screen position
    EXPECT_EQ(heard.size(), 1u);  // the listener was cleared by the first
    EXPECT_EQ(p->getPanel()->getPosition(), p->getOnScreenPosition());
    // This is 0.4 s after the first key but only 0.25 s after the second. Silence here proves the
    // restart, and at 0.35 s the slide is over and the close has played its sound.
    run(0.25f);
    EXPECT_EQ(soundCount("sounds/tap.mp3"), 0u);
    run(0.1f);
    // One sound means one close, although the key was pressed twice.
    EXPECT_EQ(soundCount("sounds/tap.mp3"), 1u);
    // The close only marks the popup, so one more frame is needed before the stack is empty.
    step();
    EXPECT_EQ(popups()->getNumOfActivePopups(), 0);
}

TEST_F(SlideIn, ATapOnTheDimAreaDoesNothing) {
    GenericTwoButtonPopupV2* p = quit();
    run(0.6f);
    tapAt({20, 20});
    // Long enough for a slide-out to finish, so a close started by the tap would show in the
    // count.
    run(0.5f);
    EXPECT_FALSE(p->isSlidingOut());
    EXPECT_EQ(popups()->getNumOfActivePopups(), 1);
}

// removeAll() takes a shorter way than the back key: the popup is marked in the same call, with no
// slide and no event to the listener.
TEST_F(SlideIn, ASceneChangeClosesAtOnceWithoutSlidingOrTellingTheListener) {
    GenericTwoButtonPopupV2* p = quit();
    listen(p);
    run(0.6f);
    popups()->removeAll();
    EXPECT_TRUE(p->markedToClose());
    EXPECT_FALSE(p->isSlidingOut());
    EXPECT_TRUE(heard.empty());
}

TEST_F(SlideIn, ButtonsCallBackCloseAndTheCloseButtonIsHeardToo) {
    GenericTwoButtonPopupV2* p = quit();
    std::vector<int> tags;
    p->setButtonCallback([&tags](eng::Ref* s) { tags.push_back(static_cast<eng::Node*>(s)->getTag()); });
    run(0.6f);
    // Calls the handler directly instead of sending a touch, so no hit test takes part.
    p->click(p->getLeftButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(tags, std::vector<int>{1});
    EXPECT_TRUE(p->markedToClose());
    EXPECT_FALSE(p->isSlidingOut());  // buttons close without the slide

    GenericTwoButtonPopupV2* stays = quit();
    // Now a button reports its click but leaves the popup open. The close button is not bound by
    // this setting: it reports its tag and still closes.
    stays->setCloseOnButtonClick(false);
    stays->setButtonCallback([&tags](eng::Ref* s) { tags.push_back(static_cast<eng::Node*>(s)->getTag()); });
    stays->click(stays->getRightButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_FALSE(stays->markedToClose());
    stays->click(stays->getCloseButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(tags.back(), stays->getCloseButton()->getTag());
    EXPECT_TRUE(stays->markedToClose());
}

// Changing the mode only switches which buttons are visible. The texts given to the left and right
// buttons stay on them while hidden.
TEST_F(SlideIn, CentreModeShowsOneButtonAndKeepsTheOtherTexts) {
    GenericTwoButtonPopupV2* p = quit();
    p->setCenterButtonText("OK");
    p->setPopupMode(GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    EXPECT_FALSE(p->getLeftButton()->isVisible());
    EXPECT_FALSE(p->getRightButton()->isVisible());
    EXPECT_TRUE(p->getCenterButton()->isVisible());
    EXPECT_EQ(p->getCenterButton()->getChildByName<eng::ui::Text*>("text")->getString(), "OK");
    EXPECT_EQ(p->getLeftButton()->getChildByName<eng::ui::Text*>("text")->getString(), "YES");
    EXPECT_EQ(p->getRightButton()->getChildByName<eng::ui::Text*>("text")->getString(), "NO");
}

// What counts is the room left beside the text: 20 of 200 is too little and the button grows to
// 230, while 25 is enough and the width stays.
TEST_F(SlideIn, AButtonWidensWhenItsTextNearlyFillsIt) {
    struct Case {
        const char* what;
        float textWidth;
        float expectedWidth;
    };
    for (const Case& c : {Case{"180 of 200 widens", 180.f, 230.f}, Case{"175 of 200 stays", 175.f, 200.f}}) {
        SCOPED_TRACE(c.what);
        GenericTwoButtonPopupV2* p = quit();
        eng::ui::Button* b = p->getLeftButton();
        auto* text = b->getChildByName<eng::ui::Text*>("text");
        // Fixes the button at 200 wide, so that the result does not depend on its picture.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(eng::Size(200, 100));
        // Sets the text's width directly, which keeps the case independent of the font; the
        // refresh below then makes the fit again.
        text->setTextAreaSize(eng::Size(c.textWidth, 40));
        p->refreshUIAndTranslations();
        EXPECT_FLOAT_EQ(b->getContentSize().width, c.expectedWidth);
    }
}

TEST_F(SlideIn, TheMessageShrinksToFitItsBox) {
    GenericTwoButtonPopupV2* p = GenericTwoButtonPopupV2::show(
            "Title", std::string(400, 'W') + " and more words that keep going", "YES", "NO");
    eng::ui::Text* message = p->getMessageText();
    // A text far too long for the box has to lower the font size from 36, while the box itself
    // keeps its 700 by 250.
    EXPECT_LT(message->getFontSize(), 36.f);
    EXPECT_EQ(message->getContentSize(), eng::Size(700, 250));
}

}  // namespace
