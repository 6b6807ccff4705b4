// The screen-shape check over a node tree: each row builds a small screen and says which faults,
// if any, a player would see there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/ScreenShapeCheck.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace uicoretest {
namespace {

// The button has no picture, so adapting to content is turned off first and the given size holds.
// The position is the centre: x 100 with width 200 covers 0 to 200, which just fits the left edge.
eng::ui::Button* button(eng::Node* parent, const std::string& name, float x, float y, float w, float h) {
    auto* b = eng::ui::Button::create();
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(eng::Size(w, h));
    b->setName(name);
    b->setPosition(x, y);
    parent->addChild(b);
    return b;
}

// The fixed name makes a fault inside a button called "play" read "play/text". The label is
// returned unplaced; callers set its position in the parent's coordinates.
eng::Label* label(eng::Node* parent, const std::string& text, float size) {
    eng::Label* l = eng::Label::createWithSystemFont(text, "Roboto-Bold", size);
    l->setName("text");
    parent->addChild(l);
    return l;
}

// A text widget, as layouts and avatars make their texts (it draws its label itself).
eng::ui::Text* textWidget(eng::Node* parent, const std::string& name, const std::string& text, float x, float y) {
    eng::ui::Text* t = eng::ui::Text::create(text, "Roboto-Bold", 36);
    t->setName(name);
    t->setPosition(x, y);
    parent->addChild(t);
    return t;
}

// One case of the table: the sentence printed on failure, the function that fills an empty screen,
// and the expected faults. An empty list means that the screen must pass without a fault.
struct Row {
    const char* shows;
    std::function<void(eng::Node* screen)> build;
    std::vector<std::string> faultsAt;  // the nodes named in the faults, in order
};

class ScreenShapeCheckTest : public ToolkitTest {};

TEST_F(ScreenShapeCheckTest, FindsWhatAPlayerWouldSeeCutOffSpillingOrOverlapping) {
    const std::vector<Row> rows = {
            {"a button inside the screen", [](eng::Node* s) { button(s, "ok", 100, 100, 200, 80); }, {}},
            {"a button half off the right edge", [](eng::Node* s) { button(s, "ok", kW - 50, 100, 200, 80); }, {"ok"}},
            {"a ground wider and taller than the screen is not cut off",
             [](eng::Node* s) {
                 // Moved by -200 and 400 larger than the screen, it sticks out by 200 on each
                 // side, so it covers the screen completely.
                 auto* ground = eng::LayerColor::create(eng::Color4B(0, 0, 0, 255), kW + 400, kH + 400);
                 ground->setPosition(-200, -200);
                 s->addChild(ground);
             },
             {}},
            {"an invisible node off the screen is not seen",
             [](eng::Node* s) { button(s, "hidden", -500, 100, 200, 80)->setVisible(false); },
             {}},
            {"a node on its way in is looked at where it comes to rest",
             [](eng::Node* s) {
                 // At -500 the button is wholly off the screen while its move is pending, yet no
                 // fault is expected. Its target is the place that passes in the first row.
                 button(s, "sliding", -500, 100, 200, 80)->runAction(eng::MoveTo::create(1.f, eng::Vec2(100, 100)));
             },
             {}},
            {"a title that fits its button",
             [](eng::Node* s) { label(button(s, "play", 400, 400, 300, 100), "PLAY", 40)->setPosition(150, 50); },
             {}},
            {"a title wider than its button",
             [](eng::Node* s) { label(button(s, "play", 400, 400, 120, 100), "4 PLAYERS", 48)->setPosition(60, 50); },
             {"play/text"}},
            {"a text wider than the panel it is written on",
             [](eng::Node* s) {
                 // The parent here is an image view, so the spill check is not limited to texts on
                 // buttons. The panel is 150 wide and the label is centred on it at (75, 40).
                 auto* panel = eng::ui::ImageView::create();
                 panel->ignoreContentAdaptWithSize(false);
                 panel->setContentSize(eng::Size(150, 80));
                 panel->setName("panel");
                 panel->setPosition(456, 700);
                 s->addChild(panel);
                 label(panel, "Connection Problem!", 40)->setPosition(75, 40);
             },
             {"panel/text"}},
            {"two buttons side by side",
             [](eng::Node* s) {
                 // Centres 220 apart with a width of 200: the left button ends at 300 and the
                 // right one starts at 320, which leaves a gap of 20.
                 button(s, "left", 200, 300, 200, 100);
                 button(s, "right", 420, 300, 200, 100);
             },
             {}},
            {"two buttons over one another",
             [](eng::Node* s) {
                 // The ranges are 100 to 300 and 200 to 400, so they share 100. The pair gives one
                 // fault, named after the button added later.
                 button(s, "left", 200, 300, 200, 100);
                 button(s, "right", 300, 300, 200, 100);
             },
             {"right"}},
            {"a disabled button under another takes no touch",
             [](eng::Node* s) {
                 // The same overlap as in the row above, but only one of the two can be pressed,
                 // so there is no fault.
                 button(s, "left", 200, 300, 200, 100)->setEnabled(false);
                 button(s, "right", 300, 300, 200, 100);
             },
             {}},
            {"a text widget wider than the button it is written on",
             [](eng::Node* s) { textWidget(button(s, "play", 400, 400, 120, 100), "label", "4 PLAYERS", 60, 50); },
             {"play/label"}},
            {"a button's title wider than the button",
             [](eng::Node* s) { button(s, "play", 400, 400, 120, 100)->setTitleText("4 PLAYERS"); },
             {"play"}},
            {"a player's name under another layer's button",
             [](eng::Node* s) {
                 // The text and the button have different parents, so the comparison must work
                 // across branches of the tree. The button covers x 17.5 to 142.5 and the name is
                 // centred at 150, so its left part lies within the button. The fault names the
                 // text by its path.
                 eng::Node* seat = eng::Node::create();
                 seat->setName("seat");
                 s->addChild(seat);
                 textWidget(seat, "name", "Computer 17", 150, 1400);
                 button(s, "info", 80, 1400, 125, 125);
             },
             {"seat/name"}},
            {"a title under the next button down",
             [](eng::Node* s) {
                 // The button covers x 176 to 456 and y 664 to 748. The title is centred at (456,
                 // 700), so its left half falls on the button.
                 button(s, "4player_checkbox", 316, 706, 280, 84);
                 textWidget(s, "entry_title", "ENTRY", 456, 700);
             },
             {"entry_title"}},
            {"a check box's own label lies on it",
             [](eng::Node* s) {
                 // The label is a child of the check box and so belongs to it; this overlap must
                 // not count as text colliding with a control.
                 auto* box = eng::ui::CheckBox::create();
                 box->ignoreContentAdaptWithSize(false);
                 box->setContentSize(eng::Size(280, 84));
                 box->setPosition(456, 700);
                 s->addChild(box);
                 textWidget(box, "label", "2 PLAYERS", 160, 40);
             },
             {}},
            {"a text on a tile that a button covers whole is the tile's own",
             [](eng::Node* s) {
                 // The button and the text are siblings on the tile. The button is centred at
                 // (100, 115) with the tile's full 200 by 230, so it makes the whole tile
                 // pressable, and the text on it is no fault.
                 auto* tile = eng::ui::ImageView::create();
                 tile->ignoreContentAdaptWithSize(false);
                 tile->setContentSize(eng::Size(200, 230));
                 tile->setPosition(456, 700);
                 s->addChild(tile);
                 button(tile, "tile_button", 100, 115, 200, 230);
                 textWidget(tile, "gems", "x3", 150, 40);
             },
             {}},
            {"a toast passes over a button for a moment",
             [](eng::Node* s) {
                 // The label stands right on the button's centre. It passes because it is inside a
                 // ToastLayer; a plain label over a button is a fault, as the last row shows.
                 button(s, "dice", 456, 800, 80, 80);
                 ToastLayer* toasts = ToastLayer::create();
                 s->addChild(toasts);
                 label(toasts, "+ 10 XP", 48)->setPosition(456, 800);
             },
             {}},
            {"a name that only fades in is looked at where it stands",
             [](eng::Node* s) {
                 // A fade does not change the place, so the node must not be passed over as moving
                 // even though an action runs on it.
                 button(s, "info", 80, 1400, 125, 125);
                 textWidget(s, "name", "Computer 17", 150, 1400)->runAction(eng::FadeIn::create(1.f));
             },
             {"name"}},
            {"a button whose ring fills or whose picture turns frames stands where it is",
             [](eng::Node* s) {
                 // The two buttons overlap by 100 as before. The running sequence holds a delay
                 // and a fade but no move, so the fault must still be found.
                 button(s, "left", 200, 300, 200, 100);
                 button(s, "right", 300, 300, 200, 100)
                         ->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::FadeOut::create(1.f)));
             },
             {"right"}},
            {"a text lying over a button",
             [](eng::Node* s) {
                 // The label is a sibling of the button, not its child, so it is judged as foreign
                 // text. Its centre, y 820, is inside the button's range of 740 to 860.
                 button(s, "play", 456, 800, 300, 120);
                 label(s, "LUDO", 110)->setPosition(456, 820);
             },
             {"text"}},
    };
    // Each row gets a new screen of the full size, attached to the running content before it is
    // filled.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        eng::Node* screen = eng::Node::create();
        screen->setContentSize(eng::Size(kW, kH));
        content()->addChild(screen);
        row.build(screen);
        wzui::ShapeCheckOptions options;
        // Set for all rows; the sliding button relies on it, and the two fading rows show that it
        // does not excuse every node with an action.
        options.skipMoving = true;
        std::vector<std::string> at;
        for (const wzui::ShapeFault& fault : wzui::checkScreenShape(screen, eng::Size(kW, kH), options))
            at.push_back(fault.node);
        // The whole list is compared, so an extra, missing or reordered fault fails the row.
        EXPECT_EQ(at, row.faultsAt);
        // Takes the row's nodes away so that they cannot overlap those of the next row.
        screen->removeFromParent();
    }
}

// The two buttons share the same place and size, so they would surely be reported if the popup's
// content were compared with the screen behind it.
TEST_F(ScreenShapeCheckTest, ButtonsOfAPopupAreNotComparedWithTheScreenUnderIt) {
    button(content(), "under", 300, 300, 200, 100);
    auto* popup = new Popup();
    popup->init();
    popup->autorelease();
    content()->addChild(popup);
    button(popup, "over", 300, 300, 200, 100);
    const auto faults = wzui::checkScreenShape(content(), eng::Size(kW, kH));
    // Looks only for overlap messages; other kinds of fault do not matter here. The message text
    // is matched, so rewording it in the checker would make this test pass without checking
    // anything.
    for (const wzui::ShapeFault& fault : faults)
        EXPECT_EQ(fault.what.find("overlaps the button"), std::string::npos) << fault.node << ": " << fault.what;
}

}  // namespace
}  // namespace uicoretest
