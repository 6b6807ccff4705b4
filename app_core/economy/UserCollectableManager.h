#pragma once
// The collectables catalogue and every user's owned collectables, fetched from the backend when due
// and kept in memory only; a local addition shows at once and is replaced by the backend's list on
// the next fetch. Changes are announced through SignalManager. Engine thread only; no lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/economy/Collectables.h"
#include "app_core/economy/Currency.h"
#include "app_core/online/RestAPIDataState.h"
#include "rapidjson/document.h"

class UserCollectableManager {
public:
    using CollectableList = std::vector<std::shared_ptr<Collectable>>;
    using UserCollectableList = std::vector<std::shared_ptr<UserCollectable>>;

    static UserCollectableManager* getInstance();

    static constexpr int32_t kCatalogueDataId = 10;
    static constexpr int64_t kCatalogueRefreshMs = 12LL * 3600 * 1000;
    static constexpr int32_t kUserDataId = 2;
    static constexpr int64_t kUserRefreshMs = 5LL * 60 * 1000;

    std::shared_ptr<CollectableList> getCollectables() const { return m_collectables; }
    std::shared_ptr<Collectable> getCollectableById(const std::string& collectableId) const;
    // Null when the user has no list yet.
    std::shared_ptr<UserCollectableList> getUserCollectables(long userId) const;
    std::shared_ptr<UserCollectable> getUserCollectableById(long userId, const std::string& collectableId) const;
    // The user's records whose catalogue entry has that type; empty before the catalogue arrived.
    UserCollectableList getUserCollectablesOfType(long userId, ECollectableType type) const;
    RestAPIDataState_ getCollectableDataState() const { return m_collectablesDataState; }
    // A default state, not stored, for a user without one.
    RestAPIDataState_ getUserCollectableDataState(long userId) const;
    RestAPIDataState_& getDSForUserCollectables(long userId);

    void refreshCollectablesIfNeeded();
    void refreshUserCollectablesIfNeeded(long userId);
    void fetchCollectables();
    void fetchUserCollectables(long userId);
    void invalidateAllCollectables();
    void invalidateUserCollectables(long userId);
    void clearUserCollectables(long userId);
    void updateDSForUserCollectbles(long userId, const RestAPIDataState_& state);

    void addUserCollectable(long userId, ECollectable collectable);
    void addUserCollectable(long userId, const std::string& collectableId);
    // An id the user already owns raises that record's count by one instead of adding a record.
    void addUserCollectable(long userId, const std::shared_ptr<UserCollectable>& record);
    // Adds to the local player at once and on the backend; refetches the owned list on success.
    void addUserCollectableToServer(ECollectable collectable, ECurrencySource source);

    // Reply handlers of the requests; public so that replies can be replayed.
    void OnCollectablesFromServer(const rapidjson::Value& document, bool ok);
    void OnUserCollectablesFromServer(const rapidjson::Value& document, bool ok, long userId);
    void OnCollectableAddedToServer(const rapidjson::Value& document, bool ok);

    // Empties both caches and their states; for tests.
    void resetForTests();

private:
    UserCollectableManager();
    RestAPIDataState_& makeDSForUserCollectables(long userId);
    static bool isDue(const RestAPIDataState_& state);

    std::shared_ptr<CollectableList> m_collectables;
    std::shared_ptr<std::map<int64_t, std::shared_ptr<UserCollectableList>>> m_userCollectables;
    RestAPIDataState_ m_collectablesDataState;
    std::map<int64_t, RestAPIDataState_> m_userCollectablesDataStates;
};
