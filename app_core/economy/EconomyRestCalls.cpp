/*
 * Chooses who carries the economy's reports: the installed object, or a default that passes them
 * to ServerRestAPI.
 */
#include "app_core/economy/EconomyRestCalls.h"

#include "app_core/online/ServerRestAPI.h"

namespace {
IEconomyRestCalls* gInstalled = nullptr;
}  // namespace

IEconomyRestCalls* EconomyRestCalls::get() {
    static EconomyRestCalls defaultCalls;
    return gInstalled ? gInstalled : &defaultCalls;
}

// Only the pointer is kept, so the object must outlive its installation; get() hands it out on
// every call.
void EconomyRestCalls::install(IEconomyRestCalls* calls) { gInstalled = calls; }

void EconomyRestCalls::saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta,
                                                const std::string& source, int64_t changeTime) {
    ServerRestAPI::getInstance()->saveUserCurrencyOnServer(currency, balance, delta, source, changeTime);
}

void EconomyRestCalls::sendPurchaseEventOnServer(const std::string& receipt) {
    ServerRestAPI::getInstance()->sendPurchaseEventOnServer(receipt);
}
