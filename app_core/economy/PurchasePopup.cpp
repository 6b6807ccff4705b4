/*
 * Builds the two-tab store popup and turns a tap on a buy button into a purchase request.
 * PurchasePopup::init tags the layout's titles, headers and tabs with tab numbers and puts a
 * PurchasePopupScrollView in place of the scroll views it finds. A list reads its packs from
 * InAppItemsManager whenever it fills itself and makes a tile per pack, together with the sale
 * running against it. Tab taps go through changeTab to refreshUIOnTabChange, which shows what
 * matches m_currentTab and rebuilds that list. A tile needs setItems before refreshUI, since its
 * labels and its buy button both depend on the items.
 */
#include "app_core/economy/PurchasePopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/PurchaseHelper.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace {

constexpr int kPeriodicCheckTag = 0x5701;

}  // namespace

// ---------------------------------------------------------------- PurchasePopupTile

PurchasePopupTile* PurchasePopupTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<PurchasePopupTile>(templateView);
}

// Only finds and stores the template's nodes; the tile has no data until setItems and refreshUI
// have run. A child the layout lacks is kept as null, which refreshUI checks for, so a layout
// without a previous price still gives a tile.
bool PurchasePopupTile::init(eng::ui::ImageView* templateView) {
    if (!eng::ui::Widget::init() || templateView == nullptr) return false;
    m_template = templateView;
    economy::holdTemplate(this, templateView);
    // The layout's names count from 1 and the array from 0: chip_group_1 is kept at 0,
    // chip_group_6 at 5.
    for (int i = 0; i < kPackPictures; ++i)
        m_packPictures[i] = templateView->getChildByName("chip_group_" + std::to_string(i + 1));
    m_amountLabel = templateView->getChildByName<eng::ui::Text*>("chips_label");
    m_buyButton = economy::listenToButton(templateView->getChildByName<eng::ui::Button*>("buy_button"), -0.1f,
                                          [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    // The price is written on the button, so its label is a child of the button and not of the
    // template.
    if (m_buyButton != nullptr) m_priceLabel = m_buyButton->getChildByName<eng::ui::Text*>("text");
    m_previousPriceLabel = templateView->getChildByName<eng::ui::Text*>("previous_price_label");
    m_previousPriceBg = templateView->getChildByName("previous_price_bg");
    return true;
}

// Takes the number used in the layout's names: 1 gives the first picture, 6 the last, while 0 or 7
// gives null.
eng::Node* PurchasePopupTile::getPackPicture(int number) const {
    return number >= 1 && number <= kPackPictures ? m_packPictures[number - 1] : nullptr;
}

// Can run again on the same tile: all pictures are hidden before one is shown, so an earlier
// choice does not stay visible. Index 3 shows chip_group_4; index 6, the seventh tile, shows
// chip_group_1.
void PurchasePopupTile::refreshUI() {
    for (eng::Node* picture : m_packPictures) WzUI::setVisibleIfNotNull(picture, false);
    // The pictures grow with the pack; the first and any tile past the sixth show the smallest.
    WzUI::setVisibleIfNotNull(m_packPictures[m_index >= 1 && m_index <= 5 ? m_index : 0], true);
    const bool onSale = m_sale != nullptr;
    WzUI::setVisibleIfNotNull(m_previousPriceLabel, onSale);
    WzUI::setVisibleIfNotNull(m_previousPriceBg, onSale);
    // The old price comes from the pack, the one on the button from the sale: a pack at 4.99 with
    // a sale at 1.99 shows 4.99 here and 1.99 on the button.
    if (onSale && m_previousPriceLabel != nullptr && m_pack != nullptr)
        m_previousPriceLabel->setString(m_pack->priceText);
    const InAppItem* item = getFinalInAppItem();
    if (item == nullptr) return;
    if (m_priceLabel != nullptr) m_priceLabel->setString(item->priceText);
    if (m_amountLabel != nullptr) {
        m_amountLabel->setString(
                Utils::getShortStringFromInt64(static_cast<long>(item->amount), 6, wzui::config().getNumericSystem()));
    }
}

void PurchasePopupTile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || sender == nullptr || sender != m_buyButton) return;
    // Picked by the same rule refreshUI uses, so the product asked for is the one whose price the
    // tile shows: the sale's if there is one, else the pack's.
    const InAppItem* item = getFinalInAppItem();
    if (item == nullptr) return;
    PurchaseHelper::getInstance()->payForProductId(item->productId);
}

// ---------------------------------------------------------------- PurchasePopupScrollView

PurchasePopupScrollView* PurchasePopupScrollView::create(eng::ui::ScrollView* scrollView, ECurrency currency) {
    return eng::createHelper<PurchasePopupScrollView>(scrollView, currency);
}

bool PurchasePopupScrollView::init(eng::ui::ScrollView* scrollView, ECurrency currency) {
    // Set before the list is filled, because packs() selects by it.
    m_currency = currency;
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    // A periodic look at the data, every 10 s; there is nothing to look at yet.
    auto* check = eng::RepeatForever::create(
            eng::Sequence::create(eng::DelayTime::create(10.f), eng::CallFunc::create([] {})));
    check->setTag(kPeriodicCheckTag);
    runAction(check);
    return true;
}

void PurchasePopupScrollView::onExit() { BaseScrollViewWithSpinner::onExit(); }

// Asked anew on each call and not kept, so the tile count and the tiles follow the catalogue as it
// stands.
std::vector<InAppItem*> PurchasePopupScrollView::packs() const {
    return InAppItemsManager::getInstance()->getAllItems(RAGULAR, m_currency);
}

int PurchasePopupScrollView::numberOfTiles() { return static_cast<int>(packs().size()); }

eng::ui::Widget* PurchasePopupScrollView::createNewTile(int index) {
    if (getTileTemplate() == nullptr) return nullptr;
    const std::vector<InAppItem*> all = packs();
    // The catalogue was read again just above, so an index that fitted an earlier count is checked
    // against the current list.
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return nullptr;
    // Each tile needs a copy of its own, because it changes the text and visibility of the nodes
    // inside it.
    auto* copy = static_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
    PurchasePopupTile* tile = PurchasePopupTile::create(copy);
    if (tile == nullptr) return nullptr;
    InAppItem* pack = all[static_cast<size_t>(index)];
    // A null sale makes the tile fall back to the pack.
    tile->setItems(index, pack, InAppItemsManager::getInstance()->getActiveSaleAgainst(pack->productId));
    tile->refreshUI();
    return tile;
}

// The flag makes no difference here: the tiles are rebuilt on each call.
void PurchasePopupScrollView::checkDataAndRefreshUI(bool) {
    hideSpinner();
    repopulateTiles();
}

bool PurchasePopupScrollView::isTile(eng::Node* node) { return dynamic_cast<PurchasePopupTile*>(node) != nullptr; }

// ---------------------------------------------------------------- PurchasePopup

PurchasePopup* PurchasePopup::show(EPurchasePopupTab tab) { return economy::showOnPopupStack(create(tab)); }

PurchasePopup* PurchasePopup::create(EPurchasePopupTab tab) { return eng::createHelper<PurchasePopup>(tab); }

bool PurchasePopup::init(EPurchasePopupTab tab) {
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    setBGLayerOpacity(200);

    m_panel = economy::addPopupLayout(this, kLayout, false, getPopUpPosition());
    m_closeButton = economy::listenToButton(m_panel->getChildByName<eng::ui::Button*>("close_button"), -0.2f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    // Gives a panel child the number of its tab, which refreshUIOnTabChange compares with
    // m_currentTab. A missing child is logged and returned as null, and the loops below leave it
    // out of their lists.
    auto tagged = [this](const char* name, int tag) {
        eng::Node* node = m_panel->getChildByName(name);
        if (node == nullptr) {
            eng::log("PurchasePopup: %s has no \"%s\"", kLayout, name);
        } else {
            node->setTag(tag);
        }
        return node;
    };
    // The numbers here and in the next two loops must equal the EPurchasePopupTab values. With the
    // gems tab open, title_gems and top_blue, both tagged 1, show, and title_coins and top_red,
    // tagged 0, hide.
    for (auto [name, tag] : {std::pair{"title_gems", 1}, std::pair{"title_coins", 0}}) {
        if (eng::Node* node = tagged(name, tag)) m_titles.push_back(node);
    }
    for (auto [name, tag] : {std::pair{"top_red", 0}, std::pair{"top_blue", 1}}) {
        if (eng::Node* node = tagged(name, tag)) m_headers.push_back(node);
    }
    for (auto [name, tag] : {std::pair{"coin_tab", 0}, std::pair{"gems_tab", 1}}) {
        auto* box = dynamic_cast<eng::ui::CheckBox*>(tagged(name, tag));
        if (box == nullptr) continue;
        box->addEventListener([this](eng::Ref* s, eng::ui::CheckBox::EventType t) { onTabClick(s, t); });
        m_tabs.push_back(box);
    }
    for (auto [name, list, currency] :
         {std::tuple{"scroll_view_coins", COINS_TAB, COIN}, std::tuple{"scroll_view_gems", GEMS_TAB, GEMS}}) {
        auto* view = m_panel->getChildByName<eng::ui::ScrollView*>(name);
        if (view == nullptr) {
            eng::log("PurchasePopup: %s has no scroll view \"%s\"", kLayout, name);
            continue;
        }
        // Keeps the view alive once it leaves the panel, which may have held the last reference;
        // it is still cloned after that.
        eng::RefPtr<eng::ui::ScrollView> keep(view);
        view->removeFromParentAndCleanup(false);
        auto* copy = dynamic_cast<eng::ui::ScrollView*>(view->clone());
        PurchasePopupScrollView* scroll = copy != nullptr ? PurchasePopupScrollView::create(copy, currency) : nullptr;
        if (scroll == nullptr) continue;
        m_panel->addChild(scroll);
        // Entered only when the list was made, so refreshUIOnTabChange can use the map's pointers
        // without a null check.
        m_lists[list] = scroll;
        scroll->getInnerScrollView()->setScrollBarEnabled(false);
    }
    // Set directly and then refreshed: onTabClick would return early for the coins tab, which is
    // current by default.
    m_currentTab = tab;
    refreshUIOnTabChange();
    return true;
}

// Null when the layout has no scroll view for the tab or its list could not be made.
PurchasePopupScrollView* PurchasePopup::getList(EPurchasePopupTab tab) const {
    auto it = m_lists.find(tab);
    return it == m_lists.end() ? nullptr : it->second;
}

void PurchasePopup::refreshUIOnTabChange() {
    for (eng::ui::CheckBox* box : m_tabs) box->setSelected(box->getTag() == m_currentTab);
    for (auto& [tab, list] : m_lists) list->setVisible(tab == m_currentTab);
    for (eng::Node* node : m_titles) node->setVisible(node->getTag() == m_currentTab);
    for (eng::Node* node : m_headers) node->setVisible(node->getTag() == m_currentTab);
    // Rebuilt on every change, so a sale that started or ended since shows.
    if (PurchasePopupScrollView* list = getList(m_currentTab)) list->checkDataAndRefreshUI(true);
}

void PurchasePopup::changeTab(EPurchasePopupTab tab) {
    m_currentTab = tab;
    refreshUIOnTabChange();
}

void PurchasePopup::onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType) {
    auto* box = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (box == nullptr) return;
    box->setSelected(true);  // a tab cannot be switched off by tapping it
    // A tap on the open tab ends here, with no sound and no rebuild.
    if (box->getTag() == m_currentTab) return;
    wzui::playEffect(kTabSound);
    // The tag given in init is the tab's enum value, so the cast turns it back into the tab.
    changeTab(static_cast<EPurchasePopupTab>(box->getTag()));
}

void PurchasePopup::click(eng::Ref* sender, eng::ui::TouchEventType type) { Popup::click(sender, type); }

void PurchasePopup::onExit() { Popup::onExit(); }
