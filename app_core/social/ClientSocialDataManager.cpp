/*
 * Keeps the local player's social data in memory: friends, friend requests, followers, followed
 * users, connection statuses and social stats. A refresh of a list or of the statuses first marks
 * its RestAPIDataState_ as fetching, then empties the container and sends a request through
 * SocialRest; the reply handler fills the container, marks the state received or failed and
 * announces it through SignalManager. A friend list that arrives also starts a fetch of the
 * connection statuses, since that request is built from the friends' ids. Player actions send
 * their own requests, and some of them change the local copy before the server has answered.
 * Containers are edited in place, so holders of the shared pointers see the changes.
 */
#include "app_core/social/ClientSocialDataManager.h"

#include <algorithm>
#include <exception>

#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/JsonReader.h"
#include "app_core/social/SocialRest.h"

namespace {

using Method = eng::HttpRequest::Type;

// The format must hold exactly one %ld, which receives the local user's id. The cast to long
// matters because a variadic call does not convert an argument to the type its format names.
std::string ownPath(const char* format) {
    return Utils::string_format(format, static_cast<long>(SocialRest::localUserId()));
}

// Here the format needs two %ld: the local user's id goes into the first and the other user's into
// the second. For local user 7 and other user 9, "/social/users/%ld/friends/%ld/unfriend" becomes
// "/social/users/7/friends/9/unfriend".
std::string ownPath(const char* format, long otherUserId) {
    return Utils::string_format(format, static_cast<long>(SocialRest::localUserId()), otherUserId);
}

void announce(const RestAPIDataState_& state) { SignalManager::onRestServerDataChange(state); }

void logOnly(const char* text) { Log::device(text); }

// The reply captures the bare pointer and reads it when the request ends, so the text must outlive
// the request. The callers here pass string literals, which do.
SocialRest::Reply logging(const char* text) {
    return [text](rapidjson::Document&) { logOnly(text); };
}

// Erases every entry with this id, duplicates included. Null entries are tested before use and
// stay in the list; an id that is not present changes nothing.
void removeUser(ClientSocialDataManager::UserList& list, long userId) {
    list.erase(
            std::remove_if(list.begin(), list.end(),
                           [userId](const std::shared_ptr<User>& user) { return user && user->getUserId() == userId; }),
            list.end());
}

}  // namespace

// The instance is allocated once and not deleted, so request callbacks that captured this stay
// valid however late a reply comes.
ClientSocialDataManager* ClientSocialDataManager::getInstance() {
    static ClientSocialDataManager* instance = new ClientSocialDataManager();
    return instance;
}

// The containers are created here and not replaced later in this code, which is why the methods
// dereference them without a null check.
ClientSocialDataManager::ClientSocialDataManager()
    : friendList(std::make_shared<UserList>()),
      friendRequestList(std::make_shared<UserList>()),
      followerList(std::make_shared<UserList>()),
      followedByUserList(std::make_shared<UserList>()),
      userConnectionStatusMap(std::make_shared<ConnectionStatusMap>()),
      userSocialStatsMap(std::make_shared<SocialStatsMap>()),
      friendRequestsSentTo(std::make_shared<std::vector<int64_t>>()),
      friendListDS(ERestDataCache::SOCIAL, kFriendListDataId, kListRefreshIntervalMs),
      friendRequestListDS(ERestDataCache::SOCIAL, kFriendRequestListDataId, kListRefreshIntervalMs),
      followerListDS(ERestDataCache::SOCIAL, kFollowerListDataId, kListRefreshIntervalMs),
      followedByUserListDS(ERestDataCache::SOCIAL, kFollowedByUserListDataId, kListRefreshIntervalMs),
      userConnectionStatusDS(ERestDataCache::SOCIAL, kUserConnectionStatusDataId, kConnectionStatusRefreshIntervalMs) {
    installReceivers();
}

// Passes this instead of going through getInstance(), because the constructor calls it while
// getInstance()'s static is still being initialised, and entering that initialisation again is
// undefined.
void ClientSocialDataManager::installReceivers() { FacebookHelper::getInstance()->setFriendsReceiver(this); }

void ClientSocialDataManager::resetForTests() {
    // The containers stay the same objects, as screens may hold them.
    friendList->clear();
    friendRequestList->clear();
    followerList->clear();
    followedByUserList->clear();
    userConnectionStatusMap->clear();
    userSocialStatsMap->clear();
    friendRequestsSentTo->clear();
    // Assigning new states drops the fetch times and flags along with the data. A state left as it
    // was could still count its emptied list as fresh or as being fetched.
    friendListDS = RestAPIDataState_(ERestDataCache::SOCIAL, kFriendListDataId, kListRefreshIntervalMs);
    friendRequestListDS = RestAPIDataState_(ERestDataCache::SOCIAL, kFriendRequestListDataId, kListRefreshIntervalMs);
    followerListDS = RestAPIDataState_(ERestDataCache::SOCIAL, kFollowerListDataId, kListRefreshIntervalMs);
    followedByUserListDS = RestAPIDataState_(ERestDataCache::SOCIAL, kFollowedByUserListDataId, kListRefreshIntervalMs);
    userConnectionStatusDS =
            RestAPIDataState_(ERestDataCache::SOCIAL, kUserConnectionStatusDataId, kConnectionStatusRefreshIntervalMs);
    installReceivers();
}

// ---- refresh -------------------------------------------------------------------------------------

void ClientSocialDataManager::refreshListIfNeeded(RestAPIDataState_& state, UserList& list,
                                                  void (ClientSocialDataManager::*fetch)()) {
    // The state decides whether a fetch is due and is marked as started by the same call, so
    // nothing may return between here and the fetch without settling it. When no fetch is due, the
    // list keeps its present users.
    if (!state.beginRefreshIfDue()) return;
    // The list is empty from now until the reply is read, so a reader in between sees no users,
    // not the old ones.
    list.clear();
    (this->*fetch)();
}

void ClientSocialDataManager::refreshFriendListIfNeeded() {
    refreshListIfNeeded(friendListDS, *friendList, &ClientSocialDataManager::fetchFriendList);
}

void ClientSocialDataManager::refreshFriendRequestListIfNeeded() {
    refreshListIfNeeded(friendRequestListDS, *friendRequestList, &ClientSocialDataManager::fetchFriendRequestList);
}

void ClientSocialDataManager::refreshFollowerListIfNeeded() {
    refreshListIfNeeded(followerListDS, *followerList, &ClientSocialDataManager::fetchFollowerList);
}

void ClientSocialDataManager::refreshFollowedByUserIfNeeded() {
    refreshListIfNeeded(followedByUserListDS, *followedByUserList, &ClientSocialDataManager::fetchFollowedByUserList);
}

// With force the due check is skipped and a request goes out even if the statuses are recent.
// Without it the state decides, as for the lists.
void ClientSocialDataManager::refreshUserConnectionStatusIfNeeded(bool force) {
    if (force) {
        // beginRefreshIfDue() marks the start itself; the forced path bypasses it and has to do so
        // here.
        userConnectionStatusDS.markFetchStarted();
    } else if (!userConnectionStatusDS.beginRefreshIfDue()) {
        return;
    }
    userConnectionStatusMap->clear();
    fetchConnectionStatusForFriends();
}

// Runs after a friend list has been received, without asking whether the statuses are due. An
// earlier status refresh may have met an empty friend list and already settled as received, so a
// due check could leave the new friends without statuses.
void ClientSocialDataManager::startConnectionStatusChain() {
    userConnectionStatusDS.markFetchStarted();
    userConnectionStatusMap->clear();
    fetchConnectionStatusForFriends();
}

// ---- list requests -------------------------------------------------------------------------------

void ClientSocialDataManager::fetchList(const char* pathFormat, ListHandler handler, RestAPIDataState_& state,
                                        const char* what, void (ClientSocialDataManager::*afterReceived)()) {
    // The state is captured by reference and used when the reply comes, so it must be a member of
    // this long-lived object, never a local. A failed request reaches the same handler with ok
    // false, which keeps the failure handling in one place.
    SocialRest::submit(
            Method::GET, ownPath(pathFormat), URLParams(),
            [this, handler, &state, what, afterReceived](rapidjson::Document& document) {
                try {
                    (this->*handler)(document, true);
                } catch (const std::exception& error) {
                    // The handler may throw halfway through an array, with some users already
                    // added and the state still fetching. Calling it again with false empties the
                    // partial list, marks the state failed and announces it; the document is not
                    // read on that path.
                    Log::devicef("ClientSocialDataManager: the %s reply could not be read (%s); the %s failed", what,
                                 error.what(), what);
                    (this->*handler)(document, false);
                    return;
                }
                // A handler can return normally and still have failed, for instance when the reply
                // is an object instead of an array. The state is therefore checked before the
                // follow-up step runs.
                if (afterReceived && !state.lastFetchFailed) (this->*afterReceived)();
            },
            [this, handler](rapidjson::Document& document) { (this->*handler)(document, false); });
}

// The only list with a follow-up step: the status request needs the ids this reply brings.
void ClientSocialDataManager::fetchFriendList() {
    fetchList("/social/users/%ld/friends", &ClientSocialDataManager::OnFriendListFromServer, friendListDS,
              "friend list", &ClientSocialDataManager::startConnectionStatusChain);
}

void ClientSocialDataManager::fetchFriendRequestList() {
    fetchList("/social/users/%ld/friend-requests", &ClientSocialDataManager::OnFriendRequestListFromServer,
              friendRequestListDS, "friend request list", nullptr);
}

void ClientSocialDataManager::fetchFollowerList() {
    fetchList("/social/users/%ld/followers", &ClientSocialDataManager::OnFollowerListFromServer, followerListDS,
              "follower list", nullptr);
}

void ClientSocialDataManager::fetchFollowedByUserList() {
    fetchList("/social/users/%ld/followedusers", &ClientSocialDataManager::OnFollowedByUserListFromServer,
              followedByUserListDS, "followed user list", nullptr);
}

// Asks for the statuses of the users in friendList at this moment. Callers mark the state as
// started first, and each way out, at once or through the reply, has to settle it.
void ClientSocialDataManager::fetchConnectionStatusForFriends() {
    std::vector<int64_t> ids;
    for (const auto& user : *friendList)
        if (user) ids.push_back(user->getUserId());
    if (ids.empty()) {
        // Nothing to ask for: left "fetching", the statuses would wait for a reply that never comes.
        userConnectionStatusMap->clear();
        userConnectionStatusDS.markReceived();
        announce(userConnectionStatusDS);
        return;
    }
    URLParams params;
    params.addParam("userIdList", SocialRest::positiveIdList(ids));
    SocialRest::submit(
            Method::GET, "/tcpserverinfo/userconnectionstatus/getForUsers", params,
            [this](rapidjson::Document& document) {
                try {
                    OnUserConnectionStatusReceived(document, true);
                } catch (const std::exception& error) {
                    Log::devicef("ClientSocialDataManager: the connection statuses could not be read (%s); they failed",
                                 error.what());
                    OnUserConnectionStatusReceived(document, false);
                }
            },
            [this](rapidjson::Document& document) { OnUserConnectionStatusReceived(document, false); });
}

// The stats have no refresh state, so each call sends a request; limiting how often is up to the
// caller.
void ClientSocialDataManager::fetchUserSocialStats(long userId) {
    SocialRest::submit(
            Method::GET, Utils::string_format("/social/users/%ld/userSocialStats", userId), URLParams(),
            [this](rapidjson::Document& document) {
                try {
                    OnUserSocialStatsReceived(document, true);
                } catch (const std::exception& error) {
                    Log::devicef("ClientSocialDataManager: the social stats could not be read (%s)", error.what());
                    OnUserSocialStatsReceived(document, false);
                }
            },
            [this](rapidjson::Document& document) { OnUserSocialStatsReceived(document, false); });
}

// ---- replies -------------------------------------------------------------------------------------

bool ClientSocialDataManager::readUserList(const rapidjson::Value& document, bool ok, UserList& list,
                                           RestAPIDataState_& state, const char* what) {
    // Clearing first means a failed reply leaves an empty list, and a second call after an
    // exception does not keep users from the first. On success the function returns true without
    // marking the state, so that the caller can finish its own work before it marks and announces.
    list.clear();
    if (ok && !document.IsArray()) {
        // Left "fetching", the list would never be asked for again unless someone invalidated it.
        Log::devicef("ClientSocialDataManager: the %s reply is not a list; the %s failed", what, what);
        ok = false;
    }
    if (!ok) {
        state.markFailed();
        announce(state);
        return false;
    }
    for (const auto& element : document.GetArray()) {
        if (!element.IsObject()) JsonReader::fail();
        // An object without a userId is skipped and does not fail the list: [{"userId":5},{}]
        // yields one user.
        if (!element.HasMember("userId")) continue;
        list.push_back(User::createFromJsonObject(element));
    }
    return true;
}

void ClientSocialDataManager::OnFriendListFromServer(const rapidjson::Value& document, bool ok) {
    if (!readUserList(document, ok, *friendList, friendListDS, "friend list")) return;
    const int count = static_cast<int>(friendList->size());
    // The count is stored in the preferences and in the cached stats before the announcement, so
    // listeners that react to the new list already find the matching number. Own stats that have
    // not been fetched are left alone.
    GameUserPreferences::getInstance()->setNumberOfFriends(count);
    if (auto own = getUserSocialStats(static_cast<long>(SocialRest::localUserId()))) own->setNumberOfFriends(count);
    friendListDS.markReceived();
    announce(friendListDS);
}

void ClientSocialDataManager::OnFriendRequestListFromServer(const rapidjson::Value& document, bool ok) {
    if (!readUserList(document, ok, *friendRequestList, friendRequestListDS, "friend request list")) return;
    friendRequestListDS.markReceived();
    announce(friendRequestListDS);
}

void ClientSocialDataManager::OnFollowerListFromServer(const rapidjson::Value& document, bool ok) {
    if (!readUserList(document, ok, *followerList, followerListDS, "follower list")) return;
    followerListDS.markReceived();
    announce(followerListDS);
}

void ClientSocialDataManager::OnFollowedByUserListFromServer(const rapidjson::Value& document, bool ok) {
    if (!readUserList(document, ok, *followedByUserList, followedByUserListDS, "followed user list")) return;
    followedByUserListDS.markReceived();
    announce(followedByUserListDS);
}

// As with the lists, old entries go first and a failure leaves the map empty. An exception from an
// element is caught by the request's callback, which calls this again with ok false.
void ClientSocialDataManager::OnUserConnectionStatusReceived(const rapidjson::Value& document, bool ok) {
    userConnectionStatusMap->clear();
    if (ok && !document.IsArray()) {
        Log::device("ClientSocialDataManager: the connection-status reply is not a list; the statuses failed");
        ok = false;
    }
    if (!ok) {
        userConnectionStatusDS.markFailed();
        announce(userConnectionStatusDS);
        return;
    }
    for (const auto& element : document.GetArray()) {
        // Keyed by user id, so if the reply names a user twice the later element wins.
        auto status = UserConnectionStatus::createFromJsonObject(element);
        (*userConnectionStatusMap)[status->userId] = status;
    }
    userConnectionStatusDS.markReceived();
    announce(userConnectionStatusDS);
}

// A failure is signalled with null stats, and entries cached earlier stay in the map. On success
// the new object replaces the cached one, so a pointer obtained before keeps the old values.
void ClientSocialDataManager::OnUserSocialStatsReceived(const rapidjson::Value& document, bool ok) {
    if (!ok) {
        SignalManager::onUserSocialStatsFromServer(nullptr, false);
        return;
    }
    if (!document.IsObject() || !document.HasMember("userId")) return;
    auto stats = UserSocialStats::createFromJsonObject(document);
    (*userSocialStatsMap)[stats->getUserId()] = stats;
    SignalManager::onUserSocialStatsFromServer(stats, false);
}

// ---- queries and local changes -------------------------------------------------------------------

std::shared_ptr<UserConnectionStatus> ClientSocialDataManager::getUserConnectionStatusForUser(long userId) const {
    // Null means that no status is held for this user, which is also the case while a refresh is
    // running or after it failed; it does not mean offline.
    auto it = userConnectionStatusMap->find(userId);
    return it == userConnectionStatusMap->end() ? nullptr : it->second;
}

std::shared_ptr<UserSocialStats> ClientSocialDataManager::getUserSocialStats(long userId) const {
    auto it = userSocialStatsMap->find(userId);
    return it == userSocialStatsMap->end() ? nullptr : it->second;
}

// Knows only the requests recorded by sendFriendRequest in this process; the list is not filled
// from the server.
bool ClientSocialDataManager::isFriendRequestAlreadySentToUser(long userId) const {
    return std::find(friendRequestsSentTo->begin(), friendRequestsSentTo->end(), userId) != friendRequestsSentTo->end();
}

bool ClientSocialDataManager::isFriendWithUserId(long userId) const {
    return std::any_of(friendList->begin(), friendList->end(),
                       [userId](const std::shared_ptr<User>& user) { return user && user->getUserId() == userId; });
}

void ClientSocialDataManager::removeFriendRequest(long userId) {
    removeUser(*friendRequestList, userId);
    // Stamps the local edit as the list's latest update before listeners are told.
    friendRequestListDS.lastUpdatedMs = Utils::getTimeInMillis();
    announce(friendRequestListDS);
}

// Changes the list without an announcement; unFriend stamps and announces the state after calling
// this.
void ClientSocialDataManager::removeFriend(long userId) { removeUser(*friendList, userId); }

void ClientSocialDataManager::updateNumberOfFriendsInSocialStats(long userId, int count) {
    if (auto stats = getUserSocialStats(userId)) stats->setNumberOfFriends(count);
}

// Raises the cached counters only and sends nothing; likeUserGame does the sending. Users without
// cached stats are skipped, and an id listed twice is counted twice.
void ClientSocialDataManager::incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds) {
    for (int64_t userId : userIds)
        if (auto stats = getUserSocialStats(static_cast<long>(userId))) stats->incrementGameLikes();
}

// ---- actions -------------------------------------------------------------------------------------

void ClientSocialDataManager::respondToFriendRequest(long userId, bool accept) {
    // The request leaves the local list before the server is asked, so screens update at once. If
    // the call fails, only a log line is written: the entry is not put back and no signal is sent.
    removeFriendRequest(userId);
    URLParams params;
    params.addParam("action", accept ? "ACCEPT" : "DECLINE");
    SocialRest::submit(
            Method::PUT, ownPath("/social/users/%ld/friend-requests/%ld", userId), params,
            [userId, accept](rapidjson::Document&) {
                SignalManager::onFriendRequestAcceptSubmittedToRestServer(userId, accept);
            },
            logging("ClientSocialDataManager: the answer to a friend request failed"));
}

void ClientSocialDataManager::sendFriendRequest(long userId) {
    if (isFriendRequestAlreadySentToUser(userId)) return;
    // Recorded before the request is sent, so that a second call while the first is under way
    // returns early instead of sending a duplicate.
    friendRequestsSentTo->push_back(userId);
    URLParams params;
    params.addParam("toUserId", Utils::int64ToString(userId));
    SocialRest::submit(
            Method::POST, ownPath("/social/users/%ld/friend-requests"), params,
            [userId](rapidjson::Document& document) {
                // Stays false unless the reply can be read and its status is OK. An unreadable
                // reply is thus reported as a failure, and the signal below is sent in either
                // case.
                bool ok = false;
                try {
                    ok = GenericRestResponse::createFromJsonObject(document)->getResponseStatus() ==
                         GenericRestResponse::OK;
                } catch (const std::exception& error) {
                    Log::devicef("ClientSocialDataManager: the friend request reply could not be read (%s)",
                                 error.what());
                }
                SignalManager::onFriendRequestSubmittedToRestServer(userId, ok);
            },
            [userId](rapidjson::Document&) { SignalManager::onFriendRequestSubmittedToRestServer(userId, false); });
}

// Leaves followedByUserList and its state untouched; the list shows the change once it is fetched
// again.
void ClientSocialDataManager::followUser(long userId) {
    URLParams params;
    params.addParam("toUserId", Utils::int64ToString(userId));
    SocialRest::submit(Method::POST, ownPath("/social/users/%ld/followedusers"), params, nullptr,
                       logging("ClientSocialDataManager: follow failed"));
}

void ClientSocialDataManager::unFollowUser(long userId) {
    URLParams params;
    params.addParam("action", "UNFOLLOW");
    SocialRest::submit(Method::PUT, ownPath("/social/users/%ld/following/%ld", userId), params, nullptr,
                       logging("ClientSocialDataManager: unfollow failed"));
}

// The friend is removed and the change announced before the server answers; a failed request is
// only logged and does not restore the entry.
void ClientSocialDataManager::unFriend(long userId) {
    removeFriend(userId);
    friendListDS.lastUpdatedMs = Utils::getTimeInMillis();
    announce(friendListDS);
    SocialRest::submit(Method::PUT, ownPath("/social/users/%ld/friends/%ld/unfriend", userId), URLParams(), nullptr,
                       logging("ClientSocialDataManager: unfriend failed"));
}

void ClientSocialDataManager::likeUserGame(const std::vector<int64_t>& userIds) {
    URLParams params;
    params.addParam("fromUserId", Utils::int64ToString(static_cast<long>(SocialRest::localUserId())));
    params.addParam("toUserIdList", SocialRest::positiveIdList(userIds));
    SocialRest::submit(Method::POST, "/social/userGameLikes", params, nullptr,
                       logging("ClientSocialDataManager: the game like failed"));
}

void ClientSocialDataManager::createFriendsForFacebookFriends(const std::vector<std::string>& facebookIds) {
    if (facebookIds.empty()) return;
    URLParams params;
    params.addParam("fbIdList", SocialRest::textList(facebookIds));
    // The new friends are not in this reply. Invalidating the state makes the next
    // refreshFriendListIfNeeded() fetch the list again, and until then the current one stays as it
    // is.
    SocialRest::submit(
            Method::POST, ownPath("/social/users/%ld/submitFacebookFriends"), params,
            [this](rapidjson::Document&) { friendListDS.isInvalidated = true; },
            logging("ClientSocialDataManager: submitting the Facebook friends failed"));
}
