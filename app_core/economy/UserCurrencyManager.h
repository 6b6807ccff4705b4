#pragma once
// The player's wallet: coin, XP and gem balances kept in the preference store (-1 until first set),
// their levels from the static database, and the entry fee brought to the current table. Every
// change passes through setUserBalance, which keeps it within 0 to BalanceLimit::kMaxBalance,
// refreshes the level, announces the change, stamps it and reports it. Engine thread only; no lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app_core/economy/Currency.h"
#include "app_core/foundation/StaticDatabase.h"

class UserCurrencyManager {
public:
    static UserCurrencyManager* getInstance();

    // A balance from COIN or DAILY_BONUS/SECRET_GIFT coins above this is cut to it.
    static constexpr int64_t kMaxTimedGiftCoins = 40000;
    // The balances a new install starts with (loading step 2).
    static constexpr int64_t kFirstRunCoins = 20000;
    static constexpr int64_t kFirstRunGems = 5;

    // The stored balance; -1 when never set; one out of range reads as 0 or the largest, logged.
    int64_t getUserBalance(ECurrency currency);
    // The level record of the stored balance (null when no level row covers it).
    std::shared_ptr<DbCurrencyLevel> getUserLevel(ECurrency currency);
    // The level number of the stored balance; 0 when no level row covers it.
    int getUserLevelNumber(ECurrency currency);
    void updateUserLevel(ECurrency currency);

    void changeUserBalance(ECurrency currency, int64_t delta, ECurrencySource source);
    void setUserBalance(ECurrency currency, int64_t value, ECurrencySource source);
    static std::string getPrefKeyForCurrencyBalance(ECurrency currency);

    // Seeds the balances that were never set: coins (or the legacy stored amount), gems, and 0 XP.
    void initUserBalanceForFirstTimeIfNeeded(int64_t coins, int64_t gems);

    void initializeInGameCurrency(ECurrency currency, int64_t amount);
    void onBuyIn(ECurrency currency, int64_t amount);
    int64_t getInGameCurrency(ECurrency currency) const;
    int64_t getOutsideGameCurrency(ECurrency currency);
    // Moves a change of the table amount into the balance (source INGAME_EARNING).
    void saveOnInGameAmountChange(ECurrency currency, int64_t amount);

    // Forgets the level cache and the table amounts; for tests.
    void resetForTests();

private:
    UserCurrencyManager() = default;

    std::map<ECurrency, std::shared_ptr<DbCurrencyLevel>> m_userLevels;
    std::map<ECurrency, int64_t> m_inGameAmounts;
};
