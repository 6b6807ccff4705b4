#pragma once
// The economy's part of the app's launch and loading steps, one call per step.
#include <cstdint>

class EconomyAppStart {
public:
    // The launch, with the consent defaults: creates the ads helper with both networks stopped, so
    // no ad is requested or shown in this run.
    static void stopAdsForThisRun();
    // Step 0, once the static database is open: links the economy to the online client's replies and
    // calls, finishes a reward claim an earlier run left half done, registers the live catalogue and
    // starts the store (whose product list then finds the items). Call before the start-up REST
    // requests, so that the user and sales replies find the wallet and the items.
    static void registerCatalogueAndStartStore();
    // Step 2: the first-run balances, 20000 coins and 5 gems (and 0 XP), for balances never set.
    static void seedFirstRunBalances();
    // Step 4: the power inventory (the first-run gift on a new install) and the XP prize table, whose
    // queue of unclaimed levels is read back.
    static void loadPowerInventoryAndXPPrizes();
};
