// The store on screen: its two tabs, the pack tiles with their amounts, prices and pictures, a sale in
// its pack's place, and buying through the scripted store bridge.
#include "ScreenTestSupport.h"
#include "app_core/economy/PurchaseHelper.h"
#include "app_core/economy/PurchasePopup.h"

namespace {

// Opens the store popup over a scripted store bridge and checks what its tabs and tiles show and
// what a purchase brings. The fixture offers every catalogue item through the bridge and makes
// PurchaseHelper its listener, so a tap on a buy button goes to the bridge, the scripted outcome
// comes back to the helper, and a success reaches the wallet and the recorded backend calls on a
// later frame. An outcome is therefore scripted before the tap, and frames are stepped before the
// balance is read. Sales enter as a server reply and appear when a tab's list is filled.
plat::StoreProduct product(const std::string& name, const std::string& price) {
    plat::StoreProduct p;
    p.name = name;
    p.id = "store." + name;
    p.priceText = price;
    p.currencyCode = "USD";
    return p;
}

class StoreScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The expected balances below build on these 1,000 coins and 2 gems.
        setBalances(1000, 2, 0);
        GameUserPreferences::getInstance()->incrementAppLaunch();
        GameUserPreferences::getInstance()->incrementAppLaunch();  // sales never run on the first launch
        InAppItemsManager::getInstance()->registerLiveCatalogue();
        std::vector<plat::StoreProduct> sold;
        // Reads the catalogue registered just above, so the bridge's products carry the same ids
        // and price texts as the tiles.
        for (const auto* item : InAppItemsManager::getInstance()->getAllItems())
            sold.push_back(product(item->productId, item->priceText));
        bridge().setProducts(sold);
        bridge().setListener(PurchaseHelper::getInstance());
    }
    static plat::StoreBridge& bridge() { return plat::StoreBridge::getInstance(); }
    static void startSale(const char* id) {
        // Read once, so both ends of the sale are set from the same moment: it began a minute ago
        // and ends in a day, which puts the present inside it. The id goes into the JSON as it is,
        // so it must need no escaping.
        const int64_t now = Utils::getTimeInSecs();
        const std::string json =
                "[{\"productId\":\"" + std::string(id) +
                "\",\"type\":\"ONCE_BETWEEN_TIME\",\"isActive\":true,\"saleStartTime\":" + std::to_string(now - 60) +
                ",\"saleEndTime\":" + std::to_string(now + 86400) + ",\"validityDuration\":3600}]";
        rapidjson::Document document;
        document.Parse(json.c_str());
        applyActiveSalesReply(document);
    }
    // Takes the tiles as they are at the time of the call. A tab change can put other items in the
    // list, so ask again after one instead of keeping the old pointers. A widget of another type
    // would come out as null.
    static std::vector<PurchasePopupTile*> tiles(PurchasePopup* popup, PurchasePopup::EPurchasePopupTab tab) {
        std::vector<PurchasePopupTile*> out;
        for (eng::ui::Widget* w : popup->getList(tab)->getTiles()) out.push_back(dynamic_cast<PurchasePopupTile*>(w));
        return out;
    }
    // Looks at each node's own flag, not at its parents as shown() does. Comparing the result with
    // a list of one name checks both that the right node is visible and that the others are
    // hidden.
    static std::vector<std::string> visibleNames(const std::vector<eng::Node*>& nodes) {
        std::vector<std::string> names;
        for (eng::Node* n : nodes)
            if (n->isVisible()) names.push_back(n->getName());
        return names;
    }
};

TEST_F(StoreScreen, OpensOnEitherTabWithItsTitleHeaderAndList) {
    const struct {
        PurchasePopup::EPurchasePopupTab tab;
        const char* title;
        const char* header;
        const char* box;
    } rows[] = {{PurchasePopup::COINS_TAB, "title_coins", "top_red", "coin_tab"},
                {PurchasePopup::GEMS_TAB, "title_gems", "top_blue", "gems_tab"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        PurchasePopup* popup = PurchasePopup::show(row.tab);
        ASSERT_NE(popup, nullptr);
        step();
        EXPECT_EQ(popup->getCurrentTab(), row.tab);
        EXPECT_EQ(visibleNames(popup->getTitles()), std::vector<std::string>{row.title});
        EXPECT_EQ(visibleNames(popup->getHeaders()), std::vector<std::string>{row.header});
        // Compares the two conditions for every box, so the row's tab must be ticked and the other
        // one must not be.
        for (eng::ui::CheckBox* box : popup->getTabs()) EXPECT_EQ(box->isSelected(), box->getName() == row.box);
        EXPECT_TRUE(popup->getList(row.tab)->isVisible());
        EXPECT_FALSE(
                popup->getList(row.tab == PurchasePopup::COINS_TAB ? PurchasePopup::GEMS_TAB : PurchasePopup::COINS_TAB)
                        ->isVisible());
        // The popup has to be off the stack before the next row opens its own, hence the two
        // frames.
        popup->close(false);
        step(2);
    }
}

TEST_F(StoreScreen, FivePacksPerTabWithTheCataloguesAmountsPricesAndGrowingPictures) {
    PurchasePopup* popup = PurchasePopup::show(PurchasePopup::COINS_TAB);
    step();
    const struct {
        PurchasePopup::EPurchasePopupTab tab;
        std::vector<std::string> amounts, prices;
    } rows[] = {{PurchasePopup::COINS_TAB,
                 {"2,000", "12,000", "65,000", "140,000", "300,000"},
                 {"$ 0.99", "$ 4.99", "$ 24.99", "$ 49.99", "$ 99.99"}},
                {PurchasePopup::GEMS_TAB,
                 {"4", "22", "47", "100", "600"},
                 {"$ 4.99", "$ 24.99", "$ 49.99", "$ 99.99", "$ 499.99"}}};
    for (const auto& row : rows) {
        popup->changeTab(row.tab);
        const auto all = tiles(popup, row.tab);
        // Each row lists five amounts and five prices, so a different number of tiles must stop
        // the test before they are indexed.
        ASSERT_EQ(all.size(), 5u);
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(row.prices[i]);
            EXPECT_EQ(textOf(all[i]->getAmountLabel()), row.amounts[i]);
            EXPECT_EQ(textOf(all[i]->getPriceLabel()), row.prices[i]);
            EXPECT_FALSE(all[i]->getPreviousPriceLabel()->isVisible());
            EXPECT_FALSE(all[i]->getPreviousPriceBackground()->isVisible());
            // Tile i shows picture i + 1 and hides the rest: the third gem tile, 47 gems for $
            // 49.99, shows picture 3. Picture 6 stays hidden on all five tiles.
            for (int picture = 1; picture <= 6; ++picture)
                EXPECT_EQ(all[i]->getPackPicture(picture)->isVisible(), picture == static_cast<int>(i) + 1) << picture;
        }
    }
}

TEST_F(StoreScreen, ARunningSaleTakesItsPacksPlaceWithThePreviousPriceAndIsWhatIsBought) {
    // The sale must be running before the popup opens, since an open list doesn't take it up by
    // itself.
    startSale("coin_sale_1");
    bridge().scriptNextPurchase(plat::StoreBridge::Outcome::SUCCESS);
    PurchasePopup* popup = PurchasePopup::show(PurchasePopup::COINS_TAB);
    run(0.5f);
    const auto all = tiles(popup, PurchasePopup::COINS_TAB);
    ASSERT_EQ(all.size(), 5u);
    // The sale takes the second place, that of the 12,000 coins at $ 4.99. Its own amount and
    // price stand there, 300,000 for $ 0.99, and the pack's price moves to the previous price
    // label. The number of tiles stays five.
    PurchasePopupTile* onSale = all[1];
    EXPECT_EQ(textOf(onSale->getAmountLabel()), "300,000");
    EXPECT_EQ(textOf(onSale->getPriceLabel()), "$ 0.99");
    EXPECT_TRUE(shown(onSale->getPreviousPriceLabel()));
    EXPECT_TRUE(shown(onSale->getPreviousPriceBackground()));
    EXPECT_EQ(textOf(onSale->getPreviousPriceLabel()), "$ 4.99");
    EXPECT_FALSE(all[0]->getPreviousPriceLabel()->isVisible());

    tap(onSale->getBuyButton());
    // The bridge must be asked for the sale's id, not for that of the pack whose place it took;
    // otherwise the player would be charged the pack's price.
    EXPECT_EQ(bridge().purchasesAsked(), std::vector<std::string>{"coin_sale_1"});
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000);  // the credit is handed to the engine thread
    step(2);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000 + 300000);
    ASSERT_EQ(changesOf(COIN).size(), 1u);
    EXPECT_EQ(changesOf(COIN)[0].source, SALE_INAPP);
    ASSERT_EQ(m_rest.receipts.size(), 1u);  // the purchase record goes with its receipt
    EXPECT_NE(m_rest.receipts[0].find("coin_sale_1"), std::string::npos);
    EXPECT_EQ(openPopups(), 1);  // the store stays open
}

TEST_F(StoreScreen, ABuyCreditsTheCatalogueAmountOnceOnSuccessAndNothingOtherwise) {
    PurchasePopup* popup = PurchasePopup::show(PurchasePopup::GEMS_TAB);
    run(0.5f);
    const auto all = tiles(popup, PurchasePopup::GEMS_TAB);
    const struct {
        plat::StoreBridge::Outcome outcome;
        size_t tile;
        int64_t gems;
    } rows[] = {{plat::StoreBridge::Outcome::SUCCESS, 2, 2 + 47},
                {plat::StoreBridge::Outcome::FAILURE, 0, 2 + 47},
                {plat::StoreBridge::Outcome::CANCEL, 4, 2 + 47},
                {plat::StoreBridge::Outcome::SUCCESS, 0, 2 + 47 + 4}};
    // The balances add up over the rows: 2 + 47 is 49 after the first, stays 49 through the
    // failure and the cancel, and becomes 53 with the last 4. The cancelled tile is the largest
    // pack, so a wrong credit would be plain to see.
    for (const auto& row : rows) {
        // The script covers the next purchase only, so it is set again for each row.
        bridge().scriptNextPurchase(row.outcome);
        tap(all[row.tile]->getBuyButton());
        step(3);
        EXPECT_EQ(wallet()->getUserBalance(GEMS), row.gems) << row.tile;
    }
    // All four requests reached the bridge in the order of the taps, the failed and the cancelled
    // one included. Tile n asks for the pack numbered n + 1, so tile 2 is gem_prdctid_3.
    EXPECT_EQ(bridge().purchasesAsked(),
              (std::vector<std::string>{"gem_prdctid_3", "gem_prdctid_1", "gem_prdctid_5", "gem_prdctid_1"}));
    ASSERT_EQ(changesOf(GEMS).size(), 2u);
    for (const auto& change : changesOf(GEMS)) EXPECT_EQ(change.source, RAGULAR_INAPP);
    // Only the two successes send a receipt.
    EXPECT_EQ(m_rest.receipts.size(), 2u);
}

TEST_F(StoreScreen, TheCurrentTabStaysOnAndASwitchPlaysTheTapAndShowsSalesStartedMeanwhile) {
    PurchasePopup* popup = PurchasePopup::show(PurchasePopup::COINS_TAB);
    run(0.5f);
    eng::ui::CheckBox* coins = popup->getTabs()[0];
    eng::ui::CheckBox* gems = popup->getTabs()[1];
    // The taps below rely on the order of the tabs, so the first one is checked by name.
    ASSERT_EQ(coins->getName(), "coin_tab");
    // A tap would normally untick a ticked check box; the popup has to keep the current tab
    // ticked, and without the tab sound, as nothing was switched.
    tap(coins);
    EXPECT_TRUE(coins->isSelected());
    EXPECT_EQ(popup->getCurrentTab(), PurchasePopup::COINS_TAB);
    EXPECT_EQ(soundCount(PurchasePopup::kTabSound), 0u);

    startSale("coin_sale_1");  // while the coin list is up: it shows after the next tab change
    EXPECT_EQ(tiles(popup, PurchasePopup::COINS_TAB)[1]->getSale(), nullptr);
    tap(gems);
    EXPECT_EQ(popup->getCurrentTab(), PurchasePopup::GEMS_TAB);
    EXPECT_TRUE(gems->isSelected());
    EXPECT_FALSE(coins->isSelected());
    EXPECT_EQ(soundCount(PurchasePopup::kTabSound), 1u);
    // Coming back to the coins fills their list again, and only now does the sale take the second
    // place.
    tap(coins);
    // Asserted, so a missing sale ends the test here; the next line then checks that the tile
    // would sell the sale's item and not the pack's.
    ASSERT_NE(tiles(popup, PurchasePopup::COINS_TAB)[1]->getSale(), nullptr);
    EXPECT_EQ(tiles(popup, PurchasePopup::COINS_TAB)[1]->getFinalInAppItem()->productId, "coin_sale_1");
}

}  // namespace
