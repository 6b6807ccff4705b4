/*
 * Keeps an ordered list of items beside the scroll view's own children and computes every item's
 * position from that order. Each change edits the list, then the children, and then runs doLayout,
 * which drops entries no longer parented to the inner container. An item must therefore be added
 * as a child before the layout runs. Children that are not in the list are left where they are.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng::ui {

ListView* ListView::create() { return createHelper<ListView>(); }

bool ListView::init() { return ScrollView::init(); }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, m_items.size()); }

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (item == nullptr) return;
    // An index past the end appends: with 3 items, index 9 becomes 3.
    index = std::min(index, m_items.size());
    m_items.insert(index, item);
    ScrollView::addChild(item);
    doLayout();
}

void ListView::removeItem(size_t index) {
    if (index >= m_items.size()) return;
    // Holds the widget while it leaves both the list and the parent, so it is still valid for the
    // second step.
    RefPtr<Widget> item(m_items.at(index));
    m_items.erase(index);
    ScrollView::removeChild(item.get(), true);
    doLayout();
}

void ListView::removeLastItem() {
    if (!m_items.empty()) removeItem(m_items.size() - 1);
}

void ListView::removeAllItems() {
    // The loop runs over a copy since the list is emptied first. Calling the base removeChild
    // skips the override below, so the layout runs once and not per item.
    Vector<Widget*> items = m_items;
    m_items.clear();
    for (Widget* item : items) ScrollView::removeChild(item, true);
    doLayout();
}

Widget* ListView::getItem(size_t index) const { return index < m_items.size() ? m_items.at(index) : nullptr; }

void ListView::removeChild(Node* child, bool cleanup) {
    // Removing an item as an ordinary child also takes it off the list and closes the gap; other
    // children need no new layout.
    if (auto* widget = dynamic_cast<Widget*>(child); widget != nullptr && m_items.contains(widget)) {
        RefPtr<Widget> hold(widget);
        m_items.eraseObject(widget);
        ScrollView::removeChild(child, cleanup);
        doLayout();
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    m_items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    m_itemsMargin = margin;
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // The view's size sets the least inner size and the centre line, so a resize moves the items.
    if (m_inner != nullptr) doLayout();
}

void ListView::doLayout() {
    if (m_inner == nullptr) return;
    // Items taken out of the list by other means (removeFromParent) are no longer items.
    for (auto it = m_items.begin(); it != m_items.end();)
        it = (*it)->getParent() == m_inner ? it + 1 : m_items.erase(it);
    const Size view = getContentSize();
    const bool horizontal = m_direction == Direction::HORIZONTAL;
    float length = 0.f;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Size s = m_items.at(i)->getBoundingBox().size;
        // The margin counts only between items: two 30 high items with a margin of 10 need 70.
        length += (horizontal ? s.width : s.height) + (i > 0 ? m_itemsMargin : 0.f);
    }
    const Size inner = horizontal ? Size(std::max(length, view.width), view.height)
                                  : Size(view.width, std::max(length, view.height));
    setInnerContainerSize(inner);
    // Vertical lists start at the top edge and go down because y points up. In a 100 high view,
    // two 30 high items with a margin of 10 and centre anchors land at y = 85 and 45.
    float along = horizontal ? 0.f : inner.height;
    for (Widget* item : m_items) {
        const Size s = item->getBoundingBox().size;
        const Vec2 a = item->getAnchorPoint();
        if (horizontal) {
            // The anchor terms turn an edge or centre line into the anchor's position, so items
            // with different anchors still line up.
            item->setPosition(along + s.width * a.x, inner.height / 2.f + s.height * (a.y - 0.5f));
            along += s.width + m_itemsMargin;
        } else {
            item->setPosition(inner.width / 2.f + s.width * (a.x - 0.5f), along - s.height * (1.f - a.y));
            along -= s.height + m_itemsMargin;
        }
    }
}

Widget* ListView::createCloneInstance() const { return ListView::create(); }

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    if (auto* other = dynamic_cast<const ListView*>(model)) m_itemsMargin = other->m_itemsMargin;
}

void ListView::copyClonedChildren(const Widget* model) {
    auto* other = dynamic_cast<const ListView*>(model);
    if (other == nullptr) return;
    for (Node* child : other->getInnerContainer()->getChildren()) {
        auto* item = dynamic_cast<Widget*>(child);
        // Items are skipped here and cloned below through pushBackCustomItem, which enters them in
        // the copy's list in order.
        if (item != nullptr && other->m_items.contains(item)) continue;
        if (Node* copy = cloneNode(child)) ScrollView::addChild(copy, child->getLocalZOrder());
    }
    for (Widget* item : other->m_items)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

}  // namespace eng::ui
