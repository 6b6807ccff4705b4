/*
 * Fetches the collectables catalogue and the owned lists by GET and serves lookups from the copies
 * in memory. A refresh call checks the stored fetch state, a due one goes through submitGet, and
 * the reply handler fills the list, updates the state and sends the signals. The owned lists hold
 * ids only, so a question about a type joins them with the catalogue, which has to have arrived
 * first. Lists are handed out as shared pointers to the live objects, so callers see later
 * additions and clears.
 */
#include "app_core/economy/UserCollectableManager.h"

#include <exception>

#include "app_core/economy/EconomyContext.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/URLUtils.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/RestAPIAuthHandler.h"

namespace {

using economy::localUserId;

// Both callbacks go to the auth handler with the request. Without an AppConfig the base URL is an
// empty string rather than a null access.
void submitGet(const std::string& path, const URLParams& params, WzNetHttpRequest::JsonCallback onSuccess,
               WzNetHttpRequest::JsonCallback onFailure) {
    const AppConfig* config = AppConfig::Ins();
    auto* request = new WzNetHttpRequest(REST_JSON, false, params, HTTPHeader());
    request->setUrl(URLUtils::constructURL(config ? config->rest_server_base_url : std::string(), path));
    request->setRequestType(eng::HttpRequest::Type::GET);
    RestAPIAuthHandler::getInstance()->submitRequest(request, std::move(onSuccess), std::move(onFailure));
    // Gives up the reference that came with new, so the pointer must not be used after this line.
    request->release();
}

// The cast matches the %lld in the format: long is 32 bits wide on some platforms, and passing it
// unconverted would misread the argument.
std::string userPath(const char* format, long userId) {
    return Utils::string_format(format, static_cast<long long>(userId));
}

}  // namespace

// The instance is never deleted, so the raw this captured by the request callbacks stays valid
// however late a reply comes.
UserCollectableManager* UserCollectableManager::getInstance() {
    static UserCollectableManager* instance = new UserCollectableManager();
    return instance;
}

// The reset allocates the list and the map, which the other methods dereference without a null
// check.
UserCollectableManager::UserCollectableManager() { resetForTests(); }

// Puts new containers in place instead of clearing the old ones, so a list handed out before the
// reset keeps its contents.
void UserCollectableManager::resetForTests() {
    m_collectables = std::make_shared<CollectableList>();
    m_userCollectables = std::make_shared<std::map<int64_t, std::shared_ptr<UserCollectableList>>>();
    m_collectablesDataState = RestAPIDataState_(ERestDataCache::COLLECTABLES, kCatalogueDataId, kCatalogueRefreshMs);
    m_userCollectablesDataStates.clear();
}

std::shared_ptr<Collectable> UserCollectableManager::getCollectableById(const std::string& collectableId) const {
    for (const auto& entry : *m_collectables) {
        if (entry && entry->collectableId == collectableId) return entry;
    }
    return nullptr;
}

std::shared_ptr<UserCollectableManager::UserCollectableList> UserCollectableManager::getUserCollectables(
        long userId) const {
    auto it = m_userCollectables->find(userId);
    return it == m_userCollectables->end() ? nullptr : it->second;
}

// Null means either that the user has no list or that the list lacks this id; callers can't tell
// the two apart from the result.
std::shared_ptr<UserCollectable> UserCollectableManager::getUserCollectableById(
        long userId, const std::string& collectableId) const {
    auto owned = getUserCollectables(userId);
    if (!owned) return nullptr;
    for (const auto& record : *owned) {
        if (record && record->collectableId == collectableId) return record;
    }
    return nullptr;
}

UserCollectableManager::UserCollectableList UserCollectableManager::getUserCollectablesOfType(
        long userId, ECollectableType type) const {
    UserCollectableList result;
    auto owned = getUserCollectables(userId);
    if (!owned) return result;
    for (const auto& record : *owned) {
        if (!record) continue;
        // The type is known only to the catalogue entry. A record whose id the catalogue lacks is
        // left out, whatever type was asked for.
        auto entry = getCollectableById(record->collectableId);
        if (entry && ECollectableType_fromString(entry->type) == type) result.push_back(record);
    }
    return result;
}

// Uses find rather than the index operator so that a mere query does not create a state for the
// user.
RestAPIDataState_ UserCollectableManager::getUserCollectableDataState(long userId) const {
    auto it = m_userCollectablesDataStates.find(userId);
    return it == m_userCollectablesDataStates.end() ? RestAPIDataState_() : it->second;
}

// Replaces any state the user already had. The returned reference points into the map and stays
// valid while states of other users are added.
RestAPIDataState_& UserCollectableManager::makeDSForUserCollectables(long userId) {
    return m_userCollectablesDataStates[userId] =
                   RestAPIDataState_(ERestDataCache::COLLECTABLES, kUserDataId, kUserRefreshMs);
}

RestAPIDataState_& UserCollectableManager::getDSForUserCollectables(long userId) {
    auto it = m_userCollectablesDataStates.find(userId);
    if (it != m_userCollectablesDataStates.end()) return it->second;
    return makeDSForUserCollectables(userId);
}

void UserCollectableManager::updateDSForUserCollectbles(long userId, const RestAPIDataState_& state) {
    m_userCollectablesDataStates[userId] = state;
}

bool UserCollectableManager::isDue(const RestAPIDataState_& state) { return state.isRefreshDue(); }

// The flags change before the request is submitted, so a reply handled at once would not have its
// result overwritten here. OnCollectablesFromServer clears isFetching on success and on failure.
void UserCollectableManager::refreshCollectablesIfNeeded() {
    if (!isDue(m_collectablesDataState)) return;
    m_collectablesDataState.isInvalidated = false;
    m_collectablesDataState.isFetching = true;
    fetchCollectables();
}

// A user without a stored state counts as due, which makes the first call for a new user fetch.
void UserCollectableManager::refreshUserCollectablesIfNeeded(long userId) {
    auto it = m_userCollectablesDataStates.find(userId);
    if (it == m_userCollectablesDataStates.end() || isDue(it->second)) fetchUserCollectables(userId);
}

void UserCollectableManager::fetchCollectables() {
    submitGet(
            "/collectables/getAll", URLParams(),
            [this](rapidjson::Document& document, eng::HttpResponse*) {
                // An exception while the list is being read, or from a listener of the signals,
                // ends in the failure path. That second call empties the half-filled catalogue and
                // marks the fetch as failed.
                try {
                    OnCollectablesFromServer(document, true);
                    Log::out("\n success!!! fetchCollectables");
                } catch (const std::exception&) {
                    Log::out("\n error!!! fetchCollectables catch block");
                    OnCollectablesFromServer(document, false);
                }
            },
            [this](rapidjson::Document& document, eng::HttpResponse*) {
                Log::out("\n error!!! fetchCollectables failure block");
                OnCollectablesFromServer(document, false);
            });
}

void UserCollectableManager::fetchUserCollectables(long userId) {
    submitGet(
            userPath("/userCollectables/%lld/userCollectable/getByType", userId), URLParams(),
            [this, userId](rapidjson::Document& document, eng::HttpResponse*) {
                try {
                    OnUserCollectablesFromServer(document, true, userId);
                    Log::out("\n success!!! fetchUserCollectables");
                } catch (const std::exception&) {
                    Log::out("\n error!!! fetchUserCollectables catch block");
                    OnUserCollectablesFromServer(document, false, userId);
                }
            },
            [this, userId](rapidjson::Document& document, eng::HttpResponse*) {
                Log::out("\n error!!! fetchUserCollectables failure block");
                OnUserCollectablesFromServer(document, false, userId);
            });
}

void UserCollectableManager::invalidateAllCollectables() { m_collectablesDataState.isInvalidated = true; }

// A user without a state needs no mark, since refreshUserCollectablesIfNeeded fetches for such a
// user anyway.
void UserCollectableManager::invalidateUserCollectables(long userId) {
    auto it = m_userCollectablesDataStates.find(userId);
    if (it != m_userCollectablesDataStates.end()) it->second.isInvalidated = true;
}

// Empties the list in place, so everyone holding the shared pointer sees it empty. The fetch state
// is not touched.
void UserCollectableManager::clearUserCollectables(long userId) {
    auto owned = getUserCollectables(userId);
    if (owned) owned->clear();
}

void UserCollectableManager::addUserCollectable(long userId, ECollectable collectable) {
    if (userId == -1 || collectable == UNKNOWN_COLLECTABLE) return;
    addUserCollectable(userId, ECollectable_toString(collectable));
}

void UserCollectableManager::addUserCollectable(long userId, const std::string& collectableId) {
    if (userId == -1) return;
    addUserCollectable(userId, std::make_shared<UserCollectable>(-1, userId, collectableId, 1, -1));
}

// Keeps one record per id. With "a" owned at count 2, adding another "a" makes it 3 and drops the
// new record; an id not yet owned stores the caller's object itself, not a copy.
void UserCollectableManager::addUserCollectable(long userId, const std::shared_ptr<UserCollectable>& record) {
    if (!record) return;
    auto& owned = (*m_userCollectables)[userId];
    if (!owned) owned = std::make_shared<UserCollectableList>();
    for (const auto& existing : *owned) {
        if (existing && existing->collectableId == record->collectableId) {
            ++existing->count;
            return;
        }
    }
    owned->push_back(record);
}

// The local list changes before the request goes out. On success the refetch replaces that list,
// so the addition is not counted twice; on failure the local addition stays until a later fetch
// succeeds.
void UserCollectableManager::addUserCollectableToServer(ECollectable collectable, ECurrencySource source) {
    if (collectable == UNKNOWN_COLLECTABLE) return;
    const long userId = static_cast<long>(localUserId());
    addUserCollectable(userId, collectable);
    URLParams params;
    params.addParam("collectableId", ECollectable_toString(collectable));
    params.addParam("source", ECurrencySource_toString(source));
    submitGet(
            userPath("/userCollectables/%lld/userCollectable/add", userId), params,
            [this, userId](rapidjson::Document&, eng::HttpResponse*) {
                Log::out("\n success!!! addUserCollectable");
                fetchUserCollectables(userId);
            },
            [](rapidjson::Document&, eng::HttpResponse*) { Log::out("\n error!!! addUserCollectable failure block"); });
}

void UserCollectableManager::OnCollectablesFromServer(const rapidjson::Value& document, bool ok) {
    // Emptied before the outcome is looked at, so after a failed fetch getCollectableById finds
    // nothing until a good reply arrives.
    m_collectables->clear();
    RestAPIDataState_& state = m_collectablesDataState;
    if (ok && document.IsArray()) {
        for (const auto& element : document.GetArray()) {
            auto entry = Collectable::createFromJsonObject(element);
            // Elements that yield no object are skipped, and the rest of the catalogue is still
            // taken.
            if (entry) m_collectables->push_back(entry);
        }
        state.isInvalidated = false;
        state.isFetching = false;
        state.lastFetchFailed = false;
        state.lastUpdatedMs = Utils::getTimeInMillis();
    } else {
        // A reply that is not a list counts as a failed fetch: left "fetching", the catalogue would
        // never be asked for again in this run.
        state.isFetching = false;
        state.lastFetchFailed = true;
    }
    SignalManager::onRestServerDataChange(state);
    // Sent after a failure too, so listeners must cope with an empty catalogue.
    SignalManager::onCollectablesFromServer();
}

void UserCollectableManager::OnUserCollectablesFromServer(const rapidjson::Value& document, bool ok, long userId) {
    if (ok && !document.IsArray()) return;
    if (ok) {
        // Has to come before the loop: addUserCollectable raises the count of an id already
        // present, so without the clear every refetch would add one to each record.
        clearUserCollectables(userId);
        for (const auto& element : document.GetArray()) {
            auto record = UserCollectable::createFromJsonObject(element);
            if (record) addUserCollectable(userId, record);
        }
    }
    // This is a copy, stored only after the signal. A listener should read the state it is passed,
    // since getUserCollectableDataState may still return the earlier one.
    RestAPIDataState_ state = getDSForUserCollectables(userId);
    state.isFetching = false;
    state.lastFetchFailed = !ok;
    if (ok) {
        state.isInvalidated = false;
        state.lastUpdatedMs = Utils::getTimeInMillis();
    }
    SignalManager::onRestServerDataChange(state);
    updateDSForUserCollectbles(userId, state);
    // A failed fetch left the owned list as it was, so there is no new list to announce.
    if (ok) SignalManager::onUserCollectablesFromServer(userId);
}

// The reply's content is not read; the refetch brings the backend's list for whoever is the local
// player at that moment.
void UserCollectableManager::OnCollectableAddedToServer(const rapidjson::Value&, bool ok) {
    if (ok) fetchUserCollectables(static_cast<long>(localUserId()));
}
