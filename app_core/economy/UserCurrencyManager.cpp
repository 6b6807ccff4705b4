/*
 * Keeps the player's balances in the preferences store and derives a cached level from each.
 * Changes of a balance meet in setUserBalance, which limits the value, stores it, refreshes the
 * level, signals the change and, for coins, XP and gems, reports it to the backend. The amounts at
 * the game table live in memory only and are a part of the balance, not an addition to it. Taking
 * a seat or buying in therefore moves no money; saveOnInGameAmountChange carries the table's wins
 * and losses into the balance.
 */
#include "app_core/economy/UserCurrencyManager.h"

#include <algorithm>
#include <string>

#include "app_core/economy/BalanceLimit.h"
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"

namespace {

GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

// The currencies that get a change timestamp and are saved on the backend.
bool isRealCurrency(ECurrency currency) { return currency == COIN || currency == XP || currency == GEMS; }

// A missing level counts as level 0.
int levelNumber(const std::shared_ptr<DbCurrencyLevel>& level) { return level ? level->getLevel() : 0; }

using BalanceLimit::checkedSum;
using BalanceLimit::kMaxBalance;

// The currencies whose stored balance was reported out of range this run: once is enough.
std::map<ECurrency, bool> g_outOfRangeReported;

}  // namespace

UserCurrencyManager* UserCurrencyManager::getInstance() {
    static UserCurrencyManager* instance = new UserCurrencyManager();
    return instance;
}

// Stored balances stay in the preferences; only the levels, table amounts and report marks held in
// memory go.
void UserCurrencyManager::resetForTests() {
    m_userLevels.clear();
    m_inGameAmounts.clear();
    g_outOfRangeReported.clear();
}

// The serialization name is part of the key, so changing that text would leave saved balances
// unread.
std::string UserCurrencyManager::getPrefKeyForCurrencyBalance(ECurrency currency) {
    return std::string(GameUserPreferencesKeys::KEY_PREFIX_USERCURRENCYBALANCE) +
           ECurrency_toString_ForSerialization(currency);
}

// Returns -1 for a balance never set. A stored value below -1 reads as 0 and one above the limit
// as kMaxBalance, but the store itself is not corrected here.
int64_t UserCurrencyManager::getUserBalance(ECurrency currency) {
    const int64_t stored = prefs()->getInt64ForKey(getPrefKeyForCurrencyBalance(currency).c_str(), -1);
    if (stored >= -1 && stored <= kMaxBalance) return stored;
    // Only a hand-edited store holds such a value (text past the 64-bit range reads as its limit).
    const int64_t read = stored > kMaxBalance ? kMaxBalance : 0;
    if (!g_outOfRangeReported[currency]) {
        g_outOfRangeReported[currency] = true;
        Log::device("UserCurrencyManager: the stored " + std::string(ECurrency_toString_ForSerialization(currency)) +
                            " balance " + std::to_string(stored) + " is out of range; read as " + std::to_string(read),
                    LOGLEVEL_ERROR);
    }
    return read;
}

// updateUserLevel always inserts an entry, so the second find succeeds. The entry itself may hold
// null, which levelNumber allows for.
std::shared_ptr<DbCurrencyLevel> UserCurrencyManager::getUserLevel(ECurrency currency) {
    auto it = m_userLevels.find(currency);
    if (it == m_userLevels.end()) {
        updateUserLevel(currency);
        it = m_userLevels.find(currency);
    }
    return it->second;
}

int UserCurrencyManager::getUserLevelNumber(ECurrency currency) { return levelNumber(getUserLevel(currency)); }

// Reads the stored balance, so it has to run after a new balance is written.
void UserCurrencyManager::updateUserLevel(ECurrency currency) {
    m_userLevels[currency] = DbCurrencyLevel::getLevel(currency, static_cast<long>(getUserBalance(currency)));
}

void UserCurrencyManager::changeUserBalance(ECurrency currency, int64_t delta, ECurrencySource source) {
    // Limits only coin gains from these two sources; other sources and negative deltas pass
    // unchanged.
    if (currency == COIN && (source == SECRET_GIFT || source == DAILY_BONUS) && delta > kMaxTimedGiftCoins) {
        delta = kMaxTimedGiftCoins;
    }
    // A never-set balance enters as -1, so its first change starts from there.
    setUserBalance(currency, checkedSum(getUserBalance(currency), delta), source);
}

void UserCurrencyManager::setUserBalance(ECurrency currency, int64_t value, ECurrencySource source) {
    const int64_t oldBalance = getUserBalance(currency);
    // Taken before updateUserLevel replaces the cached level, or old and new would be equal. A
    // balance never set reports level 0.
    const int oldLevel = oldBalance < 0 ? 0 : getUserLevelNumber(currency);
    if (value > kMaxBalance) {
        Log::device("UserCurrencyManager: a " + std::string(ECurrency_toString_ForSerialization(currency)) +
                            " balance of " + std::to_string(value) + " is kept at " + std::to_string(kMaxBalance),
                    LOGLEVEL_ERROR);
    }
    // A balance cannot go below zero: 30 coins with a change of -50 gives -20, which is stored as
    // 0.
    const int64_t newBalance = std::clamp<int64_t>(value, 0, kMaxBalance);
    prefs()->setInt64ForKey(getPrefKeyForCurrencyBalance(currency).c_str(), static_cast<long>(newBalance));
    updateUserLevel(currency);
    const int newLevel = getUserLevelNumber(currency);

    // The balance and level are already stored, so a listener that reads them back gets the new
    // values.
    SignalManager::currencyBalanceChangedSignal(currency, static_cast<long>(oldBalance), static_cast<long>(newBalance),
                                                oldLevel, newLevel, source);

    if (!isRealCurrency(currency)) return;
    const std::string name = ECurrency_toString_ForSerialization(currency);
    // One reading of the clock serves both the local timestamp and the backend call, so the two
    // agree.
    const int64_t now = Utils::getTimeInSecs();
    prefs()->setInt64ForKey((std::string(GameUserPreferencesKeys::PREF_USER_CURRENCY_TIMESTAMP) + name).c_str(),
                            static_cast<long>(now));
    // Reports the change that took effect, not the one asked for: in the case of 30 coins less 50,
    // it is -30.
    EconomyRestCalls::get()->saveUserCurrencyOnServer(currency, newBalance, newBalance - oldBalance,
                                                      ECurrencySource_toString(source), now);
    if (currency == COIN) prefs()->checkAndSetLifeTimeMaxCoinBalance(static_cast<long>(newBalance));
}

// Touches only balances still at -1, so a second call changes nothing. An older coin amount kept
// as text takes precedence over the starting coins passed in.
void UserCurrencyManager::initUserBalanceForFirstTimeIfNeeded(int64_t coins, int64_t gems) {
    if (getUserBalance(COIN) == -1) {
        const std::string legacy = prefs()->getStringForKey(GameUserPreferencesKeys::KEY_USER_SILVER_AMOUNT, "");
        setUserBalance(COIN, legacy.empty() ? coins : Utils::stringToInt64(legacy), UNKOWN);
    }
    if (getUserBalance(GEMS) == -1) setUserBalance(GEMS, gems, UNKOWN);
    if (getUserBalance(XP) == -1) setUserBalance(XP, 0, UNKOWN);
}

void UserCurrencyManager::initializeInGameCurrency(ECurrency currency, int64_t amount) {
    // A fee below zero is paid to the player when the game takes it.
    if (amount < 0) {
        Log::device("UserCurrencyManager: a table fee of " + std::to_string(amount) + " " +
                            ECurrency_toString_ForSerialization(currency) + " is below zero; refused",
                    LOGLEVEL_ERROR);
        amount = 0;
    }
    // Becomes the baseline from which saveOnInGameAmountChange measures the next win or loss.
    m_inGameAmounts[currency] = amount;
}

// Raises the table amount while the balance stays, so the outside amount shrinks by the same sum.
void UserCurrencyManager::onBuyIn(ECurrency currency, int64_t amount) {
    m_inGameAmounts[currency] = checkedSum(getInGameCurrency(currency), amount);
}

int64_t UserCurrencyManager::getInGameCurrency(ECurrency currency) const {
    auto it = m_inGameAmounts.find(currency);
    return it == m_inGameAmounts.end() ? 0 : it->second;
}

// With a balance of 1000 and 200 at the table, 800 is outside. The result is negative when the
// table holds more than the balance.
int64_t UserCurrencyManager::getOutsideGameCurrency(ECurrency currency) {
    int64_t outside = 0;
    if (__builtin_sub_overflow(getUserBalance(currency), getInGameCurrency(currency), &outside)) return 0;
    return outside;
}

void UserCurrencyManager::saveOnInGameAmountChange(ECurrency currency, int64_t amount) {
    auto it = m_inGameAmounts.find(currency);
    int64_t change = amount;
    // Without a recorded table amount the whole new amount counts as the change. On overflow the
    // builtin leaves a wrapped number in change, so it is replaced by the limit in the right
    // direction.
    if (it != m_inGameAmounts.end() && __builtin_sub_overflow(amount, it->second, &change)) {
        change = amount > it->second ? kMaxBalance : -kMaxBalance;
    }
    // Updated before the balance is, so listeners see a consistent pair: from balance 1000 and
    // table 200, a new amount of 350 gives 1150 and 350, and 800 stays outside.
    m_inGameAmounts[currency] = amount;
    if (change == 0) return;
    setUserBalance(currency, checkedSum(getUserBalance(currency), change), INGAME_EARNING);
}
