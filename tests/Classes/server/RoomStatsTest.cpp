/*
 * Checks how a room's statistics record assigns ranks, keeps counters, converts to FlatBuffers and
 * JSON, and leaves the process at game over. The tests build LudoRoomStats objects directly and
 * add players from a small helper, so no server or room is running. Output goes through two shared
 * singletons, KafkaLogger for files and StatsHttpSender for uploads, which do their work in the
 * background. Tests of those two therefore set the folder or result hook first, trigger the
 * output, and then poll or drain before they assert.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <rapidjson/document.h>

#include "Classes/server/KafkaLogger.h"
#include "Classes/server/RoomStats.h"
#include "Classes/server/RoomStats_generated.h"
#include "Classes/server/StatsHttpSender.h"
#include "RoomTestSupport.h"
#include "app_core/net/ClientInfo.h"

namespace {

std::shared_ptr<ClientInfo> player(long sid, long userId, bool bot = false) {
    auto c = std::make_shared<ClientInfo>(sid);
    c->userId = userId;
    c->isBot = bot;
    return c;
}

// A file that can't be opened reads as an empty string, which lets waitForFileText poll before the
// writer has created it.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for the statistics writer thread, which writes and flushes in the background.
bool waitForFileText(const std::string& path, const std::string& needle) {
    // Gives up after 400 rounds with 5 ms pauses, so about two seconds at the least. The flush is
    // repeated each round because the text may still be on its way to the file.
    for (int i = 0; i < 400; ++i) {
        KafkaLogger::getInstance()->flushAll();
        if (readAll(path).find(needle) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

TEST(RoomStats, RanksFromTopAndBottom) {
    LudoRoomStats stats(EGameId::LUDO, 7, 1000, 1000, "", LudoRoomStats::kSubmitPath, false, false, false);
    for (long sid : {10, 11, 12, 13}) stats.addStatsForClient(player(sid, sid * 100));
    // -1 means no rank yet; being added to the statistics gives none.
    EXPECT_EQ(stats.getRankForSID(10), -1);

    stats.assignRankFromTop(10);        // the first to finish
    // The 4 is the number of ranks, and the search runs downwards from it: 11 takes 4, then 12
    // finds 4 taken and gets 3.
    stats.assignRankFromBottom(11, 4);  // a leaver gets the worst free rank
    stats.assignRankFromBottom(12, 4);
    EXPECT_EQ(stats.getRankForSID(10), 1);
    EXPECT_EQ(stats.getRankForSID(11), 4);
    EXPECT_EQ(stats.getRankForSID(12), 3);

    // Ranks 1, 3 and 4 are gone, so the search from the top passes 1 and stops at 2.
    stats.assignRankFromTop(13);
    EXPECT_EQ(stats.getRankForSID(13), 2);
    stats.assignRankFromTop(12);  // a rank once given stays
    EXPECT_EQ(stats.getRankForSID(12), 3);
    // The rank is already in the player's own record here, before any onGameOver.
    EXPECT_EQ(stats.getUsersRoomStats(13)->rank, 2);
    EXPECT_EQ(stats.getNumRanksAssigned(), 4u);

    // With every rank taken from the bottom there is nothing left: 0.
    LudoRoomStats full(EGameId::LUDO, 8, 0, 0, "", "", false, false, false);
    // These sids were never added with addStatsForClient, so ranks can be given without a player
    // record. Sid 1 takes 2, sid 2 takes 1, and sid 3 finds none.
    full.assignRankFromBottom(1, 2);
    full.assignRankFromBottom(2, 2);
    full.assignRankFromBottom(3, 2);
    EXPECT_EQ(full.getRankForSID(3), 0);
}

TEST(RoomStats, KillAndHomeCountersStartAtZero) {
    LudoRoomStats stats(EGameId::LUDO, 7, 1000, 1000, "", "", false, false, false);
    stats.addStatsForClient(player(5, 50));
    // The record is fetched once and read again after the updates, so they must change this same
    // object and not put a new one in its place.
    auto user = stats.getUsersRoomStats(5);
    EXPECT_EQ(user->num3, 0);
    EXPECT_EQ(user->num4, 0);
    EXPECT_EQ(user->num1, -1);
    // The flag picks the counter: true goes to num3 and false to num4. The last argument is the
    // amount, so from zero they become 1 and 2.
    stats.updateLudoKillAndHomeStats(5, true, 1);
    stats.updateLudoKillAndHomeStats(5, false, 2);
    EXPECT_EQ(user->num3, 1);
    EXPECT_EQ(user->num4, 2);
    stats.updateLudoKillAndHomeStats(99, true, 1);  // unknown sid: nothing happens
}

TEST(RoomStats, WireFormKeepsMinusOneAndDefaultsMissingFieldsToZero) {
    LudoRoomStats stats(EGameId::KESTREL, 9, 1000, 4999, "", "", false, false, false);
    stats.addStatsForClient(player(3, 30));
    stats.addStatsForClient(player(4, 0, true));
    // FlatBuffers leaves out a scalar that equals its schema default, so 0 and -1 can travel
    // differently. This player is forced to zeros while the bot keeps its initial -1 values, and
    // both must come back unchanged.
    auto zero = stats.getUsersRoomStats(3);
    zero->rank = 0;
    zero->num1 = zero->num2 = zero->num5 = zero->num6 = zero->num7 = zero->num8 = 0;

    flatbuffers::FlatBufferBuilder fbb(1024);
    stats.serializeToFlatBufferFinal(fbb);
    flatbuffers::Verifier verifier(fbb.GetBufferPointer(), fbb.GetSize());
    // An ASSERT, because the one-argument read below is given no length to check the bytes
    // against.
    ASSERT_TRUE(verifier.VerifyBuffer<FBSBaseRoomStats>(nullptr));

    auto back =
            LudoRoomStats::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()));
    EXPECT_EQ(back->gameId, EGameId::KESTREL);
    EXPECT_EQ(back->roomId, 9);
    EXPECT_EQ(back->minBuyIn, 1000);
    EXPECT_EQ(back->maxBuyIn, 4999);
    EXPECT_EQ(back->numUsersJoined, 2);
    ASSERT_EQ(back->userStats.size(), 2u);
    auto zeroBack = back->getUsersRoomStats(3);
    EXPECT_EQ(zeroBack->rank, 0);
    EXPECT_EQ(zeroBack->num1, 0);
    EXPECT_EQ(zeroBack->userId, 30);
    auto botBack = back->getUsersRoomStats(4);
    EXPECT_TRUE(botBack->isBot);
    EXPECT_EQ(botBack->rank, -1);
    EXPECT_EQ(botBack->num1, -1);
    EXPECT_EQ(botBack->num3, 0);

    // The received form is checked before it is read.
    const char* bytes = reinterpret_cast<const char*>(fbb.GetBufferPointer());
    EXPECT_NE(LudoRoomStats::createAndDeserializeFromFlatBuffer(bytes, fbb.GetSize()), nullptr);
    // A buffer cut to half its length must be refused with null, not read in part.
    EXPECT_EQ(LudoRoomStats::createAndDeserializeFromFlatBuffer(bytes, fbb.GetSize() / 2), nullptr);
    EXPECT_EQ(LudoRoomStats::createAndDeserializeFromFlatBuffer(nullptr, 0), nullptr);
}

TEST(RoomStats, JsonCarriesBotsOnlyWhenAsked) {
    LudoRoomStats stats(EGameId::LUDO, 12, 1000, 4999, "", "", false, false, false);
    stats.addStatsForClient(player(21, 210));
    stats.addStatsForClient(player(22, 0, true));
    for (bool withBots : {true, false}) {
        const std::string json = stats.getJsonString(withBots);
        // The log holds one line for each game, so a line break inside the JSON would split a
        // record.
        EXPECT_EQ(json.find('\n'), std::string::npos);
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_TRUE(doc.IsObject());
        EXPECT_STREQ(doc["gameId"].GetString(), "LUDO");
        EXPECT_EQ(doc["roomId"].GetInt64(), 12);
        EXPECT_FALSE(doc["isPrivateRoom"].GetBool());
        // Without bots the second entry disappears, while the human stays at index 0 in both
        // passes.
        EXPECT_EQ(doc["userRoomStats"].Size(), withBots ? 2u : 1u);
        EXPECT_EQ(doc["userRoomStats"][0]["userSID"].GetInt64(), 21);
        EXPECT_EQ(doc["userRoomStats"][0]["num8"].GetInt64(), -1);
    }
}

TEST(RoomStats, GameOverWritesOneLineOnceAndMakesTheFolder) {
    roomtest::TempDir dir;
    // Neither "missing" nor "stats" exists yet, so the logger has to create both levels.
    const std::string folder = dir.file("missing/stats");
    KafkaLogger::getInstance()->setLogDirectory(folder);

    // Apart from the room id, this differs from the room "on" below just in the seventh argument,
    // which switches the statistics.
    LudoRoomStats off(EGameId::LUDO, 30, 1000, 4999, "", "", false, false, true);
    off.addStatsForClient(player(1, 10));
    off.setRankForSID(1, 1);
    // 5 deliberately disagrees with the assigned rank 1, so a copy of assigned ranks into the
    // records would show.
    off.getUsersRoomStats(1)->rank = 5;
    off.onGameOver();  // statistics off: nothing written, ranks in the records untouched
    EXPECT_EQ(off.getUsersRoomStats(1)->rank, 5);

    LudoRoomStats on(EGameId::LUDO, 31, 1000, 4999, "", "", true, false, true);
    on.addStatsForClient(player(1, 10));
    on.addStatsForClient(player(2, 20));
    on.setRankForSID(2, 1);
    on.onGameOver();
    // The second call must add nothing; the newline count at the end proves it.
    on.onGameOver();
    EXPECT_EQ(on.getUsersRoomStats(2)->rank, 1);
    EXPECT_EQ(on.getUsersRoomStats(1)->rank, -1);

    const std::string path = folder + "/1.log";
    ASSERT_TRUE(waitForFileText(path, "\"roomId\":31"));
    const std::string text = readAll(path);
    EXPECT_EQ(text.find("\"roomId\":30"), std::string::npos);
    size_t lines = 0;
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, 1u);
}

TEST(RoomStats, StatisticsFilesRotateAtTheirSize) {
    roomtest::TempDir dir;
    KafkaLogger::getInstance()->setLogDirectory(dir.file("rot"));
    const std::string line(64 * 1024, 'x');
    // A little over one file's worth, in lines the queue can hold at once.
    const size_t count = KafkaLogger::kMaxFileBytes / line.size() + 8;
    for (size_t i = 0; i < count; ++i) KafkaLogger::getInstance()->logToKafkaFile(GAME_END_STATS, line);
    bool rotated = false;
    for (int i = 0; i < 400 && !rotated; ++i) {
        KafkaLogger::getInstance()->flushAll();
        rotated = std::filesystem::exists(dir.file("rot/1.1.log"));
        if (!rotated) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(rotated);
    // The limit is a ceiling: the file has to be rotated before the line that would exceed it, not
    // after.
    EXPECT_LE(std::filesystem::file_size(dir.file("rot/1.1.log")), KafkaLogger::kMaxFileBytes);
}

TEST(RoomStats, UploadsGoOnlyToHttpsOrToThisMachine) {
    // The scheme is compared without regard to case, and plain http needs a loopback host. The
    // look-alikes matter most: 127.0.0.1.example.org is an ordinary name, and in user@host the
    // real host comes after the @.
    for (const auto& [url, allowed] : std::vector<std::pair<std::string, bool>>{
                 {"https://stats.example.org/stats/roomStats/submitongameover", true},
                 {"HTTPS://stats.example.org/x", true},
                 {"http://127.0.0.1:8080/x", true},
                 {"http://127.3.4.5/x", true},
                 {"http://localhost:8080/x", true},
                 {"http://[::1]:8080/x", true},
                 {"http://stats.example.org/x", false},
                 {"http://10.0.0.7/x", false},
                 {"http://127.0.0.1.example.org/x", false},
                 {"http://user@stats.example.org/x", false},
                 {"ftp://127.0.0.1/x", false},
                 {"file:///etc/passwd", false},
                 {"", false},
         }) {
        EXPECT_EQ(StatsHttpSender::isAllowedAddress(url), allowed) << url;
    }
}

TEST(RoomStats, HttpUploadIsQueuedOffTheCallerAndOnlyForHttp) {
    WzHttpRequest request;
    // The value holds characters with a meaning in a form. An unescaped & would start a new field,
    // and the space must become %20, not a plus sign.
    request.params["roomStats"] = "{\"a\":1 &}";
    EXPECT_EQ(StatsHttpSender::encodeForm(request), "roomStats=%7B%22a%22%3A1%20%26%7D");

    // Nothing listens on port 1: the send fails on the worker, the caller never waits.
    std::atomic<long> status{-2};
    // The hook refers to a local variable of this test, so it must be cleared before the test
    // returns.
    StatsHttpSender::getInstance().setResultHook([&](const WzHttpRequest&, long s) { status = s; });
    LudoRoomStats stats(EGameId::LUDO, 40, 1000, 4999, "http://127.0.0.1:1", LudoRoomStats::kSubmitPath, true, true,
                        false);
    stats.addStatsForClient(player(1, 10));
    const auto before = std::chrono::steady_clock::now();
    stats.onGameOver();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
    EXPECT_TRUE(StatsHttpSender::getInstance().drain(std::chrono::seconds(15)));
    EXPECT_EQ(status.load(), 0);

    // Put back to -2 so that the 0 from the first upload can't be mistaken for a result of this
    // request.
    status = -2;
    auto local = std::make_shared<WzHttpRequest>();
    local->url = "file:///etc/passwd";
    StatsHttpSender::getInstance().send(local);
    EXPECT_TRUE(StatsHttpSender::getInstance().drain(std::chrono::seconds(5)));
    EXPECT_EQ(status.load(), -2);  // never sent
    StatsHttpSender::getInstance().setResultHook(nullptr);
}
