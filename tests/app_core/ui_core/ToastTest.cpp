// Toasts: lasting ones per style, self-removing ones, the looks, the XP gain, invitations and the
// self-contained toast.
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"

using namespace uicoretest;

namespace {

// Checks which toasts stay on the toast layer, for how long and with what looks, then the toasts
// that signals set off and the self-contained toast on the content layer. The layer keeps at most
// one lasting toast of a style, and a new toast of that style removes it, while self-removing ones
// may pile up. Tests that look at a toast after its removal hold it in a RefPtr, since the layer's
// reference is gone by then. Tests that use signals or touches step a frame first, so that the
// layer is in the scene and connected.
class Toasts : public ToolkitTest {
protected:
    eng::Node* show(const std::string& text, EToastStyle style, bool selfRemoving, eng::Vec2 at = eng::Vec2::ZERO) {
        // One second on show and no animation for all, so tests differ in text, style, removal and
        // place. A zero position stands for none given.
        return toasts()->showToastMessage(text, 1.f, 0.f, style, selfRemoving, {}, at, TOAST_ANIM_NONE);
    }
    // The label inside a toast of style 0, 1 or 5.
    static eng::Label* labelOf(eng::Node* toast) { return dynamic_cast<eng::Label*>(toast->getChildren().at(0)); }
};

TEST_F(Toasts, OneLastingToastPerStyle) {
    // Held because the second toast removes it, and its parent is read after that.
    eng::RefPtr<eng::Node> first(show("first", TOAST_STYLE_LABEL_BOX, false));
    eng::Node* second = show("second", TOAST_STYLE_LABEL_BOX, false);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), toasts());
    // The layer's record has to follow the swap, not just its children.
    EXPECT_EQ(toasts()->getLastingToast(TOAST_STYLE_LABEL_BOX), second);
    run(3.f);
    EXPECT_EQ(second->getParent(), toasts());  // faded out, kept until the next of its style
    EXPECT_EQ(second->getOpacity(), 0);
}

TEST_F(Toasts, SelfRemovingToastsStayTogetherAndGoByThemselves) {
    eng::Node* lasting = show("lasting", TOAST_STYLE_LABEL_BOX, false);
    eng::RefPtr<eng::Node> watch(lasting);
    eng::RefPtr<eng::Node> a(show("a", TOAST_STYLE_LABEL_BOX, true));
    eng::RefPtr<eng::Node> b(show("b", TOAST_STYLE_LABEL_BOX, true));
    EXPECT_EQ(lasting->getParent(), nullptr);  // a new toast of the style removes the lasting one
    EXPECT_EQ(a->getParent(), toasts());
    EXPECT_EQ(b->getParent(), toasts());
    EXPECT_EQ(toasts()->getLastingToast(TOAST_STYLE_LABEL_BOX), nullptr);
    // The whole life is 2.1 s; the other 0.2 s leaves room for frame rounding.
    run(2.3f);  // 0.1 in, 1 shown, 1 out
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(Toasts, StylesThreeAndFourDrawNothingAndDropTheirLastingToast) {
    for (EToastStyle style : {TOAST_STYLE_3, TOAST_STYLE_4}) {
        // These styles give a null toast, so callers cannot rely on getting a node back.
        EXPECT_EQ(show("x", style, false), nullptr);
        EXPECT_EQ(toasts()->getLastingToast(style), nullptr);
    }
}

TEST_F(Toasts, FontSizesFollowTheTextLengthInBytes) {
    struct Case {
        EToastStyle style;
        size_t bytes;
        float size;
    };
    // The limit lies between 30 and 31 bytes for both styles, but in opposite directions: the
    // longer text is larger in the banner and smaller in the upper text. A letter of two bytes in
    // UTF-8 counts as two.
    for (const Case& c : {Case{TOAST_STYLE_TOP_BANNER, 30, 30.f}, Case{TOAST_STYLE_TOP_BANNER, 31, 40.f},
                          Case{TOAST_STYLE_UPPER_TEXT, 30, 40.f}, Case{TOAST_STYLE_UPPER_TEXT, 31, 20.f}}) {
        SCOPED_TRACE(std::to_string(c.style) + " with " + std::to_string(c.bytes) + " bytes");
        eng::Node* toast = show(std::string(c.bytes, 'a'), c.style, true);
        // Stops here on null, as the next line goes through the pointer.
        ASSERT_NE(labelOf(toast), nullptr);
        EXPECT_FLOAT_EQ(labelOf(toast)->getFontSize(), c.size);
    }
}

TEST_F(Toasts, StyleTwoTakesItsPositionOrTheMiddle) {
    // An x of 0 is still a place: the middle is taken only when both coordinates are zero.
    EXPECT_EQ(show("at", TOAST_STYLE_LABEL_BOX, true, {0, 120})->getPosition(), eng::Vec2(0, 120));
    EXPECT_EQ(show("mid", TOAST_STYLE_LABEL_BOX, true)->getPosition(), eng::Vec2(kW / 2, kH / 2));
}

TEST_F(Toasts, StyleFiveHangsFromTheTopAndUnfolds) {
    eng::Node* toast = show("news", TOAST_STYLE_DROP_DOWN, true);
    // 10 above the top edge of the stage: (456, 1570).
    EXPECT_EQ(toast->getPosition(), eng::Vec2(kW / 2, kH + 10));
    EXPECT_FLOAT_EQ(toast->getScaleY(), 0.f);
    run(1.05f);
    EXPECT_FLOAT_EQ(toast->getScaleY(), 1.f);
}

// Labels the toast layer has that read the given text.
int labelsReading(eng::Node* layer, const std::string& text) {
    // Counts direct children of the layer only; a label inside a toast's own node is not found.
    int n = 0;
    for (eng::Node* c : layer->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c); l != nullptr && l->getString() == text) ++n;
    return n;
}

TEST_F(Toasts, XpGainsShowTheDifference) {
    step();  // the toast layer is in the scene and connected
    SignalManager::currencyBalanceChangedSignal(XP, 10, 25, 1, 1, static_cast<ECurrencySource>(0));
    // 25 - 10 = 15.
    EXPECT_EQ(labelsReading(toasts(), "+ 15 XP"), 1);
    SignalManager::currencyBalanceChangedSignal(XP, 25, 0, 1, 1, static_cast<ECurrencySource>(0));
    SignalManager::currencyBalanceChangedSignal(COIN, 10, 500, 1, 1, static_cast<ECurrencySource>(0));
    // Neither a fall in XP nor a gain in coins adds a toast, so the first is still alone.
    EXPECT_EQ(toasts()->getChildrenCount(), 1u);
    run(2.2f);
    EXPECT_EQ(labelsReading(toasts(), "+ 15 XP"), 0);
}

TEST_F(Toasts, InvitationsWaitForTheMenuAndAMinuteOfTheFirstSession) {
    // The reset makes the next getInstance begin a first session at the present clock time; the
    // minute below counts from there.
    SessionStats::resetForTests();
    SessionStats::getInstance();  // the session starts now
    std::vector<int64_t> shown;
    int scene = 4;
    // The scene hook reads a local variable, so the test can change scenes without a real one.
    ToastLayer::setRoomInviteHooks({[] { return false; }, [&scene] { return scene; },
                                    [&shown](int64_t room) { shown.push_back(room); }, nullptr});
    step();
    // One millisecond short of the minute; at exactly 60000 ms invitations pass.
    m_clock.advance(59999);
    SignalManager::onRelayServerNewRoomInvite(7);
    EXPECT_TRUE(shown.empty());
    m_clock.advance(1);
    SignalManager::onRelayServerNewRoomInvite(8);
    // Room 7 was dropped, not kept for later: only 8 is shown.
    EXPECT_EQ(shown, std::vector<int64_t>{8});
    scene = 3;
    // The minute is long enough now, so the scene alone holds this one back.
    SignalManager::onRelayServerNewRoomInvite(9);
    EXPECT_EQ(shown.size(), 1u);
    // The hooks are static and refer to this test's locals, so they must go before the function
    // returns.
    ToastLayer::setRoomInviteHooks({});
}

TEST_F(Toasts, TheDefaultConfigurationAndItsToast) {
    wzui::_toastConfig c = wzui::ToastUtils::getDefaultToastConfig("hello");
    EXPECT_EQ(c.text, "hello");
    EXPECT_EQ(c.fontFile, "csd_resources/fonts/Arimo-Bold.ttf");
    EXPECT_EQ(c.backgroundFile, "ui/toast_bg_2.png");
    EXPECT_FLOAT_EQ(c.fontSize, 40.f);
    // 729.6 is 0.8 of the design width of 912.
    EXPECT_EQ(c.maximumSize, eng::Size(729.6f, 200));
    EXPECT_EQ(c.moveBy, eng::Vec2(0, 150));
    wzui::ToastUtils::setDefaultFontSize(50);
    EXPECT_FLOAT_EQ(wzui::ToastUtils::getDefaultToastConfig("x").fontSize, 50.f);
    // The default size is shared by the whole program, so it is put back to 40 for the tests that
    // follow.
    wzui::ToastUtils::setDefaultFontSize(40);

    // Uses c, built while the default was 40. It is held because the toast removes itself before
    // the last check.
    eng::RefPtr<eng::Node> toast(wzui::ToastUtils::addToastToLayer(content(), c));
    EXPECT_EQ(toast->getPosition(), eng::Vec2(kW / 2, kH / 2));
    run(1.f);
    EXPECT_GT(toast->getPositionY(), kH / 2);  // rising
    run(2.f);
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(Toasts, EveryTouchDrawsARippleAndGoesOn) {
    // The layer has to be in the scene before it can receive the touch.
    step();
    const size_t before = toasts()->getChildrenCount();
    tapAt({300, 300});
    EXPECT_EQ(toasts()->getChildrenCount(), before + 1);
    run(0.6f);
    EXPECT_EQ(toasts()->getChildrenCount(), before);  // the ripple removed itself
}

}  // namespace
