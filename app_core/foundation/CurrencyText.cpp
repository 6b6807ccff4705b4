#include "app_core/foundation/CurrencyText.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"

std::string Ecurrency_getSymbol(ECurrency currency) {
    switch (currency) {
        case COIN: {
            const AppConfig* config = AppConfig::Ins();
            return config && config->app_id == 9 ? "Rs " : "$";
        }
        case XP:
            return "XP";
        case GEMS:
            return "GEMS";
        default:
            return "N/A";
    }
}

std::string Ecurrency_amountToShortString(int64_t amount, ECurrency currency) {
    if (currency != COIN) return Ecurrency_getSymbol(currency);
    const AppConfig* config = AppConfig::Ins();
    const ENumericSystem system = config ? config->getNumericSystem() : INTERNATIONAL;
    return Ecurrency_getSymbol(COIN) + Utils::getShortStringFromInt64(static_cast<long>(amount), 5, system);
}
