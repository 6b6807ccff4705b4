#pragma once
// A scrolling table of rows (or columns) that a data source fills on demand: only the cells in
// view exist, cells that scroll out are kept for reuse (dequeueCell), and a tap on a cell tells
// the delegate.
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng::ui {

class TableView;

class TableViewCell : public Node {
 public:
  TableViewCell() = default;
  static TableViewCell* create();
  long getIdx() const { return _idx; }
  void setIdx(long idx) { _idx = idx; }
  // Called before the cell is reused.
  virtual void reset() { _idx = -1; }

 protected:
  long _idx = -1;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, long idx) {
    (void)idx;
    return cellSizeForTable(table);
  }
  virtual Size cellSizeForTable(TableView* table) {
    (void)table;
    return Size::ZERO;
  }
  // May hand back null (no cell for that index).
  virtual TableViewCell* tableCellAtIndex(TableView* table, long idx) = 0;
  virtual long numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
    (void)table;
    (void)cell;
  }
};

class TableView : public ScrollView {
 public:
  TableView() = default;
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

  static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
  bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);

  void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
  TableViewDataSource* getDataSource() const { return _dataSource; }
  void setTableDelegate(TableViewDelegate* delegate);
  // Same as setTableDelegate: the table's delegate is also told of scrolling.
  void setDelegate(TableViewDelegate* delegate) { setTableDelegate(delegate); }
  TableViewDelegate* getTableDelegate() const { return _tableDelegate; }

  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }

  // Asks the data source again for the count, the sizes and the cells in view.
  void reloadData();
  // A cell that scrolled out, ready to be filled again; null when none is free.
  TableViewCell* dequeueCell();
  // The cell in view for an index, or null.
  TableViewCell* cellAtIndex(long idx) const;
  // The content's position, as for setInnerContainerPosition.
  void setContentOffset(const Vec2& offset, bool animated = false);
  Vec2 getContentOffset() const { return getInnerContainerPosition(); }
  long getNumberOfCells() const { return static_cast<long>(_sizes.size()); }

 protected:
  ~TableView() override;
  void onContentMoved() override;
  void releaseUpEvent() override;
  Widget* createCloneInstance() const override { return nullptr; }  // tables are made by code, not templates
  void updateCellsInView();
  Vec2 offsetForIndex(long idx) const;
  void recycle(TableViewCell* cell);

  TableViewDataSource* _dataSource = nullptr;
  TableViewDelegate* _tableDelegate = nullptr;
  VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
  std::vector<Size> _sizes;
  std::vector<float> _starts;  // where each cell starts along the table, from the first cell's edge
  std::vector<TableViewCell*> _inView;   // retained
  std::vector<TableViewCell*> _freeCells;  // retained
  bool _reloading = false;
};

}  // namespace eng::ui
