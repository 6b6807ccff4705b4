/*
 * Checks the pool of computer players: how it is filled, how ids are dealt from it and what is
 * known of each id. Bots come either from a start pool of 40 guests or from a JSON list, which
 * brings guests of its own. A deal draws a batch out of the total pool and hands out its ids in
 * turn, so the tests follow the sizes of the total, batch and available pools. Batch size and
 * interval come from the ServerConfig passed with each deal, and the tests change them there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "app_core/foundation/Utils.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "support/TempDir.h"

namespace {

// The pool as the app builds it at start.
void startPool(BotDetails& pool) {
    pool.setNamePrefix("Computer ");
    pool.addGuestBots(1, 40, false);
}

// text has to stay declared before config: members are built in that order, and config's
// constructor is given text's buffer.
struct Settings {
    // No batch size is named here, so the deals run with the default, which the tests below see as
    // 10.
    std::string text =
            "main_loop_fps=20\nmax_wait_time_for_opponent=1\nserver_log_level=1\ngame_server_port=0\n"
            "http_listen_port=0\nmax_players_in_room=4\nstarting_room_bots=0\nping_enabled=0\n"
            "enable_http_server=0\nkick_real_players=0\nprotocol_major_version=1\nprotocol_minor_version=2\n"
            "bet_timout=1\nmax_timeouts_to_kick=3\nbots_enabled=true\nmin_players_to_add_bot=1\n"
            "ping_timeout=1000\nping_interval=1000\nstats_server_base_url=x\nmax_timeout_after_bankrupt=1\n";
    ServerConfig config{reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned long>(text.size())};
};

}  // namespace

TEST(BotDetails, StartPoolNamesAndUserIds) {
    std::srand(7);
    BotDetails pool;
    startPool(pool);
    const auto& bots = pool.getBots();
    ASSERT_EQ(bots.size(), 40u);
    EXPECT_EQ(bots.begin()->first, 1);
    EXPECT_EQ(bots.rbegin()->first, 40);
    // The number in the name is the id plus one, while the user id counts from 3500000 for the
    // first bot: id 40 is "Computer 41" with user id 3500039.
    EXPECT_EQ(pool.getNameForId(1), "Computer 2");
    EXPECT_EQ(pool.getNameForId(40), "Computer 41");
    EXPECT_EQ(pool.getUserIdForId(1), 3500000);
    EXPECT_EQ(pool.getUserIdForId(40), 3500039);
    for (const auto& [id, info] : bots) {
        EXPECT_FALSE(info.isVIP);
        EXPECT_GE(info.profilePicId, 1);
        EXPECT_LE(info.profilePicId, 10);
        EXPECT_TRUE(info.fbid.empty());
    }
    // An id without a record: a random bot's texts, but picture 2 and no VIP mark.
    EXPECT_EQ(pool.getNameForId(999).rfind("Computer ", 0), 0u);
    EXPECT_EQ(pool.getProfilePicIdforId(999), 2);
    EXPECT_FALSE(pool.getIsVIPForId(999));
}

TEST(BotDetails, DealsShuffledBatchesAndRedrawsAfterTheInterval) {
    std::srand(11);
    // The test clock lets the test step past the batch interval without waiting for it.
    Utils::ScopedTestClock clock;
    Settings s;
    BotDetails pool;
    startPool(pool);

    std::multiset<int64_t> first;
    for (int i = 0; i < 10; ++i) first.insert(pool.getRandomBotId(&s.config));
    EXPECT_EQ(std::set<int64_t>(first.begin(), first.end()).size(), 10u) << "each id of the batch once";
    // Dealing does not shrink the batch pool: after ten deals it still holds the ten ids, and so
    // can be compared with what was dealt.
    const std::set<int64_t> batch(pool.getBatchPool().begin(), pool.getBatchPool().end());
    EXPECT_EQ(std::set<int64_t>(first.begin(), first.end()), batch);
    // The batch was taken out of the total pool: 40 - 10 = 30.
    EXPECT_EQ(pool.getTotalPool().size(), 30u);

    // The 11th deal starts a second pass over the same ten.
    EXPECT_EQ(batch.count(pool.getRandomBotId(&s.config)), 1u);

    // After the batch interval a new batch is drawn; the old one is used up first.
    clock.advance((s.config.bot_batch_change_interval + 1) * 1000);
    pool.getRandomBotId(&s.config);
    EXPECT_EQ(pool.getTotalPool().size(), 20u);
}

TEST(BotDetails, ReloadRebuildsTheWholePoolAndEmptiesTheBatch) {
    std::srand(3);
    Settings s;
    BotDetails pool;
    startPool(pool);
    // One deal first, so that the total pool is down to 30 and the batch is filled; otherwise the
    // reload would have nothing to undo.
    pool.getRandomBotId(&s.config);
    pool.reloadBotDetails_http(&s.config);
    EXPECT_EQ(pool.getTotalPool().size(), 40u);
    EXPECT_TRUE(pool.getBatchPool().empty());
    EXPECT_TRUE(pool.getAvailablePool().empty());
    pool.getRandomBotId(&s.config);
    EXPECT_EQ(pool.getBatchPool().size(), 10u);
    EXPECT_EQ(pool.getTotalPool().size(), 30u);
}

TEST(BotDetails, ExcludingDealNeverSpinsAndEmptyBatchGivesNoId) {
    std::srand(5);
    Settings s;
    BotDetails pool;
    startPool(pool);
    // A batch of two is small enough to exclude whole.
    s.config.bot_batch_size = 2;
    pool.getRandomBotId(&s.config);
    std::vector<long> excluded(pool.getBatchPool().begin(), pool.getBatchPool().end());
    // Every id of the batch is in the room: a bounded search gives another known id.
    const int64_t id = pool.getRandomBotId(excluded, &s.config);
    EXPECT_NE(id, BotDetails::kNoBotId);
    EXPECT_EQ(std::count(excluded.begin(), excluded.end(), id), 0);

    std::vector<long> all;
    for (long i = 1; i <= 40; ++i) all.push_back(i);
    // With all 40 ids excluded there is nothing to give, and the call has to return kNoBotId
    // instead of searching on.
    EXPECT_EQ(pool.getRandomBotId(all, &s.config), BotDetails::kNoBotId);

    BotDetails zeroBatch;
    startPool(zeroBatch);
    s.config.bot_batch_size = 0;
    EXPECT_EQ(zeroBatch.getRandomBotId(&s.config), BotDetails::kNoBotId);

    BotDetails empty;
    // The size is put back to 10 so that the missing id comes from the empty pool and not from an
    // empty batch.
    s.config.bot_batch_size = 10;
    EXPECT_EQ(empty.getRandomBotId(&s.config), BotDetails::kNoBotId);
    EXPECT_EQ(empty.getNameForId(3), "");
}

TEST(BotDetails, BotListFileAddsListedAndGuestBots) {
    std::srand(9);
    TempDir dir;
    Settings s;
    s.config.botcdn_pics_enabled = true;
    s.config.cdn_pic_id_start = 100;
    std::string list = "{\"botdetails\":[";
    for (int i = 0; i < 30; ++i) {
        // For i = 1 this appends ,{"name":"Bot1","fbid":"fb1","nameV2":"B1"}; the first entry goes
        // without the comma.
        list += (i ? "," : "") + std::string("{\"name\":\"Bot") + std::to_string(i) + "\",\"fbid\":\"fb" +
                std::to_string(i) + "\",\"nameV2\":\"B" + std::to_string(i) + "\"}";
    }
    list += "]}";

    BotDetails pool;
    startPool(pool);
    pool.readBotDetailsFromFile(dir.write("bots.json", list), &s.config);
    EXPECT_TRUE(pool.isBotListLoaded());
    EXPECT_EQ(pool.getNameForId(66000), "Bot0");
    EXPECT_EQ(pool.getFBIDForId(66029), "fb29");
    EXPECT_EQ(pool.getNameV2ForId(66001), "B1");
    // Listed bots are numbered from 66000, so 66002 has index 2 and its picture is
    // cdn_pic_id_start + 2 = 102.
    EXPECT_EQ(pool.getCDNProfilePicID(66002), "102");
    EXPECT_EQ(pool.getUserIdForId(66000), 3500000);
    for (int64_t id : {66000, 66010, 66020}) {
        EXPECT_TRUE(pool.getIsVIPForId(id));
        EXPECT_EQ(pool.getProfilePicIdforId(id), 1);
    }
    EXPECT_FALSE(pool.getIsVIPForId(66001));
    // 30 listed bots x multiplier 2 = 60 guest bots from 66030, with random numbers.
    EXPECT_EQ(pool.getBots().size(), 40u + 30u + 60u);
    EXPECT_EQ(pool.getBots().rbegin()->first, 66030 + 59);
    // "Computer " is nine characters long, so substr(9) leaves the number.
    const int number = std::stoi(pool.getNameForId(66030).substr(9));
    EXPECT_GE(number, 2000);
    EXPECT_LE(number, 8999);

    // A short list still brings 40 guest bots; a broken or missing one gives 40 from 66000.
    BotDetails small;
    small.readBotDetailsFromFile(dir.write("small.json", "{\"botdetails\":[{\"name\":\"A\"},{},{\"fbid\":7}]}"),
                                 &s.config);
    // The empty entry and the one with a numeric fbid count as bots too. Twice 3 is 6, below the
    // minimum of 40, so the guests run from 66003 to 66042.
    EXPECT_EQ(small.getBots().size(), 3u + 40u);
    EXPECT_EQ(small.getFBIDForId(66002), "");
    EXPECT_EQ(small.getBots().rbegin()->first, 66003 + 39);

    // "[1,2]" is valid JSON, but an array where an object is expected, and is treated like a
    // missing file.
    for (const std::string& name : {dir.write("broken.json", "[1,2]"), dir.file("missing.json")}) {
        BotDetails other;
        other.readBotDetailsFromFile(name, &s.config);
        EXPECT_EQ(other.getBots().size(), 40u) << name;
        EXPECT_EQ(other.getBots().begin()->first, 66000) << name;
    }
}

TEST(BotDetails, RandomDelayOfBaseBot) {
    BaseBot bot(1);
    bot.setNextRandomDelay(3, 3);
    // Equal bounds leave no choice: 3 seconds, given in milliseconds.
    EXPECT_EQ(bot.nextDelayMillis, 3000);
    std::srand(1);
    for (int i = 0; i < 200; ++i) {
        bot.setNextRandomDelay(2, 5);
        // With bounds 2 and 5 the long delay stays within 2000 to 4000, so 5 seconds is not
        // expected; a short delay of 20 or 1000 may come in its place.
        EXPECT_TRUE(bot.nextDelayMillis == 20 || bot.nextDelayMillis == 1000 ||
                    (bot.nextDelayMillis >= 2000 && bot.nextDelayMillis <= 4000))
                << bot.nextDelayMillis;
    }
}

TEST(BotDetails, PackagedBotListReads) {
    Settings s;
    BotDetails pool;
    pool.readBotDetailsFromFile(std::string(LUDO_SOURCE_ASSETS_DIR) + "/botdetails.json", &s.config);
    // Even a missing file gives 40 guests, so only a count above 40 shows that the list was read.
    ASSERT_GT(pool.getBots().size(), 40u);
    EXPECT_FALSE(pool.getNameForId(66000).empty());
}
