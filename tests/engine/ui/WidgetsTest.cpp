/*
 * Drives the widgets through simulated touches, typed text and frame steps, then checks their
 * state and what they report. Listeners write into the fixture's event list and click counter, or
 * into locals captured by reference, and the tests compare those with the expected sequence.
 * Touches are given in world coordinates of a 400 x 300 scene, so expected hits follow from a
 * widget's centre, its size and, inside a scroll view, the offset of the inner container. Time
 * moves when a test steps the director. Several tests remove a widget from within its own
 * callback, while others clone widgets and compare the copies.
 */
#include <string>
#include <vector>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiTestSupport.h"

using eng::Size;
using eng::Vec2;
using namespace eng::ui;

namespace {

constexpr const char* kButtonImage = "layouts/demo/button_normal.png";

class WidgetsTest : public uitest::UiTest {
protected:
    // A 80 x 40 button centred at (100, 100), recording what it reports.
    Button* addButton() {
        auto* button = Button::create(kButtonImage);
        button->setScale9Enabled(true);
        button->setContentSize(Size(80, 40));
        // The position is the centre, so the button covers x 60..140 and y 80..120. The touch
        // points in the tests are chosen against these edges.
        button->setPosition(100, 100);
        button->addTouchEventListener([this](eng::Ref*, TouchEventType type) { m_events.push_back(type); });
        button->addClickEventListener([this](eng::Ref*) { ++m_clicks; });
        m_scene->addChild(button);
        return button;
    }
    // Filled by the listeners above through the captured fixture. Both this and the counter only
    // grow, so a test that needs a fresh count clears them itself.
    std::vector<TouchEventType> m_events;
    int m_clicks = 0;
};

TEST_F(WidgetsTest, ButtonReportsTouchesAndClicksOnlyWhenReleasedOnIt) {
    struct Case {
        const char* name;
        bool enabled;
        Vec2 press, release;
        std::vector<TouchEventType> events;
        int clicks;
    };
    using T = TouchEventType;
    // The edge cases sit one unit either side of the border: (139, 119) is just inside x 140 and y
    // 120, while x 141 is just outside. A press that starts outside reports nothing at all, not
    // even a cancel.
    const std::vector<Case> cases = {
            {"tap inside", true, {100, 100}, {100, 100}, {T::BEGAN, T::ENDED}, 1},
            {"tap near the edge", true, {139, 119}, {139, 119}, {T::BEGAN, T::ENDED}, 1},
            {"tap outside", true, {141, 100}, {141, 100}, {}, 0},
            {"released outside", true, {100, 100}, {200, 100}, {T::BEGAN, T::MOVED, T::CANCELED}, 0},
            {"disabled", false, {100, 100}, {100, 100}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_events.clear();
        m_clicks = 0;
        Button* button = addButton();
        button->setEnabled(c.enabled);
        touches()->dispatchTouchBegan(0, c.press);
        // A move is sent only when the finger really travels, which is why the plain taps expect
        // no MOVED event.
        if (c.release != c.press) touches()->dispatchTouchMoved(0, c.release);
        touches()->dispatchTouchEnded(0, c.release);
        EXPECT_EQ(m_events, c.events);
        EXPECT_EQ(m_clicks, c.clicks);
        // The next round puts a new button in the same place; the old one has to go first or it
        // could take part in the touch as well.
        button->removeFromParent();
    }
}

TEST_F(WidgetsTest, PressedButtonZoomsByItsZoomScale) {
    Button* button = addButton();
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.2f);
    touches()->dispatchTouchBegan(0, {100, 100});
    // The zoom is added to the normal scale: 1 + (-0.2) = 0.8. No frame runs between touch and
    // check, so the change has to be immediate, and release brings it back to 1.
    EXPECT_FLOAT_EQ(button->getRendererScale(), 0.8f);
    EXPECT_TRUE(button->isHighlighted());
    touches()->dispatchTouchEnded(0, {100, 100});
    EXPECT_FLOAT_EQ(button->getRendererScale(), 1.f);
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(WidgetsTest, TopmostWidgetTakesTheTouch) {
    Button* below = addButton();
    auto* above = Button::create(kButtonImage);
    above->setContentSize(Size(80, 40));
    above->setPosition(100, 100);
    int aboveClicks = 0;
    above->addClickEventListener([&](eng::Ref*) { ++aboveClicks; });
    // Both buttons cover the same rectangle; the higher z order puts this one on top, and the
    // touch must stop there.
    m_scene->addChild(above, 1);
    tap({100, 100});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(m_clicks, 0);
    // A hidden widget must not block what lies under it, so the same tap now reaches the lower
    // button.
    above->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(m_clicks, 1);
    (void)below;
}

TEST_F(WidgetsTest, CheckBoxTogglesOnTapAndTellsItsListener) {
    auto* box = CheckBox::create("layouts/demo/checkbox_bg.png", "layouts/demo/checkbox_cross.png");
    box->setPosition(200, 150);
    std::vector<CheckBox::EventType> seen;
    box->addEventListener([&](eng::Ref*, CheckBox::EventType type) { seen.push_back(type); });
    m_scene->addChild(box);
    EXPECT_EQ(box->getContentSize(), Size(40, 40));
    tap({200, 150});
    EXPECT_TRUE(box->isSelected());
    // The box is 40 x 40 around (200, 150), so it covers x 180..220 and y 130..170, and this
    // second point is still on it.
    tap({210, 160});
    EXPECT_FALSE(box->isSelected());
    box->setSelected(true);  // from code: nobody is told
    EXPECT_EQ(seen, (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED, CheckBox::EventType::UNSELECTED}));
    // The numeric values are fixed here too, so changing the order of the enumerators fails the
    // test.
    EXPECT_EQ(static_cast<int>(CheckBox::EventType::SELECTED), 0);
    EXPECT_EQ(static_cast<int>(CheckBox::EventType::UNSELECTED), 1);
}

TEST_F(WidgetsTest, SliderFollowsTheFingerAndReportsRelease) {
    auto* slider = Slider::create("layouts/demo/bar_bg.png", "layouts/demo/slider_ball.png");
    slider->setContentSize(Size(200, 16));
    slider->setPosition(200, 100);  // the bar runs from x 100 to 300
    std::vector<Slider::EventType> seen;
    slider->addEventListener([&](eng::Ref*, Slider::EventType type) { seen.push_back(type); });
    m_scene->addChild(slider);
    using E = Slider::EventType;
    touches()->dispatchTouchBegan(0, {150, 100});
    // Percent is the finger's distance along the bar: (150 - 100) / 200 = 25. The press itself
    // already sets it, with no move needed.
    EXPECT_EQ(slider->getPercent(), 25);
    // The finger drifts 4 units upwards, which does not matter: (250 - 100) / 200 still gives 75.
    touches()->dispatchTouchMoved(0, {250, 104});
    EXPECT_EQ(slider->getPercent(), 75);
    touches()->dispatchTouchMoved(0, {400, 100});  // beyond the end: held at 100
    EXPECT_EQ(slider->getPercent(), 100);
    // Back on the end of the bar, which is also 100, so the percent does not change and no event
    // follows. That leaves three changes in the list: to 25 at the press, to 75 and to 100.
    touches()->dispatchTouchMoved(0, {300, 100});
    touches()->dispatchTouchEnded(0, {300, 100});
    EXPECT_EQ(seen, (std::vector<E>{E::ON_SLIDEBALL_DOWN, E::ON_PERCENTAGE_CHANGED, E::ON_PERCENTAGE_CHANGED,
                                    E::ON_PERCENTAGE_CHANGED, E::ON_SLIDEBALL_UP}));
    // Setting the value from code is held to the same upper end as dragging.
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
}

// Adds a scrolling list to the widget fixture, with the button inside it reporting to the same
// event list and click counter.
class ScrollViewTest : public WidgetsTest {
protected:
    // A 100 x 100 view at (0, 100) over 300 units of content, with a button in its content.
    void SetUp() override {
        WidgetsTest::SetUp();
        m_view = ScrollView::create();
        m_view->setContentSize(Size(100, 100));
        m_view->setPosition(0, 100);
        m_view->setInnerContainerSize(Size(100, 300));
        m_scene->addChild(m_view);
        m_item = Button::create(kButtonImage);
        m_item->setContentSize(Size(80, 40));
        // In world terms the centre is 100 (view) - 200 (offset at the top) + 270 = 170, so the
        // button covers y 150..190 and x 10..90 until something scrolls.
        m_item->setPosition(50, 270);  // near the top of the content, in view at the start
        m_item->addTouchEventListener([this](eng::Ref*, TouchEventType type) { m_events.push_back(type); });
        m_item->addClickEventListener([this](eng::Ref*) { ++m_clicks; });
        m_view->addChild(m_item);
        // Done once the sizes are set, because the offset for the top is worked out from them: 100
        // - 300 = -200.
        m_view->jumpToTop();
        director()->step(0);
    }
    // Plain pointers: the scene holds the view and the view's content holds the button.
    ScrollView* m_view = nullptr;
    Button* m_item = nullptr;
};

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainerAndTheTopShowsFirst) {
    EXPECT_EQ(m_item->getParent(), m_view->getInnerContainer());
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, -200));
    m_view->jumpToBottom();
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, 0));
    // Percent counts from the top: 0 is -200 and 100 is 0, so 50 gives -100.
    m_view->jumpToPercentVertical(50);
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, -100));
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsBounds) {
    // World y 120 is below the button, so this drag starts on bare content. The offset goes from
    // -200 to -150. No frame runs before the next drag, so no glide is added to the figures.
    drag({50, 120}, {50, 170});  // up by 50: the content follows
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, -150));
    drag({50, 120}, {50, 600});  // far beyond the end: held at the bottom edge
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsAndCancelsTheButton) {
    // The content is at its top and has nowhere to go, yet the press must still turn into a
    // scroll: the button is cancelled and no click is counted.
    drag({50, 170}, {50, 130});  // starts on the button, moves down by 40
    EXPECT_EQ(m_clicks, 0);
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(m_events.front(), TouchEventType::BEGAN);
    EXPECT_EQ(m_events.back(), TouchEventType::CANCELED);
    // At the top already, the content cannot move down: drag up instead.
    m_events.clear();
    // 30 units up from -200 gives the -170 expected below, although the drag again starts on the
    // button.
    drag({50, 170}, {50, 200});
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, -170));
    EXPECT_EQ(m_clicks, 0);
}

TEST_F(ScrollViewTest, TapOnAButtonInsideClicksIt) {
    tap({50, 170});
    EXPECT_EQ(m_clicks, 1);
    // 40 units across and 2 up, staying within the button's rectangle. Movement across the list's
    // direction does not take the touch away from the button, so this counts as a second click.
    drag({30, 170}, {70, 172});  // sideways in a vertical list: still a press on the button
    EXPECT_EQ(m_clicks, 2);
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, -200));
}

TEST_F(ScrollViewTest, PartsOfTheContentOutsideTheViewTakeNoTouches) {
    // World y of the centre is 100 - 200 + 290 = 190, while the view ends at 200. The tap at 205
    // is inside the button's rectangle but outside the view; the one at 195 is inside both.
    m_item->setPosition(50, 290);  // content y 270..310: its top stands out above the view (world y 170..210)
    tap({50, 205});                // above the view: that part is clipped
    EXPECT_EQ(m_clicks, 0);
    tap({50, 195});
    EXPECT_EQ(m_clicks, 1);
}

TEST_F(ScrollViewTest, TimedScrollReachesItsTargetAndReports) {
    int ended = 0;
    m_view->addEventListener([&](eng::Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::AUTOSCROLL_ENDED) ++ended;
    });
    // The scroll is to last one second. At the half the offset is merely checked to be somewhere
    // between the ends, which holds for an eased curve as well as a straight one.
    m_view->scrollToPercentVertical(100, 1.f, true);
    director()->step(0.5f);
    const float halfway = m_view->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -200.f);
    EXPECT_LT(halfway, 0.f);
    // Brings the total to 1.1 seconds, just past the duration, so the target must be reached
    // exactly and the end reported once.
    for (int i = 0; i < 6; ++i) director()->step(0.1f);
    EXPECT_EQ(m_view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(m_view->isAutoScrolling());
}

TEST_F(ScrollViewTest, ListenerMayRemoveTheViewWhileItScrollsOnItsOwn) {
    for (const bool glide : {false, true}) {
        SCOPED_TRACE(glide ? "glide after a flick" : "timed scroll");
        auto* view = ScrollView::create();
        view->setContentSize(Size(100, 100));
        view->setInnerContainerSize(Size(100, 300));
        view->jumpToTop();
        // Takes the view out of the scene from inside the view's own event. The scene's reference
        // may be the last, so the scrolling code must keep the view alive until the callback has
        // returned.
        view->addEventListener([](eng::Ref* sender, ScrollView::EventType type) {
            if (type == ScrollView::EventType::SCROLLING) static_cast<ScrollView*>(sender)->removeFromParent();
        });
        m_scene->addChild(view);
        director()->step(0);  // the scene holds the only reference now
        if (glide)
            drag({50, 20}, {50, 60});
        else
            view->scrollToBottom(1.f, false);
        // Stops as soon as the view is gone. The limit of three steps turns a view that stays into
        // a failed check instead of an endless loop.
        for (int i = 0; i < 3 && m_scene->getChildrenCount() > 1; ++i) director()->step(0.1f);
        EXPECT_EQ(m_scene->getChildrenCount(), 1u);  // only the fixture's view is left
    }
}

TEST_F(WidgetsTest, ListViewStacksItemsFromTheTopWithItsMargin) {
    auto* list = ListView::create();
    list->setContentSize(Size(100, 100));
    list->setItemsMargin(10);
    m_scene->addChild(list);
    for (int i = 0; i < 3; ++i) {
        auto* item = ImageView::create(kButtonImage);
        item->setContentSize(Size(60, 40));
        list->pushBackCustomItem(item);
    }
    // Three items of 40 and two margins of 10 make 140, more than the 100 of the list itself, so
    // the inner container grows with the items.
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 140));
    // Positions are item centres. The first is half its height below the top, 140 - 20 = 120, and
    // each next one is 40 + 10 lower: 70, then 20. Across, 50 is the middle of the list.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(50, 120));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(50, 70));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(50, 20));
    // The list is not told about this removal. The next doLayout has to notice that the item has
    // left and drop it from the list's own record.
    list->getItem(0)->removeFromParent();  // taken out by other means
    list->doLayout();
    EXPECT_EQ(list->getItems().size(), 2u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
}

// Supplies the rows and receives the touches for the table test. made and reused tell whether a
// cell was newly created or handed back by the table for a second use.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    long count = 20;
    int made = 0, reused = 0;
    std::vector<long> touched;
    Size tableCellSizeForIndex(TableView*, long) override { return {100, 10}; }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        if (idx >= count) return nullptr;
        // Asks the table for a spare cell first; a null result means none is free, and only then
        // is a new one made.
        TableViewCell* cell = table->dequeueCell();
        if (cell != nullptr) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        // Set for new and reused cells alike, so the tag matches the row that the cell now stands
        // for.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    long numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

TEST_F(WidgetsTest, TableViewMakesOnlyTheCellsInViewAndReusesThem) {
    Rows rows;
    auto* table = TableView::create(&rows, Size(100, 50));
    table->setTableDelegate(&rows);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    table->setPosition(0, 0);
    m_scene->addChild(table);
    table->reloadData();
    table->setContentOffset({0, 0});  // row 0 at the bottom
    // 20 rows of 10 units make 200 units of content, of which the view shows 50. Rows 0 to 4
    // therefore have cells and row 5 has none.
    EXPECT_EQ(table->getInnerContainerSize(), Size(100, 200));
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(4)->getPosition(), Vec2(0, 40));
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
    EXPECT_EQ(rows.made, 5);
    // Loading and the first offset may already have reused cells; the counter starts again so that
    // it covers the next jump alone.
    rows.reused = 0;
    // The view now shows content y 100 to 150. The five old rows have all left it, so their cells
    // are enough for the five new ones and made stays at 5.
    table->setContentOffset({0, -100});  // rows 10..14 in view
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    ASSERT_NE(table->cellAtIndex(12), nullptr);
    EXPECT_EQ(rows.made, 5);
    EXPECT_EQ(rows.reused, 5);
    tap({50, 25});  // view y 25 = content y 125: row 12
    EXPECT_EQ(rows.touched, std::vector<long>{12});
}

// Answers the field's question whether it may give up the keyboard. Returning true refuses, and
// the counter shows how often the field asked.
class FieldDelegate : public TextFieldDelegate {
public:
    bool refuseDetach = false;
    int detaches = 0;
    bool onTextFieldDetachWithIME(TextField*) override {
        ++detaches;
        return refuseDetach;
    }
};

TEST_F(WidgetsTest, TextFieldTypesWithinItsLimitAndGivesTheKeyboardUpOnReturn) {
    auto* field = TextField::create("Name", "", 20);
    field->setContentSize(Size(150, 30));
    field->setPosition(200, 240);
    // The limit is a switch and a number; here both are set before typing starts.
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    FieldDelegate delegate;
    field->setDelegate(&delegate);
    std::vector<TextField::EventType> seen;
    field->addEventListener([&](eng::Ref*, TextField::EventType type) { seen.push_back(type); });
    m_scene->addChild(field);
    // One dispatcher serves all fields and is reached from anywhere, so text goes to whichever
    // field is attached at the moment.
    auto& keyboard = TextInputDispatcher::instance();

    keyboard.insertText("x");  // not attached: ignored
    EXPECT_EQ(field->getString(), "");
    tap({200, 240});
    EXPECT_TRUE(field->isAttachedWithIME());
    // Two characters of five are used, so the next insertion has room for three of its four. The
    // cut falls between characters and not inside the two bytes of the last one.
    keyboard.insertText("ab");
    keyboard.insertText("\xC3\xA9t\xC3\xA9s");  // "étés": five characters in all, the last is cut
    EXPECT_EQ(field->getString(), "ab\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(field->getStringLength(), 5u);
    keyboard.deleteBackward();  // one character, two bytes
    EXPECT_EQ(field->getString(), "ab\xC3\xA9t");
    // Four characters are left after the deletion. The stray byte becomes one valid character,
    // which brings the length back to five.
    keyboard.insertText("\xFF");  // not UTF-8: repaired, never stored raw
    EXPECT_EQ(field->getStringLength(), 5u);

    delegate.refuseDetach = true;
    // Refused, so the field stays attached and no detach event is sent. The delegate is asked
    // again at the next return, hence two calls but one DETACH_WITH_IME.
    keyboard.returnPressed();
    EXPECT_TRUE(field->isAttachedWithIME());
    delegate.refuseDetach = false;
    keyboard.returnPressed();
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(delegate.detaches, 2);
    using E = TextField::EventType;
    // The text typed before the field was attached does not appear, and an insertion that was cut
    // short still counts as one event.
    EXPECT_EQ(seen, (std::vector<E>{E::ATTACH_WITH_IME, E::INSERT_TEXT, E::INSERT_TEXT, E::DELETE_BACKWARD,
                                    E::INSERT_TEXT, E::DETACH_WITH_IME}));
}

TEST_F(WidgetsTest, TextFieldLeavingTheSceneGivesTheKeyboardUp) {
    auto* field = TextField::create("Name", "", 20);
    m_scene->addChild(field);
    field->attachWithIME();
    ASSERT_EQ(TextInputDispatcher::instance().attachedClient(), field);
    // Removing the field without detaching it first is the point: the dispatcher must not keep a
    // pointer to a field that may be gone.
    field->removeFromParent();
    director()->step(0);
    EXPECT_EQ(TextInputDispatcher::instance().attachedClient(), nullptr);
    TextInputDispatcher::instance().insertText("safe");  // nothing left to reach
}

// A delegate that closes the screen holding the field, as a chat popup does when the keyboard goes.
class ClosingDelegate : public TextFieldDelegate {
public:
    // Does not touch sender after the removal, since that may have released its last reference.
    // Returning false lets the detaching go on.
    bool onTextFieldDetachWithIME(TextField* sender) override {
        sender->removeFromParent();
        return false;
    }
    bool onTextFieldInsertText(TextField* sender, const char*, size_t) override {
        sender->removeFromParent();
        return true;
    }
};

TEST_F(WidgetsTest, TextFieldSurvivesItsDelegateClosingItsScreen) {
    auto& keyboard = TextInputDispatcher::instance();
    ClosingDelegate delegate;
    // The delegate can close the screen on two paths, while the keyboard is given up and while
    // text is being inserted. The field's own code continues after the callback on both.
    for (const bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "return key" : "typing");
        auto* field = TextField::create("Name", "", 20);
        field->setDelegate(&delegate);
        int events = 0;
        field->addEventListener([&](eng::Ref*, TextField::EventType) { ++events; });
        m_scene->addChild(field);
        director()->step(0);  // the scene holds the only reference now
        field->attachWithIME();
        ASSERT_EQ(keyboard.attachedClient(), field);
        if (byReturn)
            keyboard.returnPressed();
        else
            keyboard.insertText("a");
        // Both routes must end alike: no client left in the dispatcher and nothing left in the
        // scene.
        EXPECT_EQ(keyboard.attachedClient(), nullptr);
        EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    }
}

TEST_F(WidgetsTest, CloneCopiesPropertiesChildrenAndCallbacks) {
    auto* tile = ImageView::create(kButtonImage);
    tile->setScale9Enabled(true);
    tile->setContentSize(Size(90, 40));
    tile->setName("sample_tile");
    tile->setTag(11);
    tile->setColor({200, 100, 50});
    tile->setOpacity(200);
    tile->setRotation(15);
    auto* label = Text::create("tile", "", 16);
    label->setName("text1");
    label->setTextColor({1, 2, 3, 255});
    tile->addChild(label, 2);
    auto* icon = eng::Sprite::create("layouts/demo/star.png");
    icon->setName("icon");
    icon->setScale(0.25f);
    tile->addChild(icon);
    auto* button = Button::create(kButtonImage);
    button->setName("tile_button");
    button->setTitleText("Buy");
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.05f);
    int clicks = 0;
    button->addClickEventListener([&](eng::Ref*) { ++clicks; });
    tile->addChild(button);

    // Held by a RefPtr, as the copy has no parent until it is added to the scene near the end.
    eng::RefPtr<Widget> copy(tile->clone());
    ASSERT_TRUE(copy);
    auto* image = dynamic_cast<ImageView*>(copy.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getName(), "sample_tile");
    EXPECT_EQ(image->getTag(), 11);
    EXPECT_EQ(image->getContentSize(), Size(90, 40));
    EXPECT_EQ(image->getColor(), eng::Color3B(200, 100, 50));
    EXPECT_EQ(image->getOpacity(), 200);
    EXPECT_FLOAT_EQ(image->getRotation(), 15.f);
    EXPECT_TRUE(image->isScale9Enabled());
    EXPECT_EQ(image->getTextureFile(), kButtonImage);

    auto* text = image->getChildByName<Text*>("text1");
    ASSERT_NE(text, nullptr);
    // The child must be a new object with equal properties; a node shared by both trees would show
    // the model's changes in the copy.
    EXPECT_NE(text, label);
    EXPECT_EQ(text->getString(), "tile");
    EXPECT_EQ(text->getTextColor(), eng::Color4B(1, 2, 3, 255));
    EXPECT_EQ(text->getLocalZOrder(), 2);
    auto* sprite = image->getChildByName<eng::Sprite*>("icon");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.25f);
    auto* copiedButton = image->getChildByName<Button*>("tile_button");
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_EQ(copiedButton->getTitleText(), "Buy");
    EXPECT_TRUE(copiedButton->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(copiedButton->getZoomScale(), -0.05f);

    // The copy is independent of its model, and its button works with the model's callback.
    text->setString("changed");
    EXPECT_EQ(label->getString(), "tile");
    copy->setPosition(200, 150);
    m_scene->addChild(copy.get());
    // The tile is turned by 15 degrees, so the button's place is worked out through its transforms
    // instead of being written as a number. The model was not added to the scene, so a click can
    // come only from the copy.
    tap(copiedButton->convertToWorldSpaceAR(Vec2::ZERO));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, CloneKeepsClippingNodesAndProgressTimersInATemplate) {
    auto* tile = ImageView::create(kButtonImage);
    // The stencil is passed apart from the children, so copying the children alone would lose it.
    // The child count of 1 checked below does not include it.
    auto* clip = eng::ClippingNode::create(eng::Sprite::create("layouts/demo/star.png"));
    clip->setName("avatar_clip");
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(true);
    clip->addChild(eng::Sprite::create(kButtonImage));
    tile->addChild(clip);
    auto* timer = eng::ProgressTimer::create(eng::Sprite::create("layouts/demo/star.png"));
    timer->setName("timer");
    timer->setType(eng::ProgressTimer::Type::BAR);
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setReverseDirection(true);
    timer->setPercentage(40);
    tile->addChild(timer);

    eng::RefPtr<Widget> copy(tile->clone());
    ASSERT_TRUE(copy);
    auto* clipCopy = copy->getChildByName<eng::ClippingNode*>("avatar_clip");
    ASSERT_NE(clipCopy, nullptr);
    // The stencil has to be there and be a different node from the model's. The timer's sprite is
    // held to the same two conditions further down.
    ASSERT_NE(clipCopy->getStencil(), nullptr);
    EXPECT_NE(clipCopy->getStencil(), clip->getStencil());
    EXPECT_FLOAT_EQ(clipCopy->getAlphaThreshold(), 0.5f);
    EXPECT_TRUE(clipCopy->isInverted());
    EXPECT_EQ(clipCopy->getChildrenCount(), 1u);
    auto* timerCopy = copy->getChildByName<eng::ProgressTimer*>("timer");
    ASSERT_NE(timerCopy, nullptr);
    ASSERT_NE(timerCopy->getSprite(), nullptr);
    EXPECT_NE(timerCopy->getSprite(), timer->getSprite());
    EXPECT_EQ(timerCopy->getType(), eng::ProgressTimer::Type::BAR);
    EXPECT_EQ(timerCopy->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(timerCopy->getBarChangeRate(), Vec2(1, 0));
    EXPECT_TRUE(timerCopy->isReverseDirection());
    EXPECT_FLOAT_EQ(timerCopy->getPercentage(), 40.f);
    EXPECT_EQ(timerCopy->getContentSize(), timer->getContentSize());
}

TEST_F(WidgetsTest, TextAreaWithAFreeHeightGrowsWithItsLines) {
    auto* text = Text::create("one two three four five six seven eight nine ten", "", 20);
    const float oneLine = text->getContentSize().height;
    ASSERT_GT(oneLine, 0.f);
    text->setTextAreaSize(Size(80, 0));  // wraps at 80, as tall as its lines
    EXPECT_EQ(text->getContentSize().width, 80.f);
    // Ten words do not fit on two lines of 80 units at this size, so the height must exceed two
    // single lines.
    EXPECT_GT(text->getContentSize().height, 2.f * oneLine);
    EXPECT_EQ(text->getContentSize(), text->getAutoRenderSize());
    text->setTextAreaSize(Size(80, 30));  // a fixed box
    EXPECT_EQ(text->getContentSize(), Size(80, 30));
    text->setTextAreaSize(Size::ZERO);  // one line again
    EXPECT_EQ(text->getContentSize().height, oneLine);

    auto* field = TextField::create("Your name", "", 20);
    // The field is empty, so its height has to come from the placeholder.
    field->setTextAreaSize(Size(200, 0));
    EXPECT_GT(field->getContentSize().height, 0.f);
}

TEST_F(WidgetsTest, LoadingBarKeepsItsPercentInRange) {
    auto* bar = LoadingBar::create("layouts/demo/bar_fill.png", 30);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.f);
    bar->setPercent(140);
    // 140 is held at 100 and, below, -3 at 0: a value out of range moves to the nearer end and is
    // not ignored.
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
    bar->setPercent(-3);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.f);
    // No size was set, so the bar takes the one of its picture.
    EXPECT_EQ(bar->getContentSize(), Size(32, 16));
}

}  // namespace

namespace {

TEST_F(WidgetsTest, ControlsKeepTheirStateWhenCloned) {
    auto* box = CheckBox::create("layouts/demo/checkbox_bg.png", "layouts/demo/checkbox_cross.png");
    box->setSelected(true);
    auto* slider = Slider::create("layouts/demo/bar_bg.png", "layouts/demo/slider_ball.png");
    // The range is set before the value. The copy needs both: 30 of 50 is a different filling from
    // 30 of the usual 100.
    slider->setMaxPercent(50);
    slider->setPercent(30);
    auto* field = TextField::create("Key", "", 20);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    // The limit is already on, so the text is cut to "abcd" as it is set, and the copy must show
    // the cut text.
    field->setString("abcdef");
    eng::RefPtr<Widget> boxCopy(box->clone()), sliderCopy(slider->clone()), fieldCopy(field->clone());
    EXPECT_TRUE(dynamic_cast<CheckBox*>(boxCopy.get())->isSelected());
    EXPECT_EQ(dynamic_cast<Slider*>(sliderCopy.get())->getPercent(), 30);
    EXPECT_EQ(dynamic_cast<Slider*>(sliderCopy.get())->getMaxPercent(), 50);
    EXPECT_EQ(dynamic_cast<TextField*>(fieldCopy.get())->getString(), "abcd");
    EXPECT_EQ(dynamic_cast<TextField*>(fieldCopy.get())->getPlaceHolder(), "Key");
}

TEST_F(WidgetsTest, WebViewOpensOnlyWebAddresses) {
    auto* web = WebView::create();
    // The last entry begins with the letters of an accepted scheme but is a different one, so
    // comparing the first four letters would not be enough.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.com/x", "httpx://a"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(web->loadURL(url));
        // A refused address must not be remembered either.
        EXPECT_EQ(web->getURL(), "");
    }
}

}  // namespace

namespace {

TEST_F(ScrollViewTest, ContentGlidesAfterAFlickUnlessInertiaIsOff) {
    drag({50, 120}, {50, 160});  // the last move is 10 units
    const float released = m_view->getInnerContainerPosition().y;
    // Half a second of frames with no finger down. The content must travel on past the point of
    // release, yet not beyond the end at 0.
    for (int i = 0; i < 30; ++i) director()->step(1.f / 60.f);
    const float glided = m_view->getInnerContainerPosition().y;
    EXPECT_GT(glided, released);
    EXPECT_LE(glided, 0.f);
    // Returns to the same starting offset, so the second drag differs from the first in the
    // inertia setting alone.
    m_view->jumpToTop();
    m_view->setInertiaScrollEnabled(false);
    drag({50, 120}, {50, 160});
    const float still = m_view->getInnerContainerPosition().y;
    for (int i = 0; i < 30; ++i) director()->step(1.f / 60.f);
    // Exact equality: with inertia off, not even a small remainder of the drag may move the
    // content.
    EXPECT_EQ(m_view->getInnerContainerPosition().y, still);
}

}  // namespace
