/*
 * Wraps a scroll view, fills it with a grid of tiles and swaps it for a spinner or an error text.
 * init takes the template, the spinner and the text out of the scrolled content; repopulateTiles
 * then sizes the container and places tile i where getPositionForTile says. Those positions come
 * from overridable counts, margins and paddings and from the template's size, so the template must
 * still be held when they are computed. While the widget is on the scene, each update uses the
 * same positions to keep floating tiles in view.
 */
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"

#include <algorithm>
#include <cmath>

#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

BaseScrollViewWithSpinner::~BaseScrollViewWithSpinner() {
    m_floatingTiles.clear();
    // Needed for a list that never left a scene; onExit nulls the pointer, so the template is not
    // released twice.
    if (m_tileTemplate != nullptr) m_tileTemplate->release();
}

bool BaseScrollViewWithSpinner::init(eng::ui::ScrollView* scrollView) {
    if (!eng::ui::Widget::init() || scrollView == nullptr) return false;
    m_scrollView = scrollView;
    setContentSize(scrollView->getContentSize());
    setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    // The position has to be copied before the scroll view is moved to zero below, or it would be
    // lost.
    setPosition(scrollView->getPosition());
    scrollView->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    scrollView->setPosition(eng::Vec2::ZERO);
    addChild(scrollView);
    eng::Node* content = scrollView->getInnerContainer();
    m_tileTemplate = content->getChildByName<eng::ui::ImageView*>("sample_tile");
    if (m_tileTemplate != nullptr) {
        // Retained before the removal, as the parent's reference goes with it and the template
        // must outlive its place in the layout.
        m_tileTemplate->retain();
        m_tileTemplate->removeFromParentAndCleanup(false);
    } else {
        eng::log("BaseScrollViewWithSpinner: the list has no \"sample_tile\"");
    }
    m_spinnerText = content->getChildByName("spinner_text");
    m_spinner = content->getChildByName("spinner");
    if (m_spinnerText != nullptr) {
        // Keeps the node alive between its two parents. It moves out of the scrolled content
        // because showSpinner and showError hide the scroll view, which would hide the text with
        // it.
        eng::RefPtr<eng::Node> keep(m_spinnerText);
        m_spinnerText->removeFromParentAndCleanup(false);
        addChild(m_spinnerText);
    }
    if (m_spinner != nullptr) {
        eng::RefPtr<eng::Node> keep(m_spinner);
        m_spinner->removeFromParentAndCleanup(false);
        m_spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 360.f)));
        addChild(m_spinner);
    }
    return true;
}

void BaseScrollViewWithSpinner::onEnter() {
    eng::ui::Widget::onEnter();
    scheduleUpdate();
}

// Once the template is released, tileWidth and tileHeight answer 0, and entering a scene again
// does not bring it back.
void BaseScrollViewWithSpinner::onExit() {
    if (m_tileTemplate != nullptr) {
        m_tileTemplate->release();
        m_tileTemplate = nullptr;
    }
    eng::ui::Widget::onExit();
}

void BaseScrollViewWithSpinner::update(float dt) {
    eng::ui::Widget::update(dt);
    repositionFloatingTiles();
}

// The layout may hold either kind of text node; a missing node or one of another type is left
// alone.
void BaseScrollViewWithSpinner::setSpinnerText(const std::string& text) {
    if (auto* t = dynamic_cast<eng::ui::Text*>(m_spinnerText))
        t->setString(text);
    else if (auto* l = dynamic_cast<eng::Label*>(m_spinnerText))
        l->setString(text);
}

void BaseScrollViewWithSpinner::showSpinner(const std::string& text) {
    m_scrollView->setVisible(false);
    if (m_spinner != nullptr) m_spinner->setVisible(true);
    if (m_spinnerText != nullptr) m_spinnerText->setVisible(true);
    setSpinnerText(text.empty() ? kDefaultSpinnerText : text);
}

void BaseScrollViewWithSpinner::showError(const std::string& text) {
    m_scrollView->setVisible(false);
    if (m_spinner != nullptr) m_spinner->setVisible(false);
    if (m_spinnerText != nullptr) m_spinnerText->setVisible(true);
    setSpinnerText(text.empty() ? kDefaultErrorText : text);
}

void BaseScrollViewWithSpinner::hideSpinner() {
    m_scrollView->setVisible(true);
    if (m_spinner != nullptr) m_spinner->setVisible(false);
    if (m_spinnerText != nullptr) m_spinnerText->setVisible(false);
}

float BaseScrollViewWithSpinner::tileWidth() {
    return m_tileTemplate != nullptr ? m_tileTemplate->getContentSize().width : 0.f;
}
float BaseScrollViewWithSpinner::tileHeight() {
    return m_tileTemplate != nullptr ? m_tileTemplate->getContentSize().height : 0.f;
}
eng::ui::ScrollView* BaseScrollViewWithSpinner::getInnerScrollView() { return m_scrollView; }
int BaseScrollViewWithSpinner::getNumberOfColumns() { return 3; }
// Rounds up so that a part-filled row counts: 7 tiles in 3 columns need 3 rows. The lower bound of
// 1 keeps a subclass that reports no columns from dividing by zero.
int BaseScrollViewWithSpinner::getNumberOfRows() {
    return static_cast<int>(
            std::ceil(static_cast<double>(numberOfTiles()) / static_cast<double>(std::max(1, getNumberOfColumns()))));
}
// Shares the width left over equally among the columns: a 660 view with three 200 tiles gives 60 /
// 3 = 20 each. getPositionForTile puts half of it on either side of a tile.
float BaseScrollViewWithSpinner::getHorizontalMargin() {
    const float columns = static_cast<float>(std::max(1, getNumberOfColumns()));
    return (m_scrollView->getContentSize().width - columns * tileWidth()) / columns;
}
float BaseScrollViewWithSpinner::getVerticalMargin() { return getHorizontalMargin(); }
float BaseScrollViewWithSpinner::getStartXPadding() { return 0.f; }
float BaseScrollViewWithSpinner::getEndXPadding() { return 0.f; }
float BaseScrollViewWithSpinner::getStartYPadding() { return 0.f; }
float BaseScrollViewWithSpinner::getEndYPadding() { return 0.f; }

eng::Size BaseScrollViewWithSpinner::calculateInnerCntrSize() {
    const eng::Size view = m_scrollView->getContentSize();
    if (m_scrollView->getDirection() == eng::ui::ScrollView::Direction::VERTICAL) {
        // Three rows of 100 with a margin of 20 need 360; in a view 500 high the container still
        // gets 500, so it is never smaller than the view.
        const float h = static_cast<float>(getNumberOfRows()) * (tileHeight() + getVerticalMargin()) +
                        getStartYPadding() + getEndYPadding();
        return {view.width, std::max(view.height, h)};
    }
    // With the default margin the columns add up to exactly the view's width, so the container
    // grows wider only through the paddings or an overridden margin.
    const float w = static_cast<float>(getNumberOfColumns()) * (tileWidth() + getHorizontalMargin()) +
                    getStartXPadding() + getEndXPadding();
    return {std::max(view.width, w), view.height};
}

// A vertical list fills row by row, a horizontal one column by column: index 3 is row 1, column 0
// with 3 columns, but row 1, column 1 with 2 rows. A scroll view of another direction gets zero
// for each tile.
eng::Vec2 BaseScrollViewWithSpinner::getPositionForTile(int index) {
    const auto direction = m_scrollView->getDirection();
    int row = 0, column = 0;
    if (direction == eng::ui::ScrollView::Direction::VERTICAL) {
        const int c = std::max(1, getNumberOfColumns());
        column = index % c;
        row = index / c;
    } else if (direction == eng::ui::ScrollView::Direction::HORIZONTAL) {
        const int r = std::max(1, getNumberOfRows());
        row = index % r;
        column = index / r;
    } else {
        return eng::Vec2::ZERO;
    }
    const float wt = tileWidth(), ht = tileHeight(), mh = getHorizontalMargin(), mv = getVerticalMargin();
    const float h = calculateInnerCntrSize().height;
    // Start paddings move tiles away from their edge; end paddings only add room at the far end.
    const float x = getStartXPadding() + mh / 2 + wt / 2 + static_cast<float>(column) * (wt + mh);
    // Rows count down from the container's top. With a height of 500, tiles 100 high, a margin of
    // 20 and no padding, row 1 is centred at 500 - 10 - 50 - 120 = 320.
    const float y = h - getStartYPadding() - mv / 2 - ht / 2 - static_cast<float>(row) * (ht + mv);
    return {x, y};
}

void BaseScrollViewWithSpinner::removeAllTiles() {
    eng::Node* content = m_scrollView->getInnerContainer();
    // Collected first, because removing a child while walking the child list would upset the loop.
    // Children that isTile rejects stay.
    std::vector<eng::Node*> gone;
    for (eng::Node* child : content->getChildren())
        if (isTile(child)) gone.push_back(child);
    for (eng::Node* child : gone) child->removeFromParent();
}

void BaseScrollViewWithSpinner::repopulateTiles() {
    eng::Node* content = m_scrollView->getInnerContainer();
    // Read before the tiles go and the container is resized, so that a refresh can leave the user
    // at the same place in the list.
    const eng::Vec2 offset = content->getPosition();
    const bool hadChildren = content->getChildrenCount() > 0;
    removeAllTiles();
    m_tiles.clear();
    const eng::Size size = calculateInnerCntrSize();
    m_scrollView->setInnerContainerSize(size);
    for (int i = 0; i < numberOfTiles(); ++i) {
        eng::ui::Widget* tile = createNewTile(i);
        if (tile == nullptr) continue;
        m_tiles.pushBack(tile);
        m_scrollView->addChild(tile);
        tile->setPosition(getPositionForTile(i));
    }
    if (hadChildren && offset.x <= size.width && offset.y <= size.height)
        m_scrollView->setInnerContainerPosition(offset);
}

// Turns the visible area into container coordinates by subtracting the container's offset. In a
// horizontal list with offset -300, a 640 view and a tile 100 wide, x may run from 350 to 890, so
// a tile whose grid place is 110 is held at 350.
void BaseScrollViewWithSpinner::repositionFloatingTiles() {
    if (m_scrollView == nullptr) return;
    const eng::Vec2 p = m_scrollView->getInnerContainerPosition();
    const eng::Size view = m_scrollView->getContentSize();
    const bool horizontal = m_scrollView->getDirection() == eng::ui::ScrollView::Direction::HORIZONTAL;
    for (int32_t index : m_floatingTiles) {
        // The index list is open to callers and the tile count can change before the next
        // repopulateTiles, so indexes without a built tile are passed over.
        if (index < 0 || index >= numberOfTiles() || static_cast<size_t>(index) >= m_tiles.size()) continue;
        eng::ui::Widget* tile = m_tiles.at(static_cast<size_t>(index));
        const eng::Size t = tile->getContentSize();
        float minX, maxX, minY, maxY;
        if (horizontal) {
            minX = t.width / 2 - p.x;
            maxX = view.width - p.x - t.width / 2;
            minY = -p.y;
            maxY = view.height - p.y;
        } else {
            minX = -p.x;
            maxX = view.width - p.x;
            minY = t.height / 2 - p.y;
            maxY = view.height - p.y - t.height / 2;
        }
        const eng::Vec2 g = getPositionForTile(index);
        const bool outside = g.x < minX || g.x > maxX || g.y < minY || g.y > maxY;
        // A tile held away from its grid place overlaps others and has to be drawn above them.
        tile->setLocalZOrder(outside ? 10 : 0);
        // std::clamp needs its lower bound not to exceed the upper. An 80 wide view and a 100 wide
        // tile at offset 0 give 50 and 30, so the upper bound is raised to 50.
        tile->setPosition(std::clamp(g.x, minX, std::max(minX, maxX)), std::clamp(g.y, minY, std::max(minY, maxY)));
    }
}
