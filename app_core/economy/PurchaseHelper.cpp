#include "app_core/economy/PurchaseHelper.h"

#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/economy/InAppItem.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace {

// The product as it may be logged: never its receipt or transaction id.
void logProduct(const char* what, const plat::StoreProduct& p) {
    eng::log("%s id = %s, name = %s, title = %s, priceStr = %s, currencyCode = %s", what, p.id.c_str(), p.name.c_str(),
             p.title.c_str(), p.priceText.c_str(), p.currencyCode.c_str());
}

}  // namespace

PurchaseHelper* PurchaseHelper::getInstance() {
    static PurchaseHelper* instance = [] {
        auto* helper = new PurchaseHelper();
        plat::StoreBridge::getInstance().setListener(helper);
        plat::StoreBridge::getInstance().init();
        return helper;
    }();
    return instance;
}

void PurchaseHelper::payForProductId(const std::string& productId) {
    plat::StoreBridge::getInstance().purchase(productId);
}

void PurchaseHelper::onInitialized(bool success) {
    eng::log("PurchaseHelper::onInitialized() :: success : %s", success ? "true" : "false");
}

void PurchaseHelper::onProductRequestSuccess(const std::vector<plat::StoreProduct>& products) {
    for (const auto& product : products) logProduct("PurchaseHelper::onProductRequestSuccess()", product);
    eng::Director::runOnEngineThread([products] { applyStorePrices(products); });
}

void PurchaseHelper::applyStorePrices(const std::vector<plat::StoreProduct>& products) {
    for (const auto& product : products) {
        InAppItem* item = InAppItemsManager::getInstance()->getItemWithId(product.name);
        if (!item) continue;
        item->priceText = product.priceText;
        item->_validatedByAppStore = true;
    }
}

void PurchaseHelper::onSuccess(const plat::StoreProduct& product) {
    logProduct("PurchaseHelper::onSuccess()", product);
    eng::Director::runOnEngineThread([product] { creditPurchase(product); });
}

void PurchaseHelper::creditPurchase(const plat::StoreProduct& product) {
    InAppItem* item = InAppItemsManager::getInstance()->getItemWithId(product.name);
    if (!item) {
        eng::log("PurchaseHelper ERROR after purchase successful item = nullptr");
        return;
    }
    // A store reports a transaction again (a restore, a repeated success, a retry after a restart):
    // it is credited the first time only. The receipt stands for a store that gives no transaction id.
    const std::string transaction = !product.transactionId.empty() ? product.transactionId : product.receipt;
    if (transaction.empty()) {
        eng::log("PurchaseHelper ERROR a purchase without a transaction is not credited, name = %s",
                 product.name.c_str());
        return;
    }
    const std::string digest = RewardClaimJournal::transactionDigest(transaction);
    RewardClaimJournal::recoverInterruptedClaim();
    if (RewardClaimJournal::isTransactionCredited(digest)) {
        eng::log("PurchaseHelper a transaction credited before is not credited again, name = %s", product.name.c_str());
        return;
    }
    EconomyRestCalls::get()->sendPurchaseEventOnServer(product.receipt);
    // Always the catalogue's amount for what was bought, never a figure from the store. The credit and
    // the record of its transaction are one claim, so a kill between them neither loses nor repeats it.
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::STORE_PURCHASE;
    claim.markName = digest;
    RewardClaimJournal::addCurrency(claim, item->currency, item->amount,
                                    item->type == RAGULAR ? RAGULAR_INAPP : SALE_INAPP);
    RewardClaimJournal::run(claim);
}

void PurchaseHelper::onFailure(const plat::StoreProduct& product, const std::string&) {
    eng::log("PurchaseHelper onFailure product.name = %s", product.name.c_str());
}

void PurchaseHelper::onCanceled(const plat::StoreProduct& product) {
    eng::log("PurchaseHelper onCanceled product.name = %s", product.name.c_str());
}

void PurchaseHelper::onRestored(const plat::StoreProduct& product) {
    eng::log("PurchaseHelper onRestored product.name = %s", product.name.c_str());
}

void PurchaseHelper::onProductRequestFailure(const std::string& message) {
    eng::log("PurchaseHelper onProductRequestFailure msg: %s", message.c_str());
}

void PurchaseHelper::onRestoreComplete(bool, const std::string&) {}
