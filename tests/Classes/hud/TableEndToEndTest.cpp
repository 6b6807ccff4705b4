// The HUD at a whole table on the in-app game server: a whole game on the real board, played by taps
// on its dice and pieces, with the entry fee, the prize and XP credited once, the game-over popup
// with the room's players and its way home; the reconnecting sign on a drop; the join notice of a
// second player.
#include <atomic>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/TableAutoplay.h"
#include "HudServerSupport.h"

using namespace hudtest;
using namespace std::chrono_literals;

namespace {

class TableEndToEnd : public HudServerTest {
protected:
    bool play(LudoGameManager& session, const std::function<bool()>& until, std::chrono::milliseconds timeout) {
        return runFramesUntil(until, timeout, [&] {
            m_player.act(session, m_board);
            ownNoBorders(session.getClientList());
        });
    }
    // Plays the board's local seat by taps until the condition holds; game time moves on a frame at
    // a time, with the board's animations.
    bool playByTaps(TableAutoplay& player, const std::function<bool()>& until, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            m_clock.advance(static_cast<int64_t>(kDt * 1000));
            director()->step(kDt);
            player.update(kDt);
            if (until()) return true;
        }
        return until();
    }
    tabletest::TapPlayer m_player;
};

TEST_F(TableEndToEnd, AGameAgainstTheComputerTakesTheFeeOncePaysOnceAndEndsWithTheResults) {
    startServer();
    UserCurrencyManager* wallet = UserCurrencyManager::getInstance();
    wallet->setUserBalance(COIN, 5000, static_cast<ECurrencySource>(0));
    wallet->setUserBalance(XP, 100, static_cast<ECurrencySource>(0));
    wallet->initializeInGameCurrency(COIN, 1000);  // the pre-game popup brings the entry fee in

    auto request = choices(TABLE_MODE_VS_COMPUTER, 1, 2, 1000, true);
    m_services.choices = request;
    // The table's layers in the scene's order.
    auto* board = LudoCardLayerWithDices::create();
    ConnectionStatusLayer* players = ConnectionStatusLayer::create();
    CommonHUDLayer* common = CommonHUDLayer::create();
    LudoHUDLayer* hud = LudoHUDLayer::create();
    content()->addChild(board);
    content()->addChild(players);
    content()->addChild(common);
    content()->addChild(hud);
    Layers layers;
    layers.board = board;
    layers.common = common;
    layers.hud = hud;
    layers.playerList = players;
    auto session = makeSession(request, CONNECTION_MODE_LOCAL, layers);
    board->setGameManager(session);
    session->triggerConnectionAsync();
    TableAutoplay player(board, TableAutoplay::Options{});

    ASSERT_TRUE(playByTaps(
            player, [&] { return hud->isEntryFeeCommitted(); }, 30s));
    EXPECT_EQ(wallet->getUserBalance(COIN), 4000);
    tabletest::ChoicesShown choices;
    ASSERT_TRUE(playByTaps(
            player,
            [&] {
                choices.note(board->getLastGameState(), *session);
                return countPopups<LudoGameOverPopup>() == 1;
            },
            200s))
            << player.counts().total() << " taps";
    EXPECT_TRUE(player.isGameOver());
    EXPECT_GT(player.counts().dice, 0);
    // Pieces were tapped in a game that gave the player a choice, and only in one.
    EXPECT_EQ(player.counts().pieces > 0, choices.count() > 0)
            << player.counts().pieces << " pieces tapped, " << choices.count() << " choices shown";
    step(40);

    // Once, whatever else the server sent after the end.
    auto* popup = topPopup<LudoGameOverPopup>();
    ASSERT_NE(popup, nullptr);
    const int myRank = popup->getMyRank();
    ASSERT_TRUE(myRank == 1 || myRank == 2) << myRank;
    const int64_t prize = myRank == 1 ? 2000 : 0;  // two players, an entry under 10,000: twice the entry
    EXPECT_EQ(wallet->getUserBalance(COIN), 4000 + prize);
    EXPECT_EQ(wallet->getUserBalance(XP), 110);
    EXPECT_EQ(hud->isPrizeCredited(), prize > 0);
    EXPECT_EQ(toastCount("Reward Credited!"), prize > 0 ? 1u : 0u);

    // The two players' tiles, ranked, with their names; the other two stay hidden.
    const auto& clients = session->getClientList().clients;
    ASSERT_EQ(clients.size(), 2u);
    for (int rank : {1, 2}) {
        eng::Node* tile = popup->getRankTile(rank);
        ASSERT_TRUE(tile->isVisible());
        const std::string name = tile->getChildByName<eng::ui::Text*>("name_label")->getString();
        EXPECT_NE(name, "??Not Declared??") << rank;
    }
    EXPECT_FALSE(popup->getRankTile(3)->isVisible());
    EXPECT_FALSE(popup->getRankTile(4)->isVisible());
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Your Rank : " + std::to_string(myRank));

    tap(popup->getHomeButton());
    step(2);
    EXPECT_EQ(m_services.scenes, std::vector<int>{HudServices::kMainMenuScene});
    EXPECT_TRUE(session->areEventsUnregistered());
    EXPECT_EQ(wallet->getUserBalance(COIN), 4000 + prize);
}

// Counts the times the sign was put up: under load the drop and the reconnection can both be
// handled within one frame, so the sign's visibility alone could miss it.
class SignCountingHUDLayer : public CommonHUDLayer {
public:
    static SignCountingHUDLayer* create() { return eng::createHelper<SignCountingHUDLayer>(); }
    void showReconnectingSign() override {
        ++shown;
        CommonHUDLayer::showReconnectingSign();
    }
    std::atomic<int> shown{0};
};

TEST_F(TableEndToEnd, AServerSideDropShowsTheReconnectingSignUntilThePlayerIsBack) {
    startServer();
    SignCountingHUDLayer* common = SignCountingHUDLayer::create();
    content()->addChild(common);
    auto session = makeSession(choices(TABLE_MODE_VS_COMPUTER), CONNECTION_MODE_LOCAL, nullptr, common);
    session->triggerConnectionAsync();
    driveClock();
    ASSERT_TRUE(play(
            *session, [&] { return confirmed(*session) && m_board.presentations.size() >= 6; }, 20s));
    EXPECT_FALSE(common->getReconnectingSign()->isVisible());
    auto connection = session->getConnections().front();
    ASSERT_TRUE(dropOnServer(sidOf(*session)));
    ASSERT_TRUE(runFramesUntil([&] { return common->shown > 0; }, 30s));
    ASSERT_TRUE(play(
            *session,
            [&] {
                return connection->isReconnecting() && connection->isClientInfoConfirmed() &&
                       !common->getReconnectingSign()->isVisible();
            },
            20s));
    EXPECT_TRUE(m_services.scenes.empty());
}

TEST_F(TableEndToEnd, ASecondPlayerJoiningIsAnnounced) {
    startServer({{"tarnel_players_add_duration_millis", "1000000000"}});
    ConnectionStatusLayer* players = ConnectionStatusLayer::create();
    content()->addChild(players);
    Layers layers;
    layers.playerList = players;
    auto first = makeSession(choices(TABLE_MODE_ONLINE, 1, 2, 1000, false), CONNECTION_MODE_LOCAL, layers);
    first->triggerConnectionAsync();
    ASSERT_TRUE(runFramesUntil([&] { return seated(*first, 1); }, 10s));
    playAs(4343, "Friend");
    auto second = makeSession(choices(TABLE_MODE_ONLINE, 1, 2, 1000, false));
    second->triggerConnectionAsync();
    ASSERT_TRUE(runFramesUntil([&] { return toastCount("Friend has joined the room..") == 1; }, 10s));
}

}  // namespace
