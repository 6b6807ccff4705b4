// The Ludo senders' predictions on the state queue: a roll or a move shows at once, the server's
// echo of the same change is dropped, and a server state that goes further replaces the guess.
// No server here: the connection is confirmed by hand and has no transport, so nothing leaves.
// That what is not predicted still reaches the server is checked against a real one (GameSession).

#include "TableTestSupport.h"

using namespace tabletest;

namespace {

constexpr long kLocalSid = 7;   // pocket 1, pieces 4..7
constexpr long kRemoteSid = 9;  // pocket 3, pieces 12..15

class Prediction : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        m_session = makeSession(choices());
        m_connection = m_session->getConnections().front();
        m_setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 2, 4, 10000);
        m_setup->initializePockets({kLocalSid, kRemoteSid});
    }

    // The local player on turn: waiting for a roll of the chain {6, 3}, or choosing a move with the 6.
    LudoGameState stateOnTurn(int stateValue, int currentIndex, long counter) {
        LudoGameState state(EGameId::LUDO);
        state.initializePieces(*m_setup);
        state.setCurrentTurnToFirstPlayer(*m_setup);
        state.dice.numbers = {6, 3};
        state.dice.currentIndex = currentIndex;
        state.dice.usedTillIndex = -1;
        state.dice.mostExtraDice = 10;
        state.state = stateValue;
        state.changeCounter = counter;
        return state;
    }

    // The server's side: setup and state as messages, then the presentation cycle played out.
    void serverSends(LudoGameState state) {
        deliverState(*m_session, m_connection.get(), state);
        frames(3);
    }
    void start(LudoGameState state) {
        deliverSetup(*m_session, m_connection.get(), *m_setup);
        serverSends(std::move(state));
    }

    std::shared_ptr<LudoGameState> last() {
        return std::dynamic_pointer_cast<LudoGameState>(m_session->getLastQueuedState());
    }

    std::shared_ptr<LudoGameManager> m_session;
    std::shared_ptr<ClientInfoConnectionInfo> m_connection;
    std::shared_ptr<LudoGameSetup> m_setup;
};

}  // namespace

TEST_F(Prediction, ARollShowsAtOnceAndTheServersEchoIsDropped) {
    confirm(*m_connection, kLocalSid);
    start(stateOnTurn(LUDO_STATE_REVEAL_DICE, -1, 10));
    const auto shown = last();

    m_session->sendDiceRollMsg(kLocalSid, 0);
    const auto predicted = last();
    ASSERT_NE(predicted, shown);
    EXPECT_GT(predicted->changeCounter, 10);
    EXPECT_EQ(predicted->dice.currentIndex, 0);
    EXPECT_EQ(shown->dice.currentIndex, -1);  // the presented state is not touched
    frames(3);
    EXPECT_EQ(m_board.lastPresented(), predicted);

    // The server applies the same rule step: its state has the same counter and is dropped.
    LudoGameState echo = *predicted;
    const int64_t droppedBefore = m_session->getDroppedStateCount();
    serverSends(echo);
    EXPECT_EQ(m_session->getDroppedStateCount(), droppedBefore + 1);
    EXPECT_EQ(m_board.lastPresented(), predicted);
}

TEST_F(Prediction, AServerStateThatGoesFurtherReplacesTheGuess) {
    confirm(*m_connection, kLocalSid);
    start(stateOnTurn(LUDO_STATE_REVEAL_DICE, -1, 10));
    m_session->sendDiceRollMsg(kLocalSid, 0);
    const auto predicted = last();
    frames(3);

    // The server rolled the whole chain at once and moved on to the other player.
    LudoGameState server = stateOnTurn(LUDO_STATE_REVEAL_DICE, -1, predicted->changeCounter + 1);
    server.sidOnTurn = kRemoteSid;
    serverSends(server);
    auto presented = std::dynamic_pointer_cast<LudoGameState>(m_board.lastPresented());
    ASSERT_NE(presented, nullptr);
    EXPECT_NE(presented, predicted);
    EXPECT_EQ(presented->sidOnTurn, kRemoteSid);
    EXPECT_EQ(m_board.presentations.back().prevState, predicted);
}

TEST_F(Prediction, APieceMoveShowsAtOnce) {
    confirm(*m_connection, kLocalSid);
    LudoGameState choosing = stateOnTurn(LUDO_STATE_PLAYER_CHOICE, 0, 20);
    start(choosing);
    ASSERT_TRUE(last()->isSetToMovePieceID(*m_setup, 4));

    m_session->sendPieceMoveMsg(kLocalSid, 4, 6, 0);
    const auto predicted = last();
    ASSERT_GT(predicted->changeCounter, 20);
    EXPECT_EQ(predicted->getPieceById(4)->position, predicted->getStartingPositionForPocket(1));
    EXPECT_EQ(predicted->dice.usedTillIndex, 0);
    frames(3);
    EXPECT_EQ(m_board.lastPresented(), predicted);
}

TEST_F(Prediction, WhatIsNotPredicted) {
    struct Case {
        const char* name;
        bool confirmed;
        bool withState;
        std::function<void(LudoGameManager&)> send;
    };
    const Case cases[] = {
            {"a roll before the server confirmed the player", false, true,
             [](LudoGameManager& m) { m.sendDiceRollMsg(kLocalSid, 0); }},
            {"a roll for a player of another device", true, true,
             [](LudoGameManager& m) { m.sendDiceRollMsg(kRemoteSid, 0); }},
            {"a roll with nothing queued yet", true, false,
             [](LudoGameManager& m) { m.sendDiceRollMsg(kLocalSid, 0); }},
            {"a move the rules refuse while a roll is awaited", true, true,
             [](LudoGameManager& m) { m.sendPieceMoveMsg(kLocalSid, 4, 3, 0); }},
            {"a power the state does not allow", true, true,
             [](LudoGameManager& m) { m.sendPowerActivateMsg(kLocalSid, EPiecePower_REROLL); }},
            {"an answer on a board artifact", true, true,
             [](LudoGameManager& m) {
                 m.sendActionOnBoardArtifact(kLocalSid, ActionOnBoardArtifact(ActionOnBoardArtifact::ACCEPT, 1, 4));
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = makeSession(choices());
        auto own = manager->getConnections().front();
        if (c.confirmed) confirm(*own, kLocalSid);
        deliverSetup(*manager, own.get(), *m_setup);
        if (c.withState) {
            LudoGameState state = stateOnTurn(LUDO_STATE_REVEAL_DICE, -1, 10);
            deliverState(*manager, own.get(), state);
        }
        const auto before = manager->getLastQueuedState();
        c.send(*manager);
        EXPECT_EQ(manager->getLastQueuedState(), before);
    }
}

TEST_F(Prediction, ASkippedPowerShowsAtOnce) {
    confirm(*m_connection, kLocalSid);
    start(stateOnTurn(LUDO_STATE_PLAYER_CHOICE, 0, 30));
    m_session->sendSkipPowerMsg(kLocalSid);
    EXPECT_GT(last()->changeCounter, 30);
}
