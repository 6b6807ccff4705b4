// The session against the real in-app game server on loopback: connecting, whole games against the
// computer and between two players sharing the phone, predictions and the server's echoes, drops
// and reconnects, the admin kick, and leaving the table. Game time runs on the test clock, which a
// driver thread moves much faster than real time; the test thread is the engine thread.

#include <algorithm>
#include <atomic>
#include <mutex>

#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomTestSupport.h"
#include "TableServerSupport.h"
#include "TableTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/Socket.h"
#include "app_core/server/ServerClientInfoManager.h"
#include "support/ClockDriver.h"

using namespace tabletest;
using namespace std::chrono_literals;

namespace {

// One frame as the server's game loop took it from a client.
struct Received {
    long sid;  // the sender's record when the frame was taken
    uint16_t type;
    uint16_t length;
    const void* socket;  // which connection carried it
    bool reconnecting;   // message 12
    long actingSid;      // messages 41 and 42: the sid the action names
    bool pause;          // message 62
};

// The Ludo server, noting every frame it takes before handling it.
class RecordingServer : public LudoGameServer {
public:
    using LudoGameServer::LudoGameServer;

    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                             std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                             const char* payload) override {
        long losing = static_cast<long>(client->sid);
        if (header.type == RfbMsg::kDiceRoll && m_loseRollOf.compare_exchange_strong(losing, -1)) {
            // Lost with its connection: the connection breaks before the game takes the roll.
            socket->markToClose(false);
            ++m_rollsLost;
            return;
        }
        Received r{static_cast<long>(client->sid), header.type, header.length, socket.get(), false, -1, false};
        if (header.type == RfbMsg::kClientIdentity) {
            r.reconnecting = flatbuffers::GetRoot<FBSClientInfo>(payload)->reconnecting();
        } else if (header.type == RfbMsg::kDiceRoll) {
            r.actingSid = static_cast<long>(flatbuffers::GetRoot<FBSDiceRollMsg>(payload)->sid());
        } else if (header.type == RfbMsg::kPieceMove) {
            PieceMoveAction move;
            if (move.deserializeFromFlatRawBuffer(payload, header.length)) r.actingSid = move.getClientSID();
        } else if (header.type == RfbMsg::kPauseRequest) {
            r.pause = flatbuffers::GetRoot<FBSPauseRequestMsg>(payload)->pause();
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_received.push_back(r);
        }
        LudoGameServer::onMessageFromClient(client, room, socket, header, payload);
    }

    // The next roll of this sid is lost with its connection, as when the network gives out while the
    // roll is on its way.
    void loseNextRollOf(long sid) { m_loseRollOf.store(sid); }
    int rollsLost() const { return m_rollsLost.load(); }

    std::vector<Received> received() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }
    // The frames one connection carried, in order.
    std::vector<Received> receivedOn(const void* socket) {
        std::vector<Received> out;
        for (const Received& r : received()) {
            if (r.socket == socket) out.push_back(r);
        }
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<Received> m_received;
    std::atomic<long> m_loseRollOf{-1};
    std::atomic<int> m_rollsLost{0};
};

class GameSession : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        roomtest::ensureBots();
    }
    void TearDown() override {
        m_driver.reset();
        for (auto& manager : m_managers) {
            manager->unregisterAllEvents();
            manager->closeConnectionUserTriggerred();
        }
        TableFixture::TearDown();
        if (m_server) m_server->shutdown();
        m_server.reset();
    }

    void startServer(std::map<std::string, std::string> extra = {}) {
        m_serverConfig = tableServerConfig(m_serverDir, extra);
        m_server = std::make_unique<RecordingServer>(m_serverConfig.get());
        m_server->initialize();
        const int port = m_server->startServer();
        ASSERT_GT(port, 0);
        pointAtServer(port);
    }

    std::shared_ptr<ClientInfo> serverRecord(long sid) {
        std::lock_guard<std::mutex> guard(m_server->getServerLock());
        return m_server->getClientManager()->getClientOfId(sid);
    }

    // A session whose players the server has confirmed.
    std::shared_ptr<LudoGameManager> connectedSession(std::shared_ptr<UserGameChoices> joinRequest) {
        auto session = makeSession(std::move(joinRequest));
        session->triggerConnectionAsync();
        EXPECT_TRUE(runFramesUntil([&] { return confirmed(*session); }, 10s));
        return session;
    }

    bool dropOnServer(long sid) { return tabletest::dropOnServer(*m_server, sid); }
    bool confirmed(LudoGameManager& session) { return allConfirmed(session); }

    // The server's end of the connection that carried the first frame of a type (and flag).
    const void* connectionThatSent(uint16_t type, bool reconnecting = false) {
        for (const Received& r : m_server->received()) {
            if (r.type == type && r.reconnecting == reconnecting) return r.socket;
        }
        return nullptr;
    }

    // Plays until the condition holds.
    bool play(LudoGameManager& session, const std::function<bool()>& until, std::chrono::milliseconds timeout = 60s) {
        return runFramesUntil(until, timeout, [&] { m_player.act(session, m_board); });
    }

    bool gameOverPresented() {
        for (const Presentation& p : m_board.presentations) {
            if (p.newState && p.newState->isGameOver()) return true;
        }
        return false;
    }

    TempDir m_serverDir;
    std::unique_ptr<ServerConfig> m_serverConfig;
    std::unique_ptr<RecordingServer> m_server;
    Utils::ScopedTestClock m_clock{1700000000000LL};
    std::unique_ptr<ClockDriver> m_driver = std::make_unique<ClockDriver>(80);
    TapPlayer m_player;
};

}  // namespace

TEST_F(GameSession, AGameAgainstTheComputerPlaysToItsEnd) {
    startServer();
    auto session = connectedSession(choices());
    ASSERT_TRUE(confirmed(*session));

    // The first connection introduces the player, then asks to join. The player counts as confirmed
    // on the server's answer to the introduction, so the join request may still be on its way.
    auto connection = session->getConnections().front();
    const void* introduced = connectionThatSent(RfbMsg::kClientIdentity);
    ASSERT_TRUE(runFramesUntil([&] { return m_server->receivedOn(introduced).size() >= 2; }, 10s));
    auto sent = m_server->receivedOn(introduced);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, RfbMsg::kClientIdentity);
    EXPECT_FALSE(sent[0].reconnecting);
    EXPECT_EQ(sent[1].type, RfbMsg::kJoinRequest);
    const long sid = static_cast<long>(connection->getClientInfo()->sid);
    auto record = serverRecord(sid);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, kLocalUserName);
    EXPECT_EQ(record->userId, kLocalUserId);
    EXPECT_EQ(record->money, 1000);

    ASSERT_TRUE(play(
            *session, [&] { return gameOverPresented() && !m_hud.statsCalls.empty() && !m_hud.rankings.empty(); }, 90s))
            << "presented " << m_board.presentations.size() << " phases, " << m_player.rolls << " rolls, "
            << m_player.moves << " moves";

    EXPECT_GT(m_player.rolls, 0);
    EXPECT_GT(m_player.moves, 0);
    ASSERT_FALSE(m_playerList.lists.empty());
    EXPECT_EQ(m_playerList.lists.back().clients.size(), 2u);  // the player and the computer
    EXPECT_NE(m_board.presentations.back().setup, nullptr);
    EXPECT_TRUE(m_board.presentations.back().hadStats);
    EXPECT_GE(m_hud.rankings.back().rank, 1);
    // Every state presented was newer than the one before it, phase after phase.
    long lastCounter = -1;
    for (size_t i = 0; i + 2 < m_board.presentations.size(); i += 3) {
        const Presentation* cycle = &m_board.presentations[i];
        ASSERT_EQ(cycle[0].phase, 0);
        ASSERT_EQ(cycle[1].phase, 1);
        ASSERT_EQ(cycle[2].phase, 2);
        EXPECT_EQ(cycle[0].newState, cycle[2].newState);
        EXPECT_GT(cycle[0].newState->changeCounter, lastCounter);
        lastCounter = cycle[0].newState->changeCounter;
    }
    // Every roll and move showed at once: the predicted state was presented, unless the board fell
    // behind the server's states and jumped over it (as a slow device may) before the next action.
    EXPECT_EQ(m_player.predicted.size(), static_cast<size_t>(m_player.rolls + m_player.moves));
    for (size_t i = 0; i < m_player.predicted.size(); ++i) {
        bool shown = false;
        bool jumped = false;
        const size_t next =
                i + 1 < m_player.predicted.size() ? m_player.predictedAt[i + 1] : m_board.presentations.size();
        for (size_t k = m_player.predictedAt[i]; k < next; ++k) {
            shown = shown || m_board.presentations[k].newState == m_player.predicted[i];
            jumped = jumped || m_board.presentations[k].fastForward;
        }
        EXPECT_TRUE(shown || jumped) << "prediction " << i;
    }
    // The server's echo of each of those changes carried the predicted counter and was dropped.
    EXPECT_EQ(session->getDroppedStateCount(), static_cast<int64_t>(m_player.predicted.size()));
}

// What the session does not predict is still sent: a power the state does not allow (while a roll
// is awaited) and a second roll once the dice are out leave the queue as it was, and reach the
// server as messages 52 and 41. The server stands still only while it waits for this player (no
// turn runs out in this test): for a roll, or for a move among several. From revealed dice it goes on by
// itself, and makes a single move itself, so the player plays on to a roll that leaves a choice.
TEST_F(GameSession, WhatIsNotPredictedStillReachesTheServer) {
    startServer({{"turn_timeout_millis", "1000000000"}});
    auto session = connectedSession(choices());
    ASSERT_TRUE(confirmed(*session));
    const long me = static_cast<long>(session->getConnections().front()->getClientInfo()->sid);
    auto last = [&] { return std::dynamic_pointer_cast<LudoGameState>(session->getLastQueuedState()); };
    auto shownSetup = [&]() -> std::shared_ptr<LudoGameSetup> {
        if (m_board.presentations.empty()) return nullptr;
        return std::dynamic_pointer_cast<LudoGameSetup>(m_board.presentations.back().setup);
    };
    // Worked out on a copy: whether revealing the rest of the dice leaves this player a choice.
    auto rollLeavesAChoice = [](LudoGameState copy, const LudoGameSetup& setup) {
        copy.onDiceRollByClient(setup, copy.sidOnTurn, copy.dice.lastIndex());
        while (copy.state == LUDO_STATE_DICE_REVEALED && copy.moveToNextState(setup)) {
        }
        return copy.state == LUDO_STATE_PLAYER_CHOICE;
    };
    ASSERT_TRUE(play(
            *session,
            [&] {
                auto state = last();
                auto setup = shownSetup();
                return state && setup && state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == me &&
                       state->dice.currentIndex < state->dice.lastIndex() && rollLeavesAChoice(*state, *setup);
            },
            60s));
    auto count = [&](uint16_t type) {
        size_t n = 0;
        for (const Received& r : m_server->received()) n += r.sid == me && r.type == type ? 1 : 0;
        return n;
    };
    auto sentNotPredicted = [&](uint16_t type, const std::function<void()>& send) {
        const size_t before = count(type);
        const auto queued = session->getLastQueuedState();
        send();
        EXPECT_EQ(session->getLastQueuedState(), queued);
        EXPECT_TRUE(runFramesUntil([&] { return count(type) == before + 1; }, 10s));
        EXPECT_EQ(session->getLastQueuedState(), queued) << "the server answered what it should have refused";
    };
    {
        SCOPED_TRACE("a power the state does not allow");
        sentNotPredicted(RfbMsg::kPowerActivate, [&] { session->sendPowerActivateMsg(me, EPiecePower_REROLL); });
    }
    const size_t rolls = count(RfbMsg::kDiceRoll);
    session->sendDiceRollMsg(me, last()->dice.lastIndex());  // predicted
    ASSERT_NE(last()->state, LUDO_STATE_REVEAL_DICE);
    // The server reveals the dice and offers the choice, where it waits for the move.
    ASSERT_TRUE(runFramesUntil(
            [&] { return count(RfbMsg::kDiceRoll) == rolls + 1 && last()->state == LUDO_STATE_PLAYER_CHOICE; }, 10s));
    {
        SCOPED_TRACE("a roll once the dice are out");
        sentNotPredicted(RfbMsg::kDiceRoll, [&] { session->sendDiceRollMsg(me, 0); });
    }
}

TEST_F(GameSession, SendersReachTheTableAndComeBack) {
    startServer();
    auto session = makeSession(choices());
    session->triggerConnectionAsync();
    ASSERT_TRUE(runFramesUntil([&] { return confirmed(*session) && !m_playerList.lists.empty(); }, 10s));
    const long sid = static_cast<long>(session->getMyClientInfos()[0]->sid);

    session->sendChatMsg("hello table", -1);
    ASSERT_TRUE(runFramesUntil([&] { return !m_board.chats.empty(); }, 10s));
    // The server takes one chat or emoji per player every two seconds.
    const int64_t sentAt = Utils::getTimeInMillis();
    ASSERT_TRUE(runFramesUntil([&] { return Utils::getTimeInMillis() > sentAt + 2500; }, 10s));
    session->sendChatEmojiMsg(5);
    ASSERT_TRUE(runFramesUntil([&] { return !m_board.emojis.empty(); }, 10s));
    EXPECT_EQ(m_board.chats[0], std::make_pair(sid, std::string("hello table")));
    EXPECT_EQ(m_board.emojis[0], std::make_pair(sid, 5L));
    ASSERT_EQ(m_services.history.size(), 1u);
    EXPECT_EQ(m_services.history[0].name, kLocalUserName);

    // Going to the background with a board pauses, coming back resumes.
    session->applicationDidEnterBackground();
    session->applicationWillEnterForeground();
    auto pauses = [&] {
        std::vector<bool> seen;
        for (const Received& r : m_server->received()) {
            if (r.type == RfbMsg::kPauseRequest) seen.push_back(r.pause);
        }
        return seen;
    };
    ASSERT_TRUE(runFramesUntil([&] { return pauses().size() == 2; }, 10s));
    EXPECT_EQ(pauses(), (std::vector<bool>{true, false}));

    // A skip is the header alone.
    session->sendSkipPowerMsg(sid);
    ASSERT_TRUE(runFramesUntil(
            [&] {
                for (const Received& r : m_server->received()) {
                    if (r.type == RfbMsg::kSkipPower) return true;
                }
                return false;
            },
            10s));
    for (const Received& r : m_server->received()) {
        if (r.type == RfbMsg::kSkipPower) {
            EXPECT_EQ(r.length, 0);
        }
    }
}

TEST_F(GameSession, TwoPlayersSharingThePhoneEachActOnTheirOwnConnection) {
    // No bot may take the second seat before the second local player arrives.
    startServer({{"tarnel_players_add_duration_millis", "1000000000"}});
    auto session = makeSession(choices(2, 2, 1000, false));
    session->triggerConnectionAsync();
    ASSERT_TRUE(runFramesUntil(
            [&] {
                return confirmed(*session) && !m_playerList.lists.empty() &&
                       m_playerList.lists.back().clients.size() == 2;
            },
            10s));
    const auto& clients = session->getClientList().clients;
    std::set<std::string> names;
    std::set<long> userIds;
    for (const auto& c : clients) {
        names.insert(c->name);
        userIds.insert(static_cast<long>(c->userId));
    }
    EXPECT_EQ(names, (std::set<std::string>{"Player-1", "Player-2"}));
    EXPECT_EQ(userIds, (std::set<long>{kLocalUserId, kLocalUserId + 1}));

    // Until the server has taken at least four actions, from both seats.
    auto bothSeatsActed = [&] {
        int n = 0;
        std::set<long> seats;
        for (const Received& r : m_server->received()) {
            if (r.type != RfbMsg::kDiceRoll && r.type != RfbMsg::kPieceMove) continue;
            ++n;
            seats.insert(r.actingSid);
        }
        return n >= 4 && seats.size() == 2;
    };
    ASSERT_TRUE(play(*session, bothSeatsActed, 60s))
            << m_player.rolls << " rolls by " << m_player.actingSids.size() << " seats";
    // Each seat's actions came on a connection of its own, the one that seat joined on.
    std::map<const void*, std::set<long>> seatsOfConnection;
    int actions = 0;
    for (const Received& r : m_server->received()) {
        if (r.type != RfbMsg::kDiceRoll && r.type != RfbMsg::kPieceMove) continue;
        EXPECT_EQ(r.sid, r.actingSid);
        seatsOfConnection[r.socket].insert(r.actingSid);
        ++actions;
    }
    EXPECT_GE(actions, 4);
    ASSERT_EQ(seatsOfConnection.size(), 2u);
    for (const auto& [socket, seats] : seatsOfConnection) EXPECT_EQ(seats.size(), 1u);
}

TEST_F(GameSession, ADroppedConnectionReconnectsAndTakesTheSeatBack) {
    startServer();
    auto session = connectedSession(choices());
    ASSERT_TRUE(play(
            *session, [&] { return m_board.presentations.size() >= 9; }, 20s));
    auto connection = session->getConnections().front();
    const long sid = static_cast<long>(connection->getClientInfo()->sid);

    const size_t signsBefore = m_commonHUD.signs.size();  // the first confirmation hid the sign
    ASSERT_TRUE(dropOnServer(sid));
    ASSERT_TRUE(runFramesUntil([&] { return m_commonHUD.signs.size() > signsBefore; }, 10s));
    EXPECT_TRUE(m_commonHUD.signs[signsBefore]);  // "reconnecting" shown
    const size_t presentedBefore = m_board.presentations.size();
    ASSERT_TRUE(play(
            *session,
            [&] {
                return m_commonHUD.signs.size() >= signsBefore + 2 && connection->isClientInfoConfirmed() &&
                       m_board.presentations.size() > presentedBefore + 3;
            },
            20s));
    EXPECT_FALSE(m_commonHUD.signs[signsBefore + 1]);  // and hidden again
    EXPECT_TRUE(connection->isReconnecting());
    EXPECT_EQ(connection->getClientInfo()->sid, sid);  // the same seat
    EXPECT_EQ(connection->getServerConnection()->getHost(), "127.0.0.1");
    EXPECT_EQ(connection->getServerConnection()->getPort(), m_server->getPort());

    // The new connection went back to the same server, introduced the player again and did not
    // ask to join.
    const void* second = connectionThatSent(RfbMsg::kClientIdentity, true);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, connectionThatSent(RfbMsg::kClientIdentity));
    auto sent = m_server->receivedOn(second);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].type, RfbMsg::kClientIdentity);
    for (const Received& r : sent) EXPECT_NE(r.type, RfbMsg::kJoinRequest);
    EXPECT_TRUE(m_services.scenes.empty());
}

// A roll lost with the connection: the server never took it, and once the seat is back it sends
// again the state its game stands at, older than the roll's prediction. The board goes back to that
// state, the client sends nothing again by itself (it cannot tell a lost roll from one whose answer
// was lost, and the server must not take a roll twice), and the player rolls again. No turn runs
// out in this test: only the player's roll moves the game on.
TEST_F(GameSession, ARollLostWithTheConnectionIsRolledAgainOnceTheSeatIsBack) {
    startServer({{"turn_timeout_millis", "1000000000"}});
    auto session = connectedSession(choices());
    ASSERT_TRUE(confirmed(*session));
    auto connection = session->getConnections().front();
    const long me = static_cast<long>(connection->getClientInfo()->sid);
    auto last = [&] { return std::dynamic_pointer_cast<LudoGameState>(session->getLastQueuedState()); };
    auto myRoll = [&](const std::shared_ptr<LudoGameState>& state) {
        return state && state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == me &&
               state->dice.currentIndex < state->dice.lastIndex();
    };
    ASSERT_TRUE(play(
            *session, [&] { return myRoll(last()); }, 60s));
    const auto awaiting = last();
    // The player taps once the board shows the state; no turn runs out, so the server waits.
    ASSERT_TRUE(runFramesUntil(
            [&] { return m_board.lastPresented() == awaiting && session->getQueuedStateCount() == 1; }, 10s));

    const size_t signsBefore = m_commonHUD.signs.size();
    m_server->loseNextRollOf(me);
    session->sendDiceRollMsg(me, awaiting->dice.currentIndex + 1);
    const auto lostRoll = last();
    ASSERT_GT(lostRoll->changeCounter, awaiting->changeCounter);  // predicted
    ASSERT_TRUE(runFramesUntil(
            [&] {
                return m_server->rollsLost() == 1 && m_commonHUD.signs.size() >= signsBefore + 2 &&
                       connection->isClientInfoConfirmed();
            },
            20s));
    EXPECT_TRUE(m_commonHUD.signs[signsBefore]);
    EXPECT_FALSE(m_commonHUD.signs[signsBefore + 1]);

    ASSERT_TRUE(runFramesUntil(
            [&] {
                const auto shown = m_board.lastPresented();
                return shown && shown != awaiting && shown->changeCounter == awaiting->changeCounter &&
                       session->getQueuedStateCount() == 1;
            },
            10s))
            << "the board stayed on the lost roll's prediction";
    EXPECT_TRUE(myRoll(last()));
    const void* second = connectionThatSent(RfbMsg::kClientIdentity, true);
    ASSERT_NE(second, nullptr);
    for (const Received& r : m_server->receivedOn(second)) EXPECT_NE(r.type, RfbMsg::kDiceRoll);

    // The player rolls again; the server takes that roll and plays on from it.
    const size_t shownBefore = m_board.presentations.size();
    auto fromServer = [&](const std::shared_ptr<GameState>& state) {
        return std::find(m_player.predicted.begin(), m_player.predicted.end(), state) == m_player.predicted.end();
    };
    ASSERT_TRUE(play(
            *session,
            [&] {
                bool rolled = false;
                for (const Received& r : m_server->receivedOn(second)) {
                    rolled = rolled || (r.type == RfbMsg::kDiceRoll && r.actingSid == me);
                }
                if (!rolled) return false;
                for (size_t k = shownBefore; k < m_board.presentations.size(); ++k) {
                    const auto& state = m_board.presentations[k].newState;
                    if (state->changeCounter > lostRoll->changeCounter && fromServer(state)) return true;
                }
                return false;
            },
            30s));
    EXPECT_EQ(m_server->rollsLost(), 1);
}

TEST_F(GameSession, TheAdminKickEndsTheTable) {
    startServer({{"admin_kick_enabled", "true"}});
    auto session = makeSession(choices());
    session->triggerConnectionAsync();
    ASSERT_TRUE(play(
            *session, [&] { return confirmed(*session) && !m_board.presentations.empty(); }, 10s));
    auto connection = session->getConnections().front();
    const long sid = static_cast<long>(connection->getClientInfo()->sid);

    const size_t signsBefore = m_commonHUD.signs.size();
    ASSERT_TRUE(m_server->kickUserWithSID(sid));
    // The loss looks temporary, so the connection tries once more; the server no longer holds the
    // seat and closes it, and the player is sent back to the menu.
    ASSERT_TRUE(runFramesUntil([&] { return !m_services.scenes.empty(); }, 20s));
    ASSERT_GT(m_commonHUD.signs.size(), signsBefore);
    EXPECT_TRUE(m_commonHUD.signs[signsBefore]);
    EXPECT_EQ(m_services.scenes, (std::vector<int>{GameManager::kMainMenuScene}));
    ASSERT_EQ(m_services.popups.size(), 1u);
    EXPECT_EQ(m_services.popups[0].first, "Connection Error!");
    const void* retry = connectionThatSent(RfbMsg::kClientIdentity, true);
    ASSERT_NE(retry, nullptr);
    auto retried = m_server->receivedOn(retry);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_EQ(retried[0].type, RfbMsg::kClientIdentity);
}

TEST_F(GameSession, NoServerReachedSendsThePlayerBackWithAPopup) {
    // A port that is bound but never listens refuses every connect at once.
    auto refusing = std::make_shared<Socket>();
    ASSERT_TRUE(refusing->Create());
    refusing->Bind(0, true);
    pointAtServer(refusing->GetSockBindPort());
    auto session = makeSession(choices());
    session->triggerConnectionAsync();
    ASSERT_TRUE(runFramesUntil([&] { return !m_services.popups.empty(); }, 20s));
    EXPECT_EQ(m_playerList.timeouts, 1);
    EXPECT_EQ(m_services.scenes, (std::vector<int>{GameManager::kMainMenuScene}));
    EXPECT_EQ(m_services.popups[0].first, "Connection Problem!");
}

TEST_F(GameSession, LeavingTheTableSaysGoodbyeAndEndsTheConnectThreads) {
    startServer();
    auto session = connectedSession(choices());
    ASSERT_TRUE(confirmed(*session));
    auto connection = session->getConnections().front();

    session->unregisterAllEvents();
    session->closeConnectionUserTriggerred();
    auto closed = [&] {
        for (const Received& r : m_server->received()) {
            if (r.type == RfbMsg::kConnectionClose) return true;
        }
        return false;
    };
    ASSERT_TRUE(runFramesUntil(closed, 10s));

    // A session released while its connect thread still runs waits for that thread: nothing of
    // the session is left behind.
    auto late = makeSession(choices());
    late->triggerConnectionAsync();
    std::weak_ptr<ClientInfoConnectionInfo> lateConnection = late->getConnections().front();
    std::weak_ptr<GameManager> lateSession = late;
    m_managers.clear();
    late.reset();
    session.reset();
    connection.reset();
    EXPECT_TRUE(lateSession.expired());
    EXPECT_TRUE(lateConnection.expired());
    frames(2);
    EXPECT_TRUE(m_services.scenes.empty());
}

TEST_F(GameSession, ReleasingTheSessionEndsAReconnectThatIsStillTrying) {
    startServer();
    auto session = connectedSession(choices());
    ASSERT_TRUE(play(
            *session, [&] { return m_board.presentations.size() >= 3; }, 10s));
    auto connection = session->getConnections().front();
    const long sid = static_cast<long>(connection->getClientInfo()->sid);

    // Game time stands still from here, so a reconnect would go on trying for ever; the server
    // stops taking connections and drops the player.
    m_driver->stop();
    m_server->stopServer();
    const size_t signsBefore = m_commonHUD.signs.size();
    ASSERT_TRUE(dropOnServer(sid));
    ASSERT_TRUE(runFramesUntil([&] { return m_commonHUD.signs.size() > signsBefore; }, 10s));

    std::weak_ptr<ClientInfoConnectionInfo> released = connection;
    const auto start = std::chrono::steady_clock::now();
    connection.reset();
    session.reset();
    m_managers.clear();
    const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(released.expired());
    EXPECT_LT(elapsed, 2000);
}
