// What the session does with each server message and connection event: which layer or service
// hears of it, on the engine thread, with which values. Messages are handed in as the connections
// would hand them; the test steps the engine thread.

#include "TableTestSupport.h"

using namespace tabletest;

namespace {

// Messages name players by session id, while the block list and the expected likes below hold user
// ids, so the friend and the stranger each get one of both. Sids such as 99 and 555 in the tests
// belong to nobody in the delivered list.
constexpr long kMe = 70;
constexpr long kFriend = 71;
constexpr long kStranger = 72;
constexpr long kFriendUser = 8001;
constexpr long kStrangerUser = 8002;

// Each test starts with one confirmed local seat, kMe, and one delivered list of three players.
// Messages go straight into the session, which posts its work to the engine thread, so nothing
// shows until a frame is stepped.
class Dispatch : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        m_session = makeSession(choices());
        m_first = m_session->getConnections().front();
        // The seat has to own kMe before any test message arrives: the friend and ranking tests
        // depend on the session telling its own sid from the others.
        confirm(*m_first, kMe);
        list({player(kMe, kLocalUserId, kLocalUserName), player(kFriend, kFriendUser, "Friend"),
              player(kStranger, kStrangerUser, "Stranger")});
        // ConnectionEventsAndTheirPopups compares the whole vector of signs, so it must start
        // empty.
        m_commonHUD.signs.clear();  // the confirmation above hid the reconnecting sign
    }

    // Counts as one entry in m_playerList.lists, so a test body already finds the entry made by
    // SetUp.
    void list(const std::vector<std::shared_ptr<ClientInfo>>& players) {
        deliverClientList(*m_session, m_first.get(), players);
        frames(1);
    }
    // The frame runs everything still queued, including events posted earlier with event(), not
    // just this message.
    void send(uint16_t type, flatbuffers::FlatBufferBuilder& builder) {
        m_session->OnServerResponse(headerFor(type, builder), bytesOf(builder), m_first.get());
        frames(1);
    }
    // Passes no payload and steps no frame, unlike send(), so a test can queue several events and
    // change something before they run.
    void event(uint16_t type) {
        m_session->OnServerResponse(rfbClientToServerMsg::make(type, 0), nullptr, m_first.get());
    }

    // The text is written while the arguments are evaluated, before the message table is begun, as
    // FlatBuffers does not allow a string to be built inside an open table.
    void chat(long sender, const std::string& text) {
        flatbuffers::FlatBufferBuilder b(1024);
        b.Finish(CreateFBSChatMessage(b, sender, -1, b.CreateString(text)));
        send(RfbMsg::kChat, b);
    }
    void emoji(long sender, long id) {
        flatbuffers::FlatBufferBuilder b(1024);
        b.Finish(CreateFBSChatEmojiMessage(b, sender, id));
        send(RfbMsg::kChatEmoji, b);
    }
    void gift(long sender, long receiver, long id) {
        flatbuffers::FlatBufferBuilder b(1024);
        b.Finish(CreateFBSInGameGiftMessage(b, sender, receiver, id));
        send(RfbMsg::kInGameGift, b);
    }
    // With `absent` a null pointer is passed and the field is left out of the message; an empty
    // `sids` still writes a list, of length zero. The session has to cope with both.
    void like(std::vector<int64_t> sids, bool absent = false) {
        flatbuffers::FlatBufferBuilder b(1024);
        b.Finish(CreateFBSLikeGameMessageDirect(b, kFriend, absent ? nullptr : &sids));
        send(RfbMsg::kLikeGame, b);
    }

    // The fixture's m_managers keeps sessions as well, so resetting this pointer alone does not
    // release one.
    std::shared_ptr<LudoGameManager> m_session;
    // Its raw pointer tells the session which connection a message came in on.
    std::shared_ptr<ClientInfoConnectionInfo> m_first;
};

}  // namespace

// A cut text keeps its first 100 characters and gains three dots. For the two-byte case that means
// 100 of 150 characters, 200 of 300 bytes, so a cut at a fixed byte offset would fail here. The
// board and the chat history must get the same shortened text.
TEST_F(Dispatch, ChatIsCutAtAHundredBytesWithoutSplittingACharacter) {
    const std::string hundred(100, 'a');
    std::string accented;
    for (int i = 0; i < 150; ++i) accented += "\xC3\xA9";  // 150 characters, 300 bytes
    std::string accentedCut;
    for (int i = 0; i < 100; ++i) accentedCut += "\xC3\xA9";
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // The empty text comes last on purpose of the checks after the loop, which read the newest
    // history line. It also has to add an entry of its own, as the line before it is not empty.
    const Case cases[] = {
            {"150 ASCII characters", std::string(150, 'x'), std::string(100, 'x') + "..."},
            {"exactly 100 bytes", hundred, hundred},
            {"two-byte characters: the first 100 characters", accented, accentedCut + "..."},
            {"an empty text", "", ""},
    };
    for (const Case& c : cases) {
        chat(kFriend, c.text);
        ASSERT_FALSE(m_board.chats.empty()) << c.name;
        EXPECT_EQ(m_board.chats.back(), std::make_pair(kFriend, c.shown)) << c.name;
        ASSERT_FALSE(m_services.history.empty());
        EXPECT_EQ(m_services.history.back().text, c.shown) << c.name;
    }
    const FakeServices::Line& line = m_services.history.back();
    EXPECT_EQ(line.sid, kFriend);
    EXPECT_EQ(line.name, "Friend");
    EXPECT_EQ(line.first, "34");
    EXPECT_EQ(line.second, "34");
}

// The session has to turn the sender's sid into a user id through the client list before it can
// look up a block. A sid that is not listed matches no block, so its chat and gifts pass.
TEST_F(Dispatch, TheBlockListFiltersChatGiftsAndEmojis) {
    // Only gift 3 is put in the catalogue; gift 77 below is therefore unknown and must not reach
    // the board.
    auto present = m_services.addGift(3);
    m_services.blocked.insert(kFriendUser);
    m_services.reported.insert(kStrangerUser);
    struct Case {
        const char* name;
        std::function<void()> receive;
        // The three numbers are running totals after the case, not what the case adds, so the
        // order of the cases matters.
        size_t chats;
        size_t emojis;
        size_t gifts;
    };
    // Traced for emojis: the blocked friend's raises the total to 1, and the reported stranger's
    // leaves it at 1. Blocking thus stops chat and gifts but not emojis, while reporting stops
    // emojis.
    const Case cases[] = {
            {"a chat line from a blocked player", [&] { chat(kFriend, "hello"); }, 0, 0, 0},
            {"an emoji from a blocked player still shows", [&] { emoji(kFriend, 4); }, 0, 1, 0},
            {"an emoji from a reported player", [&] { emoji(kStranger, 4); }, 0, 1, 0},
            {"a gift from a blocked player", [&] { gift(kFriend, -1, 3); }, 0, 1, 0},
            {"a chat line from a player not listed: shown, nameless", [&] { chat(99, "who?"); }, 1, 1, 0},
            {"a gift from a player not listed", [&] { gift(99, kMe, 3); }, 1, 1, 1},
            {"a gift the catalogue does not hold", [&] { gift(99, kMe, 77); }, 1, 1, 1},
    };
    for (const Case& c : cases) {
        c.receive();
        EXPECT_EQ(m_board.chats.size(), c.chats) << c.name;
        EXPECT_EQ(m_board.emojis.size(), c.emojis) << c.name;
        EXPECT_EQ(m_board.gifts.size(), c.gifts) << c.name;
    }
    // The blocked player's line is kept out of the history as well as off the board; the one entry
    // is from sid 99, whose name is empty for want of a listed player.
    EXPECT_EQ(m_services.history.size(), 1u);
    EXPECT_EQ(m_services.history[0].name, "");
    EXPECT_EQ(m_board.gifts[0].gift, present);
    EXPECT_EQ(m_board.gifts[0].from, 99);
    EXPECT_EQ(m_board.gifts[0].to, kMe);

    // Emojis switched off show nothing.
    AppSettings::getInstance()->setIsEmojisOn(false);
    // Sid 99 is neither blocked nor reported, so only the setting can hold this emoji back. The
    // total stays at the 1 left by the blocked friend's.
    emoji(99, 2);
    EXPECT_EQ(m_board.emojis.size(), 1u);
}

// The limit applies to the sids in the message, before they are looked up. Sids that are not
// listed are then skipped without rejecting the rest: stranger, 555, friend gives the stranger's
// and the friend's user ids, in that order.
TEST_F(Dispatch, LikesCarryOneToNineSessionIds) {
    struct Case {
        const char* name;
        std::vector<int64_t> sids;
        bool absent;
        bool counted;
        std::vector<int64_t> userIds;
    };
    // The nine equal sids must come out as nine equal user ids, so repeats are not merged.
    const Case cases[] = {
            {"one liked player", {kStranger}, false, true, {kStrangerUser}},
            {"players found in the list, in order; others left out",
             {kStranger, 555, kFriend},
             false,
             true,
             {kStrangerUser, kFriendUser}},
            {"nine sids", std::vector<int64_t>(9, kFriend), false, true, std::vector<int64_t>(9, kFriendUser)},
            {"ten sids", std::vector<int64_t>(10, kFriend), false, false, {}},
            {"an empty list", {}, false, false, {}},
            {"no list", {}, true, false, {}},
    };
    for (const Case& c : cases) {
        // A rejected message leaves the count unchanged, so each case is measured against the
        // count just before it. The assertion also keeps the check below from reading an older
        // like.
        const size_t before = m_services.likes.size();
        like(c.sids, c.absent);
        ASSERT_EQ(m_services.likes.size(), before + (c.counted ? 1 : 0)) << c.name;
        if (c.counted) {
            EXPECT_EQ(m_services.likes.back(), c.userIds) << c.name;
        }
    }
    EXPECT_TRUE(m_board.gifts.empty());
}

// A request counts only when it is addressed to the local player and its sender is listed. An
// acceptance counts when the local player is on either side of it.
TEST_F(Dispatch, FriendRequestsAndAcceptances) {
    struct Case {
        const char* name;
        uint16_t type;
        long from;
        long to;
        // Both totals run on from case to case, so a case that must be ignored repeats the numbers
        // of the one before it.
        int requests;  // friend-request list invalidations and HUD notices so far
        int accepts;
    };
    const Case cases[] = {
            {"a request to me from a listed player", RfbMsg::kFriendRequest, kFriend, kMe, 1, 0},
            {"the same under its second number", RfbMsg::kFriendRequestAlt, kFriend, kMe, 2, 0},
            {"a request to somebody else", RfbMsg::kFriendRequest, kFriend, kStranger, 2, 0},
            {"a request from a player not listed", RfbMsg::kFriendRequest, 99, kMe, 2, 0},
            {"my request accepted", RfbMsg::kFriendRequestAccept, kFriend, kMe, 2, 1},
            {"my acceptance confirmed", RfbMsg::kFriendRequestAccept, kMe, kFriend, 2, 2},
            {"an acceptance between two others", RfbMsg::kFriendRequestAccept, kFriend, kStranger, 2, 2},
    };
    for (const Case& c : cases) {
        flatbuffers::FlatBufferBuilder b(1024);
        // Both request numbers share one table; only the acceptance has its own.
        if (c.type == RfbMsg::kFriendRequestAccept) {
            b.Finish(CreateFBSFriendRequestAcceptNotification(b, c.from, c.to));
        } else {
            b.Finish(CreateFBSFriendRequestNotification(b, c.from, c.to));
        }
        send(c.type, b);
        EXPECT_EQ(m_services.friendRequestInvalidations, c.requests) << c.name;
        EXPECT_EQ(static_cast<int>(m_commonHUD.requests.size()), c.requests) << c.name;
        EXPECT_EQ(m_services.friendsInvalidations, c.accepts) << c.name;
        EXPECT_EQ(m_commonHUD.accepts, c.accepts) << c.name;
    }
    // The message carries sids alone, so the name shows that the HUD was handed the entry from the
    // client list.
    EXPECT_EQ(m_commonHUD.requests[0]->name, "Friend");
}

TEST_F(Dispatch, RoomRankingsReachTheHUDForLocalPlayersOnly) {
    // The friend's ranking goes first and must leave nothing behind, so one entry remains after
    // both messages.
    for (long sid : {kFriend, kMe}) {
        flatbuffers::FlatBufferBuilder b(1024);
        b.Finish(CreateFBSRoomRanking(b, -1, sid, 1, 2000, 15));
        send(RfbMsg::kRoomRanking, b);
    }
    ASSERT_EQ(m_hud.rankings.size(), 1u);
    EXPECT_EQ(m_hud.rankings[0].rank, 1);
    EXPECT_EQ(m_hud.rankings[0].prize, 2000);
    EXPECT_EQ(m_hud.rankings[0].points, 15);
}

// The current list is replaced by each message, while the earlier clients only gain players. After
// the final list of one, the current list holds 1 and the earlier clients still hold 3, the
// stranger among them.
TEST_F(Dispatch, ClientListsKeepEveryEarlierPlayerOnce) {
    ASSERT_EQ(m_playerList.lists.size(), 1u);
    list({player(kMe, kLocalUserId, kLocalUserName), player(kFriend, kFriendUser, "Friend")});
    list({player(kMe, kLocalUserId, kLocalUserName), player(kFriend, kFriendUser, "Friend"),
          player(kStranger, kStrangerUser, "Stranger")});
    EXPECT_EQ(m_playerList.lists.size(), 3u);
    EXPECT_EQ(m_session->getClientList().clients.size(), 3u);
    const RFBClientListClass& earlier = m_session->getEarlierClients();
    EXPECT_EQ(earlier.clients.size(), 3u);  // the stranger who left and came back counts once
    list({player(kMe, kLocalUserId, kLocalUserName)});
    EXPECT_EQ(m_session->getClientList().clients.size(), 1u);
    EXPECT_TRUE(m_session->getEarlierClients().getClient(kStranger) != nullptr);
    EXPECT_EQ(m_session->getEarlierClients().clients.size(), 3u);
}

TEST_F(Dispatch, ConnectionEventsAndTheirPopups) {
    // Reconnecting shows the sign and the identity event, here without a payload, hides it, which
    // gives true and then false.
    event(RfbMsg::kReconnecting);
    frames(1);
    event(RfbMsg::kClientIdentity);
    frames(1);
    EXPECT_EQ(m_commonHUD.signs, (std::vector<bool>{true, false}));

    // Each of the two failures adds one scene change and one popup, so the recorded vectors grow
    // from one entry to two.
    event(RfbMsg::kCouldNotConnect);
    frames(1);
    EXPECT_EQ(m_playerList.timeouts, 1);
    EXPECT_EQ(m_services.scenes, (std::vector<int>{4}));
    ASSERT_EQ(m_services.popups.size(), 1u);
    EXPECT_EQ(m_services.popups[0].first, "Connection Problem!");
    EXPECT_EQ(m_services.popups[0].second, "Could not connect to the server.\n Please check your connection..");

    event(RfbMsg::kConnectionLost);
    frames(1);
    EXPECT_EQ(m_services.scenes, (std::vector<int>{4, 4}));
    ASSERT_EQ(m_services.popups.size(), 2u);
    EXPECT_EQ(m_services.popups[1].first, "Connection Error!");
    EXPECT_EQ(m_services.popups[1].second, "Please check your internet connection!");
}

TEST_F(Dispatch, EventsHandledAfterUnregisteringOnlyExplainThemselves) {
    // Both events are on their way to the engine thread when the table is left.
    event(RfbMsg::kConnectionLost);
    event(RfbMsg::kCouldNotConnect);
    // Unregistering falls between posting and running: the work is already queued and has to
    // notice by itself that the table was left. Of the two events, only the failed connect still
    // shows its popup, and neither changes the scene.
    m_session->unregisterAllEvents();
    frames(1);
    EXPECT_TRUE(m_services.scenes.empty());
    EXPECT_EQ(m_playerList.timeouts, 0);
    ASSERT_EQ(m_services.popups.size(), 1u);
    EXPECT_EQ(m_services.popups[0].first, "Connection Problem!");

    // Nothing the connection receives reaches the session any more.
    confirm(*m_first, kMe);
    flatbuffers::FlatBufferBuilder b(1024);
    b.Finish(CreateFBSChatMessage(b, kFriend, -1, b.CreateString("late")));
    // Handed to the connection rather than to the session as send() does, because the link between
    // the two is what unregistering must have cut.
    m_first->OnServerResponse(headerFor(RfbMsg::kChat, b), bytesOf(b));
    m_first->OnServerResponse(rfbClientToServerMsg::make(RfbMsg::kConnectionLost, 0), nullptr);
    // Checked before the next frame, which would empty the queue: nothing may even have been
    // posted.
    EXPECT_EQ(m_scheduler.pendingEngineThreadFunctions(), 0u);
    frames(1);
    EXPECT_TRUE(m_board.chats.empty());
    EXPECT_TRUE(m_services.scenes.empty());
}

TEST_F(Dispatch, WorkPostedForAReleasedSessionDoesNothing) {
    event(RfbMsg::kConnectionLost);
    event(RfbMsg::kCouldNotConnect);
    chat(kFriend, "x");  // steps a frame: the two events run now
    ASSERT_EQ(m_services.popups.size(), 2u);
    event(RfbMsg::kConnectionLost);
    event(RfbMsg::kCouldNotConnect);
    flatbuffers::FlatBufferBuilder b(1024);
    b.Finish(CreateFBSChatMessage(b, kFriend, -1, b.CreateString("after")));
    // Calls the session directly because chat() would step a frame, and this message must still be
    // queued when the session is released.
    m_session->OnServerResponse(headerFor(RfbMsg::kChat, b), bytesOf(b), m_first.get());
    const size_t chats = m_board.chats.size();
    // Every owner the test knows of has to let go, m_managers as well as m_session, or the queued
    // work would still find a living session.
    m_managers.clear();
    m_session.reset();
    m_first.reset();
    frames(1);
    // Only the failed connect is still explained; no scene change, no layer touched.
    EXPECT_EQ(m_services.popups.size(), 3u);
    // Both scene changes date from the first pair of events; the popups went from 2 to 3 through
    // the second failed connect alone.
    EXPECT_EQ(m_services.scenes.size(), 2u);
    EXPECT_EQ(m_board.chats.size(), chats);
}

// Each type is tried with no bytes, with 2, which is less than the four-byte root offset of a
// FlatBuffer, and with all 12, whose first four bytes give an offset far beyond the end.
TEST_F(Dispatch, MessagesThatDoNotReadAreDropped) {
    const char garbage[] = "\x7f\x7f\x7f\x7f\x01\x02\x03\x04\x05\x06\x07\x08";
    for (uint16_t type : {RfbMsg::kClientList, RfbMsg::kChat, RfbMsg::kInGameGift, RfbMsg::kLikeGame,
                          RfbMsg::kFriendRequest, RfbMsg::kFriendRequestAccept, RfbMsg::kRoomRanking,
                          RfbMsg::kChatEmoji, RfbMsg::kReserved20, RfbMsg::kReserved29}) {
        for (uint16_t length : {uint16_t{0}, uint16_t{2}, uint16_t{sizeof(garbage) - 1}}) {
            m_session->OnServerResponse(rfbClientToServerMsg::make(type, length), const_cast<char*>(garbage),
                                        m_first.get());
        }
    }
    // An empty queue before the frame shows that the messages are rejected on arrival, not later
    // on the engine thread.
    EXPECT_EQ(m_scheduler.pendingEngineThreadFunctions(), 0u);
    frames(1);
    EXPECT_EQ(m_session->getClientList().clients.size(), 3u);
}

// Seats get identities of their own only when several players share the device and the server is
// the in-app one. Otherwise each seat carries the local user's name, id and picture. The infos are
// read without connecting, so they are filled in when the session is made.
TEST_F(Dispatch, SeatsOfPlayersSharingThePhone) {
    struct Case {
        const char* name;
        int localPlayers;
        EConnectionMode mode;
        bool ownSeats;
    };
    for (Case c : {Case{"two players, in-app server", 2, CONNECTION_MODE_LOCAL, true},
                   Case{"three players, in-app server", 3, CONNECTION_MODE_LOCAL, true},
                   Case{"one player, in-app server", 1, CONNECTION_MODE_LOCAL, false},
                   Case{"two players, remote servers", 2, CONNECTION_MODE_REMOTE, false}}) {
        SCOPED_TRACE(c.name);
        auto manager = makeSession(choices(c.localPlayers, 4), c.mode);
        auto infos = manager->getMyClientInfos();
        ASSERT_EQ(infos.size(), static_cast<size_t>(c.localPlayers));
        for (int i = 0; i < c.localPlayers; ++i) {
            const ClientInfo& info = *infos[static_cast<size_t>(i)];
            if (c.ownSeats) {
                // The second seat, i = 1, is "Player-2" with user id kLocalUserId + 1 and no
                // Facebook id.
                EXPECT_EQ(info.name, "Player-" + std::to_string(i + 1));
                EXPECT_EQ(info.userId, kLocalUserId + i);
                EXPECT_EQ(info.fbId, "");
                // The picture is only held to a range, i + 1 to i + 3, so the second seat may have
                // 2, 3 or 4.
                EXPECT_GE(info.profilePicId, i + 1);
                EXPECT_LE(info.profilePicId, i + 3);
            } else {
                EXPECT_EQ(info.name, kLocalUserName);
                EXPECT_EQ(info.userId, kLocalUserId);
                EXPECT_EQ(info.fbId, kLocalFacebookId);
                EXPECT_EQ(info.profilePicId, kLocalPictureId);
            }
            EXPECT_EQ(info.level, UserCurrencyManager::getInstance()->getUserLevelNumber(XP));
            EXPECT_EQ(info.appVersion, 330);
            EXPECT_EQ(info.gameId, 400);
        }
        // Every seat gets a session id of its own.
        if (c.localPlayers > 1) {
            EXPECT_NE(infos[0]->sid, infos[1]->sid);
        }
    }
}

// An entry of 0 still puts 1 on the table; from 1 upwards the money equals the entry.
TEST_F(Dispatch, TableMoneyIsTheEntryAndAtLeastOne) {
    struct Case {
        long entry;
        long money;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{1000, 1000}}) {
        auto manager = makeSession(choices(1, 2, c.entry));
        EXPECT_EQ(manager->getMyClientInfos()[0]->money, c.money) << "entry " << c.entry;
    }
}
