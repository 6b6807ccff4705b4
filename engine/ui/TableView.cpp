/*
 * Shows a long list with cells for just the visible part. reloadData asks the data source for the
 * count and sizes and records where each cell starts; updateCellsInView then runs after each
 * content move, recycling cells that left and requesting those that entered. A cell in m_inView or
 * m_freeCells carries one reference owned by that list, which passes along as the cell changes
 * lists. After the table is created, reloadData must run before cells can appear.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace eng::ui {

TableViewCell* TableViewCell::create() { return createHelper<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new (std::nothrow) TableView();
    if (table != nullptr && table->initWithViewSize(dataSource, viewSize)) {
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

bool TableView::initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init()) return false;
    m_dataSource = dataSource;
    setContentSize(viewSize);
    return true;
}

TableView::~TableView() {
    // Each list owns one reference per cell, released here.
    for (TableViewCell* cell : m_inView) cell->release();
    for (TableViewCell* cell : m_freeCells) cell->release();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    // One object serves both roles, so scroll notices and cell events reach the same delegate.
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (m_fillOrder == order) return;
    m_fillOrder = order;
    // Cell positions depend on the order, so loaded data is laid out again; before the first load
    // there is nothing to redo.
    if (!m_sizes.empty()) reloadData();
}

// The caller must take the cell out of m_inView first, or both lists would claim one reference.
// The delegate is told while the cell is still attached.
void TableView::recycle(TableViewCell* cell) {
    if (m_tableDelegate != nullptr) m_tableDelegate->tableCellWillRecycle(this, cell);
    m_freeCells.push_back(cell);  // takes over the reference _inView held
    if (cell->getParent() != nullptr) cell->removeFromParentAndCleanup(false);
}

TableViewCell* TableView::dequeueCell() {
    if (m_freeCells.empty()) return nullptr;
    TableViewCell* cell = m_freeCells.back();
    m_freeCells.pop_back();
    // Hands the list's reference to the autorelease pool: the caller need not release the cell,
    // but must retain it to keep it.
    cell->autorelease();
    cell->reset();
    return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* cell : m_inView)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::reloadData() {
    // setInnerContainerSize below triggers onContentMoved; the flag holds updateCellsInView back
    // until the sizes, starts and container agree.
    m_reloading = true;
    std::vector<TableViewCell*> old;
    old.swap(m_inView);
    for (TableViewCell* cell : old) recycle(cell);
    m_sizes.clear();
    m_starts.clear();
    const long count = m_dataSource != nullptr ? std::max(0L, m_dataSource->numberOfCellsInTableView(this)) : 0;
    const bool horizontal = m_direction == Direction::HORIZONTAL;
    float length = 0.f;
    for (long i = 0; i < count; ++i) {
        const Size s = m_dataSource->tableCellSizeForIndex(this, i);
        m_sizes.push_back(s);
        // Starts are running sums: lengths 50, 80 and 60 give 0, 50 and 130, with a total of 190.
        m_starts.push_back(length);
        length += horizontal ? s.width : s.height;
    }
    const Size view = getContentSize();
    setInnerContainerSize(horizontal ? Size(length, view.height) : Size(view.width, length));
    m_reloading = false;
    updateCellsInView();
}

// The index must be within the loaded cells; it is not checked here.
Vec2 TableView::offsetForIndex(long idx) const {
    const auto i = static_cast<size_t>(idx);
    if (m_direction == Direction::HORIZONTAL) return {m_starts[i], 0.f};
    if (m_fillOrder == VerticalFillOrder::BOTTOM_UP) return {0.f, m_starts[i]};
    // Top-down order is turned into bottom-based y: in a container 190 high, the second cell above
    // lies at 190 - 50 - 80 = 60. If the container is taller than the cells, they hang from its
    // top.
    return {0.f, getInnerContainerSize().height - m_starts[i] - m_sizes[i].height};
}

void TableView::updateCellsInView() {
    if (m_reloading || m_dataSource == nullptr) return;
    const bool horizontal = m_direction == Direction::HORIZONTAL;
    const Size view = getContentSize();
    const Vec2 pos = getInnerContainerPosition();
    // The visible window in container coordinates: a position of -90 with a view of 100 shows 90
    // to 190.
    const float lo = horizontal ? -pos.x : -pos.y;
    const float hi = lo + (horizontal ? view.width : view.height);
    auto visible = [&](long idx) {
        const Vec2 o = offsetForIndex(idx);
        const float start = horizontal ? o.x : o.y;
        const float len =
                horizontal ? m_sizes[static_cast<size_t>(idx)].width : m_sizes[static_cast<size_t>(idx)].height;
        // Strict comparisons leave out a cell that merely touches the window's edge.
        return start < hi && start + len > lo;
    };
    // Cells that left are recycled first, so the data source can get them back from dequeueCell in
    // the next loop.
    for (auto it = m_inView.begin(); it != m_inView.end();) {
        TableViewCell* cell = *it;
        // The range checks must precede visible, which indexes m_sizes; after a reload an old
        // index may no longer exist.
        if (cell->getIdx() < 0 || cell->getIdx() >= getNumberOfCells() || !visible(cell->getIdx())) {
            it = m_inView.erase(it);
            recycle(cell);
        } else {
            ++it;
        }
    }
    for (long idx = 0; idx < getNumberOfCells(); ++idx) {
        if (!visible(idx) || cellAtIndex(idx) != nullptr) continue;
        TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
        // A null cell leaves a gap, and the source is asked again on the next pass.
        if (cell == nullptr) continue;
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        cell->setPosition(offsetForIndex(idx));
        if (cell->getParent() != m_inner) {
            if (cell->getParent() != nullptr) cell->removeFromParentAndCleanup(false);
            m_inner->addChild(cell);
        }
        // The reference m_inView owns; recycle later passes it to the free list.
        cell->retain();
        m_inView.push_back(cell);
    }
}

void TableView::onContentMoved() {
    // The delegate hears of the move before the cells are brought up to date.
    ScrollView::onContentMoved();
    updateCellsInView();
}

// The offset is the container's position, so scrolled content has values below 0. Both ways keep
// it within the limits.
void TableView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated)
        startAutoScroll(offset, 0.15f, true);
    else
        setInnerContainerPosition(clampPosition(offset));
}

void TableView::releaseUpEvent() {
    // Read first, because the base call ends the drag and clears the flag; a release that ends a
    // scroll must not count as a tap.
    const bool dragged = m_dragging;
    ScrollView::releaseUpEvent();
    if (dragged || m_tableDelegate == nullptr) return;
    const Vec2 p = m_inner->convertToNodeSpace(m_touchEndPosition);
    for (TableViewCell* cell : m_inView) {
        const Size s = m_sizes[static_cast<size_t>(cell->getIdx())];
        if (Rect(cell->getPosition(), s).containsPoint(p)) {
            m_tableDelegate->tableCellTouched(this, cell);
            // Leaves at once, since the delegate may reload the table and change m_inView under
            // the loop.
            return;
        }
    }
}

}  // namespace eng::ui
