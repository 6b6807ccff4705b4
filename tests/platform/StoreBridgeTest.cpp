// The desktop store stand-in plays the outcomes a test scripts and charges nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/StoreBridge.h"

namespace {

// Writes the callbacks as text into one list, so a single comparison checks both their order and
// their contents.
class RecordingListener : public plat::StoreListener {
public:
    void onInitialized(bool success) override { events.push_back(std::string("init ") + (success ? "ok" : "failed")); }
    void onSuccess(const plat::StoreProduct& p) override {
        events.push_back("success " + p.name);
        // Only successes keep a receipt; a restored purchase adds an event but no receipt.
        receipts.push_back(p.receipt);
    }
    void onFailure(const plat::StoreProduct& p, const std::string& m) override {
        events.push_back("failure " + p.name + ": " + m);
    }
    void onCanceled(const plat::StoreProduct& p) override { events.push_back("cancel " + p.name); }
    void onRestored(const plat::StoreProduct& p) override { events.push_back("restored " + p.name); }
    void onProductRequestSuccess(const std::vector<plat::StoreProduct>& products) override {
        events.push_back("products " + std::to_string(products.size()));
    }
    void onProductRequestFailure(const std::string& m) override { events.push_back("products failed: " + m); }
    void onRestoreComplete(bool, const std::string&) override {}

    std::vector<std::string> events;
    std::vector<std::string> receipts;
};

TEST(StoreBridge, PlaysScriptedOutcomesInOrderThenTheDefault) {
    auto& store = plat::StoreBridge::getInstance();
    store.resetForTests();
    RecordingListener listener;
    // The listener is set before init, because init already reports through it: "init ok", then
    // "products 1".
    store.setListener(&listener);
    plat::StoreProduct pack;
    pack.name = "coin_prdctid_1";
    pack.priceText = "$ 0.99";
    store.setProducts({pack});
    store.init();
    // Scripted outcomes are used up first in, first out, one per purchase. The first three go to
    // the loop, the fourth to the unsold item, so the fifth purchase gets the default failure and
    // the sixth the new default, success.
    store.scriptNextPurchase(plat::StoreBridge::Outcome::SUCCESS);
    store.scriptNextPurchase(plat::StoreBridge::Outcome::CANCEL);
    store.scriptNextPurchase(plat::StoreBridge::Outcome::RESTORED);
    store.scriptNextPurchase(plat::StoreBridge::Outcome::SUCCESS);
    for (int i = 0; i < 3; ++i) store.purchase("coin_prdctid_1");
    store.purchase("not_sold");  // takes the scripted success, but the store does not sell it
    store.purchase("coin_prdctid_1");
    store.setDefaultOutcome(plat::StoreBridge::Outcome::SUCCESS);
    store.purchase("coin_prdctid_1");
    const std::vector<std::string> expected = {"init ok",
                                               "products 1",
                                               "success coin_prdctid_1",
                                               "cancel coin_prdctid_1",
                                               "restored coin_prdctid_1",
                                               "failure not_sold: Item unavailable",
                                               "failure coin_prdctid_1: No store on this device",
                                               "success coin_prdctid_1"};
    EXPECT_EQ(listener.events, expected);
    // An assert rather than an expect, since the next line indexes both entries and a shorter list
    // would be read out of bounds.
    ASSERT_EQ(listener.receipts.size(), 2u);
    EXPECT_NE(listener.receipts[0], listener.receipts[1]);  // one receipt per transaction
    // Purchases asked for are counted whatever their outcome: three in the loop, the unsold one,
    // and two more make 6.
    EXPECT_EQ(store.purchasesAsked().size(), 6u);

    listener.events.clear();
    // Only the product request fails, with the given message; init itself still reports success.
    store.setProductListFailure(true, "offline");
    store.init();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"init ok", "products failed: offline"}));
    // The listener is a local of this test while the store lives on, so the reset must drop the
    // pointer before the test returns.
    store.resetForTests();
    store.purchase("coin_prdctid_1");  // no listener: nothing is called
    // Still the two events from the second init, so the purchase after the reset added none.
    EXPECT_EQ(listener.events.size(), 2u);
}

}  // namespace
