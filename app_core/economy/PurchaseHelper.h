#pragma once
// Connects the catalogue to the store's in-app billing: puts the store's localised prices into the
// catalogue, starts purchases, and on a successful purchase sends the purchase record to the backend
// and credits the catalogue's amount, once per store transaction (across restarts). The store may
// call back on a thread of its own; the work is
// handed to the engine thread. Receipts and transaction ids are never logged.
#include <string>
#include <vector>

#include "platform/StoreBridge.h"

class PurchaseHelper : public plat::StoreListener {
public:
    // Created on first use: registers as the store's listener and starts the store.
    static PurchaseHelper* getInstance();

    void payForProductId(const std::string& productId);

    void onInitialized(bool success) override;
    void onSuccess(const plat::StoreProduct& product) override;
    void onFailure(const plat::StoreProduct& product, const std::string& message) override;
    void onCanceled(const plat::StoreProduct& product) override;
    void onRestored(const plat::StoreProduct& product) override;
    void onProductRequestSuccess(const std::vector<plat::StoreProduct>& products) override;
    void onProductRequestFailure(const std::string& message) override;
    void onRestoreComplete(bool ok, const std::string& message) override;

private:
    PurchaseHelper() = default;
    // On the engine thread.
    static void applyStorePrices(const std::vector<plat::StoreProduct>& products);
    static void creditPurchase(const plat::StoreProduct& product);
};
