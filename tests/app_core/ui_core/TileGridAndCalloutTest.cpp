// The scrolling tile grid, the tiles, the callout, the slider selection popup and the card names.
#include <gtest/gtest.h>

#include <cmath>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/CardSprite.h"
#include "app_core/ui_core/GenericPopups.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "engine/layout/LayoutLoader.h"

using namespace uicoretest;

namespace {

// Exercises the scrolling tile grid, currency tiles, the callout, the slider selection popup and
// the cards, mostly by comparing positions with hand-worked numbers. For the grid, NumberList
// supplies a tile count and clones of the layout's sample tile, while its base class works out
// rows, margins and positions. TileGrid loads the layout, lifts the scroll view out of it and
// hands it to the list. The tiles are built by checkDataAndRefreshUI, so a test sets the count and
// the floating tiles first and refreshes afterwards.
class NumberList : public BaseScrollViewWithSpinner {
public:
    // Read at each repopulation; a change shows only after the next refresh.
    int count = 7;
    static NumberList* create(eng::ui::ScrollView* view) {
        auto* list = new NumberList();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(list->init(view));
        list->autorelease();
        return list;
    }
    eng::ui::Widget* createNewTile(int) override {
        // Each tile is a fresh clone, whatever its index. The static_cast is unchecked and relies
        // on the layout's sample tile being an ImageView.
        return CSDTileWithTexts::create(static_cast<eng::ui::ImageView*>(getTileTemplate()->clone()));
    }
    int numberOfTiles() override { return count; }
    // There is no data to wait for, so the tiles are rebuilt at once and the flag is ignored.
    void checkDataAndRefreshUI(bool) override { repopulateTiles(); }
    // Tells tiles from other nodes by type; it must name the same class that createNewTile makes.
    bool isTile(eng::Node* node) override { return dynamic_cast<CSDTileWithTexts*>(node) != nullptr; }
};

class TileGrid : public ToolkitTest {
protected:
    NumberList* makeList() {
        eng::Node* root = eng::LayoutLoader::createNode("csd_resources/ui_gallery/TileGrid.csb");
        EXPECT_NE(root, nullptr);
        content()->addChild(root);
        auto* view = root->findChildByName<eng::ui::ScrollView*>("list");
        // Taking the view out of its parent drops the parent's reference. This one keeps the view
        // alive until the list has it.
        eng::RefPtr<eng::ui::ScrollView> keep(view);
        // Passing false moves the view without cleaning up its running actions and callbacks.
        view->removeFromParentAndCleanup(false);
        NumberList* list = NumberList::create(view);
        root->addChild(list);
        return list;
    }
};

TEST_F(TileGrid, SevenTilesInThreeColumns) {
    NumberList* list = makeList();
    list->checkDataAndRefreshUI(true);
    // View 800 x 900, tiles 240 x 240, default margin (800 - 3 * 240) / 3 = 26.67 both ways.
    const float m = (800.f - 720.f) / 3.f;
    // Seven tiles in rows of three: two full rows and one with a single tile.
    EXPECT_EQ(list->getNumberOfRows(), 3);
    EXPECT_FLOAT_EQ(list->getHorizontalMargin(), m);
    const float h = list->calculateInnerCntrSize().height;
    EXPECT_FLOAT_EQ(h, 900.f);  // 3 * (240 + m) = 800 < 900: never smaller than the view
    struct Case {
        int index;
        float x, y;
    };
    // First tile, end of the first row, start of the third row. With m = 26.67 the centres are
    // (133.33, 766.67), (666.67, 766.67) and (133.33, 233.33); y falls with the row because it is
    // measured from the bottom.
    for (const Case& c : {Case{0, m / 2 + 120, h - m / 2 - 120}, Case{2, m / 2 + 120 + 2 * (240 + m), h - m / 2 - 120},
                          Case{6, m / 2 + 120, h - m / 2 - 120 - 2 * (240 + m)}}) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(list->getPositionForTile(c.index).x, c.x, 1e-3);
        EXPECT_NEAR(list->getPositionForTile(c.index).y, c.y, 1e-3);
    }
    // The columns span the view's width exactly.
    EXPECT_NEAR(list->getPositionForTile(2).x + 120 + m / 2, 800.f, 1e-3);
    EXPECT_EQ(list->getTiles().size(), 7u);
}

TEST_F(TileGrid, AFloatingTileSticksToTheEdgeAboveTheOthers) {
    NumberList* list = makeList();
    list->count = 30;
    // Index 0 must be listed before the refresh that builds the tiles.
    list->floatingTiles().push_back(0);
    list->checkDataAndRefreshUI(true);
    eng::ui::ScrollView* view = list->getInnerScrollView();
    // Thirty tiles make ten rows: 10 * 266.67 = 2666.67 high. The top of the list is then at a
    // container position of 900 - 2666.67 = -1766.67, and the scroll below goes 1000 past it, to
    // -766.67.
    const eng::Size inner = view->getInnerContainerSize();
    // Scroll so that the first row is above the view.
    view->setInnerContainerPosition(eng::Vec2(0, 900.f - inner.height + 1000.f));
    step();
    eng::ui::Widget* tile = list->getTiles().at(0);
    const eng::Vec2 p = view->getInnerContainerPosition();
    // With p.y = -766.67 this is 1546.67, far below the tile's own place at 2533.33.
    EXPECT_FLOAT_EQ(tile->getPositionY(), 900.f - p.y - 120.f);  // centre half a tile below the top
    EXPECT_EQ(tile->getLocalZOrder(), 10);
    view->jumpToTop();
    step();
    // At the top the edge would put the tile at 2546.67, above its own 2533.33, so it rests in its
    // place and the raised order is taken back.
    EXPECT_EQ(tile->getPosition(), list->getPositionForTile(0));
    EXPECT_EQ(tile->getLocalZOrder(), 0);
}

TEST_F(TileGrid, ARefreshKeepsTheScrollOffsetWhenItFits) {
    NumberList* list = makeList();
    list->count = 30;
    list->checkDataAndRefreshUI(true);
    eng::ui::ScrollView* view = list->getInnerScrollView();
    view->setInnerContainerPosition(eng::Vec2(0, -500));
    // Read back instead of assumed to be -500, so the check compares what the view really holds.
    const eng::Vec2 before = view->getInnerContainerPosition();
    // Eleven rows are 2933.33 high, so positions from -2033.33 to 0 are possible and the old one
    // still fits.
    list->count = 33;
    list->checkDataAndRefreshUI(true);
    EXPECT_EQ(view->getInnerContainerPosition(), before);
}

TEST_F(TileGrid, TheSpinnerAndErrorTexts) {
    NumberList* list = makeList();
    auto* text = dynamic_cast<eng::ui::Text*>(list->getSpinnerText());
    ASSERT_NE(text, nullptr);
    list->showSpinner("");
    EXPECT_EQ(text->getString(), BaseScrollViewWithSpinner::kDefaultSpinnerText);
    // The spinner takes the place of the list: one is shown while the other is hidden.
    EXPECT_FALSE(list->getInnerScrollView()->isVisible());
    EXPECT_TRUE(list->getSpinner()->isVisible());
    // The error uses the same text node as the spinner and stops the spinner; with no message
    // given, a default one appears.
    list->showError("");
    EXPECT_EQ(text->getString(), "Could not connect to our server\n please check your connection.");
    EXPECT_FALSE(list->getSpinner()->isVisible());
    list->showError("Nobody nearby");
    EXPECT_EQ(text->getString(), "Nobody nearby");
    // Also ends the error state: the list comes back and the text goes.
    list->hideSpinner();
    EXPECT_TRUE(list->getInnerScrollView()->isVisible());
    EXPECT_FALSE(text->isVisible());
}

TEST_F(TileGrid, CurrencyTileAmounts) {
    struct Case {
        bool plus;
        bool shortForm;
        int64_t amount;
        const char* text;
    };
    for (const Case& c : {Case{false, false, 1000, "1000"}, Case{true, false, 1000, "+1000"}}) {
        // A new layout for each case, so no tile works on a background that an earlier one has
        // changed.
        eng::Node* root = eng::LayoutLoader::createNode("csd_resources/CurrencyTile.csb");
        auto* bg = root->getChildByName<eng::ui::ImageView*>("bg");
        CurrencyIconAndAmountTile* tile = CurrencyIconAndAmountTile::create(bg, GEMS, c.amount);
        tile->showPlusSign = c.plus;
        tile->useShortForm = c.shortForm;
        // The flags are set after create, so the text has to be built again to take them in.
        tile->refreshUI();
        EXPECT_EQ(tile->amountText(), c.text);
        auto* icon = bg->getChildByName<eng::ui::ImageView*>("icon");
        EXPECT_EQ(icon->getTextureFile(), "csd_resources/ui/single_currency_icons/gem.png");  // the single unit
    }
}

class Callout : public ToolkitTest {};

TEST_F(Callout, ButtonsLayOutAThirdOfTheirWidthApart) {
    std::vector<eng::Node*> nodes{eng::Node::create(), eng::Node::create(), eng::Node::create()};
    // 0.5 puts the beak at the middle of the box, hence no tilt and no stretch below.
    GenericCallout* callout = GenericCallout::create(0.5f, nodes);
    ASSERT_NE(callout, nullptr);
    // The layout's sample button is 72 wide: gap 24, centres at 60, 156, 252, box 348.
    std::vector<float> xs;
    for (eng::Node* c : callout->getBox()->getChildren()) xs.push_back(c->getPositionX());
    // 24 + 36 = 60, then steps of 72 + 24 = 96; the box ends at 252 + 36 + 24 = 348.
    EXPECT_EQ(xs, (std::vector<float>{60.f, 156.f, 252.f}));
    EXPECT_FLOAT_EQ(callout->getBox()->getContentSize().width, 348.f);
    EXPECT_FLOAT_EQ(callout->getBeak()->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(callout->getBeak()->getScaleY(), 1.f);
}

TEST_F(Callout, TheBeakTiltsAndStretchesTowardsItsPlace) {
    // t = 1 on a 300-wide box with a 40-high beak: d = 150.
    GenericCallout* tilted = GenericCallout::create(1.f, {});
    // The sizes are set by hand before rotateBeak, which works from them: d = (1 - 0.5) * 300 =
    // 150.
    tilted->getBox()->setContentSize(eng::Size(300, 100));
    tilted->getBeak()->setContentSize(eng::Size(40, 40));
    tilted->getLayoutRoot()->setPositionX(0.f);
    tilted->rotateBeak();
    // The angle is atan(150 / 40) = 75.07 degrees, and the length is sqrt(150 * 150 + 40 * 40) =
    // 155.24, which is 3.88 times the height of 40.
    EXPECT_NEAR(tilted->getBeak()->getRotation(), -75.1, 0.1);
    EXPECT_NEAR(tilted->getBeak()->getScaleY(), 3.88, 0.01);
    // Starting from 0, the whole callout has moved left by d.
    EXPECT_FLOAT_EQ(tilted->getLayoutRoot()->getPositionX(), -150.f);
}

class Selection : public ToolkitTest {
protected:
    DiscreteSelectionPopup* make() {
        auto* popup = new DiscreteSelectionPopup();
        EXPECT_TRUE(popup->initWithRootNode(eng::LayoutLoader::createNode("csd_resources/DiscreteSelectionPopup.csb")));
        popup->autorelease();
        popups()->addPopup(popup);
        return popup;
    }
};

TEST_F(Selection, TheSliderSnapsToTheNearestAmount) {
    DiscreteSelectionPopup* p = make();
    // Four amounts spread evenly over the slider, at whole percents 0, 33, 66 and 100.
    EXPECT_EQ(p->getMarkers().size(), 4u);
    struct Case {
        int percent;
        int snapped;
        int64_t amount;
    };
    // Each value sits just on one side of a midpoint: 16 is 16 from 0 and 17 from 33, while 17 is
    // 17 from 0 and 16 from 33. Likewise 50 is nearer to 66 than to 33, and 84 nearer to 100 than
    // to 66.
    for (const Case& c : {Case{16, 0, 100}, Case{17, 33, 5000}, Case{50, 66, 10000}, Case{84, 100, 100000}}) {
        SCOPED_TRACE(c.percent);
        p->getSlider()->setPercent(c.percent);
        p->sliderEvent(p->getSlider(), eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);  // dragging: nothing
        // Letting go of the ball is what snaps it and picks the amount.
        p->sliderEvent(p->getSlider(), eng::ui::Slider::EventType::ON_SLIDEBALL_UP);
        EXPECT_EQ(p->getSlider()->getPercent(), c.snapped);
        EXPECT_EQ(p->getSelectedAmount(), c.amount);
        EXPECT_EQ(p->getSelectedAmountLabel()->getString(), p->convertMarkerAmountToString(c.amount));
    }
}

TEST_F(Callout, ACardAtItsPlaceOnlyFlipsAtOnce) {
    // The stage loads only the dice sheet, so the card pictures are added before a card is made.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cards/cards.plist");
    CardSprite* card = CardSprite::create(5);
    content()->addChild(card);
    card->setFinalPosition(eng::Vec2(100, 100), 0.f, true);
    card->setfinalScale(1.f);
    // Puts the card at its target first, so the face is all that is left to change.
    card->moveToFinalTransformInstantly();
    EXPECT_FALSE(card->isCurrentlyFaceUp());
    card->setfinalFaceUp(true, 0.f);
    run(0.6f);
    EXPECT_TRUE(card->isCurrentlyFaceUp());
    EXPECT_EQ(card->getPosition(), eng::Vec2(100, 100));
    EXPECT_EQ(soundCount(CardSprite::kMoveSound), 0u);  // nothing moved
    card->highLight();
    card->highLight();
    EXPECT_TRUE(card->isHighLighted());
    // Highlights are not counted: one stop ends both calls.
    card->stopHighLight();
    EXPECT_FALSE(card->isHighLighted());
}

TEST(CardNames, DeckOrderAndJoker) {
    struct Case {
        int id;
        const char* file;
    };
    // Ids 1 to 52 run through four suits of 13: the suit is (id - 1) / 13 and the rank (id - 1) %
    // 13 + 1. So 14 gives suit 1, rank 1, "h1", and 27 gives suit 2, rank 1, "c1". Just outside
    // the range, 0 and 53 are jokers.
    for (const Case& c : {Case{13, "cards/d13.png"}, Case{14, "cards/h1.png"}, Case{27, "cards/c1.png"},
                          Case{52, "cards/s13.png"}, Case{0, "cards/Joker.png"}, Case{53, "cards/Joker.png"}}) {
        EXPECT_EQ(CardSprite::getCardFileNameFromId(c.id), c.file) << c.id;
    }
}

}  // namespace
