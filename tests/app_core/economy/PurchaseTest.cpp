// Store purchases through the desktop stand-in bridge: prices, credits with their source, the
// purchase record, and the outcomes that credit nothing.
#include <thread>

#include "EconomyTestSupport.h"
#include "app_core/economy/PurchaseHelper.h"
#include "support/LogCapture.h"

namespace {

plat::StoreProduct product(const char* name, const char* price) {
    plat::StoreProduct p;
    p.name = name;
    p.id = std::string("store.") + name;
    p.title = name;
    p.priceText = price;
    p.currencyCode = "EUR";
    return p;
}

class PurchaseTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setUserId(42);
        setBalances(1000, 2, 0);
        bridge().setProducts({product("coin_prdctid_1", "0,99 €"), product("gem_prdctid_3", "45,99 €"),
                              product("gem_sale_1", "0,89 €"), product("retired_pack", "9,99 €")});
        // Step 0: the catalogue, then the store, whose product list finds the items.
        InAppItemsManager::getInstance()->registerLiveCatalogue();
        bridge().setListener(PurchaseHelper::getInstance());
        bridge().init();
        pumpFor(20);
    }
    static plat::StoreBridge& bridge() { return plat::StoreBridge::getInstance(); }
    static InAppItem* item(const char* id) { return InAppItemsManager::getInstance()->getItemWithId(id); }
    std::vector<RecordedRequest> purchaseRecords() { return m_backend.requestsTo("/user/42/submitPurchaseDetails"); }
};

TEST_F(PurchaseTest, TheStoresPricesReplaceTheCataloguesForTheProductsItNames) {
    EXPECT_EQ(item("coin_prdctid_1")->priceText, "0,99 €");
    EXPECT_TRUE(item("coin_prdctid_1")->_validatedByAppStore);
    EXPECT_EQ(item("gem_sale_1")->priceText, "0,89 €");
    EXPECT_EQ(item("coin_prdctid_2")->priceText, "$ 4.99");
    EXPECT_FALSE(item("coin_prdctid_2")->_validatedByAppStore);
    EXPECT_EQ(InAppItemsManager::getInstance()->getItemWithId("retired_pack"), nullptr);
}

TEST_F(PurchaseTest, ASuccessCreditsTheCatalogueAmountWithItsSourceAndSendsTheReceipt) {
    const struct {
        const char* product;
        ECurrency currency;
        int64_t balance;
        ECurrencySource source;
    } rows[] = {{"gem_prdctid_3", GEMS, 2 + 47, RAGULAR_INAPP},
                {"gem_sale_1", GEMS, 2 + 47 + 13, SALE_INAPP},
                {"coin_prdctid_1", COIN, 1000 + 2000, RAGULAR_INAPP}};
    LogCapture capture;
    size_t records = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.product);
        m_seen.clear();
        bridge().scriptNextPurchase(plat::StoreBridge::Outcome::SUCCESS);
        PurchaseHelper::getInstance()->payForProductId(row.product);
        EXPECT_TRUE(m_seen.empty());  // the credit waits for the engine thread
        ++records;
        ASSERT_TRUE(pumpUntil([&] { return purchaseRecords().size() == records; }));
        EXPECT_EQ(wallet()->getUserBalance(row.currency), row.balance);
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].source, row.source);
        const RecordedRequest record = purchaseRecords().back();
        EXPECT_EQ(record.method, "POST");
        EXPECT_EQ(record.param("receipt"), "desktop-receipt-" + std::to_string(records) + "-" + row.product);
    }
    auto gems = reportsOf(GEMS, 2);
    ASSERT_EQ(gems.size(), 2u);
    EXPECT_EQ(gems[1].param("source"), "SALE_INAPP");
    EXPECT_EQ(gems[1].param("delta"), "13");
    pumpFor(50);
    const std::string logged = capture.all();
    EXPECT_EQ(logged.find("desktop-receipt"), std::string::npos);
    EXPECT_EQ(logged.find("desktop-txn"), std::string::npos);
    EXPECT_NE(logged.find("name = gem_sale_1"), std::string::npos);
}

TEST_F(PurchaseTest, UnknownCancelledFailedAndRestoredPurchasesCreditNothing) {
    using Outcome = plat::StoreBridge::Outcome;
    const struct {
        const char* label;
        const char* product;
        Outcome outcome;
    } rows[] = {{"sold by the store, not in the catalogue", "retired_pack", Outcome::SUCCESS},
                {"cancelled", "gem_prdctid_3", Outcome::CANCEL},
                {"failed", "gem_prdctid_3", Outcome::FAILURE},
                {"restored", "gem_prdctid_3", Outcome::RESTORED},
                {"not sold by the store", "gem_prdctid_5", Outcome::SUCCESS}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        bridge().scriptNextPurchase(row.outcome, "scripted");
        PurchaseHelper::getInstance()->payForProductId(row.product);
    }
    pumpFor(150);
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 2);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000);
    EXPECT_TRUE(purchaseRecords().empty());
    EXPECT_EQ(bridge().purchasesAsked().size(), std::size(rows));
}

TEST_F(PurchaseTest, ASuccessReportedOnTheStoresOwnThreadIsCreditedOnTheEngineThread) {
    plat::StoreProduct bought = product("gem_prdctid_3", "45,99 €");
    bought.receipt = "r-1";
    std::thread store([&bought] { PurchaseHelper::getInstance()->onSuccess(bought); });
    store.join();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 2);
    ASSERT_TRUE(pumpUntil([&] { return wallet()->getUserBalance(GEMS) == 49; }));
    ASSERT_TRUE(pumpUntil([&] { return purchaseRecords().size() == 1; }));
    EXPECT_EQ(purchaseRecords()[0].param("receipt"), "r-1");
}

}  // namespace
