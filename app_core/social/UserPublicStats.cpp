/*
 * Fetches users' statistics over REST, parses them and keeps the last good collection of each user
 * beside a record of how the fetching went. A request ends in OnUserStatsFromServer, for success
 * and failure alike, which updates the cache and the record before it signals listeners. Screens
 * then ask getStatsView what to show and read the collection from the cache. Both maps use the
 * user id as key and are filled independently, so a user can have a record without a collection.
 */
#include "app_core/social/UserPublicStats.h"

#include <exception>

#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/JsonReader.h"
#include "app_core/social/SocialRest.h"

std::shared_ptr<UserKeyValueData> UserKeyValueData::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<UserKeyValueData>();
    reader.string("id", out->id, JsonReader::LENIENT);
    reader.int64("userId", out->userId, JsonReader::LENIENT);
    reader.string("fieldName", out->fieldName, JsonReader::LENIENT);
    reader.int64("fieldNumericValue", out->fieldNumericValue, JsonReader::LENIENT);
    return out;
}

std::shared_ptr<UserKeyValueDataCollection> UserKeyValueDataCollection::createFromJsonObject(
        const rapidjson::Value& value) {
    const JsonReader reader(value);
    const rapidjson::Value* list = reader.array("userKeyValueDatas");
    // Null here is treated by OnUserStatsFromServer as a failed fetch, unlike an empty array,
    // which gives a valid collection without statistics.
    if (!list) return nullptr;
    auto out = std::make_shared<UserKeyValueDataCollection>();
    for (const auto& element : list->GetArray()) {
        auto stat = UserKeyValueData::createFromJsonObject(element);
        // The key is the name as received; a statistic without a name lands under the empty key.
        out->stats[stat->fieldName] = stat;
    }
    reader.int64("userId", out->userId, JsonReader::LENIENT);
    reader.boolean("areStatsPublic", out->statsPublic, JsonReader::LENIENT);
    return out;
}

std::shared_ptr<UserKeyValueData> UserKeyValueDataCollection::getUKVDataForKey(const std::string& fieldName) const {
    auto it = stats.find(fieldName);
    return it == stats.end() ? nullptr : it->second;
}

UserPublicStatsManager* UserPublicStatsManager::getInstance() {
    static UserPublicStatsManager* instance = new UserPublicStatsManager();
    return instance;
}

void UserPublicStatsManager::resetForTests() {
    m_collections.clear();
    m_dataStates.clear();
}

void UserPublicStatsManager::initDataStateIfNeeded(long userId) {
    // An existing record is left untouched, since replacing it would lose what it knows about
    // earlier fetches.
    if (m_dataStates.count(userId) == 0)
        m_dataStates.emplace(userId, RestAPIDataState_(ERestDataCache::PUBLIC_STATS, kDataId, kRefreshIntervalMs));
}

// The reference stays valid while other users are added, because std::map does not move its
// elements; clearing the map ends it.
RestAPIDataState_& UserPublicStatsManager::getDataState(long userId) {
    initDataStateIfNeeded(userId);
    return m_dataStates.at(userId);
}

void UserPublicStatsManager::refreshStatsForUserIfNeeded(long userId) {
    if (getDataState(userId).isRefreshDue()) fetchUserStats(userId);
}

void UserPublicStatsManager::fetchUserStats(long userId) {
    // The callbacks capture this, which works because the single instance is never deleted.
    SocialRest::submit(
            eng::HttpRequest::Type::GET, Utils::string_format("/user/%ld/userKeyValueData/publicStats", userId),
            URLParams(),
            [this, userId](rapidjson::Document& document) {
                try {
                    OnUserStatsFromServer(userId, document, true);
                } catch (const std::exception& error) {
                    Log::devicef("UserPublicStatsManager: the statistics of user %ld could not be read (%s)", userId,
                                 error.what());
                    // A reply that cannot be parsed is handed in again as a failure, so the record
                    // is marked and listeners hear of it.
                    OnUserStatsFromServer(userId, document, false);
                }
            },
            [this, userId](rapidjson::Document& document) { OnUserStatsFromServer(userId, document, false); });
}

void UserPublicStatsManager::OnUserStatsFromServer(long userId, const rapidjson::Value& document, bool ok) {
    RestAPIDataState_& state = getDataState(userId);
    std::shared_ptr<UserKeyValueDataCollection> collection;
    if (ok && document.IsObject()) collection = UserKeyValueDataCollection::createFromJsonObject(document);
    if (!collection) {
        // An earlier collection stays in the cache.
        state.markFailed();
        SignalManager::onRestServerDataChange(state);
        return;
    }
    // The collection is stored and the record marked before either signal, because listeners read
    // the cache from inside their handlers.
    m_collections[userId] = collection;
    state.markReceived();
    SignalManager::onRestServerDataChange(state);
    SignalManager::onUserPublicStatsFromServer(userId, state);
}

std::shared_ptr<UserKeyValueDataCollection> UserPublicStatsManager::getUKVCollectionForUserId(long userId) const {
    auto it = m_collections.find(userId);
    return it == m_collections.end() ? nullptr : it->second;
}

UserPublicStatsManager::EStatsView UserPublicStatsManager::getStatsView(long userId) {
    const RestAPIDataState_& state = getDataState(userId);
    // The record is asked before the cache, so a collection kept from an earlier success does not
    // show while the record is unsettled.
    if (!state.isSettled()) return EStatsView::LOADING;
    auto collection = getUKVCollectionForUserId(userId);
    if (!collection) return EStatsView::LOADING;
    // The player's own statistics skip the privacy flag, so they are READY even when hidden from
    // others.
    if (!collection->areStatsPublic() && userId != SocialRest::localUserId()) return EStatsView::HIDDEN;
    return EStatsView::READY;
}
