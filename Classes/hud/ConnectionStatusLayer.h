#pragma once
// The table's player list: each client list the server sends is compared, on the next frame, with
// the one before it, and a toast tells who joined or left. The layer also carries a table of the
// players (one PlayerCell each) that stays hidden.
#include <mutex>
#include <string>

#include "Classes/table/TableLayers.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/TableView.h"

class PlayerCell : public eng::ui::TableViewCell {
public:
    explicit PlayerCell(const eng::Size& size);
    void initWithName(const std::string& name);
    void addBoundary();
    eng::Label* getLabel() const { return m_label; }

private:
    eng::Size m_size;
    eng::Label* m_label = nullptr;
};

class ConnectionStatusLayer : public WzLayer,
                              public IConnectionStatusLayer,
                              public eng::ui::TableViewDataSource,
                              public eng::ui::TableViewDelegate {
public:
    static ConnectionStatusLayer* create();
    bool init() override;
    void update(float dt) override;

    // Any thread: the list is kept for the next frame.
    void ClientListFromServer(RFBClientListClass& clients) override;
    void serverSocketTimeout() override {}
    void showLeaveJoinMessage();
    // The clients of the first list whose sid the second does not hold, in the first list's order.
    static std::vector<std::shared_ptr<ClientInfo>> getExtraClients(const RFBClientListClass& first,
                                                                    const RFBClientListClass& second);
    void addJoinLeaveToast(const std::string& text, float hold, float delay, eng::Vec2 position);
    void setpositions() {}

    // The table.
    eng::Size tableCellSizeForIndex(eng::ui::TableView* table, long idx) override;
    eng::ui::TableViewCell* tableCellAtIndex(eng::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(eng::ui::TableView* table) override;
    void tableCellTouched(eng::ui::TableView* table, eng::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(eng::ui::ScrollView*) override {}
    void scrollViewDidZoom(eng::ui::ScrollView*) override {}

    eng::ui::TableView* getTableView() const { return m_tableView; }

private:
    std::mutex m_mutex;
    RFBClientListClass m_previous;  // under m_mutex
    RFBClientListClass m_current;   // under m_mutex
    bool m_pending = false;         // under m_mutex
    eng::ui::TableView* m_tableView = nullptr;
};
