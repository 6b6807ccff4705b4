// The backend's replies read into records: the enumerations' texts, the three reading rules, the
// prize lookups, the rank lookups and the derived maps of a rankings reply.
#include <functional>
#include <stdexcept>

#include "app_core/online/RestResponseModels.h"
#include "gtest/gtest.h"
#include "support/JsonText.h"

namespace {

// Feeds literal backend replies to the record classes and checks what their getters and lookups
// then return. Reading is strict for some members and lenient for others, so the cases fix member
// by member whether a bad value throws, keeps a default or reads as empty. The helper here turns
// the throwing cases into a bool: it is true only for a runtime_error with the exact text
// "rapidjson exception", false when the read succeeds or the text differs, and it lets other
// exception types through. The later tests work on records already read: prizes by rank, rankings
// and users by key, and the merging of two statistics replies.
bool throwsRapidjson(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return std::string(e.what()) == "rapidjson exception";
    }
    return false;
}

}  // namespace

// Names are matched whole and with their case, and an unknown one falls back without an error:
// "daily" becomes ALLTIME and "COINS" becomes POINTS.
TEST(RestModels, EnumerationTexts) {
    EXPECT_EQ(EScoreDurationType_fromString("DAILY"), DAILY);
    EXPECT_EQ(EScoreDurationType_fromString("daily"), ALLTIME);
    EXPECT_EQ(EScoreDurationType_fromString("MONTHLY"), MONTHLY);
    EXPECT_EQ(EScoreDurationType_toString(WEEKLY), "WEEKLY");
    EXPECT_EQ(EScoreType_fromString("COIN"), COIN_SCORE);
    EXPECT_EQ(EScoreType_fromString("COINS"), POINTS);
    using S = GenericRestResponse;
    EXPECT_EQ(S::EResponseStatus_fromString("OK"), S::OK);
    EXPECT_EQ(S::EResponseStatus_fromString("ERROR"), S::ERROR);
    // Anything but OK is an error: a refused friend request must not read as sent.
    EXPECT_EQ(S::EResponseStatus_fromString("FAILED"), S::ERROR);
    EXPECT_EQ(S::EResponseStatus_fromString("ok"), S::ERROR);
    EXPECT_EQ(S::createFromJsonObject(parseJson(R"({"status":"FAILED","errorDescription":"limit"})"))
                      ->getResponseStatus(),
              S::ERROR);
    // A missing status is not treated like an unknown one: it leaves OK in place even though an
    // error description is present, whereas the text "FAILED" gives ERROR.
    EXPECT_EQ(S::createFromJsonObject(parseJson(R"({"errorDescription":"x"})"))->getResponseStatus(), S::OK);
    EXPECT_EQ(S::createFromJsonObject(parseJson(R"({"status":"FAILED","errorDescription":"limit"})"))
                      ->getErrorDescription(),
              "limit");
}

TEST(RestModels, PrizeSpecsLookups) {
    // The first two ranges overlap at rank 1 on purpose of the lookups below, which treat the
    // overlap differently: 1 to 1 holds three prizes, and 1 to 10 holds two.
    const auto specs = LeaderboardPrizeSpecs::createFromJsonObject(parseJson(R"({"rangePrizes":[
        {"rankStart":1,"rankEnd":1,"durationType":"DAILY","prizes":[
            {"type":"Currency","prizeID":0,"amount":5000},{"type":"Collectable","prizeIDString":"BORDER_A"},
            {"type":"Collectable","prizeIDString":"BORDER_B"}]},
        {"rankStart":1,"rankEnd":10,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":2,"amount":5},
            {"type":"Currency","prizeID":0,"amount":100}]},
        {"rankStart":11,"rankEnd":50,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":0,"amount":0}]},
        {"rankStart":"1","rankEnd":3,"prizes":[{"type":"Currency","prizeID":0,"amount":7}]}
    ]})"));
    // The fourth range counts as well, although its rankStart is text and it names no period.
    ASSERT_EQ(specs->getRangePrizes().size(), 4u);
    // A range without a period belongs to period 0; a text rank start keeps 0 and the range is built.
    EXPECT_EQ(specs->getRangePrizes()[3].durationType, HOURLY);
    EXPECT_EQ(specs->getRangePrizes()[3].rankStart, 0);
    EXPECT_EQ(specs->getPrizesForRank(DAILY, 1).size(), 3u);  // the first range that holds it
    // Rank 5 lies outside the range 1 to 1, so the search goes on to 1 to 10 and returns its two
    // prizes.
    EXPECT_EQ(specs->getPrizesForRank(DAILY, 5).size(), 2u);
    EXPECT_TRUE(specs->getPrizesForRank(DAILY, 60).empty());
    EXPECT_EQ(specs->getMaxRankWithRewards(DAILY), 10);  // the range of prizes worth 0 does not count
    EXPECT_EQ(specs->getMaxRankWithRewards(WEEKLY), 0);
    // The range without a period was filed under HOURLY; it ends at rank 3 and its prize is worth
    // 7, so 3 is the last rewarded rank there.
    EXPECT_EQ(specs->getMaxRankWithRewards(HOURLY), 3);
    // Rank 1 lies in two ranges that both pay this currency, 5000 and 100. The result is the first
    // match and not the sum of 5100.
    EXPECT_EQ(specs->getCurrencyForRank(DAILY, 1, COIN), 5000);
    // The range 1 to 1 has no prize of this currency, so the 5 comes from the range 1 to 10. The
    // currency lookup therefore goes on past the first range that holds the rank, while
    // getPrizesForRank stops there.
    EXPECT_EQ(specs->getCurrencyForRank(DAILY, 1, GEMS), 5);
    EXPECT_EQ(specs->getCurrencyForRank(DAILY, 5, COIN), 100);
    EXPECT_EQ(specs->getCurrencyForRank(DAILY, 5, XP), 0);
    // Collectables follow the opposite rule to currencies: a later match replaces an earlier one,
    // so BORDER_B wins over BORDER_A. With no match, as for rank 5, the result is an empty string.
    EXPECT_EQ(specs->getCollectableIdForRank(DAILY, 1), "BORDER_B");  // the last one found
    EXPECT_EQ(specs->getCollectableIdForRank(DAILY, 5), "");
}

TEST(RestModels, RankingsRules) {
    struct Case {
        const char* label;
        // The checks that belong to one reply sit in a single bool, so the label is what
        // identifies a failing rule.
        std::function<bool()> holds;
    };
    const Case cases[] = {
            {"a user listed twice has the later rank",
             [] {
                 // The two lists are paired by position: 7 gets 1, 8 gets 2, then the second 7
                 // overwrites the first with 3. An id not in the list gives -1.
                 auto r = Rankings::createFromJsonObject(parseJson(R"({"userIdList":[7,8,7],"rankList":[1,2,3]})"));
                 return r->getRankForUserID(7) == 3 && r->getRankForUserID(8) == 2 && r->getRankForUserID(9) == -1;
             }},
            {"ids past the end of the rank list have no rank",
             [] {
                 // Pairing ends with the shorter list, so the 8 at position 1 has no partner and
                 // is treated like an unknown user.
                 auto r = Rankings::createFromJsonObject(parseJson(R"({"userIdList":[7,8],"rankList":[1]})"));
                 return r->getRankForUserID(7) == 1 && r->getRankForUserID(8) == -1;
             }},
            {"null lists read empty",
             [] {
                 auto r = Rankings::createFromJsonObject(parseJson(R"({"userIdList":null,"rankList":null})"));
                 return r->getUseridlist().empty() && r->getRanklist().empty();
             }},
            {"a rank that is not an integer fails",
             [] {
                 // Null in place of the whole list is accepted in the row above, but one bad
                 // element inside a list fails the entire reply.
                 return throwsRapidjson([] { Rankings::createFromJsonObject(parseJson(R"({"rankList":[1,"2"]})")); });
             }},
            {"a score type that is not text fails",
             [] { return throwsRapidjson([] { Rankings::createFromJsonObject(parseJson(R"({"scoreType":1})")); }); }},
            {"a text time stamp keeps 0",
             [] {
                 // The text "5" is not converted, and the start stays 0 without stopping the read:
                 // the end time, score type and period after it are still taken. The score type
                 // itself is strict about not being text, as the row above shows.
                 auto r = Rankings::createFromJsonObject(parseJson(
                         R"({"startTimeStamp":"5","endTimeStamp":99,"scoreType":"COIN","durationType":"WEEKLY"})"));
                 return r->getStartTimeStamp() == 0 && r->getEndTimeStamp() == 99 && r->getScoretype() == COIN_SCORE &&
                        r->getDurationtype() == WEEKLY;
             }},
            {"a user id given as text fails",
             [] { return throwsRapidjson([] { User::createFromJsonObject(parseJson(R"({"userId":"7"})")); }); }},
            {"a null name reads empty",
             [] {
                 // Within one user the rules differ: a null name is harmless, while a userId of
                 // the wrong type, as in the row above, fails the record.
                 auto u = User::createFromJsonObject(parseJson(R"({"userId":7,"name":null,"profilePicId":4})"));
                 return u->getUserId() == 7 && u->getName().empty() && u->getProfilePicId() == 4;
             }},
            {"a user list that is an object fails",
             [] {
                 // An empty object is not taken for an empty list; the wrong container type
                 // throws.
                 return throwsRapidjson([] { RankingResponse::createFromJsonObject(parseJson(R"({"userList":{}})")); });
             }},
            {"a reply that is not an object fails",
             [] { return throwsRapidjson([] { ShortRankingResponse::createFromJsonObject(parseJson("[]")); }); }},
            {"social stats are strict",
             [] {
                 return throwsRapidjson(
                         [] { UserSocialStats::createFromJsonObject(parseJson(R"({"numFriends":"3"})")); });
             }},
    };
    // Rows that do not use throwsRapidjson let exceptions out, so an unexpected one ends the test
    // before the remaining rows.
    for (const auto& c : cases) EXPECT_TRUE(c.holds()) << c.label;
}

// One reply carries three parts, and each is found by its own key: rankings by period name, users
// by id, statistics by id and period. The input holds duplicates and misspelt periods to show
// which entry each lookup ends up with.
TEST(RestModels, RankingResponseMapsAndLookups) {
    const auto reply = RankingResponse::createFromJsonObject(parseJson(R"({
        "rankingsMap":{"DAILY":{"userIdList":[7,8],"rankList":[1,2],"durationType":"DAILY"},
                       "yearly":{"userIdList":[1],"rankList":[1]},"decade":{"userIdList":[2],"rankList":[5]}},
        "userList":[{"userId":7,"name":"Ravi","profilePicId":1},{"userId":7,"name":"Ravi K","profilePicId":2}],
        "userStatsList":[{"userId":7,"type":"DAILY","numMatches":9,"numWins":4,"numLosses":5,"points":80},
                         {"userId":8,"type":"daily","numMatches":1,"numWins":0,"numLosses":1,"points":3}]})"));
    ASSERT_TRUE(reply->getRankings(DAILY));
    // User 8 is second in the id list, so the rank comes from the second place of the rank list.
    EXPECT_EQ(reply->getRankings(DAILY)->getRankForUserID(8), 2);
    // Two names outside the list both read as ALLTIME: the later one stays.
    ASSERT_TRUE(reply->getRankings(ALLTIME));
    EXPECT_EQ(reply->getRankings(ALLTIME)->getUseridlist(), std::vector<int64_t>{2});
    EXPECT_FALSE(reply->getRankings(WEEKLY));
    ASSERT_TRUE(reply->getUserDetails(7));
    // Two entries share the id 7, and the later one replaces the earlier.
    EXPECT_EQ(reply->getUserDetails(7)->getName(), "Ravi K");
    // User 8 has a rank and statistics but no entry in userList; being ranked does not create user
    // details, so callers have to expect an empty result here.
    EXPECT_FALSE(reply->getUserDetails(8));
    ASSERT_TRUE(reply->getUserPeriodicStats(7, DAILY));
    EXPECT_EQ(reply->getUserPeriodicStats(7, DAILY)->getPoints(), 80);
    EXPECT_FALSE(reply->getUserPeriodicStats(8, DAILY));  // sent as "daily": never found

    const auto shortReply = ShortRankingResponse::createFromJsonObject(
            parseJson(R"({"rankingsMap":{"WEEKLY":{"userIdList":[42],"rankList":[17]}}})"));
    EXPECT_EQ(shortReply->getRankForUserId(42, WEEKLY), 17);
    // A period the reply does not contain gives -1, the same answer as for an unranked user, so
    // the two cases cannot be told apart by this call.
    EXPECT_EQ(shortReply->getRankForUserId(42, DAILY), -1);

    const auto test = RankingResponse::createTestData();
    ASSERT_TRUE(test->getRankings(DAILY));
    // The built-in sample has as many weekly ranks as users, 55 of each.
    EXPECT_EQ(test->getRankings(WEEKLY)->getUseridlist().size(), 55u);
    EXPECT_EQ(test->getUserlist().size(), 55u);
}

TEST(RestModels, LeaderboardStatsMerge) {
    // The two replies overlap in user 8 only, so each outcome of the merge appears once: 7 is only
    // here, 9 only in the other reply, and 8 in both.
    auto mine =
            UserLeaderboardStatsResponse::createFromJsonObject(parseJson(R"({"durationType":"WEEKLY","userStatsList":[
        {"userId":7,"type":"WEEKLY","numMatches":1,"numWins":1,"numLosses":0,"points":10},
        {"userId":8,"type":"WEEKLY","numMatches":2,"numWins":0,"numLosses":2,"points":20}]})"));
    EXPECT_EQ(mine->getDurationType(), WEEKLY);
    const auto other = UserLeaderboardStatsResponse::createFromJsonObject(parseJson(R"({"userStatsList":[
        {"userId":8,"type":"WEEKLY","numMatches":3,"numWins":1,"numLosses":2,"points":30},
        {"userId":9,"type":"WEEKLY","numMatches":4,"numWins":4,"numLosses":0,"points":40}]})"));
    // Merging changes mine in place, user by user. The union of {7,8} and {8,9} has three users,
    // so the shared one is replaced and not listed twice.
    mine->mergeDataFrom(*other);
    EXPECT_EQ(mine->getUserPeriodicStats().size(), 3u);
    EXPECT_EQ(mine->getStatsForUserID(7)->getPoints(), 10);  // kept: the other reply lacks it
    EXPECT_EQ(mine->getStatsForUserID(8)->getPoints(), 30);  // taken from the other reply
    // After removal the lookup gives an empty result, the same as for a user who was never in the
    // reply.
    mine->removePerioodicStatsForUser(9);
    EXPECT_FALSE(mine->getStatsForUserID(9));
    EXPECT_EQ(UserLeaderboardStatsResponse::createTestData()->getUserPeriodicStats().size(), 20u);

    auto social = UserSocialStats::createFromJsonObject(parseJson(R"({"userId":7,"numFriends":3,"numGameLikes":4})"));
    // Only the record in memory changes, from 4 to 5; the friend count next to it must stay at 3.
    social->incrementGameLikes();
    EXPECT_EQ(social->getNumberOfGameLikes(), 5);
    EXPECT_EQ(social->getNumberOfriends(), 3);
}
