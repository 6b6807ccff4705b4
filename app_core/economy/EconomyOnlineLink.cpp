/*
 * Joins the online client to the economy by forwarding calls in both directions. One object serves
 * as receiver for the client's replies and as the installed sender of the economy's reports, and
 * it holds no data itself.
 */
#include "app_core/economy/EconomyOnlineLink.h"

#include "app_core/economy/Currency.h"
#include "app_core/economy/DailyBonusData.h"
#include "app_core/economy/InAppItem.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/online/ServerRestAPI.h"

EconomyOnlineLink* EconomyOnlineLink::getInstance() {
    static EconomyOnlineLink* instance = new EconomyOnlineLink();
    return instance;
}

void EconomyOnlineLink::install() {
    ServerRestAPI::getInstance()->setEconomyReceiver(getInstance());
    EconomyRestCalls::install(getInstance());
}

int64_t EconomyOnlineLink::getUserBalance(ECurrency currency) {
    return UserCurrencyManager::getInstance()->getUserBalance(currency);
}

void EconomyOnlineLink::setUserBalanceRestoredFromServer(ECurrency currency, int64_t balance) {
    // The balance is an absolute value that replaces the local one, not an amount to add.
    UserCurrencyManager::getInstance()->setUserBalance(currency, balance, RETRIEVED_FROM_SERVER_ON_CREATE);
}

void EconomyOnlineLink::afterGivingDailyBonus() { DailyBonusData::getIns()->afterGivingDailyBonus(); }

void EconomyOnlineLink::onSaleListFromServer(rapidjson::Document& document) {
    // Either may throw for a reply of the wrong shape; the online client reports it.
    SaleInAppItem::onItemListFromServer(document);
    // Not reached when the sale list throws, so the catalogue then takes nothing from that reply.
    InAppItemsManager::getInstance()->onItemListFromServer(document);
}

void EconomyOnlineLink::saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta,
                                                 const std::string& source, int64_t changeTime) {
    // Goes to the client directly. EconomyRestCalls::get() would return this same object once
    // installed, and the call would recurse without end.
    ServerRestAPI::getInstance()->saveUserCurrencyOnServer(currency, balance, delta, source, changeTime);
}

void EconomyOnlineLink::sendPurchaseEventOnServer(const std::string& receipt) {
    ServerRestAPI::getInstance()->sendPurchaseEventOnServer(receipt);
}
