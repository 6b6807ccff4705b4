// Whole games against the computer on the real board, session and in-app game server over
// loopback, played by taps as a person would make them (TableAutoplay): two and four players, and
// the powers game with powers brought to the table. Game time (the server's clock and the board's
// animations) moves on with every frame, much faster than real time.
//
// Every action the taps send is checked against the state the board showed when it was sent: none
// may be one the rules refuse.

#include "BoardTestSupport.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomTestSupport.h"
#include "Classes/table/TableAutoplay.h"
#include "app_core/foundation/Utils.h"

using namespace boardtest;

namespace {

// The session of the table, judging every action it sends by the state the board shows.
class JudgedSession : public RecordingSession {
public:
    // The constructor is private, so this is the way to get a session. The board is stored before
    // init because judge uses m_shown without a null check.
    static std::shared_ptr<JudgedSession> create(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                                 std::shared_ptr<UserGameChoices> choices, LudoCardLayer* board) {
        std::shared_ptr<JudgedSession> session(new JudgedSession());
        session->m_shown = board;
        session->init(std::move(prefs), std::move(choices), board, nullptr, nullptr, nullptr);
        return session;
    }
    void sendOn(ClientInfoConnectionInfo& connection, uint16_t type, flatbuffers::FlatBufferBuilder* builder) override {
        // Judged before it is passed on, so the verdict rests on the state shown at the moment of
        // sending. The message goes out whatever the verdict; a refusal is only noted.
        judge(type, builder);
        RecordingSession::sendOn(connection, type, builder);
    }
    // One text per refused action, in sending order; the tests expect it to be empty at the end of
    // the game.
    std::vector<std::string> refused;

private:
    JudgedSession() = default;
    void judge(uint16_t type, flatbuffers::FlatBufferBuilder* builder) {
        // Taken from the board and not from the session's queue, which may already hold newer
        // states that the player has not seen.
        auto state = std::dynamic_pointer_cast<LudoGameState>(m_shown->getLastGameState());
        auto setup = std::dynamic_pointer_cast<LudoGameSetup>(m_shown->getLastGameSetup());
        // Until the board has shown a Ludo state and setup there is nothing to judge by, so such
        // messages pass unjudged.
        if (!state || !setup || !builder) return;
        const char* bytes = reinterpret_cast<const char*>(builder->GetBufferPointer());
        if (type == RfbMsg::kDiceRoll) {
            const auto* roll = flatbuffers::GetRoot<FBSDiceRollMsg>(bytes);
            // A roll must come from the player on turn while a roll is awaited, and must ask for
            // the next die of the chain. With currentIndex -1 only index 0 passes; an index beyond
            // lastIndex() is refused.
            if (state->state != LUDO_STATE_REVEAL_DICE || roll->sid() != state->sidOnTurn ||
                roll->dice_index() != state->dice.currentIndex + 1 || roll->dice_index() > state->dice.lastIndex()) {
                refused.push_back("roll " + std::to_string(roll->dice_index()));
            }
        } else if (type == RfbMsg::kPieceMove) {
            PieceMoveAction move;
            move.deserializeFromFlatRawBuffer(bytes, builder->GetSize());
            // Dice are used up in order. With numbers {6, 3} and usedTillIndex -1 the move must
            // name index 0 and the number 6; after that, index 1 and the number 3.
            const int index = state->dice.usedTillIndex + 1;
            // The order of the conditions matters: at() throws on an index outside the chain, and
            // it is reached only when the piece and the index have matched.
            if (!state->isSetToMovePieceID(*setup, move.getPieceId()) || move.getDiceUsedTillIndex() != index ||
                move.getDiceNumber() != state->dice.numbers.at(static_cast<size_t>(index))) {
                refused.push_back("move of " + std::to_string(move.getPieceId()));
            }
        } else if (type == RfbMsg::kPowerActivate) {
            PowerActivateAction action;
            action.deserializeFromFlatRawBuffer(bytes, builder->GetSize());
            if (!state->canPowerBeActivated(*setup, action)) refused.push_back("power " + std::to_string(action.power));
        }
    }
    LudoCardLayer* m_shown = nullptr;
};

class TableAutoplayGame : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        roomtest::ensureBots();
        auto overrides = roomtest::baseOverrides();
        // The frames push game time on much faster than real time, so the server's loop is set to
        // a high rate. At 33 ms of game time a frame, the 60000 ms turn timeout below is about
        // 1818 frames.
        overrides["main_loop_fps"] = "1000";
        overrides["bot_turn_time_multiplier"] = "0.3";
        overrides["turn_timeout_millis"] = "60000";
        overrides["socket_reconnect_timeout_secs"] = "100000";
        m_serverConfig = roomtest::makeConfig(m_serverDir, overrides);
        // The server gets a bare pointer to the configuration, so m_serverConfig has to outlive
        // it. It is declared before m_server, and TearDown resets the server first.
        m_server = std::make_unique<LudoGameServer>(m_serverConfig.get());
        m_server->initialize();
        const int port = m_server->startServer();
        // A fatal failure in SetUp skips the test body but not TearDown, which therefore checks
        // m_judged before using it.
        ASSERT_GT(port, 0);
        pointAtServer(port);
    }
    void TearDown() override {
        // The client side goes first: the session stops listening and closes its connection, and
        // the autoplay lets go of its board before the base fixture cleans up. The server is shut
        // down last, when the session has already left.
        if (m_judged) {
            m_judged->unregisterAllEvents();
            m_judged->closeConnectionUserTriggerred();
        }
        m_autoplay.reset();
        m_judged.reset();
        BoardFixture::TearDown();
        if (m_server) m_server->shutdown();
        m_server.reset();
    }

    // Joins a table against the computer and plays it to its end, a frame of game time at a time.
    void playAGame(std::shared_ptr<LudoUserGameChoices> joinRequest, uint32_t seed) {
        auto* board = LudoCardLayerWithDices::create();
        m_scene->addChild(board);
        m_board = board;
        auto prefs = ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, joinRequest->getGameId());
        m_judged = JudgedSession::create(prefs, joinRequest, board);
        // Session and board must know each other before the connection is triggered, since the
        // server's first messages lead to presentations on the board.
        board->setGameManager(m_judged);
        m_judged->triggerConnectionAsync();
        TableAutoplay::Options options;
        options.seed = seed;
        m_autoplay = std::make_unique<TableAutoplay>(board, options);
        constexpr float kGameDt = 1.f / 30.f;
        // Measured in real time, which m_clock does not touch. A game that hangs ends the loop
        // without a failure here, so each test asserts isGameOver() itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (!m_autoplay->isGameOver() && std::chrono::steady_clock::now() < deadline) {
            // The cast cuts 33.3 ms to 33, so the clock runs slightly behind the time given to the
            // board.
            m_clock.advance(static_cast<int64_t>(kGameDt * 1000));
            frame(kGameDt);
            // Noted after the frame and before the taps, so that a choice is recorded before the
            // autoplay can answer it.
            m_choices.note(board->getLastGameState(), *m_judged);
            m_autoplay->update(kGameDt);
            ++m_frames;
        }
    }
    // Frames after the end until the condition holds (what the room sends after its last state).
    bool frameUntil(const std::function<bool()>& condition) {
        constexpr float kGameDt = 1.f / 30.f;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            m_clock.advance(static_cast<int64_t>(kGameDt * 1000));
            frame(kGameDt);
        }
        return condition();
    }

    TempDir m_serverDir;
    std::unique_ptr<ServerConfig> m_serverConfig;
    std::unique_ptr<LudoGameServer> m_server;
    // As a member it is in place before SetUp starts the server, and it lasts until after TearDown
    // has shut the server down.
    Utils::ScopedTestClock m_clock{1700000000000LL};
    std::shared_ptr<JudgedSession> m_judged;
    std::unique_ptr<TableAutoplay> m_autoplay;
    tabletest::ChoicesShown m_choices;
    int m_frames = 0;
};

std::string describe(const TableAutoplay::Counts& c, int frames) {
    return std::to_string(frames) + " frames; taps: " + std::to_string(c.dice) + " dice, " + std::to_string(c.pieces) +
           " pieces, " + std::to_string(c.selections) + " selections, " + std::to_string(c.powers) + " powers, " +
           std::to_string(c.skips) + " skips";
}

}  // namespace

TEST_F(TableAutoplayGame, TwoPlayersPlayToTheEndByTapsTheRulesAccept) {
    playAGame(TableFixture::choices(1, 2, 1000, true), 11);
    ASSERT_TRUE(m_autoplay->isGameOver()) << describe(m_autoplay->counts(), m_frames);
    const auto& counts = m_autoplay->counts();
    EXPECT_GT(counts.dice, 0);
    // Compares whether, not how often: a game in which no choice ever came up needs no piece taps
    // and still passes.
    EXPECT_EQ(counts.pieces > 0, m_choices.count() > 0) << m_choices.count() << " choices shown";
    // Each counted tap on the dice must have sent exactly one roll, neither lost nor doubled.
    EXPECT_EQ(m_judged->count(RfbMsg::kDiceRoll), static_cast<size_t>(counts.dice));
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(m_judged->refused.empty()) << m_judged->refused.front();
    // Two seats, their dice and avatars; the winner's badge is on.
    EXPECT_EQ(m_board->getProfilePics().size(), 2u);
    // The room's ranking follows its last state.
    EXPECT_TRUE(frameUntil([&] { return m_board->getRankBadges().at(0)->isVisible(); }));
    EXPECT_TRUE(m_board->prevGameStateProcessedCompletely());
}

TEST_F(TableAutoplayGame, FourPlayersPlayToTheEndByTapsTheRulesAccept) {
    playAGame(TableFixture::choices(1, 4, 1000, true), 12);
    ASSERT_TRUE(m_autoplay->isGameOver()) << describe(m_autoplay->counts(), m_frames);
    EXPECT_EQ(m_autoplay->counts().pieces > 0, m_choices.count() > 0) << m_choices.count() << " choices shown";
    EXPECT_TRUE(m_judged->refused.empty()) << m_judged->refused.front();
    EXPECT_EQ(m_board->getProfilePics().size(), 4u);
    // Four seats with four pieces each.
    EXPECT_EQ(m_board->getPieceSprites().size(), 16u);
}

TEST_F(TableAutoplayGame, ThePowersGamePlaysToTheEndWithThePowersBroughtToTheTable) {
    auto joinRequest = TableFixture::choices(1, 2, 1000, true, EGameId::KESTREL);
    // Set before playAGame, because the session is created from this request and joins with it.
    joinRequest->setPowers({Power(static_cast<signed char>(-1), EPiecePower_REROLL, 1),
                            Power(static_cast<signed char>(-1), EPiecePower_SEND_HOME, 1),
                            Power(static_cast<signed char>(-1), EPiecePower_FREEZE, 1),
                            Power(static_cast<signed char>(-1), EPiecePower_SUPER_SIX, 1)});
    playAGame(joinRequest, 13);
    ASSERT_TRUE(m_autoplay->isGameOver()) << describe(m_autoplay->counts(), m_frames);
    // The taps and the messages are checked separately: a tap on a power that sent nothing would
    // pass here and fail on the next line.
    EXPECT_GT(m_autoplay->counts().powers, 0) << describe(m_autoplay->counts(), m_frames);
    EXPECT_GT(m_judged->count(RfbMsg::kPowerActivate), 0u);
    EXPECT_TRUE(m_judged->refused.empty()) << m_judged->refused.front();
    // The player's sid is read from the session after the game and leads to the panel of the own
    // pocket, not the computer's.
    PocketPowerPanel* mine = m_board->getPowerPanelBySID(static_cast<long>(m_judged->getMyClientInfos()[0]->sid));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isVisible());
    bool checked = false;
    // One checked tile is enough, since which of the four powers get used depends on how the game
    // runs.
    for (PowerInGameTile* tile : mine->getTiles()) checked = checked || tile->getCheckMark()->isVisible();
    EXPECT_TRUE(checked) << "a used power keeps its tile with a check mark";
}
