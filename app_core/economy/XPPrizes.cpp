/*
 * Turns a rise in XP level into prizes that wait until they are paid. The balance signal leads to
 * onXPLevelUP, which asks the provider for each new level's prize, adds it to m_toBeClaimed and
 * stores the queue. The store holds only level numbers, so loadQueue rebuilds the prizes and needs
 * the provider set first. Paying runs through RewardClaimJournal, and removeQueuedLevel takes a
 * level out of both store and memory.
 */
#include "app_core/economy/XPPrizes.h"

#include <algorithm>

#include "app_core/economy/Currency.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"

namespace {

// upTo is inclusive and the first band that fits wins, so the bands must stay in rising order:
// level 12 passes 11 and lands on {14, 12000, 3}.
struct LevelBand {
    int upTo;
    long coins;
    long gems;
};
// Levels 2 to 40; 41 to 100 follow a rule.
constexpr LevelBand kBands[] = {{2, 1000, 1},   {4, 3000, 1},   {6, 5000, 2},   {8, 7000, 2},   {10, 10000, 2},
                                {11, 10000, 3}, {14, 12000, 3}, {17, 15000, 5}, {20, 18000, 5}, {25, 20000, 5},
                                {30, 25000, 5}, {35, 30000, 7}, {40, 35000, 7}};

std::vector<int> readStoredLevels() {
    std::vector<int> levels;
    const std::string text = GameUserPreferences::getInstance()->getStringForKey(XPPrizeManager::kQueueKey, "");
    for (const std::string& piece : Utils::split(text, ',')) {
        if (!piece.empty()) levels.push_back(Utils::stringToInt(piece));
    }
    return levels;
}

void writeStoredLevels(const std::vector<int>& levels) {
    std::string text;
    for (int level : levels) {
        if (!text.empty()) text += ",";
        text += Utils::intToString(level);
    }
    GameUserPreferences::getInstance()->setStringForKey(XPPrizeManager::kQueueKey, text);
}

}  // namespace

XPLevelUpPrize XPDataProvider::getPrizeForLevel(int level) {
    if (level < 2 || level > 100) return XPLevelUpPrize(level, {});
    long coins = 0;
    long gems = 0;
    if (level > 40) {
        // Level 45 gives 45000 coins and 45 / 10 + 6 = 10 gems; level 73 is held at 50000 coins
        // and gives 13 gems.
        coins = std::min(level * 1000L, 50000L);
        gems = level / 10 + 6;
    } else {
        for (const LevelBand& band : kBands) {
            if (level <= band.upTo) {
                coins = band.coins;
                gems = band.gems;
                break;
            }
        }
    }
    return XPLevelUpPrize(level, {GenericPrize(GenericPrize::CURRENCY, COIN, coins),
                                  GenericPrize(GenericPrize::CURRENCY, GEMS, gems)});
}

XPPrizeManager* XPPrizeManager::getInstance() {
    static XPPrizeManager* instance = new XPPrizeManager();
    return instance;
}

void XPPrizeManager::resetForTests() {
    m_balanceConnection.disconnect();
    m_provider.reset();
    m_toBeClaimed.clear();
}

void XPPrizeManager::initialize(std::unique_ptr<IXPDataProvider> provider) {
    m_provider = std::move(provider);
    // Assigning to the scoped_connection drops the earlier listener; two of them would queue each
    // new level twice.
    m_balanceConnection = SignalManager::currencyBalanceChangedSignal.connect(
            [this](ECurrency currency, long, long, int oldLevel, int newLevel, ECurrencySource source) {
                // XP the backend gives back (a reinstall, a new device) was earned, and its levels
                // paid, before: only levels reached here are prized.
                if (source == RETRIEVED_FROM_SERVER_ON_CREATE) return;
                if (currency == XP && newLevel > oldLevel) onXPLevelUP(oldLevel, newLevel);
            });
    loadQueue();
}

void XPPrizeManager::listenIfNotYet() {
    if (!m_provider) initialize(std::make_unique<XPDataProvider>());
}

void XPPrizeManager::loadQueue() {
    m_toBeClaimed.clear();
    if (!m_provider) return;
    for (int level : readStoredLevels()) {
        XPLevelUpPrize prize = m_provider->getPrizeForLevel(level);
        // A stored level for which the table gives nothing stays out of memory, and the next
        // saveQueue drops it from the store as well.
        if (!prize.prizes.empty()) m_toBeClaimed.push_back(std::move(prize));
    }
}

void XPPrizeManager::saveQueue() const {
    std::vector<int> levels;
    for (const auto& prize : m_toBeClaimed) levels.push_back(prize.level);
    writeStoredLevels(levels);
}

void XPPrizeManager::onXPLevelUP(int fromLevel, int toLevel) {
    if (!m_provider) return;
    const size_t before = m_toBeClaimed.size();
    // The old level is left out, as only newly reached ones count: a rise from 4 to 7 queues 5, 6
    // and 7.
    for (int level = fromLevel + 1; level <= toLevel; ++level) {
        XPLevelUpPrize prize = m_provider->getPrizeForLevel(level);
        if (!prize.prizes.empty()) m_toBeClaimed.push_back(std::move(prize));
    }
    if (m_toBeClaimed.size() != before) saveQueue();
}

void XPPrizeManager::clearToBeClaimedPrizes() {
    m_toBeClaimed.clear();
    saveQueue();
}

bool XPPrizeManager::claimFirstPrize() {
    // Finishing a broken-off claim may take a level off the queue, so it comes before the front is
    // read.
    RewardClaimJournal::recoverInterruptedClaim();
    if (m_toBeClaimed.empty()) return false;
    const XPLevelUpPrize first = m_toBeClaimed.front();  // the claim takes it off the queue
    collectPrizes(first);
    return true;
}

void XPPrizeManager::collectPrizes(const XPLevelUpPrize& prize) {
    // Nothing is credited while the claim is put together; that is left to the journal's run. The
    // level serves as the claim's key, the same number removeQueuedLevel searches by.
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::XP_LEVEL;
    claim.key = prize.level;
    for (const GenericPrize& item : prize.prizes) {
        if (item.type == GenericPrize::CURRENCY) {
            RewardClaimJournal::addCurrency(claim, static_cast<ECurrency>(item.prizeID), item.amount, XP_LEVELUP_PRIZE);
        } else if (item.type == GenericPrize::COLLECTABLE) {
            RewardClaimJournal::addPower(claim, item.prizeID, item.amount);
        }
    }
    RewardClaimJournal::run(claim);
}

// The store is edited on its own rather than by saveQueue, which before initialize would write the
// empty memory queue over the levels still waiting. Only the first match goes, so a level queued
// twice keeps its other entry.
void XPPrizeManager::removeQueuedLevel(int level) {
    // The stored queue is the one that counts: before initialize the memory holds nothing yet.
    std::vector<int> stored = readStoredLevels();
    auto it = std::find(stored.begin(), stored.end(), level);
    if (it != stored.end()) {
        stored.erase(it);
        writeStoredLevels(stored);
    }
    auto inMemory = std::find_if(m_toBeClaimed.begin(), m_toBeClaimed.end(),
                                 [level](const XPLevelUpPrize& prize) { return prize.level == level; });
    if (inMemory != m_toBeClaimed.end()) m_toBeClaimed.erase(inMemory);
}
