/*
 * Decides when each leaderboard dataset is requested, turns replies into cached models and tells
 * listeners the outcome. The all-rankings and short-ranking requests go through ServerRestAPI and
 * come back by the receiver interface; the prize table, the previous leaderboard and the user
 * statistics go through submitWithHandler with a closure on this object. A reply handler parses
 * the model before it marks the dataset's record, and posts the dataset's own signal to the engine
 * thread last. All rankings use a fetching flag and a timestamp instead of a record.
 */
#include "app_core/leaderboards/ClientRankingsManager.h"

#include <exception>
#include <functional>
#include <string>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/EGameId.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/leaderboards/ProfileStatsFromRankings.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/SocialRest.h"
#include "engine/base/Director.h"

namespace {

using Method = eng::HttpRequest::Type;

// The data-change signal fires at once; the dataset signals follow on a later engine turn.
void announce(const RestAPIDataState_& state) { SignalManager::onRestServerDataChange(state); }

std::string mainGameName() {
    const AppConfig* config = AppConfig::Ins();
    return EGameId_toString(config ? config->getMainGameId() : EGameId::LUDO);
}

// The closures of one request: the handler with ok true, and again with ok false when that throws
// or the request fails; each with its debug line.
struct ReplyTexts {
    // The closures copy these bare pointers and use them when the reply arrives, so the texts must
    // live that long; the string literals passed by the callers do.
    const char* success;
    const char* caught;
    const char* failed;
    bool successFirst;  // the success line before the handler runs
};

// The handler can run twice for one reply: with ok true, then with ok false if the first run
// throws. It must leave nothing half done when it throws, which the handlers here ensure by
// parsing before they store or mark anything.
void submitWithHandler(const std::string& path, const URLParams& params, const ReplyTexts& texts,
                       std::function<void(rapidjson::Document&, bool)> handler) {
    SocialRest::submit(
            Method::GET, path, params,
            [texts, handler](rapidjson::Document& document) {
                // With successFirst, a reply that cannot be read leaves both the success and the
                // catch line in the log; otherwise success is logged only after the handler has
                // returned.
                if (texts.successFirst) Log::out(texts.success);
                try {
                    handler(document, true);
                    if (!texts.successFirst) Log::out(texts.success);
                } catch (const std::exception& error) {
                    Log::out(texts.caught);
                    Log::devicef("ClientRankingsManager: a reply could not be read (%s)", error.what());
                    // With ok false the handlers do not read the document, so this call does not
                    // meet the same bad shape again.
                    handler(document, false);
                }
            },
            [texts, handler](rapidjson::Document& document) {
                Log::out(texts.failed);
                handler(document, false);
            });
}

}  // namespace

// The instance is never deleted, so the raw this held by request closures and handed to
// ServerRestAPI stays valid for late replies.
ClientRankingsManager* ClientRankingsManager::getInstance() {
    static ClientRankingsManager* instance = new ClientRankingsManager();
    return instance;
}

ClientRankingsManager::ClientRankingsManager()
    : prizeSpecsDS(ERestDataCache::RANKINGS, kPrizeSpecsDataId, kPrizeSpecsRefreshIntervalMs),
      friendsLBStatsDS(ERestDataCache::RANKINGS, kFriendsLBStatsDataId, kFriendsLBStatsRefreshIntervalMs),
      previousLeaderboardDS(ERestDataCache::RANKINGS, kPreviousLeaderboardDataId,
                            kPreviousLeaderboardRefreshIntervalMs),
      shortRankingDS(ERestDataCache::RANKINGS, kShortRankingDataId, kShortRankingRefreshIntervalMs) {
    installReceiver();
    SocialUserInfoPopup::setStatsSource(ProfileStatsFromRankings::getInstance());
}

void ClientRankingsManager::installReceiver() { ServerRestAPI::getInstance()->setRankingsReceiver(this); }

// The singleton is built once per process, so tests start over by restoring its fields in place; a
// field added to the class needs a line here too.
void ClientRankingsManager::resetForTests() {
    allRankingsRefreshIntervalMs = kAllRankingsRefreshIntervalMs;
    allRankingsLastUpdatedMs = 0;
    isFetchingAllRankings = false;
    useTestData = false;
    rankingResponse.reset();
    previousLeaderboard.reset();
    prizeSpecs.reset();
    friendsLBStats.clear();
    shortRankingResponse.reset();
    prizeSpecsDS = RestAPIDataState_(ERestDataCache::RANKINGS, kPrizeSpecsDataId, kPrizeSpecsRefreshIntervalMs);
    friendsLBStatsDS =
            RestAPIDataState_(ERestDataCache::RANKINGS, kFriendsLBStatsDataId, kFriendsLBStatsRefreshIntervalMs);
    previousLeaderboardDS = RestAPIDataState_(ERestDataCache::RANKINGS, kPreviousLeaderboardDataId,
                                              kPreviousLeaderboardRefreshIntervalMs);
    shortRankingDS = RestAPIDataState_(ERestDataCache::RANKINGS, kShortRankingDataId, kShortRankingRefreshIntervalMs);
    installReceiver();
}

// ---- access --------------------------------------------------------------------------------------

long ClientRankingsManager::getMyRank(EScoreDurationType period) const {
    const int64_t userId = SocialRest::localUserId();
    if (userId < 1) return -1;
    // A failed refresh keeps the old shortRankingResponse, so a non-null pointer alone does not
    // mean a current rank; the record must be settled as well.
    if (!shortRankingDS.isSettled() || !shortRankingResponse) return -1;
    return static_cast<long>(shortRankingResponse->getRankForUserId(userId, period));
}

int ClientRankingsManager::getMaxRankWithRewards(EScoreDurationType period) const {
    return prizeSpecs ? prizeSpecs->getMaxRankWithRewards(period) : -1;
}

std::shared_ptr<UserLeaderboardStatsResponse> ClientRankingsManager::getFriendsLeaderboardStatsResponse(
        EScoreDurationType period) const {
    auto it = friendsLBStats.find(period);
    return it == friendsLBStats.end() ? nullptr : it->second;
}

std::shared_ptr<UserPeriodicStats> ClientRankingsManager::getLBStatsForUserID(long userId,
                                                                              EScoreDurationType period) const {
    auto reply = getFriendsLeaderboardStatsResponse(period);
    return reply ? reply->getStatsForUserID(userId) : nullptr;
}

// Removes the user inside the shared reply object, so everyone holding the pointer for this period
// sees the user gone, not just later lookups.
void ClientRankingsManager::invalidateLBStatsForUserID(long userId, EScoreDurationType period) {
    if (auto reply = getFriendsLeaderboardStatsResponse(period)) reply->removePerioodicStatsForUser(userId);
}

// ---- refresh and fetch ---------------------------------------------------------------------------

void ClientRankingsManager::refreshDataIfNeeded() {
    // The interval must be exceeded, not just reached: with 10000 ms and a last update at 5000, a
    // call at 15000 returns and one at 15001 sends the request.
    if (isFetchingAllRankings || Utils::getTimeInMillis() - allRankingsLastUpdatedMs <= allRankingsRefreshIntervalMs)
        return;
    // Set before the request goes out, so that calls made meanwhile return early;
    // onResponseFromServer clears it on success and failure alike.
    isFetchingAllRankings = true;
    ServerRestAPI::getInstance()->getAllRankingsData();
    rankingResponse.reset();
}

void ClientRankingsManager::refreshShortRankingDataIfNeeded() {
    if (shortRankingDS.beginRefreshIfDue()) ServerRestAPI::getInstance()->getShortRankingsData();
}

void ClientRankingsManager::refreshPrizeSpecsIfNeeded() {
    if (prizeSpecsDS.beginRefreshIfDue()) fetchLeaderboardPrizeSpecs();
}

void ClientRankingsManager::refreshPreviousLeaderboardIfNeeded() {
    if (previousLeaderboardDS.beginRefreshIfDue()) fetchPreviousLeaderboard();
}

void ClientRankingsManager::refreshFriendsLBStatsIfNeeded(EScoreDurationType period) {
    if (!friendsLBStatsDS.beginRefreshIfDue()) return;
    std::vector<long> ids;
    for (const auto& user : *ClientSocialDataManager::getInstance()->friendList)
        if (user) ids.push_back(static_cast<long>(user->getUserId()));
    // Without friends there is nobody to ask about, so the refresh is completed on the spot;
    // returning without markReceived would leave it open, as no reply will come to close it.
    if (ids.empty()) {
        // An entry already cached for the period is kept, since it may hold users fetched singly;
        // only a missing one is filled with an empty reply.
        if (!friendsLBStats.count(period)) friendsLBStats[period] = std::make_shared<UserLeaderboardStatsResponse>();
        friendsLBStatsDS.markReceived();
        announce(friendsLBStatsDS);
        return;
    }
    fetchFriendsLBStats(ids, period, true);
}

// Sends the request without asking whether it is due; refreshPrizeSpecsIfNeeded is the way in that
// checks. The reply marks prizeSpecsDS in either outcome.
void ClientRankingsManager::fetchLeaderboardPrizeSpecs() {
    URLParams params;
    params.addParam("gameID", mainGameName());
    submitWithHandler(
            "/stats/rankings/getPrizeSpecs", params,
            {"\n success!!! fetchLeaderboardPrizeSpecs  ", "\n error!!! fetchLeaderboardPrizeSpecs  catch block",
             "\n error!!! fetchLeaderboardPrizeSpecs failed block", false},
            [this](rapidjson::Document& document, bool ok) { onLeaderboardPrizeSpecsFromServer(document, ok); });
}

void ClientRankingsManager::fetchPreviousLeaderboard() {
    submitWithHandler("/stats/rankings/getPreviousLeaderboardInfo", URLParams(),
                      {"\n success!!! fetchPreviousLeaderboard  ", "\n error!!! fetchPreviousLeaderboard  catch block",
                       "\n error!!! fetchPreviousLeaderboard failed block", false},
                      [this](rapidjson::Document& document, bool ok) { onPrevLeaderboardFromServer(document, ok); });
}

// With updateState true the reply closes friendsLBStatsDS, so the caller should have begun that
// refresh first, as refreshFriendsLBStatsIfNeeded does.
void ClientRankingsManager::fetchFriendsLBStats(const std::vector<long>& userIds, EScoreDurationType period,
                                                bool updateState) {
    URLParams params;
    params.addParam("durationType", EScoreDurationType_toString(period));
    params.addParam("gameID", mainGameName());
    params.addParam("userIdList", SocialRest::positiveIdList(std::vector<int64_t>(userIds.begin(), userIds.end())));
    submitWithHandler("/stats/rankings/getLeaderboardStatsForUserIDs", params,
                      {"\n success!!! fetchFriendsLBStats  ", "\n error!!! fetchFriendsLBStats  catch block",
                       "\n error!!! fetchFriendsLBStats failed block", true},
                      [this, updateState](rapidjson::Document& document, bool ok) {
                          onFriendLBStatsFromServer(document, ok, updateState);
                      });
}

// ---- replies -------------------------------------------------------------------------------------

void ClientRankingsManager::onResponseFromServer(rapidjson::Document& document, bool ok) {
    // Cleared before parsing, so a reply that throws below does not block later refreshes.
    isFetchingAllRankings = false;
    if (useTestData) {
        rankingResponse = RankingResponse::createTestData();
        allRankingsLastUpdatedMs = Utils::getTimeInMillis();
        Log::device("Error: ClientRankingManager Using test data..");
    } else if (ok) {
        rankingResponse = RankingResponse::createFromJsonObject(document);
        // A failed request leaves this timestamp alone, so the next refreshDataIfNeeded can ask
        // again without waiting out a new interval.
        allRankingsLastUpdatedMs = Utils::getTimeInMillis();
    }
    // The closure reads rankingResponse when it runs, not when it is queued; listeners must expect
    // null, as after a failed request.
    eng::Director::runOnEngineThread([this, ok] { SignalManager::onRankingDataFromServer(rankingResponse, ok); });
}

void ClientRankingsManager::onShortRankingResponseFromServer(rapidjson::Document& document, bool ok) {
    if (ok) {
        // Guarded here because this reply does not pass through submitWithHandler. Clearing ok in
        // the catch makes the record and the signal report the same failure.
        try {
            shortRankingResponse = ShortRankingResponse::createFromJsonObject(document);
        } catch (const std::exception& error) {
            Log::devicef("Error while retrieiving short-ranking data from server.. (%s)", error.what());
            ok = false;
        }
    }
    if (ok) {
        shortRankingDS.markReceived();
    } else {
        shortRankingDS.markFailed();
    }
    announce(shortRankingDS);
    eng::Director::runOnEngineThread([ok] { SignalManager::onShortRankingDataFromServer(ok); });
}

void ClientRankingsManager::onLeaderboardPrizeSpecsFromServer(const rapidjson::Value& document, bool ok) {
    if (ok) {
        // If parsing throws, the old table and the record are still untouched, and
        // submitWithHandler calls again with ok false, which marks the failure.
        prizeSpecs = LeaderboardPrizeSpecs::createFromJsonObject(document);
        prizeSpecsDS.markReceived();
    } else {
        prizeSpecsDS.markFailed();
    }
    announce(prizeSpecsDS);
    eng::Director::runOnEngineThread([ok] { SignalManager::onLeaderboardPrizeSpecsFromServer(ok); });
}

void ClientRankingsManager::onPrevLeaderboardFromServer(const rapidjson::Value& document, bool ok) {
    // Test data replaces the reply whatever ok says, so even a failed request ends with the record
    // received.
    if (useTestData) {
        previousLeaderboard = RankingResponse::createTestData();
        previousLeaderboardDS.markReceived();
    } else if (ok) {
        previousLeaderboard = RankingResponse::createFromJsonObject(document);
        previousLeaderboardDS.markReceived();
    } else {
        previousLeaderboardDS.markFailed();
    }
    announce(previousLeaderboardDS);
    eng::Director::runOnEngineThread([ok] { SignalManager::onPreviousLeaderboardFromServer(ok); });
}

void ClientRankingsManager::onFriendLBStatsFromServer(const rapidjson::Value& document, bool ok, bool updateState) {
    std::shared_ptr<UserLeaderboardStatsResponse> reply;
    if (ok) {
        reply = UserLeaderboardStatsResponse::createFromJsonObject(document);
        // The period comes from the reply, not from the request, so the data is filed under the
        // period the server names.
        const EScoreDurationType period = reply->getDurationType();
        auto it = friendsLBStats.find(period);
        if (it != friendsLBStats.end()) {
            // Merged rather than replaced, because the entry may also hold users from earlier
            // replies that this one does not list.
            it->second->mergeDataFrom(*reply);
        } else {
            friendsLBStats[period] = reply;
        }
        // Single-user fetches pass false, so they neither complete nor fail the friends' refresh.
        if (updateState) {
            friendsLBStatsDS.markReceived();
            announce(friendsLBStatsDS);
        }
    } else if (updateState) {
        friendsLBStatsDS.markFailed();
        announce(friendsLBStatsDS);
    }
    // The closure shares ownership of reply, which therefore outlives this handler. A batch gives
    // one signal, while a successful single-user fetch gives one for each user in its reply.
    eng::Director::runOnEngineThread([reply, ok, updateState] {
        if (updateState) {
            SignalManager::onFriendsLeaderboardStatsFromServer(ok);
        } else if (ok && reply) {
            for (const auto& [userId, stats] : reply->getUserPeriodicStats())
                SignalManager::onUserLeaderboardStatsFromServer(static_cast<long>(userId));
        }
    });
}
