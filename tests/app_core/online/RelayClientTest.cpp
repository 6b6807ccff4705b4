// The relay client against the relay fake: when it connects and what it says first, when it replaces
// a connection, the messages each operation sends, what it keeps of the relay's answers, the
// private-room merge with its invitations and play triggers, and threads that end with each connection.
#include <boost/signals2.hpp>

#include "OnlineTestSupport.h"
#include "RelayFake.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/online/WebSocketHandler.h"
#include "support/LogCapture.h"
#include "support/ThreadCount.h"

using namespace RelayServer;

namespace {

// What the relay client's signals said, in order.
struct SignalLog {
    // Each slot adds one text entry, such as "invite 10", so a single vector comparison checks
    // which signals fired, their arguments and their order.
    std::vector<std::string> events;
    // The slots capture this and the signals are static, so they must not outlive the log. Scoped
    // connections disconnect on destruction, and as the later member they go before events does.
    std::vector<boost::signals2::scoped_connection> connections;

    SignalLog() {
        connections.emplace_back(SignalManager::onRelayServerUserInfoMsg.connect([this](std::vector<long> ids) {
            std::string text = "users";
            for (long id : ids) text += " " + std::to_string(id);
            events.push_back(text);
        }));
        connections.emplace_back(SignalManager::onNearbyUsersFetch.connect([this] { events.push_back("nearby"); }));
        // The suffix is added only while a fetch is running: data id 0 gives "data 0 fetching" at
        // the start of a fetch and "data 0" once it has ended.
        connections.emplace_back(SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ state) {
            events.push_back("data " + std::to_string(state.dataId) + (state.isFetching ? " fetching" : ""));
        }));
        connections.emplace_back(
                SignalManager::onRelayServerLiveStatusOfUser.connect([this] { events.push_back("live"); }));
        connections.emplace_back(
                SignalManager::onRelayServerRoomInfoMsg.connect([this] { events.push_back("rooms"); }));
        connections.emplace_back(SignalManager::onRelayServerNewRoomInvite.connect(
                [this](long roomId) { events.push_back("invite " + std::to_string(roomId)); }));
        // The second number is how many players accepted, not who they are: room 5 accepted by
        // users 7 and 8 gives "play 5 2".
        connections.emplace_back(SignalManager::onPlayTriggeredOnRoom.connect([this](long roomId, int accepted) {
            events.push_back("play " + std::to_string(roomId) + " " + std::to_string(accepted));
        }));
    }
};

// Builds a room of game 400 that has invited no one yet. Ownership follows from the id passed in:
// the tests run as user 42, so room(5, 42) is the own room and room(10, 7) is somebody else's.
RoomInfo room(int64_t roomId, int64_t owner, bool triggered = false, std::vector<int64_t> accepted = {}) {
    RoomInfo r(400, owner, 0, 1000, 1000, 4, {});
    r.roomID = roomId;
    r.playTriggered = triggered;
    r.inviteAcceptedUserIDs = std::move(accepted);
    return r;
}

// Keeps the order of the list, so comparing the result also checks where a merge put each room.
std::vector<int64_t> roomIds(const std::vector<RoomInfo>& rooms) {
    std::vector<int64_t> out;
    for (const auto& r : rooms) out.push_back(r.roomID);
    return out;
}

}  // namespace

// Runs each test as user 42 with a relay token, against a relay fake of its own. The handler is a
// singleton that outlives a test, so it is reset on both sides of each one.
class RelayClientTest : public OnlineTest {
protected:
    void SetUp() override {
        // Must come first: it creates the configuration and preferences written below, and it
        // resets ServerRestAPI, so the relay token has to be set after it.
        OnlineTest::SetUp();
        AppSettings::destroyInstanceForTests();
        handler()->resetForTests();
        m_config->lfs_url = m_relay.url();
        m_config->packagename = "app.ludo";
        ServerRestAPI::getInstance()->jwtForWebsocketServer = "jwt-secret-77";
        auto* prefs = GameUserPreferences::getInstance();
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Asha");
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "fb-42");
        prefs->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, 6);
        setUserId(42);
    }
    void TearDown() override {
        // Reset while the preferences, configuration and relay still exist. The base teardown then
        // steps the engine and deletes the first two.
        handler()->resetForTests();
        OnlineTest::TearDown();
    }

    static WebSocketHandler* handler() { return WebSocketHandler::getInstance(); }

    // Connects and waits until the relay has the introduction.
    void connect() {
        // The counts run over the whole life of the fake, so waiting for one more than before lets
        // a test call this repeatedly. It also relies on each earlier connection having introduced
        // itself exactly once.
        const size_t before = m_relay.handshakes();
        handler()->checkConnection();
        ASSERT_TRUE(handler()->relaySocket);
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.handshakes() == before + 1; }));
        // UserAuthInfoMsg is the second of the two introduction messages, so once it has arrived
        // SelfUserInfoMsg is recorded as well.
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("UserAuthInfoMsg") == before + 1; }));
    }

    // Runs one posted pass of the engine thread: the signals the handler posted.
    void runPosted() { eng::Director::getInstance()->step(0.016f); }

    // As a member it is built before SetUp reads its address and destroyed after TearDown has
    // reset the handler.
    RelayFake m_relay;
};

TEST_F(RelayClientTest, ConnectsOnlyWithAUserIdAndARelayTokenAndIntroducesItself) {
    struct Case {
        const char* label;
        long userId;
        const char* token;
    };
    // Each row breaks one condition and leaves the other valid, so a refusal can be put down to
    // that condition: user 42 fails only for want of a token, ids -1 and 0 fail although there is
    // one.
    const Case refused[] = {{"no user id", -1, "jwt"}, {"user id 0", 0, "jwt"}, {"no relay token", 42, ""}};
    for (const auto& c : refused) {
        setUserId(c.userId);
        ServerRestAPI::getInstance()->jwtForWebsocketServer = c.token;
        handler()->checkConnection();
        EXPECT_FALSE(handler()->relaySocket) << c.label;
    }
    setUserId(42);
    ServerRestAPI::getInstance()->jwtForWebsocketServer = "jwt-secret-77";
    std::string output;
    {
        // The capture spans the connection and a further 100 ms of engine steps, so lines logged
        // by later callbacks are searched too.
        LogCapture capture;
        connect();
        pumpFor(100);
        output = capture.all();
    }
    EXPECT_EQ(output.find("jwt-secret-77"), std::string::npos);  // the token is never logged

    // Compares the whole list, so an extra message, a missing one or a changed order fails. The
    // frame index used further down depends on this order.
    EXPECT_EQ(m_relay.ids(), (std::vector<std::string>{"SelfUserInfoMsg", "UserAuthInfoMsg"}));
    const auto self = m_relay.read<SelfUserInfoMsg>("SelfUserInfoMsg");
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0]->userID, 42);
    EXPECT_EQ(self[0]->name, "Asha");
    EXPECT_EQ(self[0]->facebookID, "fb-42");
    EXPECT_EQ(self[0]->profilePicId, 6);
    EXPECT_EQ(self[0]->appVersion, Utils::appVersionToInt(AppConfig::getRunningAppVersionText()));
    EXPECT_EQ(self[0]->appID, "app.ludo");
    EXPECT_FALSE(self[0]->geoLocationPresent);
    // With no location known, both coordinates are -200, which lies outside the range of real
    // latitudes and longitudes and so cannot pass for a place.
    EXPECT_EQ(self[0]->lat, -200);
    EXPECT_EQ(self[0]->lon, -200);
    rapidjson::Document auth;
    // Parses the raw second frame rather than a decoded message, which pins the names on the wire:
    // an object keyed by the message id, with the fields inside it.
    auth.Parse(m_relay.frames()[1].c_str());
    EXPECT_STREQ(auth["UserAuthInfoMsg"]["jwt"].GetString(), "jwt-secret-77");
    EXPECT_STREQ(auth["UserAuthInfoMsg"]["httpSessionToken"].GetString(), "");
}

TEST_F(RelayClientTest, ReplacesAConnectionThatIsGoneOrWhenTheDeviceHasMoved) {
    connect();
    // Holding the old socket keeps its address in use, so a replacement can never compare equal to
    // it by chance.
    auto first = handler()->relaySocket;
    handler()->checkConnection();  // open and not moved: kept
    EXPECT_EQ(handler()->relaySocket, first);

    auto& platform = plat::DesktopPlatformUtilities::getInstance();
    platform.setSetting("latitude", "12.5");
    platform.setSetting("longitude", "77.5");
    connect();  // moved from "no location" to a location: a fresh introduction
    EXPECT_NE(handler()->relaySocket, first);
    const auto self = m_relay.read<SelfUserInfoMsg>("SelfUserInfoMsg");
    ASSERT_EQ(self.size(), 2u);
    EXPECT_TRUE(self[1]->geoLocationPresent);
    EXPECT_EQ(self[1]->lat, 12.5);
    EXPECT_EQ(self[1]->lon, 77.5);

    auto second = handler()->relaySocket;
    // The latitude is now 12.509 against the 12.5 last introduced, a move of 0.009, so the
    // connection stays.
    platform.setSetting("latitude", "12.509");  // less than 0.01 degree
    handler()->checkConnection();
    EXPECT_EQ(handler()->relaySocket, second);
    // The longitude has moved from 77.5 to 77.511, which is 0.011, while the latitude is still
    // only 0.009 off. One coordinate past the limit is enough.
    platform.setSetting("longitude", "77.511");  // more than 0.01 degree
    connect();
    EXPECT_NE(handler()->relaySocket, second);

    auto third = handler()->relaySocket;
    m_relay.closeAll();
    // Waits until the client itself has noticed the close. A check made earlier could still find
    // the socket open and keep it.
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return third->netSocket->getState() == 3; }));
    connect();  // gone: replaced
    EXPECT_NE(handler()->relaySocket, third);
    // Four introductions: the first connection, the location appearing, the longitude change and
    // the closed socket. The two checks that kept the connection added none.
    EXPECT_EQ(m_relay.count("SelfUserInfoMsg"), 4u);
}

TEST_F(RelayClientTest, EachOperationSendsItsMessage) {
    connect();
    // Handed straight to the handler, since the invitation and the deletion below need an own room
    // with an id. It follows connect() because the room counts as own only when its owner matches
    // the handler's user id.
    handler()->onMessageReceived("RoomInfoMsg", std::make_shared<RoomInfoMsg>(std::vector<RoomInfo>{room(5, 42)}, 1));
    struct Case {
        const char* label;
        std::function<ESendResult()> send;
        const char* id;
    };
    // The order matters: deleting the room comes last because it clears myRoom, which the
    // invitation needs, and because the wait below takes its message as the end of the sequence.
    const Case cases[] = {
            {"live status at a table", [] { return handler()->sendLiveStatus(true); }, "LiveStatusFromClientMsg"},
            {"tracked users",
             [] {
                 return handler()->setUsersToTrack({7, 8});
             },
             "RequestLiveStatusMsg"},
            {"one user's profile", [] { return handler()->requestUserInfo(9); }, "RequestUserInfoMsg"},
            {"nearby players", [] { return handler()->refreshNearbyUsers(); }, "RequestNearbyUserInfoMsg"},
            {"a new room", [] { return handler()->createNewRoom(EGameId::LUDO, 0, 1000, 2000, 4, {7}); },
             "PrivateRoomCreationRequestMsg"},
            {"an invitation to the own room",
             [] {
                 return handler()->sendRoomInvite({8, 9});
             },
             "PrivateRoomInviteMsg"},
            {"an answer to an invitation", [] { return handler()->sendRoomInviteResponse(77, true); },
             "PrivateRoomInviteResponseMsg"},
            {"the start of a room's game", [] { return handler()->sendPlayTrigger(77); },
             "PrivateRoomPlayTriggerFromClientMsg"},
            {"the own room's end", [] { return handler()->deleteRoomOwnedByMe(); }, "DeleteMyPrivateRoomMsg"},
    };
    // QUEUED reports only that the message was accepted for sending. Arrival at the relay is
    // checked separately below.
    for (const auto& c : cases) EXPECT_EQ(c.send(), ESendResult::QUEUED) << c.label;
    // One connection delivers messages in order, so when the last one is there the others are too.
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("DeleteMyPrivateRoomMsg") == 1; }));
    const auto ids = m_relay.ids();
    // Skips the two introduction messages sent by connect().
    const std::vector<std::string> sent(ids.begin() + 2, ids.end());
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.id);
    EXPECT_EQ(sent, expected);

    const auto live = m_relay.read<LiveStatusFromClientMsg>("LiveStatusFromClientMsg");
    EXPECT_EQ(live[0]->status.userID, 42);
    // Passing true to sendLiveStatus becomes status 2 with game 400, the same pair that
    // isUserLiveInGame accepts for another player.
    EXPECT_EQ(live[0]->status.status, 2);
    EXPECT_EQ(live[0]->status.gameID, 400);
    EXPECT_EQ(m_relay.read<RequestLiveStatusMsg>("RequestLiveStatusMsg")[0]->userIDs, (std::vector<int64_t>{7, 8}));
    EXPECT_EQ(handler()->usersToTrack, (std::vector<int64_t>{7, 8}));
    EXPECT_EQ(m_relay.read<RequestUserInfoMsg>("RequestUserInfoMsg")[0]->userIDs, (std::vector<int64_t>{9}));
    // Sending the request turns the flag on. Handling a ResponseNearbyUserInfoMsg turns it off,
    // and none has been handled here.
    EXPECT_TRUE(handler()->nearbyUsersDataState.isFetching);
    const auto created = m_relay.read<PrivateRoomCreationRequestMsg>("PrivateRoomCreationRequestMsg");
    // The caller passes no owner: the handler fills in its own user id.
    EXPECT_EQ(created[0]->roomInfo.ownerUserID, 42);
    EXPECT_EQ(created[0]->roomInfo.gameID, 400);
    EXPECT_EQ(created[0]->roomInfo.maxBuyIn, 2000);
    EXPECT_EQ(created[0]->roomInfo.invitedUserIDs, (std::vector<int64_t>{7}));
    const auto invite = m_relay.read<PrivateRoomInviteMsg>("PrivateRoomInviteMsg");
    // The invitation goes out for room 5, so asking for a new room did not replace the own room
    // that was already known.
    EXPECT_EQ(invite[0]->roomID, 5);
    EXPECT_EQ(invite[0]->fromUserID, 42);
    EXPECT_EQ(invite[0]->toUserIDs, (std::vector<int64_t>{8, 9}));
    const auto answer = m_relay.read<PrivateRoomInviteResponseMsg>("PrivateRoomInviteResponseMsg");
    EXPECT_EQ(answer[0]->roomID, 77);
    EXPECT_TRUE(answer[0]->didAccept);
    EXPECT_FALSE(handler()->myRoom);  // forgotten once the relay was told
}

TEST_F(RelayClientTest, SendsWithoutALiveConnectionAreReportedNotLost) {
    // No connection has been made, so the user id is set by hand. Without it room 5 would not be
    // recognised as the own room.
    handler()->myUserId = 42;
    handler()->onMessageReceived("RoomInfoMsg", std::make_shared<RoomInfoMsg>(std::vector<RoomInfo>{room(5, 42)}, 1));
    // No connection yet.
    EXPECT_EQ(handler()->sendLiveStatus(false), ESendResult::NO_CONNECTION);
    EXPECT_EQ(handler()->setUsersToTrack({3}), ESendResult::NO_CONNECTION);
    EXPECT_EQ(handler()->usersToTrack, (std::vector<int64_t>{3}));  // kept for later
    EXPECT_EQ(handler()->deleteRoomOwnedByMe(), ESendResult::NO_CONNECTION);
    ASSERT_TRUE(handler()->myRoom);  // still there: the relay was never told

    connect();
    m_relay.closeAll();
    // From here a socket exists but is closed, which gives CONNECTION_CLOSED, unlike the
    // NO_CONNECTION of having no socket at all.
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return handler()->relaySocket->netSocket->getState() == 3; }));
    EXPECT_EQ(handler()->sendLiveStatus(false), ESendResult::CONNECTION_CLOSED);
    EXPECT_EQ(handler()->sendRoomInvite({8}), ESendResult::CONNECTION_CLOSED);
    EXPECT_EQ(handler()->myRoom->invitedUserIDs, std::vector<int64_t>{});  // not noted as invited
    EXPECT_EQ(handler()->deleteRoomOwnedByMe(), ESendResult::CONNECTION_CLOSED);
    EXPECT_TRUE(handler()->myRoom);

    handler()->myRoom->roomID = 0;
    // Replaces the closed socket, so the results below come from the state of the room and not
    // from a closed connection.
    handler()->checkConnection();
    EXPECT_EQ(handler()->sendRoomInvite({8}), ESendResult::NOT_APPLICABLE);  // an own room without an id
    handler()->myRoom.reset();
    EXPECT_EQ(handler()->sendRoomInvite({8}), ESendResult::NOT_APPLICABLE);
}

TEST_F(RelayClientTest, RoomListsMergeEveryInvitationAndKeepTheOwnRoomApart) {
    handler()->myUserId = 42;
    SignalLog log;
    // Clears the log, delivers one list and runs one engine step for the posted signals, so the
    // events checked afterwards belong to that list alone.
    auto receive = [&](std::vector<RoomInfo> rooms, int32_t updateType) {
        log.events.clear();
        handler()->onMessageReceived("RoomInfoMsg", std::make_shared<RoomInfoMsg>(std::move(rooms), updateType));
        runPosted();
    };

    // Two rooms of other owners in one incremental list: both kept, both announced.
    receive({room(10, 7), room(11, 8)}, 1);
    EXPECT_EQ(roomIds(handler()->invitedRooms), (std::vector<int64_t>{10, 11}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"rooms", "invite 10", "invite 11"}));

    // An update of a known room replaces it; the own room becomes the own room, not an invitation.
    receive({room(11, 8, true, {42}), room(5, 42)}, 1);
    // Room 11 is replaced in place, so the order stays 10, 11.
    EXPECT_EQ(roomIds(handler()->invitedRooms), (std::vector<int64_t>{10, 11}));
    EXPECT_TRUE(handler()->invitedRooms[1].playTriggered);
    ASSERT_TRUE(handler()->myRoom);
    EXPECT_EQ(handler()->myRoom->roomID, 5);
    // Room 11 is already known, so it is not announced as an invitation again. Its trigger is new
    // and one player has accepted, hence "play 11 1". The own room 5 gives no invitation.
    EXPECT_EQ(log.events, (std::vector<std::string>{"rooms", "play 11 1"}));

    // An incremental list without the own room leaves it.
    receive({}, 1);
    EXPECT_TRUE(handler()->myRoom);

    // A complete list replaces the invitations and holds the own room, triggered: announced once.
    receive({room(12, 9), room(5, 42, true, {7, 8})}, 0);
    // Rooms 10 and 11 are missing from the complete list and are dropped, where an incremental
    // list would have kept them.
    EXPECT_EQ(roomIds(handler()->invitedRooms), (std::vector<int64_t>{12}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"rooms", "invite 12", "play 5 2"}));
    RoomInfo found;
    EXPECT_TRUE(handler()->getRoomInfoByRoomID(5, found));
    EXPECT_EQ(found.ownerUserID, 42);
    EXPECT_FALSE(handler()->getRoomInfoByRoomID(10, found));
    // A failed lookup overwrites its output: found still held room 5 and now has the id -1.
    EXPECT_EQ(found.roomID, -1);

    // A complete list without the own room clears it.
    receive({room(12, 9)}, 0);
    EXPECT_FALSE(handler()->myRoom);
    // Room 12 was known from the previous list, so only the general room signal fires.
    EXPECT_EQ(log.events, (std::vector<std::string>{"rooms"}));
}

TEST_F(RelayClientTest, ProfilesNearbyPlayersAndLiveStatusesAreKept) {
    // Fixes the clock so that the update time can be compared exactly.
    Utils::ScopedTestClock clock(1700000000123LL);
    SignalLog log;
    auto user = [](int64_t id, const char* name, int64_t picture) {
        UserInfo u;
        u.userID = id;
        u.name = name;
        u.profilePicID = picture;
        return u;
    };
    handler()->onMessageReceived("ResponseUserInfoMsg",
                                 std::make_shared<ResponseUserInfoMsg>(std::vector<UserInfo>{user(7, "Ravi", 1)}));
    handler()->onMessageReceived("ResponseUserInfoMsg", std::make_shared<ResponseUserInfoMsg>(std::vector<UserInfo>{
                                                                user(8, "Mira", 2), user(7, "Ravi K", 3)}));
    EXPECT_TRUE(log.events.empty());  // posted, not yet run
    runPosted();
    // The signals list the ids in message order, new and updated users alike, while the cache
    // keeps user 7 in front.
    EXPECT_EQ(log.events, (std::vector<std::string>{"users 7", "users 8 7"}));
    ASSERT_EQ(handler()->userInfoCache.size(), 2u);
    ASSERT_TRUE(handler()->getUserInfoByUserID(7));
    EXPECT_EQ(handler()->getUserInfoByUserID(7)->name, "Ravi K");
    EXPECT_EQ(handler()->getUserInfoByUserID(7)->profilePicID, 3);
    EXPECT_EQ(handler()->userInfoCache[0].userID, 7);  // first receipt keeps its place

    log.events.clear();
    // Set by hand to stand for a request under way. The entry "data 0" without "fetching" then
    // shows that the flag was cleared before the signal fired.
    handler()->nearbyUsersDataState.isFetching = true;
    handler()->onMessageReceived("ResponseNearbyUserInfoMsg",
                                 std::make_shared<ResponseNearbyUserInfoMsg>(std::vector<UserInfo>{user(9, "Lal", 0)}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"data 0"}));  // at once, fetching ended
    runPosted();
    EXPECT_EQ(log.events, (std::vector<std::string>{"data 0", "users 9", "nearby"}));
    EXPECT_EQ(handler()->nearbyUserIds, (std::vector<int64_t>{9}));
    EXPECT_EQ(handler()->nearbyUsersDataState.lastUpdatedMs, 1700000000123LL);

    log.events.clear();
    handler()->onMessageReceived("ResponseNearbyUserInfoMsg", std::make_shared<ResponseNearbyUserInfoMsg>());
    runPosted();
    EXPECT_TRUE(handler()->nearbyUserIds.empty());
    // An empty answer empties the list and ends the fetch, but sends neither "users" nor "nearby".
    EXPECT_EQ(log.events, (std::vector<std::string>{"data 0"}));

    log.events.clear();
    auto status = [](int64_t id, int32_t value) {
        UserLiveStatus s;
        s.userID = id;
        s.status = value;
        s.gameID = 400;
        return s;
    };
    handler()->onMessageReceived("ResponseLiveStatusMsg",
                                 std::make_shared<ResponseLiveStatusMsg>(
                                         std::vector<UserLiveStatus>{status(7, 1), status(8, 2), status(9, 0)}));
    runPosted();
    EXPECT_EQ(log.events, (std::vector<std::string>{"live"}));
    // Status 1 is live but not in a game, 2 is live in a game and 0 is not live. User 10, with no
    // status received, counts as not live.
    EXPECT_TRUE(handler()->isUserLive(7));
    EXPECT_FALSE(handler()->isUserLiveInGame(7));
    EXPECT_TRUE(handler()->isUserLiveInGame(8));
    EXPECT_FALSE(handler()->isUserLive(9));
    EXPECT_FALSE(handler()->isUserLive(10));
    handler()->onMessageReceived("PingMsg", std::make_shared<PingMsg>());  // ignored
}

TEST_F(RelayClientTest, MessagesFromTheRelayReachTheClient) {
    connect();
    UserInfo user;
    user.userID = 7;
    user.name = "Ravi";
    m_relay.push(ResponseUserInfoMsg({user}));
    // The lookup gives null until the profile has come through the socket and been cached, so it
    // serves as the condition while the engine is stepped.
    ASSERT_TRUE(pumpUntil([&] { return handler()->getUserInfoByUserID(7) != nullptr; }));
    EXPECT_EQ(handler()->getUserInfoByUserID(7)->name, "Ravi");
}

TEST_F(RelayClientTest, EveryClosedConnectionEndsItsThreadsAndIsReleased) {
    // Taken before the first connection, so the fixture's own threads are part of the baseline.
    const size_t before = settledThreadCount();
    // Weak pointers watch the sockets without keeping them alive. Shared ones would stop them from
    // ever expiring.
    std::vector<std::weak_ptr<MsgWebSocket>> sockets;
    for (int i = 0; i < 20; ++i) {
        connect();
        sockets.push_back(handler()->relaySocket);
        // Even passes close from the client and odd ones from the relay, ten of each, so both ways
        // of ending a connection are covered.
        if (i % 2 == 0) {
            handler()->closeConnection();
        } else {
            m_relay.closeAll();  // gone from the relay's side, replaced by the next check
            ASSERT_TRUE(
                    WebSocketTestServer::waitFor([&] { return handler()->relaySocket->netSocket->getState() == 3; }));
        }
    }
    // The last pass, 19, closed from the relay's side, so the handler still holds that socket
    // until this call.
    handler()->closeConnection();
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& s : sockets)
            if (!s.expired()) return false;
        return true;
    }));
    // At most the baseline, not exactly it, as a thread counted at the start may have ended since.
    EXPECT_TRUE(WebSocketTestServer::waitFor([&] { return processThreadCount() <= before; }));
    // One handshake for each pass, so nothing reconnected by itself.
    EXPECT_EQ(m_relay.handshakes(), 20u);
}
