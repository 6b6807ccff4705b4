// The program's headless clock races real time. A loaded machine can run the in-app server late for
// a second, which at that pace is many seconds of the game's clock: the program's settings for that
// clock must leave the player its turn through such a second.
#include <chrono>
#include <mutex>

#include "Classes/model/GameState.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/shell/HeadlessTableSupport.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/server/ServerClientInfoManager.h"

namespace shelltest {
namespace {

using HeadlessPace = HeadlessTable;

TEST_F(HeadlessPace, ASecondInWhichTheServerRunsLateCostsThePlayerNoTurn) {
    m_headlessRatio = HeadlessClock::kMaxRatio;
    ASSERT_TRUE(launch());
    sitDownAtTheTable(HeadlessClock::kMaxRatio);
    if (HasFatalFailure()) return;
    LudoGameServer* server = InAppGameServer::getInstance().getServer();
    auto timeOuts = [&] {
        std::lock_guard<std::mutex> lock(server->getServerLock());
        std::shared_ptr<ClientInfo> record = server->getClientManager()->getClientOfId(m_seat);
        return record ? record->timeOutCount : -1;
    };

    // The player's turn to roll, on the board (the computer's turns play by themselves).
    ASSERT_TRUE(playUntil(
            [this] {
                const std::shared_ptr<GameState> state = m_board->getLastGameState();
                return state && state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == m_seat &&
                       m_board->prevGameStateProcessedCompletely();
            },
            120.f));
    const long shown = m_board->getLastGameState()->changeCounter;
    const int timeOutsBefore = timeOuts();

    // A second or more of real time in which the server does not run, while the frames go on at the
    // headless pace: at least twelve seconds of the game's clock, past a turn's packaged ten.
    {
        std::lock_guard<std::mutex> stalled(server->getServerLock());
        const int64_t from = Utils::getTimeInMillis();
        const auto second = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < second || Utils::getTimeInMillis() - from < 12000) frame();
    }
    // The server's next ticks find the turn still the player's: nothing was played for it.
    const auto ticked = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    playUntil([&] { return std::chrono::steady_clock::now() >= ticked; }, 60.f);
    EXPECT_EQ(m_board->getLastGameState()->changeCounter, shown) << "the server rolled for the player";
    EXPECT_EQ(timeOuts(), timeOutsBefore);

    // The player's own roll is the one taken.
    m_player = std::make_unique<TableAutoplay>(m_board, TableAutoplay::Options{});
    ASSERT_TRUE(playUntil([&] { return m_board->getLastGameState()->changeCounter > shown; }, 90.f));
    EXPECT_GE(m_player->counts().dice, 1);
}

}  // namespace
}  // namespace shelltest
