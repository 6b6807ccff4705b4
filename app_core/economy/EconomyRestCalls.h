#pragma once
// What the economy asks of the REST backend beyond the requests its own managers build: the report
// of every balance change and the record of a store purchase. Both are fire-and-forget.
//
// The default implementation is the online client's own calls (ServerRestAPI); tests install
// recording ones instead.
#include <cstdint>
#include <string>

#include "app_core/foundation/ECurrency.h"

class IEconomyRestCalls {
public:
    virtual ~IEconomyRestCalls() = default;
    // POST "/user/<id>/userCurrency/<currency>" with balance, delta, source and appVersion; nothing
    // is sent without a user id. The change time is accepted and not sent.
    virtual void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string& source,
                                          int64_t changeTime) = 0;
    // POST "/user/<id>/submitPurchaseDetails" with the store receipt; without a user id yet, the
    // report waits for one (a paid purchase is never filed under no user, nor dropped).
    virtual void sendPurchaseEventOnServer(const std::string& receipt) = 0;
};

class EconomyRestCalls : public IEconomyRestCalls {
public:
    // The installed calls: the default implementation until another is installed.
    static IEconomyRestCalls* get();
    // Installs other calls (not owned); null puts the default back.
    static void install(IEconomyRestCalls* calls);

    void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string& source,
                                  int64_t changeTime) override;
    void sendPurchaseEventOnServer(const std::string& receipt) override;
};
