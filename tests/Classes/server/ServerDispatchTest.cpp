// The Ludo server's handling of client frames, called the way the game loop calls it.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/LudoGameState.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "RoomTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"

namespace {

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        roomtest::ensureBots();
        config = roomtest::makeConfig(dir, roomtest::baseOverrides());
        server = std::make_unique<LudoGameServer>(config.get());
        server->initialize();
        client = std::make_shared<ClientInfo>(ClientInfo::generateUniqueClientId());
        client->gameId = 400;
        client->money = 100000;
    }

    void send(uint16_t type, const flatbuffers::FlatBufferBuilder* fbb) {
        const auto length = fbb ? static_cast<uint16_t>(fbb->GetSize()) : uint16_t{0};
        const char* payload = fbb ? reinterpret_cast<const char*>(fbb->GetBufferPointer()) : nullptr;
        IGameRoom* room = server->getRoomManager()->getRoomWithId(client->roomId);
        server->onMessageFromClient(client, room, nullptr, rfbClientToServerMsg::make(type, length), payload);
    }

    void join(int players, long entry) {
        auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL,
                                                   EGameId::LUDO, GAME_MODE_MENU, -1, entry, 1, true);
        flatbuffers::FlatBufferBuilder fbb(1024);
        choices->serializeToFlatBufferFinal(fbb);
        send(RfbMsg::kJoinRequest, &fbb);
    }

    LudoGameRoom* room() {
        return dynamic_cast<LudoGameRoom*>(server->getRoomManager()->getRoomWithId(client->roomId));
    }

    roomtest::TempDir dir;
    std::unique_ptr<ServerConfig> config;
    std::unique_ptr<LudoGameServer> server;
    std::shared_ptr<ClientInfo> client;
    Utils::ScopedTestClock clock{1700000000000LL};
};

}  // namespace

TEST_F(Dispatch, SecondJoinKeepsThePlayerInOneRoom) {
    join(2, 1000);
    auto* first = room();
    ASSERT_NE(first, nullptr);
    join(4, 1000);
    EXPECT_EQ(room(), first);
    int seated = 0;
    for (const auto& [id, r] : *server->getRoomManager()->getRoomMap()) {
        seated += dynamic_cast<GameRoom*>(r)->getClientOfId(client->sid) != nullptr;
    }
    EXPECT_EQ(seated, 1);
    EXPECT_EQ(server->getRoomManager()->getRoomMap()->size(), 1u);
}

TEST_F(Dispatch, EntryOutsideTheFeeLadderStillFindsItsBand) {
    join(2, 3000);
    ASSERT_NE(room(), nullptr);
    EXPECT_EQ(room()->getMinBuyIn(), 1000);
    EXPECT_EQ(room()->getMaxBuyIn(), 4999);
    join(2, 60000);  // ignored: already seated
    auto top = LudoGameServer::roomBuyInLimitsForEntry(60000);
    EXPECT_EQ(top.first, 50000);
    EXPECT_GE(top.second, 60000);
}

TEST_F(Dispatch, ActionsNamingAnotherPlayerAndUnsupportedPausesAreIgnored) {
    join(2, 1000);
    auto* r = room();
    ASSERT_NE(r, nullptr);
    r->periodicCheck();
    auto state = r->getLudoGameState();
    // Let the room play until the human must roll.
    for (int i = 0; i < 20000 && !(state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == client->sid); ++i) {
        clock.advance(50);
        r->periodicCheck();
    }
    ASSERT_EQ(state->sidOnTurn, client->sid);
    const int index = state->dice.currentIndex;

    flatbuffers::FlatBufferBuilder other(64);
    other.Finish(CreateFBSDiceRollMsg(other, client->sid + 1000, index + 1));
    send(RfbMsg::kDiceRoll, &other);
    EXPECT_EQ(state->dice.currentIndex, index);

    flatbuffers::FlatBufferBuilder pause(64);
    pause.Finish(CreateFBSPauseRequestMsg(pause, client->sid, true));
    send(RfbMsg::kPauseRequest, &pause);
    EXPECT_FALSE(r->isPaused());  // pause_supported is off

    flatbuffers::FlatBufferBuilder mine(64);
    mine.Finish(CreateFBSDiceRollMsg(mine, client->sid, index + 1));
    send(RfbMsg::kDiceRoll, &mine);
    EXPECT_GT(state->dice.currentIndex, index);
}

TEST_F(Dispatch, PausesWhenSupported) {
    auto overrides = roomtest::baseOverrides();
    overrides["pause_supported"] = "true";
    config = roomtest::makeConfig(dir, overrides);
    server = std::make_unique<LudoGameServer>(config.get());
    server->initialize();
    join(2, 1000);
    ASSERT_NE(room(), nullptr);
    flatbuffers::FlatBufferBuilder pause(64);
    pause.Finish(CreateFBSPauseRequestMsg(pause, client->sid, true));
    send(RfbMsg::kPauseRequest, &pause);
    EXPECT_TRUE(room()->isPaused());
    // A truncated frame is refused before it is read.
    IGameRoom* r = room();
    server->onMessageFromClient(client, r, nullptr, rfbClientToServerMsg::make(RfbMsg::kPauseRequest, 2),
                                reinterpret_cast<const char*>(pause.GetBufferPointer()));
    EXPECT_TRUE(room()->isPaused());
}
