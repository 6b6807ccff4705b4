/*
 * Turns the server's client lists into join and leave toasts. ClientListFromServer shifts the
 * current list into the previous one and raises a pending flag; update, on the next frame, takes
 * the flag and calls showLeaveJoinMessage, which compares copies of both lists. The current list
 * also feeds the table's data source callbacks. They and showLeaveJoinMessage lock m_mutex
 * themselves, and it is not recursive, so none of them may be called while it is held.
 */
#include "Classes/hud/ConnectionStatusLayer.h"

#include "Classes/hud/HudText.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/DrawNode.h"
#include "engine/base/Log.h"

// ------------------------------------------------------------------------------------ PlayerCell

PlayerCell::PlayerCell(const eng::Size& size) : m_size(size) {
    init();
    setContentSize(size);
    m_label = eng::Label::createWithSystemFont("", "HelveticaNeue-Bold",
                                               wzui::config().getAbsoluteFontSize(FontSize::MEDIUM));
    m_label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
    m_label->setPosition(size.width / 2, size.height / 2);
    addChild(m_label);
}

void PlayerCell::initWithName(const std::string& name) {
    addBoundary();
    m_label->setString(name);
}

void PlayerCell::addBoundary() {
    auto* box = eng::DrawNode::create();
    const eng::Vec2 p = getPosition();
    // The outline sits one unit inside the cell: for a position of (0, 0) and a size of 100 by 40
    // the corners run from (1, 1) to (99, 39).
    const eng::Vec2 corners[] = {{p.x + 1, p.y + 1},
                                 {p.x + m_size.width - 1, p.y + 1},
                                 {p.x + m_size.width - 1, p.y + m_size.height - 1},
                                 {p.x + 1, p.y + m_size.height - 1}};
    box->drawPolygon(corners, 4, eng::Color4F(0, 0, 0, 0.3f), 1.f, eng::Color4F(0, 0, 0, 1));
    addChild(box, -1);
}

// --------------------------------------------------------------------------- ConnectionStatusLayer

ConnectionStatusLayer* ConnectionStatusLayer::create() { return eng::createHelper<ConnectionStatusLayer>(); }

bool ConnectionStatusLayer::init() {
    {
        // The lock ends with this block because reloading the table below may ask
        // numberOfCellsInTableView, which takes the same mutex.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_pending = false;
    }
    if (!WzLayer::init()) return false;
    const eng::Size screen = wzui::visibleSize();
    // Sizes and position are fractions of the screen: at 1000 by 600 the table is 200 by 120 and
    // is placed at (800, 480).
    m_tableView = eng::ui::TableView::create(this, eng::Size(0.2f * screen.width, 0.2f * screen.height));
    m_tableView->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_tableView->setPosition(0.8f * screen.width, 0.8f * screen.height);
    m_tableView->setTableDelegate(this);
    m_tableView->setVisible(false);
    addChild(m_tableView);
    m_tableView->reloadData();
    // Without this the engine would not call update, and a stored list would never lead to a
    // toast.
    scheduleUpdate();
    return true;
}

void ConnectionStatusLayer::ClientListFromServer(RFBClientListClass& clients) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // The old list has to be saved before it is overwritten. For the very first list this stores
    // the empty default, which showLeaveJoinMessage takes as nothing to compare with.
    m_previous = m_current;
    m_current = clients;
    m_pending = true;
}

void ConnectionStatusLayer::update(float dt) {
    bool pending = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Reads and clears the flag in one locked step, so a list that arrives afterwards raises
        // it again for the next frame.
        std::swap(pending, m_pending);
    }
    if (pending) showLeaveJoinMessage();
    WzLayer::update(dt);
}

std::vector<std::shared_ptr<ClientInfo>> ConnectionStatusLayer::getExtraClients(const RFBClientListClass& first,
                                                                                const RFBClientListClass& second) {
    std::vector<std::shared_ptr<ClientInfo>> extra;
    for (const auto& client : first.clients) {
        // Clients are matched by sid, not by name, and null entries are skipped. With sids 1, 2, 3
        // in the first list and 1, 3 in the second, the result is client 2.
        if (client && !ClientInfo::doesListIncludeSID(second.clients, static_cast<long>(client->sid))) {
            extra.push_back(client);
        }
    }
    return extra;
}

void ConnectionStatusLayer::showLeaveJoinMessage() {
    RFBClientListClass previous;
    RFBClientListClass current;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        previous = m_previous;
        current = m_current;
    }
    // Without this check the first list would announce everybody already at the table as newly
    // joined.
    if (previous.clients.empty()) return;
    // Both sizes become signed before the subtraction so that a shrinking list gives a negative
    // number: 3 players, then 2, is -1. A change of 0 matches no branch and shows nothing.
    const long change = static_cast<long>(current.clients.size()) - static_cast<long>(previous.clients.size());
    std::string text;
    if (change >= 2) {
        text = hudtext::trFill("%s users have joined the room..", std::to_string(change));
    } else if (change == 1) {
        const auto joined = getExtraClients(current, previous);
        // The sizes count null entries while getExtraClients skips them, so the result can be
        // empty even though the count changed by one.
        if (!joined.empty()) text = hudtext::trFill("%s has joined the room..", joined.front()->name);
    } else if (change == -1) {
        const auto left = getExtraClients(previous, current);
        if (!left.empty()) text = hudtext::trFill("%s has left the game", left.front()->name);
    } else if (change <= -2) {
        text = hudtext::trFill("%s  users have left the game", std::to_string(-change));
    }
    if (!text.empty()) {
        if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->showToastMessage(text, 2.f, 0.f);
    }
}

void ConnectionStatusLayer::addJoinLeaveToast(const std::string& text, float hold, float delay, eng::Vec2) {
    if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->showToastMessage(text, hold, delay);
}

eng::Size ConnectionStatusLayer::tableCellSizeForIndex(eng::ui::TableView* table, long) {
    const eng::Size size = table->getContentSize();
    return {size.width * 0.98f, size.height * 0.4f};
}

eng::ui::TableViewCell* ConnectionStatusLayer::tableCellAtIndex(eng::ui::TableView* table, long idx) {
    std::shared_ptr<ClientInfo> client;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The list can shrink on another thread after the table asked for the number of cells, so
        // the index is checked under the same lock that guards the read.
        if (idx < 0 || static_cast<size_t>(idx) >= m_current.clients.size()) return nullptr;
        client = m_current.clients[static_cast<size_t>(idx)];
    }
    if (eng::ui::TableViewCell* reused = table->dequeueCell()) return reused;
    auto* cell = new PlayerCell(tableCellSizeForIndex(table, idx));
    cell->autorelease();
    cell->initWithName(client ? client->name : std::string());
    return cell;
}

long ConnectionStatusLayer::numberOfCellsInTableView(eng::ui::TableView*) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<long>(m_current.clients.size());
}

void ConnectionStatusLayer::tableCellTouched(eng::ui::TableView*, eng::ui::TableViewCell* cell) {
    eng::log("cell touched at index: %i", cell ? static_cast<int>(cell->getIdx()) : -1);
}
