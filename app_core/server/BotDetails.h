#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ServerConfig;

// One computer player's identity.
struct BotInfo {
    std::string name;
    std::string fbid;
    int64_t profilePicId = 0;
    int64_t botId = 0;
    bool isVIP = false;
    int64_t userId = 0;
    std::string cdnProfilePicId;
    std::string nameV2;

    BotInfo() = default;
    BotInfo(const BotInfo&) = default;
    BotInfo& operator=(const BotInfo& other);
};

// What reading a bot list yields: the listed bots read and the next free bot id after them.
struct BotListReadResult {
    int botsRead = 0;
    int64_t nextFreeId = 0;
};

// The pool of computer-player identities. Ids are dealt in batches: a batch of bot_batch_size ids is
// drawn from the whole shuffled pool and serves for bot_batch_change_interval seconds, so the same few
// bots recur for a while; within a batch each id comes once, in shuffled order, before it repeats.
//
// No lock of its own: every use runs on the game-logic thread or under the server lock.
class BotDetails {
public:
    static constexpr int64_t kFirstListedBotId = 66000;
    static constexpr int64_t kFirstBotUserId = 3500000;
    // Deals answer this when there is no id to give (empty pool, empty batch, everything excluded).
    static constexpr int64_t kNoBotId = -1;

    static BotDetails* getIns();

    // Tests make their own pools; the game server uses getIns().
    BotDetails() = default;

    void setNamePrefix(const std::string& prefix) { m_namePrefix = prefix; }
    const std::string& getNamePrefix() const { return m_namePrefix; }

    void addGuestBots(long firstId, int count, bool randomNumbers);
    void readBotDetailsFromFile(std::string fileName, ServerConfig* config);
    BotListReadResult readBotDetailsFromData(const char* json, bool cdnPictures, long firstCdnPicture, int unused);

    int64_t getRandomBotId(ServerConfig* config);
    // Deals until an id outside excluded comes up. Bounded: when no acceptable id turns up within a
    // full pass over the pool, gives the lowest known id outside excluded, or kNoBotId.
    int64_t getRandomBotId(std::vector<long> excluded, ServerConfig* config);
    void refillTotalBotPoolIfNeeded(ServerConfig* config, bool force);
    void reloadBotDetails_http(ServerConfig* config);

    std::string getNameForId(long botId);
    std::string getNameV2ForId(long botId);
    std::string getFBIDForId(long botId);
    std::string getCDNProfilePicID(long botId);
    int64_t getUserIdForId(long botId);
    int64_t getProfilePicIdforId(long botId);
    bool getIsVIPForId(long botId);

    void logAllPools();

    // Read access for diagnostics and tests.
    const std::map<int64_t, BotInfo>& getBots() const { return m_bots; }
    const std::vector<int64_t>& getTotalPool() const { return m_totalPool; }
    const std::vector<int64_t>& getBatchPool() const { return m_batchPool; }
    const std::vector<int64_t>& getAvailablePool() const { return m_availablePool; }
    bool isBotListLoaded() const { return m_botListLoaded; }

private:
    static void shuffle(std::vector<int64_t>& ids);
    // The record of an id without one: a random record's texts and user id; nullptr on an empty pool.
    const BotInfo* randomRecord() const;
    const BotInfo* find(long botId) const;
    int64_t dealOne(ServerConfig* config);

    std::map<int64_t, BotInfo> m_bots;
    std::vector<int64_t> m_totalPool;
    std::vector<int64_t> m_batchPool;
    std::vector<int64_t> m_availablePool;
    bool m_botListLoaded = false;
    std::string m_botListFileName;
    int64_t m_nextUserId = kFirstBotUserId;
    int64_t m_batchStartTime = -1;
    std::string m_namePrefix = "Guest";
};

// A plain bot seat: when it last acted, how long it waits next, and whose identity it plays.
class BaseBot {
public:
    explicit BaseBot(int64_t botId = 0) : botId(botId) {}

    std::string getFBID() const;
    std::string getCDNProfilePicID() const;
    int64_t getProfilePicId() const;
    bool isVIP() const;
    void setNextRandomDelay(int minSeconds, int maxSeconds);

    int64_t lastActionTime = 0;  // seconds since the epoch
    int64_t nextDelayMillis = 0;
    int64_t botId = 0;
};
