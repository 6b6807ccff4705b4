// Whole games over loopback: real client connections against a Ludo game server started on port 0.
// Game time runs on the test clock, which a driver thread moves on much faster than real time, so
// the bots' delays, the room's pauses and the turn timer play out in well under a second.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "Classes/server/KafkaLogger.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/RoomStats.h"
#include "RoomTestSupport.h"
#include "ScriptedPlayersSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/ClientInfo.h"
#include "apps/ludo_loadbench/LudoPlayerClient.h"
#include "support/ClockDriver.h"

namespace {

using namespace std::chrono_literals;

class EndToEnd : public roomtest::ScriptedPlayersTest {
protected:
    // The place the player's room gave it, or -1.
    int finishingRank(const ClientInfo& record) {
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        auto* room = dynamic_cast<LudoGameRoom*>(m_server->getRoomManager()->getRoomWithId(record.roomId));
        return room ? room->getLudoRoomStats()->getRankForSID(record.sid) : -1;
    }

    // A whole game of one scripted player against bots. The player must be seen to play it itself:
    // its rolls, moves (and powers) reach the server, it is never taken for idle (three turns in a
    // row played for it would kick it), and its prize is its rank's.
    void playWholeGame(LudoPlayerOptions options, int expectedUsers) {
        // The player answers by the real clock: game time at a third of the fixture's pace leaves it
        // its turn's time on a loaded machine (in a parallel run under a sanitizer the turn timer
        // made every move of a game for it).
        m_driver = std::make_unique<ClockDriver>(30);
        startServer({{"max_timeouts_to_kick", "3"}});
        auto* client = addClient(options);
        ASSERT_TRUE(client->start("127.0.0.1", m_port));
        ASSERT_TRUE(client->waitFor([&] { return client->sid.load() > 0 && client->setupsSeen.load() > 0; }, 10s));
        EXPECT_GE(client->clientListsSeen.load(), 1);
        EXPECT_EQ(client->clientsInLastList.load(), expectedUsers);
        ASSERT_TRUE(client->waitFor(
                [&] {
                    return client->saw800.load() && client->roomStatsSeen.load() > 0 && client->rankingsSeen.load() > 0;
                },
                90s))
                << "last state " << client->lastState.load();
        EXPECT_TRUE(client->saw780.load());
        EXPECT_GT(client->rollsSent.load(), 0);
        // A move of its own, where the dice left it a choice: the server moves a piece that is the only
        // one the dice allow, so a short game may leave it none.
        EXPECT_EQ(client->movesSent.load() + client->powersSent.load() > 0, client->choicesSeen.load() > 0)
                << client->choicesSeen.load() << " choices";
        EXPECT_EQ(client->roomStatsUsers.load(), expectedUsers);
        auto record = serverRecord(client->sid.load());
        ASSERT_NE(record, nullptr);
        // The prize the player was sent is the one of the place the room gave it.
        const int rank = finishingRank(*record);
        ASSERT_GE(rank, 1);
        ASSERT_LE(rank, options.players);
        EXPECT_EQ(client->lastPrize.load(),
                  LudoPrizeDataProvider::getPrizeForRank(static_cast<EGameId>(options.gameId), options.players,
                                                         options.entry, 0, rank, COIN));
        EXPECT_NE(record->clientState, kIdleKicked) << "time-outs in a row: " << record->timeOutCount;
    }

    static constexpr int kIdleKicked = 6;
};

}  // namespace

TEST_F(EndToEnd, ClassicTwoPlayersAgainstABot) {
    LudoPlayerOptions options;
    options.userId = 501;
    playWholeGame(options, 2);
}

TEST_F(EndToEnd, ClassicFourPlayersAgainstThreeBots) {
    LudoPlayerOptions options;
    options.players = 4;
    options.userId = 502;
    playWholeGame(options, 4);
}

TEST_F(EndToEnd, PowersGameWithTheSendHomePower) {
    LudoPlayerOptions options;
    options.gameId = 500;
    options.powers = {EPiecePower_SEND_HOME, EPiecePower_SEND_HOME};
    options.userId = 503;
    playWholeGame(options, 2);
    auto* client = m_clients.front().get();
    // The player chose and aimed its powers, and the server's states showed them in use.
    EXPECT_GT(client->powersSent.load(), 0);
    EXPECT_GT(client->ownPowerStatesSeen.load(), 0);
}

TEST_F(EndToEnd, SnakesAndLaddersGetsItsOwnRoomWithBotsAndEnds) {
    startServer({{"turn_timeout_millis", "3000"}});
    LudoPlayerOptions options;
    options.gameId = 600;
    options.players = 3;
    options.piecesPerPocket = 2;
    options.userId = 510;
    auto* client = addClient(options);
    ASSERT_TRUE(client->start("127.0.0.1", m_port));
    ASSERT_TRUE(client->waitFor([&] { return client->sid.load() > 0 && client->setupsSeen.load() > 0; }, 10s));
    EXPECT_EQ(client->clientsInLastList.load(), 3);
    long roomId = -1;
    {
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        auto record = m_server->getClientManager()->getClientOfId(client->sid.load());
        ASSERT_NE(record, nullptr);
        roomId = record->roomId;
        auto* room = m_server->getRoomManager()->getGameRoomWithId(roomId);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getGameId(), EGameId::SNL);
    }
    ASSERT_TRUE(client->waitFor(
            [&] {
                return client->saw800.load() && client->rankingsSeen.load() > 0 && client->roomStatsSeen.load() > 0;
            },
            90s))
            << "last state " << client->lastState.load();
    EXPECT_TRUE(client->saw780.load());
    EXPECT_GT(client->rollsSent.load(), 0);
    EXPECT_EQ(client->roomStatsUsers.load(), 3);
    std::lock_guard<std::mutex> guard(m_server->getServerLock());
    auto* room = m_server->getRoomManager()->getGameRoomWithId(roomId);
    ASSERT_NE(room, nullptr);
    const int rank = room->getRoomStats()->getRankForSID(client->sid.load());
    EXPECT_EQ(client->lastPrize.load(), rank == 1 ? 3000 : 0) << "rank " << rank;
}

TEST_F(EndToEnd, AGame600RequestNoRoomCanPlayIsRefused) {
    startServer();
    LudoPlayerOptions options;
    options.gameId = 600;
    options.piecesPerPocket = 4;
    options.userId = 511;
    auto* client = addClient(options);
    ASSERT_TRUE(client->start("127.0.0.1", m_port));
    ASSERT_TRUE(client->waitFor([&] { return client->sid.load() > 0; }, 10s));
    // The request is judged in the tick that stores it on the player's record.
    ASSERT_TRUE(client->waitFor(
            [&] {
                auto record = serverRecord(client->sid.load());
                std::lock_guard<std::mutex> guard(m_server->getServerLock());
                return record && record->userGameChoices != nullptr;
            },
            10s));
    auto record = serverRecord(client->sid.load());
    std::lock_guard<std::mutex> guard(m_server->getServerLock());
    EXPECT_EQ(record->roomId, -1);
    EXPECT_TRUE(m_server->getRoomManager()->getRoomMap()->empty());
    EXPECT_EQ(client->setupsSeen.load(), 0);
    EXPECT_FALSE(client->connectionLost.load()) << "a refused player stays connected";
}

TEST_F(EndToEnd, IdlePlayerIsPlayedForByTheTurnTimer) {
    startServer({{"turn_timeout_millis", "2000"}});
    LudoPlayerOptions options;
    options.idle = true;
    options.userId = 504;
    auto* client = addClient(options);
    ASSERT_TRUE(client->start("127.0.0.1", m_port));
    ASSERT_TRUE(client->waitFor([&] { return client->saw800.load(); }, 90s)) << client->lastState.load();
    EXPECT_EQ(client->rollsSent.load(), 0);
    auto record = serverRecord(client->sid.load());
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->timeOutCount, 0);
}

TEST_F(EndToEnd, ReconnectionWithinTheWindowGetsTheSeatAndTheState) {
    startServer({{"socket_reconnect_timeout_secs", "600"}});
    LudoPlayerOptions options;
    options.userId = 505;
    options.name = "Returning";
    auto* client = addClient(options);
    ASSERT_TRUE(client->start("127.0.0.1", m_port));
    ASSERT_TRUE(client->waitFor([&] { return client->statesSeen.load() > 3; }, 10s));
    const long sid = client->sid.load();

    m_driver->stop();
    client->dropConnection();
    // Wait until the server has noticed the lost connection.
    bool noticed = false;
    for (int i = 0; i < 2000 && !noticed; ++i) {
        auto record = serverRecord(sid);
        noticed = record && (!record->socket || !record->socket->isConnected());
        if (!noticed) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(noticed);
    const int statesBefore = client->statesSeen.load();
    ASSERT_TRUE(client->reconnect());
    ASSERT_TRUE(client->waitFor([&] { return client->statesSeen.load() > statesBefore; }, 10s));
    EXPECT_EQ(client->sid.load(), sid);
    m_driver->start();
    ASSERT_TRUE(client->waitFor([&] { return client->saw800.load(); }, 90s)) << client->lastState.load();
}

TEST_F(EndToEnd, VanishedPlayerLosesAndTheOtherPlayerWins) {
    // No bot may take the second seat before the second player arrives.
    startServer({{"socket_reconnect_timeout_secs", "2"}, {"tarnel_players_add_duration_millis", "1000000000"}});
    LudoPlayerOptions options;
    options.botsOnly = false;
    options.userId = 601;
    options.name = "Stays";
    auto* stays = addClient(options);
    options.userId = 602;
    options.name = "Vanishes";
    auto* vanishes = addClient(options);
    ASSERT_TRUE(stays->start("127.0.0.1", m_port));
    ASSERT_TRUE(stays->waitFor([&] { return stays->sid.load() > 0 && stays->clientListsSeen.load() > 0; }, 10s));
    ASSERT_TRUE(vanishes->start("127.0.0.1", m_port));
    ASSERT_TRUE(
            stays->waitFor([&] { return stays->clientsInLastList.load() == 2 && stays->setupsSeen.load() > 0; }, 10s));
    vanishes->dropConnection();
    ASSERT_TRUE(stays->waitFor([&] { return stays->saw800.load() && stays->rankingsSeen.load() > 0; }, 60s))
            << stays->lastState.load();
    EXPECT_EQ(stays->lastPrize.load(), 2000);
    EXPECT_EQ(stays->clientsInLastList.load(), 1);
}

TEST_F(EndToEnd, StatisticsFileGetsOneLinePerGame) {
    KafkaLogger::getInstance()->setLogDirectory(m_dir.file("kafka_logs"));
    startServer({{"stats_enabled_on_game_end", "true"}, {"kafka_stats_enabled_on_game_end", "true"}});
    LudoPlayerOptions options;
    options.userId = 701;
    auto* client = addClient(options);
    ASSERT_TRUE(client->start("127.0.0.1", m_port));
    ASSERT_TRUE(client->waitFor([&] { return client->saw800.load(); }, 90s));
    const std::string path = m_dir.file("kafka_logs/1.log");
    std::string text;
    for (int i = 0; i < 400 && text.find("userRoomStats") == std::string::npos; ++i) {
        KafkaLogger::getInstance()->flushAll();
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.find("userRoomStats") == std::string::npos) std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(text.find("\"userRoomStats\""), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// Tables served side by side by the room workers (from the first room on, whatever the machine's
// cores): each player plays its whole game at its own table, and its states come in the order the
// table made them. No turn runs out: with 24 players answering by the real clock on a loaded
// machine, the turn timer would otherwise play some player's every move for it.
TEST_F(EndToEnd, ManyTablesServedSideBySideEachPlayWholeGames) {
    constexpr int kTables = 24;
    m_driver = std::make_unique<ClockDriver>(30);
    startServer({{"turn_timeout_millis", "1000000000"}}, [](LudoGameServer& server) { server.setRoomWorkers(3, 1); });
    ASSERT_EQ(m_server->roomWorkerCount(), 3u);
    std::vector<LudoPlayerClient*> players;
    for (int i = 0; i < kTables; ++i) {
        LudoPlayerOptions options;
        options.userId = 900 + i;
        players.push_back(addClient(options));
        ASSERT_TRUE(players.back()->start("127.0.0.1", m_port));
    }
    std::set<long> rooms;
    int moves = 0;
    for (auto* player : players) {
        ASSERT_TRUE(player->waitFor(
                [&] {
                    return player->saw800.load() && player->rankingsSeen.load() > 0 && player->roomStatsSeen.load() > 0;
                },
                120s))
                << "last state " << player->lastState.load();
        // Every roll is the player's own (no turn runs out); a move of its own comes only where the
        // dice leave it a choice, which a short game against the bot may never do.
        EXPECT_GT(player->rollsSent.load(), 0);
        moves += player->movesSent.load();
        EXPECT_EQ(player->statesBehind.load(), 0);
        EXPECT_EQ(player->clientsInLastList.load(), 2);
        auto record = serverRecord(player->sid.load());
        ASSERT_NE(record, nullptr);
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        rooms.insert(record->roomId);
    }
    EXPECT_EQ(rooms.size(), static_cast<size_t>(kTables));
    EXPECT_GT(moves, 0);
}
