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
    long getIdx() const { return m_idx; }
    void setIdx(long idx) { m_idx = idx; }
    // Called before the cell is reused.
    virtual void reset() { m_idx = -1; }

protected:
    long m_idx = -1;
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
    enum class VerticalFillOrder {
        TOP_DOWN,
        BOTTOM_UP
    };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setTableDelegate(TableViewDelegate* delegate);
    // Same as setTableDelegate: the table's delegate is also told of scrolling.
    void setDelegate(TableViewDelegate* delegate) { setTableDelegate(delegate); }
    TableViewDelegate* getTableDelegate() const { return m_tableDelegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Asks the data source again for the count, the sizes and the cells in view.
    void reloadData();
    // A cell that scrolled out, ready to be filled again; null when none is free.
    TableViewCell* dequeueCell();
    // The cell in view for an index, or null.
    TableViewCell* cellAtIndex(long idx) const;
    // The content's position, as for setInnerContainerPosition.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    long getNumberOfCells() const { return static_cast<long>(m_sizes.size()); }

protected:
    ~TableView() override;
    void onContentMoved() override;
    void releaseUpEvent() override;
    Widget* createCloneInstance() const override { return nullptr; }  // tables are made by code, not templates
    void updateCellsInView();
    Vec2 offsetForIndex(long idx) const;
    void recycle(TableViewCell* cell);

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::TOP_DOWN;
    std::vector<Size> m_sizes;
    std::vector<float> m_starts;              // where each cell starts along the table, from the first cell's edge
    std::vector<TableViewCell*> m_inView;     // retained
    std::vector<TableViewCell*> m_freeCells;  // retained
    bool m_reloading = false;
};

}  // namespace eng::ui
