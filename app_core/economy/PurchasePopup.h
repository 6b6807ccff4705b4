#pragma once
// The store: two tabs, coins and gems, each a list of the catalogue's regular packs. A tile shows the
// pack's picture, amount and price; while a sale runs against the pack for this player it shows the
// sale's amount and price with the pack's own price beside it as the previous price. The buy button
// asks the store for the tile's final product; the credit follows when the store reports success
// (PurchaseHelper), and the popup does not wait for it. Engine thread only.
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "app_core/economy/InAppItem.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/Popup.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class PurchasePopupTile : public eng::ui::Widget {
public:
    static constexpr int kPackPictures = 6;

    // A tile over the given image view (a fresh copy of the list's template); null when it fails.
    static PurchasePopupTile* create(eng::ui::ImageView* templateView);
    using eng::ui::Widget::init;
    virtual bool init(eng::ui::ImageView* templateView);
    void refreshUI();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    // The sale while one is shown, else the pack.
    InAppItem* getFinalInAppItem() const { return m_sale != nullptr ? m_sale : m_pack; }

    void setItems(int index, InAppItem* pack, InAppItem* sale) {
        m_index = index;
        m_pack = pack;
        m_sale = sale;
    }
    InAppItem* getPack() const { return m_pack; }
    InAppItem* getSale() const { return m_sale; }
    int getIndex() const { return m_index; }
    eng::ui::ImageView* getTemplate() const { return m_template; }
    eng::Node* getPackPicture(int number) const;  // "chip_group_<number>", 1 to 6
    eng::ui::Text* getAmountLabel() const { return m_amountLabel; }
    eng::ui::Button* getBuyButton() const { return m_buyButton; }
    eng::ui::Text* getPriceLabel() const { return m_priceLabel; }
    eng::ui::Text* getPreviousPriceLabel() const { return m_previousPriceLabel; }
    eng::Node* getPreviousPriceBackground() const { return m_previousPriceBg; }

private:
    InAppItem* m_pack = nullptr;
    InAppItem* m_sale = nullptr;
    eng::ui::ImageView* m_template = nullptr;
    int m_index = 0;
    eng::Node* m_packPictures[kPackPictures] = {};
    eng::ui::Text* m_amountLabel = nullptr;
    eng::ui::Button* m_buyButton = nullptr;
    eng::ui::Text* m_priceLabel = nullptr;
    eng::ui::Text* m_previousPriceLabel = nullptr;
    eng::Node* m_previousPriceBg = nullptr;
};

// One tab's list: a tile per regular pack of its currency, in catalogue order.
class PurchasePopupScrollView : public BaseScrollViewWithSpinner {
public:
    static PurchasePopupScrollView* create(eng::ui::ScrollView* scrollView, ECurrency currency);

    using BaseScrollViewWithSpinner::init;
    virtual bool init(eng::ui::ScrollView* scrollView, ECurrency currency);
    void onExit() override;
    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10.f; }
    float getVerticalMargin() override { return 10.f; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override;
    void checkDataAndRefreshUI(bool force) override;
    bool isTile(eng::Node* node) override;

    ECurrency getCurrency() const { return m_currency; }

private:
    std::vector<InAppItem*> packs() const;
    ECurrency m_currency = COIN;
};

class PurchasePopup : public Popup {
public:
    enum EPurchasePopupTab : int {
        COINS_TAB = 0,
        GEMS_TAB = 1,
    };
    static constexpr const char* kLayout = "csd_resources/PurchasePopup.csb";
    static constexpr const char* kTabSound = "sounds/tap.mp3";

    // Opens the store on a tab: the menu's coin buttons (and its answer to a lack of coins) open
    // the coins tab, its gem button the gems tab.
    static PurchasePopup* show(EPurchasePopupTab tab);
    static PurchasePopup* show(int tab) { return show(static_cast<EPurchasePopupTab>(tab)); }
    static PurchasePopup* create(EPurchasePopupTab tab);

    using Popup::init;
    virtual bool init(EPurchasePopupTab tab);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onExit() override;

    void refreshUIOnTabChange();
    void changeTab(EPurchasePopupTab tab);
    void onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type);
    void initSignalConnections() {}

    EPurchasePopupTab getCurrentTab() const { return m_currentTab; }
    PurchasePopupScrollView* getList(EPurchasePopupTab tab) const;
    eng::Node* getPanel() const { return m_panel; }
    const std::vector<eng::Node*>& getTitles() const { return m_titles; }
    const std::vector<eng::Node*>& getHeaders() const { return m_headers; }
    const std::vector<eng::ui::CheckBox*>& getTabs() const { return m_tabs; }

private:
    eng::Node* m_panel = nullptr;
    std::vector<eng::Node*> m_titles;
    std::vector<eng::Node*> m_headers;
    std::vector<eng::ui::CheckBox*> m_tabs;
    std::map<EPurchasePopupTab, PurchasePopupScrollView*> m_lists;
    EPurchasePopupTab m_currentTab = COINS_TAB;
};
