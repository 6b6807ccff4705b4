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
  _dataSource = dataSource;
  setContentSize(viewSize);
  return true;
}

TableView::~TableView() {
  for (TableViewCell* cell : _inView) cell->release();
  for (TableViewCell* cell : _freeCells) cell->release();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
  _tableDelegate = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (_fillOrder == order) return;
  _fillOrder = order;
  if (!_sizes.empty()) reloadData();
}

void TableView::recycle(TableViewCell* cell) {
  if (_tableDelegate != nullptr) _tableDelegate->tableCellWillRecycle(this, cell);
  _freeCells.push_back(cell);  // takes over the reference _inView held
  if (cell->getParent() != nullptr) cell->removeFromParentAndCleanup(false);
}

TableViewCell* TableView::dequeueCell() {
  if (_freeCells.empty()) return nullptr;
  TableViewCell* cell = _freeCells.back();
  _freeCells.pop_back();
  cell->autorelease();
  cell->reset();
  return cell;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
  for (TableViewCell* cell : _inView)
    if (cell->getIdx() == idx) return cell;
  return nullptr;
}

void TableView::reloadData() {
  _reloading = true;
  std::vector<TableViewCell*> old;
  old.swap(_inView);
  for (TableViewCell* cell : old) recycle(cell);
  _sizes.clear();
  _starts.clear();
  const long count = _dataSource != nullptr ? std::max(0L, _dataSource->numberOfCellsInTableView(this)) : 0;
  const bool horizontal = _direction == Direction::HORIZONTAL;
  float length = 0.f;
  for (long i = 0; i < count; ++i) {
    const Size s = _dataSource->tableCellSizeForIndex(this, i);
    _sizes.push_back(s);
    _starts.push_back(length);
    length += horizontal ? s.width : s.height;
  }
  const Size view = getContentSize();
  setInnerContainerSize(horizontal ? Size(length, view.height) : Size(view.width, length));
  _reloading = false;
  updateCellsInView();
}

Vec2 TableView::offsetForIndex(long idx) const {
  const auto i = static_cast<size_t>(idx);
  if (_direction == Direction::HORIZONTAL) return {_starts[i], 0.f};
  if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return {0.f, _starts[i]};
  return {0.f, getInnerContainerSize().height - _starts[i] - _sizes[i].height};
}

void TableView::updateCellsInView() {
  if (_reloading || _dataSource == nullptr) return;
  const bool horizontal = _direction == Direction::HORIZONTAL;
  const Size view = getContentSize();
  const Vec2 pos = getInnerContainerPosition();
  const float lo = horizontal ? -pos.x : -pos.y;
  const float hi = lo + (horizontal ? view.width : view.height);
  auto visible = [&](long idx) {
    const Vec2 o = offsetForIndex(idx);
    const float start = horizontal ? o.x : o.y;
    const float len = horizontal ? _sizes[static_cast<size_t>(idx)].width : _sizes[static_cast<size_t>(idx)].height;
    return start < hi && start + len > lo;
  };
  for (auto it = _inView.begin(); it != _inView.end();) {
    TableViewCell* cell = *it;
    if (cell->getIdx() < 0 || cell->getIdx() >= getNumberOfCells() || !visible(cell->getIdx())) {
      it = _inView.erase(it);
      recycle(cell);
    } else {
      ++it;
    }
  }
  for (long idx = 0; idx < getNumberOfCells(); ++idx) {
    if (!visible(idx) || cellAtIndex(idx) != nullptr) continue;
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (cell == nullptr) continue;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    cell->setPosition(offsetForIndex(idx));
    if (cell->getParent() != _inner) {
      if (cell->getParent() != nullptr) cell->removeFromParentAndCleanup(false);
      _inner->addChild(cell);
    }
    cell->retain();
    _inView.push_back(cell);
  }
}

void TableView::onContentMoved() {
  ScrollView::onContentMoved();
  updateCellsInView();
}

void TableView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated)
    startAutoScroll(offset, 0.15f, true);
  else
    setInnerContainerPosition(clampPosition(offset));
}

void TableView::releaseUpEvent() {
  const bool dragged = _dragging;
  ScrollView::releaseUpEvent();
  if (dragged || _tableDelegate == nullptr) return;
  const Vec2 p = _inner->convertToNodeSpace(_touchEndPosition);
  for (TableViewCell* cell : _inView) {
    const Size s = _sizes[static_cast<size_t>(cell->getIdx())];
    if (Rect(cell->getPosition(), s).containsPoint(p)) {
      _tableDelegate->tableCellTouched(this, cell);
      return;
    }
  }
}

}  // namespace eng::ui
