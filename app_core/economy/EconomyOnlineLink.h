#pragma once
// The economy's side of the online client, both ways: the user reply's restored balances and the
// active sales reach the wallet and the catalogue, and the balance and purchase reports go out
// through the client's REST calls, where a purchase made before the user has an id waits for one.
// Installed once at start-up, before the start-up REST requests. Engine thread only.
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/online/OnlineReceivers.h"

class EconomyOnlineLink : public IRestEconomyReceiver, public IEconomyRestCalls {
public:
    static EconomyOnlineLink* getInstance();
    // Makes the online client hand its replies here and the economy send its reports through it.
    static void install();

    int64_t getUserBalance(ECurrency currency) override;
    void setUserBalanceRestoredFromServer(ECurrency currency, int64_t balance) override;
    void afterGivingDailyBonus() override;
    void onSaleListFromServer(rapidjson::Document& document) override;

    void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string& source,
                                  int64_t changeTime) override;
    void sendPurchaseEventOnServer(const std::string& receipt) override;

private:
    EconomyOnlineLink() = default;
};
