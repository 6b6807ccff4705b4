#pragma once
// Every user's public statistics on the REST backend (named numbers, with a flag that says whether
// the user lets others see them) and the per-user cache that fetches them. The cache announces each
// user's record on SignalManager::onRestServerDataChange and, after a success, on
// SignalManager::onUserPublicStatsFromServer with the user's id (all users' records share data id 6).
// Unlike the social lists, a refresh marks nothing: every call made before a reply arrives sends
// another request. One instance, created on first use; engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app_core/online/RestAPIDataState.h"
#include "rapidjson/document.h"

// One statistic. Members of other types than their fields' are ignored.
class UserKeyValueData {
public:
    // Throws the "rapidjson exception" error for a value that is not an object.
    static std::shared_ptr<UserKeyValueData> createFromJsonObject(const rapidjson::Value& value);

    std::string id;
    int64_t userId = -1;
    std::string fieldName;
    int64_t fieldNumericValue = -1;
};

// All statistics of one user, by name.
class UserKeyValueDataCollection {
public:
    using StatsByName = std::map<std::string, std::shared_ptr<UserKeyValueData>>;

    // Throws the JSON error for a value (or a statistic) that is not an object; null when the
    // statistics array is missing or not an array. A later statistic of the same name wins.
    static std::shared_ptr<UserKeyValueDataCollection> createFromJsonObject(const rapidjson::Value& value);

    int64_t getUserId() const { return userId; }
    bool areStatsPublic() const { return statsPublic; }
    std::shared_ptr<UserKeyValueData> getUKVDataForKey(const std::string& fieldName) const;
    const StatsByName& getStats() const { return stats; }

    int64_t userId = -1;
    StatsByName stats;
    bool statsPublic = false;
};

class UserPublicStatsManager {
public:
    static constexpr int32_t kDataId = 6;
    static constexpr int64_t kRefreshIntervalMs = 10000;

    // What a screen showing one user's statistics should show now.
    enum class EStatsView : int32_t {
        // Never received, fetching, failed or stale: a spinner.
        LOADING = 0,
        // Received, but the user keeps them private (and is not the player).
        HIDDEN = 1,
        // Received and visible.
        READY = 2,
    };

    static UserPublicStatsManager* getInstance();

    void initDataStateIfNeeded(long userId);
    // The user's live record (created when missing).
    RestAPIDataState_& getDataState(long userId);
    // By the refresh rule on the user's record; changes no flag.
    void refreshStatsForUserIfNeeded(long userId);
    void fetchUserStats(long userId);
    void OnUserStatsFromServer(long userId, const rapidjson::Value& document, bool ok);
    std::shared_ptr<UserKeyValueDataCollection> getUKVCollectionForUserId(long userId) const;
    EStatsView getStatsView(long userId);

    void resetForTests();

private:
    UserPublicStatsManager() = default;
    std::map<int64_t, std::shared_ptr<UserKeyValueDataCollection>> m_collections;
    std::map<int64_t, RestAPIDataState_> m_dataStates;
};
