/*
 * Runs the economy's launch steps by handing each one to the manager singletons, and keeps no
 * state of its own. The order inside the steps matters, because later calls rely on what earlier
 * ones set up.
 */
#include "app_core/economy/EconomyAppStart.h"

#include <memory>

#include "app_core/economy/AdsHelper.h"
#include "app_core/economy/EconomyOnlineLink.h"
#include "app_core/economy/InAppItem.h"
#include "app_core/economy/PurchaseHelper.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPPrizes.h"

void EconomyAppStart::stopAdsForThisRun() {
    AdsHelper::Ins()->setForceStopUnityGDPR(true);
    AdsHelper::Ins()->setForceStopAdmobGDPR(true);
}

void EconomyAppStart::registerCatalogueAndStartStore() {
    EconomyOnlineLink::install();
    RewardClaimJournal::recoverInterruptedClaim();
    InAppItemsManager::getInstance()->registerLiveCatalogue();
    // The returned pointer is not needed: the call is made to bring up the helper, after the
    // catalogue its products are matched against.
    PurchaseHelper::getInstance();
}

void EconomyAppStart::seedFirstRunBalances() {
    UserCurrencyManager::getInstance()->initUserBalanceForFirstTimeIfNeeded(UserCurrencyManager::kFirstRunCoins,
                                                                            UserCurrencyManager::kFirstRunGems);
}

void EconomyAppStart::loadPowerInventoryAndXPPrizes() {
    UserCollectables::inst()->initialize();
    // The manager takes ownership of the data provider.
    XPPrizeManager::getInstance()->initialize(std::make_unique<XPDataProvider>());
}
