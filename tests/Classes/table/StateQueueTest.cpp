// The state queue and its three presentation phases, frame by frame, with a board whose idle flag
// the test holds. States carry only their change counters here; the setup comes in as message 40
// from the first local connection.

#include "TableTestSupport.h"

using namespace tabletest;

namespace {

constexpr long kSidA = 7;
constexpr long kSidB = 9;

// The game is a parameter because a state is presented only under a setup of the same game, and
// one test needs the two to differ.
std::shared_ptr<LudoGameSetup> twoPlayerSetup(EGameId game = EGameId::LUDO) {
    auto made = LudoGameSetup::createShared(game, 1, 2, 4, 10000);
    made->initializePockets({kSidA, kSidB});
    return made;
}

// No pieces, dice or turn are set, so the counter is what tells two of these states apart in the
// checks. With forceFrame the queue keeps a state even if its counter is not newer.
std::shared_ptr<GameState> counted(long counter, bool forceFrame = false, EGameId game = EGameId::LUDO) {
    auto state = std::make_shared<LudoGameState>(game);
    state->changeCounter = counter;
    state->forceFrame = forceFrame;
    return state;
}

// What one frame should hand the board: nothing (phase -1), or one phase of (new, previous).
struct Expected {
    int phase;
    long newCounter = -1;
    long prevCounter = -1;  // -1: no previous state
    bool fastForward = false;
};

// Null becomes -1, the default of Expected::prevCounter, so the row {0, 1} also demands that there
// is no previous state. That holds while no test pushes a negative counter.
long counterOf(const std::shared_ptr<GameState>& state) { return state ? state->changeCounter : -1; }

class StateQueue : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        m_session = makeSession(choices());
        // Borrowed from the session, which keeps the connection alive; a test that replaced
        // m_session would have to fetch this pointer again.
        m_first = m_session->getConnections().front().get();
        m_setup = twoPlayerSetup();
    }

    // Sends whatever m_setup holds at that moment, so a test that wants another setup replaces
    // m_setup first.
    void giveSetup() { deliverSetup(*m_session, m_first, *m_setup); }
    // Goes straight into the queue without the wire form; tests about messages use deliverState
    // instead.
    void push(std::initializer_list<long> counters) {
        for (long c : counters) m_session->pushGameStateToQueue(counted(c));
    }

    // Steps one frame per row and checks what the board got in it.
    void expectFrames(const std::vector<Expected>& rows) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // The count before the frame decides both outcomes: a row with phase -1 needs it
            // unchanged, any other row needs exactly one more, so two phases in one frame would
            // fail.
            const size_t before = m_board.presentations.size();
            frames(1);
            const Expected& e = rows[i];
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            if (e.phase < 0) {
                EXPECT_EQ(m_board.presentations.size(), before);
                continue;
            }
            // A failed ASSERT leaves only this helper: the remaining rows are skipped and the
            // calling test goes on. It has to come before back(), which needs a non-empty list.
            ASSERT_EQ(m_board.presentations.size(), before + 1);
            const Presentation& p = m_board.presentations.back();
            EXPECT_EQ(p.phase, e.phase);
            EXPECT_EQ(counterOf(p.newState), e.newCounter);
            EXPECT_EQ(counterOf(p.prevState), e.prevCounter);
            EXPECT_EQ(p.fastForward, e.fastForward);
        }
    }

    std::shared_ptr<LudoGameManager> m_session;
    ClientInfoConnectionInfo* m_first = nullptr;
    std::shared_ptr<LudoGameSetup> m_setup;
};

}  // namespace

TEST_F(StateQueue, KeepsOnlyStatesNewerThanTheLastOrForcingAFrame) {
    struct Push {
        const char* name;
        long counter;
        bool force;
        bool kept;
    };
    // The rows build on each other: 4 is judged against the 5 before it, and the totals end at
    // three queued and two dropped. With no setup and no frames, nothing leaves the queue in
    // between.
    const Push pushes[] = {
            {"the first state", 5, false, true},
            {"the same counter again", 5, false, false},
            {"the same counter forcing a frame", 5, true, true},
            {"an older counter", 4, false, false},
            {"a newer counter", 6, false, true},
    };
    size_t queued = 0;
    int64_t dropped = 0;
    for (const Push& p : pushes) {
        m_session->pushGameStateToQueue(counted(p.counter, p.force));
        queued += p.kept ? 1 : 0;
        dropped += p.kept ? 0 : 1;
        EXPECT_EQ(m_session->getQueuedStateCount(), queued) << p.name;
        EXPECT_EQ(m_session->getDroppedStateCount(), dropped) << p.name;
    }
    m_session->pushGameStateToQueue(nullptr);
    EXPECT_EQ(m_session->getQueuedStateCount(), queued);
}

TEST_F(StateQueue, TheFirstStatePlaysAWholeCycleAndStays) {
    giveSetup();
    push({1});
    expectFrames({{0, 1}, {1, 1}, {2, 1}, {-1}, {-1}});
    // A state that has played its cycle is not removed while it is the newest: the next one needs
    // it as its previous state.
    EXPECT_EQ(m_session->getQueuedStateCount(), 1u);
    // The game HUD hears of the state once, in phase 1.
    ASSERT_EQ(m_hud.states.size(), 1u);
    EXPECT_EQ(counterOf(m_hud.states[0].first), 1);
    EXPECT_EQ(m_hud.states[0].second, nullptr);
    EXPECT_EQ(m_board.presentations[0].setup.get() != nullptr, true);
    EXPECT_EQ(m_board.localPlayers, 1u);
}

TEST_F(StateQueue, EachLaterStateIsPresentedAgainstTheOneBefore) {
    giveSetup();
    push({1});
    // Three frames finish the cycle of state 1, so state 2 starts at phase 0 instead of joining a
    // cycle under way.
    frames(3);
    push({2});
    expectFrames({{0, 2, 1}, {1, 2, 1}, {2, 2, 1}, {-1}});
    EXPECT_EQ(m_session->getQueuedStateCount(), 1u);
    EXPECT_EQ(counterOf(m_session->getLastQueuedState()), 2);
}

TEST_F(StateQueue, SixQueuedStatesAreCutToTheNewestFourAndFastForwarded) {
    giveSetup();
    push({1, 2, 3, 4, 5, 6});
    // Four cycles of three frames and one quiet frame make thirteen rows. State 3 is never the new
    // state: after the cut it is the front and serves only as the previous state of 4. Later
    // cycles have at most four states queued, so the flag does not come back.
    expectFrames({
            {0, 2, 1},
            {1, 2, 1},
            {2, 2, 1, true},  // the cut: 3..6 remain; the change from 2 to 3 is never animated
            {0, 4, 3},
            {1, 4, 3},
            {2, 4, 3},
            {0, 5, 4},
            {1, 5, 4},
            {2, 5, 4},
            {0, 6, 5},
            {1, 6, 5},
            {2, 6, 5},
            {-1},
    });
    EXPECT_EQ(m_session->getQueuedStateCount(), 1u);
}

TEST_F(StateQueue, ABusyBoardHoldsThePhaseAndSkipsNothing) {
    giveSetup();
    push({1, 2});
    expectFrames({{0, 2, 1}});
    m_board.idle = false;
    // State 3 arrives while the pair (2, 1) is held between phases 0 and 1; it must queue behind
    // that pair, not replace it.
    push({3});
    expectFrames({{-1}, {-1}, {-1}});
    EXPECT_EQ(m_session->getPresentationPhase(), 0);
    m_board.idle = true;
    // The cycle resumes at phase 1 with the same pair. Only three states are queued, too few for a
    // cut, so the step from 2 to 3 is played in full.
    expectFrames({{1, 2, 1}, {2, 2, 1}, {0, 3, 2}, {1, 3, 2}, {2, 3, 2}, {-1}});
}

TEST_F(StateQueue, WithoutASetupNothingIsPresented) {
    push({1, 2, 3, 4, 5, 6, 7, 8});
    frames(20);
    EXPECT_TRUE(m_board.presentations.empty());
    // The missing setup is noticed before the board is even asked whether it is idle.
    EXPECT_EQ(m_board.idleQueries, 0);
    // All eight stay although a cut would leave four: cutting happens at the end of a cycle, and
    // none has run.
    EXPECT_EQ(m_session->getQueuedStateCount(), 8u);
    // The setup arriving opens the gate.
    giveSetup();
    expectFrames({{0, 2, 1}});
}

TEST_F(StateQueue, ANewSetupAlonePresentsTheFrontAgain) {
    giveSetup();
    push({1});
    // Three frames for the cycle and a quiet one, so what follows can only be caused by the new
    // setup.
    frames(4);
    giveSetup();
    expectFrames({{0, 1}, {1, 1}, {2, 1}, {-1}});
}

TEST_F(StateQueue, AStateTheSetupDoesNotDescribeWaitsForItsOwnSetup) {
    giveSetup();
    m_session->pushGameStateToQueue(counted(1, false, EGameId::KESTREL));
    frames(5);
    EXPECT_TRUE(m_board.presentations.empty());
    m_setup = twoPlayerSetup(EGameId::KESTREL);
    giveSetup();
    // The state is not pushed again: it was held in the queue under the wrong setup, not dropped.
    expectFrames({{0, 1}, {1, 1}, {2, 1}});
}

TEST_F(StateQueue, AStateOfThePowersGameFromTheWireIsPresentedAsThePowersGame) {
    // The state's wire form has no game id: the table's own game tells it.
    auto powers = makeSession(choices(1, 2, 1000, true, EGameId::KESTREL));
    // The fixture's own m_session gets neither setup nor state in this test, so the three
    // presentations counted below come from this second session.
    void* first = powers->getConnections().front().get();
    m_setup = twoPlayerSetup(EGameId::KESTREL);
    deliverSetup(*powers, first, *m_setup);
    LudoGameState state(EGameId::KESTREL);
    state.initializePieces(*m_setup);
    state.changeCounter = 1;
    deliverState(*powers, first, state);
    frames(3);
    ASSERT_EQ(m_board.presentations.size(), 3u);
    EXPECT_EQ(m_board.presentations.back().newState->gameId, EGameId::KESTREL);
}

TEST_F(StateQueue, RoomStatisticsWithNothingNewReachTheHUDOnTheNextFrame) {
    giveSetup();
    push({1});
    frames(4);
    LudoRoomStats stats(EGameId::LUDO, 3, 1000, 4999, "", "", false, false, false);
    deliverStats(*m_session, m_first, stats);
    frames(1);
    ASSERT_EQ(m_hud.statsCalls.size(), 1u);
    EXPECT_EQ(counterOf(m_hud.statsCalls[0].newState), 1);
    EXPECT_EQ(m_hud.statsCalls[0].prevState, nullptr);
    EXPECT_EQ(m_hud.statsCalls[0].stats->roomId, 3);
    frames(3);
    // The statistics are handed over once; three more frames do not repeat the call.
    EXPECT_EQ(m_hud.statsCalls.size(), 1u);
    // The board gets the statistics with every later presentation.
    push({2});
    frames(1);
    EXPECT_TRUE(m_board.presentations.back().hadStats);
}

TEST_F(StateQueue, RoomStatisticsWaitUntilTheQueuedStatesHaveBeenShown) {
    giveSetup();
    push({1, 2, 3});
    LudoRoomStats stats(EGameId::LUDO, 3, 1000, 4999, "", "", false, false, false);
    deliverStats(*m_session, m_first, stats);  // three queued: the countdown starts at 2
    // Frames 1 to 3 show state 2 against 1 and frames 4 to 6 show 3 against 2. The HUD gets the
    // statistics only on frame 7, when state 3 is alone in the queue.
    for (int frame = 1; frame <= 6; ++frame) {
        frames(1);
        EXPECT_TRUE(m_hud.statsCalls.empty()) << "frame " << frame;
    }
    frames(1);
    ASSERT_EQ(m_hud.statsCalls.size(), 1u);
    EXPECT_EQ(counterOf(m_hud.statsCalls[0].newState), 3);
    EXPECT_EQ(m_hud.statsCalls[0].prevState, nullptr);
}

TEST_F(StateQueue, OnlyTheFirstConnectionFeedsTheQueue) {
    auto two = makeSession(choices(2), CONNECTION_MODE_REMOTE);
    void* second = two->getConnections()[1].get();
    deliverSetup(*two, second, *m_setup);
    LudoGameState state(EGameId::LUDO);
    state.changeCounter = 4;
    deliverState(*two, second, state);
    LudoRoomStats stats(EGameId::LUDO, 3, 1000, 4999, "", "", false, false, false);
    deliverStats(*two, second, stats);
    // The same state object is accepted from the first connection below, so it is the sender that
    // makes the difference here, not the content.
    EXPECT_EQ(two->getQueuedStateCount(), 0u);
    // From the first connection the same messages are taken.
    void* firstOfTwo = two->getConnections()[0].get();
    deliverSetup(*two, firstOfTwo, *m_setup);
    deliverState(*two, firstOfTwo, state);
    EXPECT_EQ(two->getQueuedStateCount(), 1u);
}

TEST_F(StateQueue, PayloadsThatDoNotReadAreDropped) {
    char garbage[64];
    for (size_t i = 0; i < sizeof(garbage); ++i) garbage[i] = static_cast<char>(0xA5 ^ i);
    for (uint16_t type : {RfbMsg::kGameState, RfbMsg::kGameSetup, RfbMsg::kRoomStats}) {
        // Length 0 has no data, 3 is shorter than the four-byte root offset a FlatBuffer starts
        // with, and 64 covers the whole buffer but leads nowhere valid.
        for (uint16_t length : {uint16_t{0}, uint16_t{3}, uint16_t{64}}) {
            m_session->OnServerResponse(rfbClientToServerMsg::make(type, length), garbage, m_first);
        }
    }
    // A real state, cut short.
    LudoGameState state(EGameId::LUDO);
    state.changeCounter = 9;
    flatbuffers::FlatBufferBuilder builder(1024);
    state.serializeToFlatBufferFinal(builder);
    // The announced length is half of what was built, so the start of the message is genuine and
    // only a check against the length can refuse it.
    m_session->OnServerResponse(
            rfbClientToServerMsg::make(RfbMsg::kGameState, static_cast<uint16_t>(builder.GetSize() / 2)),
            bytesOf(builder), m_first);
    EXPECT_EQ(m_session->getQueuedStateCount(), 0u);
    // Without a setup from those, nothing is presented.
    push({1});
    frames(3);
    // A valid state is queued by now, so an empty list means that none of the broken setups was
    // taken.
    EXPECT_TRUE(m_board.presentations.empty());
}
