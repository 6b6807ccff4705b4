#pragma once
// A stage for the leaderboard screens: the economy's screen stage (REST fake, packaged layouts and
// art, a scene with its popup layer, recorded sounds, stepped frames on the test clock) with the
// local user, the rankings cache emptied, a server time, and canned leaderboard replies.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app_core/economy/ScreenTestSupport.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/leaderboards/RankingsPopup.h"
#include "app_core/online/GameHttpHelper.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "engine/renderer/Image.h"

namespace lbtest {

constexpr long kMe = 77;
constexpr const char* kAllPath = "/stats/rankings/getall";
constexpr const char* kPrizePath = "/stats/rankings/getPrizeSpecs";
constexpr const char* kPreviousPath = "/stats/rankings/getPreviousLeaderboardInfo";
// The server's clock in the tests: 2024-03-04 12:00:00 UTC.
constexpr int64_t kServerNowS = 1709553600;

struct Player {
    long id;
    const char* name;
    long rank;
    int64_t points;
};

struct Board {
    const char* period;  // "DAILY", "WEEKLY", "MONTHLY"
    int64_t endTimeStamp;
    std::vector<Player> players;
};

// A rankings reply (all rankings or the previous leaderboard) holding these boards, their players
// and each player's statistics of the board's period.
inline std::string rankingsReply(const std::vector<Board>& boards) {
    std::string map, users, stats;
    std::set<long> seen;
    for (const Board& board : boards) {
        std::string ids, ranks;
        for (const Player& p : board.players) {
            if (!ids.empty()) ids += ",";
            if (!ranks.empty()) ranks += ",";
            ids += std::to_string(p.id);
            ranks += std::to_string(p.rank);
            if (seen.insert(p.id).second) {
                if (!users.empty()) users += ",";
                users += R"({"userId":)" + std::to_string(p.id) + R"(,"name":")" + p.name + R"(","profilePicId":)" +
                         std::to_string(p.id % 14) + "}";
            }
            if (!stats.empty()) stats += ",";
            stats += R"({"userId":)" + std::to_string(p.id) + R"(,"type":")" + board.period + R"(","numMatches":)" +
                     std::to_string(p.points / 5 + 3) + R"(,"numWins":)" + std::to_string(p.points / 10) +
                     R"(,"numLosses":1,"points":)" + std::to_string(p.points) + "}";
        }
        if (!map.empty()) map += ",";
        map += std::string("\"") + board.period + R"(":{"userIdList":[)" + ids + R"(],"rankList":[)" + ranks +
               R"(],"durationType":")" + board.period + R"(","startTimeStamp":0,"endTimeStamp":)" +
               std::to_string(board.endTimeStamp) + "}";
    }
    return R"({"rankingsMap":{)" + map + R"(},"userList":[)" + users + R"(],"userStatsList":[)" + stats + "]}";
}

// Gems by place: 1st 50, 2nd 30, 3rd 20, 4th to 10th 10 (weekly: twice as many), each of the first
// four places with its own border; places 11 to 50 win 100 coins.
inline const char* kPrizeTable = R"({"rangePrizes":[
 {"rankStart":0,"rankEnd":0,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":2,"amount":50},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1","amount":1}]},
 {"rankStart":1,"rankEnd":1,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":2,"amount":30},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_2","amount":1}]},
 {"rankStart":2,"rankEnd":2,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":2,"amount":20},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_3","amount":1}]},
 {"rankStart":3,"rankEnd":9,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":2,"amount":10},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_4","amount":1}]},
 {"rankStart":10,"rankEnd":49,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":0,"amount":100}]},
 {"rankStart":50,"rankEnd":99,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":0,"amount":0}]},
 {"rankStart":0,"rankEnd":0,"durationType":"WEEKLY","prizes":[{"type":"Currency","prizeID":2,"amount":100},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1","amount":1}]},
 {"rankStart":1,"rankEnd":1,"durationType":"WEEKLY","prizes":[{"type":"Currency","prizeID":2,"amount":60},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2","amount":1}]},
 {"rankStart":2,"rankEnd":2,"durationType":"WEEKLY","prizes":[{"type":"Currency","prizeID":2,"amount":40},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3","amount":1}]},
 {"rankStart":3,"rankEnd":9,"durationType":"WEEKLY","prizes":[{"type":"Currency","prizeID":2,"amount":20},
   {"type":"Collectable","prizeIDString":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4","amount":1}]},
 {"rankStart":0,"rankEnd":9,"durationType":"MONTHLY","prizes":[{"type":"Currency","prizeID":2,"amount":500}]}]})";

// Ten players, the local user fourth, and a gap between the fifth and the ninth place.
inline Board dailyBoard(int64_t end) {
    return {"DAILY",
            end,
            {{11, "Asha", 0, 420},
             {12, "Bilal", 1, 390},
             {13, "Chen", 2, 360},
             {kMe, "Me", 3, 300},
             {15, "Dara", 4, 280},
             {16, "Eitan", 8, 120},
             {17, "Farah", 9, 110},
             {18, "Gopal", 10, 90},
             {19, "a very long player name indeed", 11, 80},
             {20, "", 12, 75}}};
}
inline Board weeklyBoard(int64_t end) {
    return {"WEEKLY",
            end,
            {{21, "Hana", 0, 2100},
             {kMe, "Me", 1, 1900},
             {23, "Ivo", 2, 1500},
             {24, "Jun", 3, 1200},
             {25, "Kofi", 4, 900}}};
}

class LeaderboardScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_clock.advance(kServerNowS * 1000);  // the refresh rules count from a clock well past 0
        setUserId(kMe);
        UserDetailManager::inst()->setNameInPreferences("Me");
        rankings()->resetForTests();
        ClientSocialDataManager::getInstance()->resetForTests();
        setServerTimeMs(kServerNowS * 1000);
        setBalances(1000, 5, 0);
    }
    void TearDown() override {
        // A reply still on its way is answered on this engine's thread; the stage's next engine
        // would never hear it, and its request queue would wait for it.
        pumpUntil([] { return GameHttpHelper::inst()->queuedRestCount() == 0; }, 3000);
        pumpFor(150);
        PopupManager::destroyInstanceForTests();
        rankings()->resetForTests();
        ClientSocialDataManager::getInstance()->resetForTests();
        ScreenTest::TearDown();
    }

    static ClientRankingsManager* rankings() { return ClientRankingsManager::getInstance(); }
    static ServerUserPreferencesManager* serverPrefs() { return ServerUserPreferencesManager::getInstance(); }

    void reply(const std::string& path, const std::string& body, int status = 200) {
        m_backend.on(path, [body, status](const RecordedRequest&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    // The server preferences as the backend sent them, without markers.
    static void serverPrefsReceived() {
        serverPrefs()->savePreferencesReceivedFromServer({});
        serverPrefs()->received = true;
    }
    // Steps frames until the condition holds (the replies come from the loopback backend).
    bool waitFor(const std::function<bool()>& condition) {
        return pumpUntil([&] {
            step();
            return condition();
        });
    }
    // Opens the rankings popup and waits for the three replies it asked for.
    RankingsPopup* openRankings() {
        RankingsPopup* popup = RankingsPopup::show();
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(waitFor([] {
            return !rankings()->isFetchingAllRankings && !rankings()->prizeSpecsDS.isFetching &&
                   !rankings()->previousLeaderboardDS.isFetching;
        }));
        step(3);
        return popup;
    }

    static std::vector<long> rowUserIds(RankingScrollView* list) {
        std::vector<long> ids;
        for (eng::ui::Widget* w : list->getTiles()) ids.push_back(static_cast<RankingTile*>(w)->getUserid());
        return ids;
    }
    static std::vector<long> rowRanks(RankingScrollView* list) {
        std::vector<long> ranks;
        for (eng::ui::Widget* w : list->getTiles()) ranks.push_back(static_cast<RankingTile*>(w)->getRank());
        return ranks;
    }

    // Writes the screen as a picture for people to look at (at a phone's size) and checks it is not
    // blank.
    void shoot(const std::string& name) {
        director()->setFrameSize(608, 1040);
        step(2);
        std::filesystem::create_directories(LUDO_LEADERBOARD_SCREENSHOT_DIR);
        const std::string file = std::string(LUDO_LEADERBOARD_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(director()->saveScreenshot(file)) << file;
        eng::Image image;
        ASSERT_TRUE(image.initWithImageFile(file)) << file;
        std::set<uint32_t> colours;
        const unsigned char* p = image.getData();
        const size_t n = image.getDataLen() / 4;
        for (size_t i = 0; i < n && colours.size() < 16; i += 7)
            colours.insert(static_cast<uint32_t>(p[i * 4]) << 16 | static_cast<uint32_t>(p[i * 4 + 1]) << 8 |
                           p[i * 4 + 2]);
        EXPECT_GE(colours.size(), 16u) << file << " looks blank";
    }
};

}  // namespace lbtest
