// A board that leaves the screen while its animations run (the scene changes, the player leaves):
// everything it started stops with it, and nothing posted or timed for it touches it afterwards.

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class BoardLifetime : public ScriptedBoard {
protected:
    // The scene goes as the scene manager lets it go: the session first, then a new scene.
    void leaveTheTable() {
        m_session->unregisterAllEvents();
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        // The engine's frame: the new scene comes in and the old one, board and all, is released
        // before anything posted meanwhile gets its turn.
        eng::Director::getInstance()->step(kDt);
        m_board = nullptr;
        m_scene = nullptr;
    }
};

}  // namespace

TEST_F(BoardLifetime, AnimationsRunningWhenTheSceneChangesEndWithTheBoard) {
    start(2, EGameId::KESTREL);
    place(m_state, 4, 20);
    place(m_state, 12, 40);
    m_state.dice.numbers = {5};
    m_state.addPowerToPocket(1, EPiecePower_SEND_HOME, 1, 0);
    ASSERT_TRUE(present(m_state));
    // Everything at once: a hop, a blast, a homecoming and a power flying to its cell.
    LudoGameState& busy = choosing({5});
    place(busy, 4, 1017);
    busy.setPowerForPiece(12, EPiecePower_TIME_BOMB, 0);
    busy.getPowerWithPiece(12)->range = 2;
    busy.currentPowerAction = PowerActivateAction(kLocal, EPiecePower_SEND_HOME, {}, {40});
    sendState(busy);
    ASSERT_TRUE(runUntil([&] { return m_session->getPresentationPhase() == 0; }));
    ASSERT_EQ(m_board->getPowerAnimationCount(), 1u);
    ASSERT_FALSE(m_board->prevGameStateProcessedCompletely());
    m_board->onChatMessageFromServer("bye", kRemote);  // posted work still queued
    m_board->onInGameGiftFromServer(nullptr, kRemote, -1);

    eng::RefPtr<PieceSprite> piece(m_board->getPieceSpriteByID(4));
    leaveTheTable();
    run(5.f);  // long enough for every animation and callback to have fired
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(piece->getParent(), nullptr) << "the board and its pieces are gone with the scene";
    EXPECT_EQ(soundCount("sounds/chat.mp3"), 0u) << "the chat posted for the board did nothing";
}

TEST_F(BoardLifetime, WorkPostedForABoardThatIsGoneDoesNothing) {
    start();
    ASSERT_TRUE(present(m_state));
    m_board->onChatEmojiFromServer(2, kRemote);
    m_board->onChatMessageFromServer("hello", kRemote);
    leaveTheTable();
    run(0.5f);
    EXPECT_EQ(soundCount("sounds/chat.mp3"), 0u);
}
