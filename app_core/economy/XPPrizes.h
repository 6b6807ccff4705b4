#pragma once
// Prizes for XP levels: a fixed table of coins and gems per level, and the collector that hears
// every XP level rise and queues the prize of each new level until the player claims it. The queue
// is kept in the preference store, so a level reached and not yet claimed survives a restart; a
// claim takes one level off the queue and credits that level's prizes. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "app_core/economy/GenericPrize.h"

struct XPLevelUpPrize {
    XPLevelUpPrize(int level, std::vector<GenericPrize> prizes) : level(level), prizes(std::move(prizes)) {}
    int32_t level;
    // Empty: the level gives nothing.
    std::vector<GenericPrize> prizes;
};

class IXPDataProvider {
public:
    virtual ~IXPDataProvider() = default;
    virtual XPLevelUpPrize getPrizeForLevel(int level) = 0;
};

class XPDataProvider : public IXPDataProvider {
public:
    // Coins then gems; nothing for level 1 and outside 1-100.
    XPLevelUpPrize getPrizeForLevel(int level) override;
    // The XP a finished game is worth.
    static int64_t getXPForGameCompletion() { return 10; }
};

class XPPrizeManager {
public:
    static constexpr const char* kQueueKey = "XP_LEVELUP_LEVELS_TO_CLAIM";

    static XPPrizeManager* getInstance();

    // Takes the table and listens to balance changes (a balance restored from the backend queues
    // nothing); the queue of an earlier run is read back.
    // Calling it again replaces the table and the listener (never a second listener).
    void initialize(std::unique_ptr<IXPDataProvider> provider);
    // initialize() with the packaged table when nothing has initialized the manager yet: a reward
    // claim finished at start-up, before the loading step that starts the manager, credits XP whose
    // levels must be queued all the same.
    void listenIfNotYet();
    // Queues the prize of every level from fromLevel + 1 to toLevel that gives something.
    void onXPLevelUP(int fromLevel, int toLevel);
    std::vector<XPLevelUpPrize> getToBeClaimedPrizes() const { return m_toBeClaimed; }
    void clearToBeClaimedPrizes();

    // The popup's claim of the first queued level: credits its currency prizes (XP_LEVELUP_PRIZE) and
    // power prizes, then takes that level (only) off the queue. False when nothing is queued.
    bool claimFirstPrize();
    // Credits a level's prizes and takes it off the queue, through the reward journal.
    void collectPrizes(const XPLevelUpPrize& prize);
    // Takes one entry of that level off the queue (the reward journal's mark).
    void removeQueuedLevel(int level);

    // Drops the listener, the table and the queue in memory (not the stored queue); for tests.
    void resetForTests();

private:
    XPPrizeManager() = default;
    void saveQueue() const;
    void loadQueue();

    boost::signals2::scoped_connection m_balanceConnection;
    std::unique_ptr<IXPDataProvider> m_provider;
    std::vector<XPLevelUpPrize> m_toBeClaimed;
};
