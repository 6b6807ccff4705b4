// A private game over loopback: the host's and an invitee's join requests, as the join step hands
// them to the game table, are sent by two scripted players to a Ludo game server, which seats both
// in one private room under the room key, without bots, and plays the game to its end. Game time
// runs on the test clock, moved on fast by a driver thread.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/ScriptedPlayersSupport.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/social/PrivateRoomCreationManager.h"

namespace {

using namespace std::chrono_literals;
using RelayServer::RoomInfo;

class RecordingScenes : public IPrivateRoomScenes {
public:
    void showToast(const std::string&, float) override {}
    void openWaitingRoom(const RoomInfo&) override {}
    void startGameTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                        std::shared_ptr<UserGameChoices> choices) override {
        modes.push_back(preferences->connectionMode);
        requests.push_back(std::dynamic_pointer_cast<LudoUserGameChoices>(choices));
    }
    std::vector<EConnectionMode> modes;
    std::vector<std::shared_ptr<LudoUserGameChoices>> requests;
};

class PrivateGame : public roomtest::ScriptedPlayersTest {
protected:
    void SetUp() override {
        PrivateRoomCreationManager::setScenes(&m_scenes);
        UserCurrencyManager::getInstance()->resetForTests();
        startServer();
    }
    void TearDown() override {
        roomtest::ScriptedPlayersTest::TearDown();
        PrivateRoomCreationManager::setScenes(nullptr);
        UserCurrencyManager::getInstance()->resetForTests();
    }

    LudoPlayerClient* addPlayer(long userId, std::shared_ptr<LudoUserGameChoices> request) {
        LudoPlayerOptions options;
        options.userId = userId;
        options.name = "Player " + std::to_string(userId);
        options.players = request->getPlayers();
        options.joinRequest = std::move(request);
        return addClient(options);
    }

    long roomOf(const LudoPlayerClient& client) {
        auto record = serverRecord(client.sid.load());
        return record ? record->roomId : -1;
    }

    RecordingScenes m_scenes;
};

}  // namespace

TEST_F(PrivateGame, HostAndInviteePlayTheirPrivateRoomToItsEnd) {
    // The relay's play trigger: the host and one accepted invitee, the room key handed out by it.
    RoomInfo room(400, 42, 0, 1000, 1000, 4, {51});
    room.roomID = 900;
    room.secretKey = "987654321";
    room.inviteAcceptedUserIDs = {51};
    room.playTriggered = true;
    ASSERT_EQ(PrivateRoomCreationManager::joinRoom(room, 1), PrivateRoomCreationManager::EJoinResult::JOINED);
    ASSERT_EQ(PrivateRoomCreationManager::joinRoom(room, 1), PrivateRoomCreationManager::EJoinResult::JOINED);
    ASSERT_EQ(m_scenes.requests.size(), 2u);
    EXPECT_EQ(m_scenes.modes, (std::vector<EConnectionMode>{CONNECTION_MODE_REMOTE, CONNECTION_MODE_REMOTE}));

    auto* host = addPlayer(42, m_scenes.requests[0]);
    ASSERT_TRUE(host->start("127.0.0.1", m_port));
    ASSERT_TRUE(host->waitFor([&] { return host->sid.load() > 0; }, 10s));
    // The host waits alone: the room is private, so no bot fills the second seat.
    ASSERT_TRUE(host->waitFor([&] { return roomOf(*host) > 0; }, 10s));
    auto* invitee = addPlayer(51, m_scenes.requests[1]);
    ASSERT_TRUE(invitee->start("127.0.0.1", m_port));
    ASSERT_TRUE(invitee->waitFor([&] { return invitee->sid.load() > 0 && roomOf(*invitee) > 0; }, 10s));
    const long roomId = roomOf(*host);
    EXPECT_EQ(roomOf(*invitee), roomId);
    {
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        auto* joined = m_server->getRoomManager()->getGameRoomWithId(roomId);
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->getIsPrivate());
        EXPECT_EQ(joined->getPrivateRoomKey(), 987654321);
        EXPECT_TRUE(joined->getBots().empty());
        EXPECT_EQ(joined->getMinBuyIn(), 1000);
    }

    for (auto* player : {host, invitee}) {
        ASSERT_TRUE(player->waitFor([&] { return player->saw800.load() && player->rankingsSeen.load() > 0; }, 90s))
                << "last state " << player->lastState.load();
        EXPECT_EQ(player->clientsInLastList.load(), 2);
        EXPECT_GT(player->rollsSent.load(), 0);
    }
    // One winner, paid from the room's fee, and one loser of the same game.
    EXPECT_NE(host->lastPrize.load() > 0, invitee->lastPrize.load() > 0)
            << "prizes " << host->lastPrize.load() << " and " << invitee->lastPrize.load();
}
