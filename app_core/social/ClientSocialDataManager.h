#pragma once
// The client's cache of the player's social data on the REST backend: friends, open friend requests,
// followers, followed users, the friends' game connections and per-user social counters, with the
// social actions (answering and sending friend requests, following, unfriending, likes, Facebook
// friends). Each list is emptied and fetched again as a whole; each has a freshness record that is
// announced on SignalManager::onRestServerDataChange after every change. Screens read the public
// fields, call the refresh operations when they open or tick, and redraw on the signal, telling
// this cache's records from other caches' with RestAPIDataState_::isSameDataset.
//
// A fetch always ends: a failed request, a reply that is not a list, or a list element that cannot be
// read leaves the dataset empty and failed (isFetching false, lastFetchFailed true) and announces it.
// Social actions change the local lists first and do not undo that when the backend refuses.
// One instance for the process, created on first use; engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/online/OnlineReceivers.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/online/RestResponseModels.h"
#include "app_core/social/UserConnectionStatus.h"
#include "rapidjson/document.h"

class ClientSocialDataManager : public IFacebookFriendsReceiver {
public:
    using UserList = std::vector<std::shared_ptr<User>>;
    using ConnectionStatusMap = std::map<int64_t, std::shared_ptr<UserConnectionStatus>>;
    using SocialStatsMap = std::map<int64_t, std::shared_ptr<UserSocialStats>>;

    static constexpr int32_t kFriendListDataId = 1;
    static constexpr int32_t kFriendRequestListDataId = 2;
    static constexpr int32_t kFollowerListDataId = 3;
    static constexpr int32_t kFollowedByUserListDataId = 4;
    static constexpr int32_t kUserConnectionStatusDataId = 5;
    static constexpr int64_t kListRefreshIntervalMs = 60000;
    static constexpr int64_t kConnectionStatusRefreshIntervalMs = 10000;

    // Creates the instance on first use; it receives the Facebook friends found at login from then on.
    static ClientSocialDataManager* getInstance();

    // ---- refresh: each fetches when its record says so (refresh rule of RestAPIDataState_) ----
    void refreshFriendListIfNeeded();
    void refreshFriendRequestListIfNeeded();
    void refreshFollowerListIfNeeded();
    void refreshFollowedByUserIfNeeded();
    // Forced, or by the refresh rule: empties the statuses and asks for those of the current friends.
    void refreshUserConnectionStatusIfNeeded(bool force);
    // Marks a list stale: its next refresh fetches, even while a fetch runs.
    void invalidateFriendList() { friendListDS.isInvalidated = true; }
    void invalidateFriendRequestList() { friendRequestListDS.isInvalidated = true; }

    // The requests themselves; they leave the records to their callers.
    void fetchFriendList();
    void fetchFriendRequestList();
    void fetchFollowerList();
    void fetchFollowedByUserList();
    // Asks for the statuses of the current friends. With no friends there is nothing to ask: the
    // (empty) statuses count as received at once.
    void fetchConnectionStatusForFriends();
    void fetchUserSocialStats(long userId);

    // ---- reply handlers (ok: the request succeeded); a list element that is not an object throws ----
    void OnFriendListFromServer(const rapidjson::Value& document, bool ok);
    void OnFriendRequestListFromServer(const rapidjson::Value& document, bool ok);
    void OnFollowerListFromServer(const rapidjson::Value& document, bool ok);
    void OnFollowedByUserListFromServer(const rapidjson::Value& document, bool ok);
    void OnUserConnectionStatusReceived(const rapidjson::Value& document, bool ok);
    void OnUserSocialStatsReceived(const rapidjson::Value& document, bool ok);

    // ---- queries and local changes ----
    std::shared_ptr<UserConnectionStatus> getUserConnectionStatusForUser(long userId) const;
    std::shared_ptr<UserSocialStats> getUserSocialStats(long userId) const;
    bool isFriendRequestAlreadySentToUser(long userId) const;
    bool isFriendWithUserId(long userId) const;
    // Removes the user's requests; the request list counts as fresh from now and is announced.
    void removeFriendRequest(long userId);
    // Removes the user from the friends; nothing is announced.
    void removeFriend(long userId);
    void updateNumberOfFriendsInSocialStats(long userId, int count);
    // One more like for each user with cached counters; others are skipped.
    void incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds);

    // ---- actions on the backend ----
    // Removes the request locally first, then sends the answer.
    void respondToFriendRequest(long userId, bool accept);
    // Once per user and run: a second request to the same user does nothing, whatever became of the first.
    void sendFriendRequest(long userId);
    void followUser(long userId);
    void unFollowUser(long userId);
    // Removes the friend locally first (the list counts as fresh from now and is announced), then sends.
    void unFriend(long userId);
    void likeUserGame(const std::vector<int64_t>& userIds);
    // Nothing for no ids; once the backend took them, the friend list is stale.
    void createFriendsForFacebookFriends(const std::vector<std::string>& facebookIds) override;

    // Empties everything and puts the records back as at start-up; installs the receivers again.
    void resetForTests();

    std::shared_ptr<UserList> friendList;
    std::shared_ptr<UserList> friendRequestList;
    std::shared_ptr<UserList> followerList;
    std::shared_ptr<UserList> followedByUserList;
    std::shared_ptr<ConnectionStatusMap> userConnectionStatusMap;
    std::shared_ptr<SocialStatsMap> userSocialStatsMap;
    std::shared_ptr<std::vector<int64_t>> friendRequestsSentTo;
    RestAPIDataState_ friendListDS;
    RestAPIDataState_ friendRequestListDS;
    RestAPIDataState_ followerListDS;
    RestAPIDataState_ followedByUserListDS;
    RestAPIDataState_ userConnectionStatusDS;

private:
    using ListHandler = void (ClientSocialDataManager::*)(const rapidjson::Value&, bool);

    ClientSocialDataManager();
    void installReceivers();
    // The refresh of one list: when due, marks the record fetching, empties the list and fetches.
    void refreshListIfNeeded(RestAPIDataState_& state, UserList& list, void (ClientSocialDataManager::*fetch)());
    // Sends a list request whose reply goes to the handler; a reply that cannot be read is a failure.
    // `afterReceived` runs once a reply was received into the record.
    void fetchList(const char* pathFormat, ListHandler handler, RestAPIDataState_& state, const char* what,
                   void (ClientSocialDataManager::*afterReceived)());
    // Empties the list and reads the reply into it; false (the record failed and announced) when the
    // request failed or the reply is not a list.
    bool readUserList(const rapidjson::Value& document, bool ok, UserList& list, RestAPIDataState_& state,
                      const char* what);
    // After every friend list received: the statuses of the new friends, whatever their record's age.
    void startConnectionStatusChain();
};
