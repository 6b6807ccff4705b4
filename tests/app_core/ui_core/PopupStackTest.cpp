// Deferred close, the popup stack, the back key and the dimming layer.
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/IAdsHelper.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/ui/Button.h"

using namespace uicoretest;

namespace {

// init() is checked with EXPECT, so a failed init is reported but the popup is still returned.
// autorelease() gives up the creating reference: the caller must not release the popup, and one
// that is needed for longer has to be added to a parent or held in a RefPtr.
Popup* makePopup() {
    auto* popup = new Popup();
    EXPECT_TRUE(popup->init());
    popup->autorelease();
    return popup;
}

class PopupStack : public ToolkitTest {};

TEST_F(PopupStack, ClosedPopupLeavesOnTheNextFrame) {
    Popup* popup = makePopup();
    // Keeps the popup alive once the stack and the layer have let go of it; the checks after the
    // second step() still call into it.
    eng::RefPtr<Popup> watch(popup);
    popups()->addPopup(popup);
    step();
    popup->close(false);
    // The argument decides whether the tap sound plays, so two silent closes leave the count at 0.
    // The second call on an already marked popup must not disturb the pending removal.
    popup->close(false);
    EXPECT_EQ(popup->getParent(), m_scenes->getPopupLayer());  // still drawn this frame
    EXPECT_EQ(soundCount(Popup::kTapSound), 0u);
    step();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popups()->getNumOfActivePopups(), 0);
    // The sound does not depend on the popup still being open: two closes after it has left give a
    // count of 2.
    popup->close(true);
    popup->close(true);
    EXPECT_EQ(soundCount(Popup::kTapSound), 2u);
}

TEST_F(PopupStack, RemoveAllEmptiesAtOnceAndPopupsLeaveNextFrame) {
    PopupEvents events;
    popups()->registerListener(&events);
    for (int i = 0; i < 3; ++i) popups()->addPopup(makePopup());
    EXPECT_EQ(popups()->getNumOfActivePopups(), 3);
    // Drops the three "open" entries logged while adding, so what follows comes from the removal
    // alone.
    events.log.clear();
    popups()->removeAll();
    EXPECT_EQ(popups()->getNumOfActivePopups(), 0);
    // One tap sound per popup, played during removeAll() itself.
    EXPECT_EQ(soundCount(Popup::kTapSound), 3u);
    // The stack's count and the layer's children differ for the rest of this frame: 0 active
    // popups, but 3 nodes still attached until step().
    EXPECT_EQ(m_scenes->getPopupLayer()->getChildrenCount(), 3u);
    EXPECT_TRUE(events.log.empty());
    step();
    EXPECT_EQ(m_scenes->getPopupLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(events.log, std::vector<std::string>(3, "close"));  // each removal is still announced
    // The listener is a local registered by address, so it is taken out before it goes out of
    // scope.
    popups()->unregisterListener(&events);
}

TEST_F(PopupStack, TheBackKeyClosesOnlyTheTopPopup) {
    Popup* lower = makePopup();
    Popup* upper = makePopup();
    popups()->addPopup(lower);
    popups()->addPopup(upper);
    step();
    // The key only marks the upper popup. It leaves the stack in the step() after that, which is
    // why the count is checked later than the mark.
    backKey();
    EXPECT_TRUE(upper->markedToClose());
    EXPECT_FALSE(lower->markedToClose());
    step();
    EXPECT_EQ(popups()->getNumOfActivePopups(), 1);
    // With the upper one gone, the lower popup is the single entry, at index 0.
    EXPECT_EQ(popups()->getOpenPopups().at(0), lower);
}

// The indicator sits on the same stack as the popups and counts as one, so the expected total is
// 2. It uses up the back key without closing itself, and the popup below must not get the key in
// its place.
TEST_F(PopupStack, TheIndicatorOnTopTakesTheBackKeyAndStaysOpen) {
    Popup* below = makePopup();
    popups()->addPopup(below);
    ActivityIndicator* indicator = ActivityIndicator::show("Connecting..");
    step();
    backKey();
    step();
    EXPECT_EQ(ActivityIndicator::getShown(), indicator);
    EXPECT_FALSE(below->markedToClose());
    EXPECT_EQ(popups()->getNumOfActivePopups(), 2);
}

// Writes "ads" into a log owned by the test. Sharing that log with a PopupEvents listener puts
// both kinds of call in one sequence, so their relative order can be compared.
struct CountingAds : IAdsHelper {
    std::vector<std::string>* log;
    explicit CountingAds(std::vector<std::string>* l) : log(l) {}
    void checkAndShowAds() override { log->push_back("ads"); }
};

TEST_F(PopupStack, ListenersAndTheAdsHelperInTheirOrder) {
    PopupEvents events;
    CountingAds ads(&events.log);
    // Sets the manager up with the ads helper before the listener is registered, so that the calls
    // below reach a manager that has both.
    PopupManager::initSharedInstance(&ads, m_scenes.get());
    popups()->registerListener(&events);
    // Registering the same listener twice is not filtered out: each event is then heard twice.
    popups()->registerListener(&events);
    Popup* popup = makePopup();
    popups()->addPopup(popup);
    // On opening, the listeners come before the ads helper; on removal the helper is asked first
    // and the listeners follow.
    EXPECT_EQ(events.log, (std::vector<std::string>{"open", "open", "ads"}));
    events.log.clear();
    popups()->removePopup(popup);
    EXPECT_EQ(events.log, (std::vector<std::string>{"ads", "close", "close"}));
    // A single unregister takes out both registrations, as the next popup logs "ads" and no
    // "open".
    popups()->unregisterListener(&events);
    events.log.clear();
    popups()->addPopup(makePopup());
    EXPECT_EQ(events.log, (std::vector<std::string>{"ads"}));
}

class NoLayerScenes : public SimpleSceneManager {
public:
    // Runs after the base constructor, so the null replaces whatever layer that one has built.
    NoLayerScenes() { m_popupLayer = nullptr; }
};

// A popup that cannot be attached must not be counted or announced as open, yet the ads helper
// still gets its one call for the attempt.
TEST_F(PopupStack, WithoutAPopupLayerNothingIsShownButTheAdsHelperIsAsked) {
    std::vector<std::string> log;
    CountingAds ads(&log);
    NoLayerScenes scenes;
    PopupManager::initSharedInstance(&ads, &scenes);
    PopupEvents events;
    popups()->registerListener(&events);
    popups()->addPopup(makePopup());
    EXPECT_EQ(popups()->getNumOfActivePopups(), 0);
    EXPECT_TRUE(events.log.empty());
    EXPECT_EQ(log.size(), 1u);
    // An indicator the stack could not show is not remembered as the shown one, neither at once nor
    // while something else still holds it.
    eng::RefPtr<ActivityIndicator> held(ActivityIndicator::show("Waiting"));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer. show() returns an
    // indicator even though there was no layer to put it on.
    ASSERT_NE(held.get(), nullptr);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    step();
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    // Called with no indicator shown, which has to be harmless.
    ActivityIndicator::hide();
}

TEST_F(PopupStack, ATapOnTheDimAreaNeitherClosesNorReachesTheScreenBelow) {
    int below = 0;
    auto* button = eng::ui::Button::create("csd_resources/ui/popup/button.png");
    // The button sits exactly where the taps land, so the counter tells whether a touch got past
    // the dimming layer.
    button->setPosition(100, 100);
    button->addClickEventListener([&below](eng::Ref*) { ++below; });
    content()->addChild(button);
    Popup* popup = makePopup();
    popups()->addPopup(popup);
    step();
    tapAt({100, 100});
    step();
    EXPECT_EQ(below, 0);
    EXPECT_FALSE(popup->markedToClose());
    // With swallowing off, the same tap reaches the button, which also proves that the button was
    // clickable during the first tap.
    popup->setBGLayerSwallowTouches(false);
    tapAt({100, 100});
    EXPECT_EQ(below, 1);  // let through until the popup enters a scene again
}

TEST_F(PopupStack, WithoutBackgroundThereIsNoCloseButtonNorTitle) {
    struct Bare : Popup {
        // The flag is set in the constructor so that it is already in place when the popup builds
        // its parts.
        Bare() { m_withBackgroundImage = false; }
    };
    auto* bare = eng::createHelper<Bare>();
    EXPECT_EQ(bare->getCloseButton(), nullptr);
    EXPECT_EQ(bare->getTitleLabel(), nullptr);
    // There is no label to write to, so the call must simply do nothing.
    bare->setTitle("ignored");
    Popup* plain = makePopup();
    ASSERT_NE(plain->getBackgroundImage(), nullptr);
    EXPECT_EQ(plain->getBackgroundImage()->getFilePath(), Popup::kDefaultBackground);
    ASSERT_NE(plain->getTitleLabel(), nullptr);
    // Until a title is set the label holds a single space, not an empty string.
    EXPECT_EQ(plain->getTitleLabel()->getString(), " ");
    EXPECT_NE(plain->getCloseButton(), nullptr);
}

TEST_F(PopupStack, PopAnimationUnfoldsVertically) {
    Popup* popup = makePopup();
    auto* node = eng::Node::create();
    node->setScale(1.f, 2.f);
    popup->addChild(node);
    popup->addPopAnimation(node, 1);
    // The vertical scale drops to a tenth of the node's own value as soon as the animation is
    // added, here from 2 to 0.2, before the popup is in a scene.
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.2f);
    content()->addChild(popup);
    run(2.1f);
    // The animation ends at the scale the node had before, 2, and not at a fixed 1.
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.f);
}

}  // namespace
