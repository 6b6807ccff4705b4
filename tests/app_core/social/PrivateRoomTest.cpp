// Private rooms against the relay fake: the room request with its refusals and the exact message,
// the busy popup, the relay's answer opening the waiting room, accepting an invitation, and the join
// step that host and invitees run alike; the waiting room following its room to the start.
#include <boost/signals2.hpp>

#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/online/OnlineTestSupport.h"
#include "app_core/online/RelayFake.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Text.h"

using namespace RelayServer;
using Manager = PrivateRoomCreationManager;

namespace {

// SetUp logs this user in, so a pushed room with this owner counts as our own. Other owners, such
// as 9, make the room an invitation.
constexpr long kHost = 42;
// This becomes the configured buy-in. The expected JSON and popup text further down spell out 1500
// literally, so they must change together with this value.
constexpr int64_t kFee = 1500;

// One recorded startGameTable call. The choices are null when the caller passed something other
// than LudoUserGameChoices, because the dynamic cast then fails.
struct GameTable {
    std::shared_ptr<ClientConnectionPrefrences> preferences;
    std::shared_ptr<LudoUserGameChoices> choices;
};

// Stands in for the real scene changes and only records what it was asked to show. The manager is
// handed a plain pointer to it, so TearDown withdraws that pointer while the fixture still owns
// the object.
class FakeScenes : public IPrivateRoomScenes {
public:
    void showToast(const std::string& text, float seconds) override { toasts.emplace_back(text, seconds); }
    void openWaitingRoom(const RoomInfo& room) override { waitingRooms.push_back(room); }
    void startGameTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                        std::shared_ptr<UserGameChoices> choices) override {
        // The call is recorded before the callback runs, so it survives even when the callback
        // destroys the waiting room that started the table.
        tables.push_back({std::move(preferences), std::dynamic_pointer_cast<LudoUserGameChoices>(choices)});
        // This runs inside the caller's own call to startGameTable, which lets a test release
        // objects that are still on the call stack.
        if (onTable) onTable();
    }
    std::vector<std::pair<std::string, float>> toasts;
    std::vector<RoomInfo> waitingRooms;
    std::vector<GameTable> tables;
    std::function<void()> onTable;
};

// The one fee serves as both the smallest and the largest buy-in. The owner is not part of the
// accepted list, so {51} describes a room of two members.
RoomInfo room(int64_t roomId, int64_t owner, std::string key, int64_t fee, std::vector<int64_t> accepted = {},
              bool triggered = false) {
    RoomInfo r(400, owner, 0, fee, fee, 4, {});
    r.roomID = roomId;
    r.secretKey = std::move(key);
    r.inviteAcceptedUserIDs = std::move(accepted);
    r.playTriggered = triggered;
    return r;
}

// After autorelease the popup survives only while somebody retains it, so a test that looks at it
// later must take its own reference straight away.
Popup* makePopup() {
    auto* popup = new Popup();
    EXPECT_TRUE(popup->init());
    popup->autorelease();
    return popup;
}

}  // namespace

// Runs the real relay client and room manager against a relay inside the test. Both are singletons
// that outlive a test, so their state is reset before and after each one.
class PrivateRooms : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        AppSettings::destroyInstanceForTests();
        relay()->resetForTests();
        // The relay fake is a member and was constructed before SetUp runs, so its address is
        // already known here. It must be configured before the first connection attempt.
        m_config->lfs_url = m_relay.url();
        m_config->packagename = "app.ludo";
        m_config->private_room_buyin = kFee;
        ServerRestAPI::getInstance()->jwtForWebsocketServer = "jwt-relay";
        setUserId(kHost);

        // The toolkit stage the popups of these flows go on.
        auto* files = eng::FileUtils::getInstance();
        files->addSearchPath(LUDO_GENERATED_ASSETS_DIR);
        files->addSearchPath(LUDO_SOURCE_ASSETS_DIR);
        auto* director = eng::Director::getInstance();
        director->setDesignResolutionSize(912, 1560);
        director->setFrameSize(228, 390);
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/dice/game.plist");
        wzui::setSoundSink([](const std::string&) {});
        // The popup manager gets a plain pointer to this scene manager, so the scene manager has
        // to exist first and be destroyed last.
        m_scenes = std::make_unique<SimpleSceneManager>();
        PopupManager::initSharedInstance(nullptr, m_scenes.get());
        director->step(0);

        UserCurrencyManager::getInstance()->resetForTests();
        manager()->resetForTests();
        Manager::setScenes(&m_fake);
    }
    void TearDown() override {
        // The order matters: the room manager lets go of its requester and the scenes first, then
        // the popups are closed, then the popup manager goes, and only after that the scene
        // manager it points to.
        manager()->resetForTests();
        Manager::setScenes(nullptr);
        relay()->resetForTests();
        PopupManager::getInstance()->removeAll();
        // Closed popups leave the stack on the next frame, so one frame without elapsed time is
        // run before the popup manager is destroyed.
        eng::Director::getInstance()->step(0);
        PopupManager::destroyInstanceForTests();
        eng::Director::destroyInstance();
        m_scenes.reset();
        wzui::setSoundSink(nullptr);
        eng::TextureCache::getInstance()->removeAllTextures();
        OnlineTest::TearDown();
    }

    static Manager* manager() { return Manager::getInstance(); }
    static WebSocketHandler* relay() { return WebSocketHandler::getInstance(); }

    // Writes the stored balance directly, without going through any earning or spending path. The
    // value -1 is used for a balance that was never set.
    void setCoins(int64_t coins) {
        GameUserPreferences::getInstance()->setInt64ForKey(
                UserCurrencyManager::getPrefKeyForCurrencyBalance(COIN).c_str(), coins);
    }

    // Connects the relay client and waits until the relay has its introduction.
    void connect() {
        relay()->checkConnection();
        // An ASSERT in a helper leaves only the helper, so after a failure here the calling test
        // still runs on and may report further failures.
        ASSERT_TRUE(relay()->relaySocket);
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("UserAuthInfoMsg") == 1; }));
        // The relay having the introduction says nothing about what the client has processed so
        // far, so the client's own socket state is awaited separately while its events are pumped.
        ASSERT_TRUE(pumpUntil([&] { return relay()->relaySocket->netSocket->getState() == 1; }));
    }

    // The relay sends the room list, every member as the relay writes it; waits until the client
    // has merged it and its signals ran.
    void pushRooms(const std::vector<RoomInfo>& rooms, int updateType = 0) {
        // The count is taken before the push, so a list from an earlier call cannot end the wait
        // below.
        const size_t before = m_roomMessages;
        std::string list;
        for (const auto& r : rooms) {
            auto ids = [](const std::vector<int64_t>& values) {
                std::string text;
                // The comma goes in front of each id but the first: {3, 4, 5} gives [3,4,5] and an
                // empty list gives [].
                for (int64_t v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
                return "[" + text + "]";
            };
            if (!list.empty()) list += ",";
            // The key is inserted without escaping, so test keys must not contain quotes or
            // backslashes. The creation time, currency, player limit and server address are fixed
            // here and are not taken from the room passed in.
            list += "{\"roomID\":" + std::to_string(r.roomID) + ",\"secretKey\":\"" + r.secretKey +
                    "\",\"gameID\":" + std::to_string(r.gameID) + ",\"ownerUserID\":" + std::to_string(r.ownerUserID) +
                    ",\"creationTimeMs\":1,\"buyInCurrencyType\":0,\"minBuyIn\":" + std::to_string(r.minBuyIn) +
                    ",\"maxBuyIn\":" + std::to_string(r.maxBuyIn) +
                    ",\"maxPlayers\":4,\"serverIP\":\"\",\"serverPort\":0," +
                    "\"invitedUserIDs\":" + ids(r.invitedUserIDs) +
                    ",\"inviteAcceptedUserIDs\":" + ids(r.inviteAcceptedUserIDs) +
                    ",\"playTriggered\":" + (r.playTriggered ? "true" : "false") + "}";
        }
        m_relay.push(std::string("{\"RoomInfoMsg\":{\"roomInfos\":[") + list +
                     "],\"updateType\":" + std::to_string(updateType) + "}}");
        // Waits for the client's signal and not for the bytes to leave the relay, since the tests
        // look at state that the client changes on receipt.
        ASSERT_TRUE(pumpUntil([&] { return m_roomMessages > before; }));
        // The counter shows only that the signal fired. The short extra pump gives work that
        // follows from it time to finish.
        pumpFor(30);
    }

    // The frames of one id the relay received, as JSON objects.
    std::vector<rapidjson::Document> received(const std::string& id) {
        // Every call parses all frames since the relay began recording, so callers that send
        // repeatedly must compare against an earlier count.
        std::vector<rapidjson::Document> out;
        for (const auto& frame : m_relay.frames()) {
            rapidjson::Document doc;
            doc.Parse(frame.c_str());
            // HasMember may only be called on an object, so the type is tested first. Frames that
            // are not JSON objects are skipped. A rapidjson document cannot be copied, hence the
            // move.
            if (doc.IsObject() && doc.HasMember(id.c_str())) out.push_back(std::move(doc));
        }
        return out;
    }

    // Comparing two such documents ignores the order of members but not their number, so an extra
    // or missing field makes an expectation fail.
    static rapidjson::Document json(const std::string& text) {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        return doc;
    }

    // Compares addresses only, so the popup passed in is never dereferenced here.
    static bool isOpen(Popup* popup) {
        for (Popup* open : PopupManager::getInstance()->getOpenPopups())
            if (open == popup) return true;
        return false;
    }

    // Returns the first open message popup or null. Tests with several cases must remove the old
    // popup first, or they would read the text of an earlier case.
    static wzui::GenericTwoButtonPopupV2* messagePopup() {
        for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
            if (auto* message = dynamic_cast<wzui::GenericTwoButtonPopupV2*>(popup)) return message;
        return nullptr;
    }

    RelayFake m_relay;
    FakeScenes m_fake;
    std::unique_ptr<SimpleSceneManager> m_scenes;
    size_t m_roomMessages = 0;
    // Declared last, so it is destroyed first: the scoped connection drops the slot, which uses
    // this fixture, before the counter and the other members go away.
    boost::signals2::scoped_connection m_countRooms =
            SignalManager::onRelayServerRoomInfoMsg.connect([this] { ++m_roomMessages; });
};

TEST_F(PrivateRooms, ARoomRequestSendsTheExactMessageOrSaysWhyNot) {
    struct Case {
        const char* label;
        int64_t coins;
        bool connected;
        long invitee;
        Manager::ERequestResult expected;
        const char* invited;  // the invited list sent, when sent
    };
    // The refusals come first on purpose. No request is answered in this test, so once one has
    // gone out the manager stays waiting, and a later refusal could no longer expect
    // isWaitingForRoom to be false.
    const Case cases[] = {
            {"coins never set", -1, true, 77, Manager::ERequestResult::NOT_ENOUGH_COINS, nullptr},
            {"one coin short", kFee - 1, true, 77, Manager::ERequestResult::NOT_ENOUGH_COINS, nullptr},
            {"no relay connection", kFee, false, 77, Manager::ERequestResult::NO_CONNECTION, nullptr},
            {"exactly the fee, with an invitee", kFee, true, 77, Manager::ERequestResult::REQUESTED, "[77]"},
            {"invitee 0", kFee + 1, true, 0, Manager::ERequestResult::REQUESTED, "[]"},
            {"invitee -1", kFee + 1, true, -1, Manager::ERequestResult::REQUESTED, "[]"},
    };
    for (const auto& c : cases) {
        // The connection is shared between cases and made only when there is no socket, so the
        // case after the disconnected one can connect again.
        if (c.connected && !relay()->relaySocket) connect();
        if (!c.connected) relay()->closeConnection();
        setCoins(c.coins);
        const size_t sentBefore = received("PrivateRoomCreationRequestMsg").size();
        const size_t toastsBefore = m_fake.toasts.size();
        EXPECT_EQ(manager()->inviteAndCreateRoom(c.invitee, nullptr), c.expected) << c.label;
        if (c.expected == Manager::ERequestResult::REQUESTED) {
            ASSERT_TRUE(WebSocketTestServer::waitFor([&] {
                return received("PrivateRoomCreationRequestMsg").size() == sentBefore + 1;
            })) << c.label;
            const auto all = received("PrivateRoomCreationRequestMsg");
            const auto& sent = all.back();
            // The whole message is compared, so the request may carry neither a room id nor a key.
            // The invitees 0 and -1 both have to give an empty list, not a list holding that
            // number.
            const auto expected =
                    json(std::string(R"({"PrivateRoomCreationRequestMsg":{"roomInfo":{"gameID":400,)") +
                         R"("ownerUserID":42,"buyInCurrencyType":0,"minBuyIn":1500,"maxBuyIn":1500,)" +
                         R"("maxPlayers":4,"invitedUserIDs":)" + c.invited + R"(,"inviteAcceptedUserIDs":[]}}})");
            EXPECT_TRUE(sent == expected) << c.label << ": " << m_relay.frames().back();
            EXPECT_TRUE(manager()->isWaitingForRoom()) << c.label;
            ASSERT_NE(ActivityIndicator::getShown(), nullptr) << c.label;
            EXPECT_EQ(ActivityIndicator::getShown()->getStatusLabel()->getString(), "Creating private room..");
            // Hidden by hand because no answer arrives. Otherwise the next case would find this
            // indicator and could not tell whether its own request had shown one.
            ActivityIndicator::hide();
            continue;
        }
        // That nothing was sent can only be seen after some time has passed, so a wrongly sent
        // frame gets the chance to reach the relay before the count is compared.
        pumpFor(30);
        EXPECT_EQ(received("PrivateRoomCreationRequestMsg").size(), sentBefore) << c.label << ": nothing sent";
        EXPECT_FALSE(manager()->isWaitingForRoom()) << c.label;
        EXPECT_EQ(ActivityIndicator::getShown(), nullptr) << c.label;
        if (c.expected == Manager::ERequestResult::NO_CONNECTION) {
            ASSERT_EQ(m_fake.toasts.size(), toastsBefore + 1) << c.label;
            EXPECT_EQ(m_fake.toasts.back(), (std::pair<std::string, float>{"Network Error!", 2.f})) << c.label;
            continue;
        }
        // A balance of 1499 and one that was never set must lead to the same popup, which names
        // the full fee and not the missing part.
        auto* popup = messagePopup();
        ASSERT_NE(popup, nullptr) << c.label;
        EXPECT_EQ(popup->getTitleText()->getString(), "Not enough coins") << c.label;
        EXPECT_EQ(popup->getMessageText()->getString(), "You need 1500 coins") << c.label;
        EXPECT_EQ(popup->getMode(), wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON) << c.label;
        PopupManager::getInstance()->removeAll();
    }
}

// A configured fee below zero (the packaged files are the only source left that could give one) is
// not asked of the relay: the room asks the usual 1000.
TEST_F(PrivateRooms, AConfiguredFeeBelowZeroIsNotAsked) {
    connect();
    m_config->private_room_buyin = -1000000;
    // With no coins, a fee of -1000000 taken as it stands would be affordable, since 0 is more
    // than that. The refusal shows that the default fee replaces it before the coins are checked.
    setCoins(0);
    EXPECT_EQ(manager()->inviteAndCreateRoom(-1, nullptr), Manager::ERequestResult::NOT_ENOUGH_COINS);
    PopupManager::getInstance()->removeAll();
    // Exactly the default fee is enough, so the limit includes the fee itself.
    setCoins(Manager::kDefaultFee);
    ASSERT_EQ(manager()->inviteAndCreateRoom(-1, nullptr), Manager::ERequestResult::REQUESTED);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return !received("PrivateRoomCreationRequestMsg").empty(); }));
    const auto all = received("PrivateRoomCreationRequestMsg");
    const auto& sent = all.back();
    EXPECT_EQ(sent["PrivateRoomCreationRequestMsg"]["roomInfo"]["minBuyIn"].GetInt64(), Manager::kDefaultFee);
    EXPECT_EQ(sent["PrivateRoomCreationRequestMsg"]["roomInfo"]["maxBuyIn"].GetInt64(), Manager::kDefaultFee);
    ActivityIndicator::hide();
}

TEST_F(PrivateRooms, TheBusyPopupWaitsTenSecondsForTheAnswer) {
    connect();
    setCoins(kFee);
    ASSERT_EQ(manager()->inviteAndCreateRoom(-1, nullptr), Manager::ERequestResult::REQUESTED);
    auto* director = eng::Director::getInstance();
    // 19 steps of half a second make 9.5 seconds, still inside the limit. The next step of 0.6
    // takes the total to 10.1, past the ten seconds.
    for (int i = 0; i < 19; ++i) director->step(0.5f);
    EXPECT_NE(ActivityIndicator::getShown(), nullptr);  // 9.5 s
    director->step(0.6f);
    // A further frame without elapsed time lets the removal finish, so the indicator is looked at
    // only once it is really gone.
    director->step(0.f);
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    // The connection stays: a late answer still opens the waiting room.
    EXPECT_TRUE(manager()->isWaitingForRoom());
    pushRooms({room(900, kHost, "123456789", kFee)});
    ASSERT_EQ(m_fake.waitingRooms.size(), 1u);
    EXPECT_EQ(m_fake.waitingRooms[0].roomID, 900);
}

TEST_F(PrivateRooms, TheRelaysRoomOpensTheWaitingRoomAndClosesTheRequester) {
    connect();
    // Set once to exactly one fee, and both requests below are accepted, so a request checks the
    // balance without taking anything from it.
    setCoins(kFee);
    Popup* first = makePopup();
    Popup* second = makePopup();
    // These references keep both popups alive after they close, so that their counts, flags and
    // addresses can still be used at the end of the test.
    eng::RefPtr<Popup> watchFirst(first);
    eng::RefPtr<Popup> watchSecond(second);
    PopupManager::getInstance()->addPopup(first);
    PopupManager::getInstance()->addPopup(second);
    // Taken after the popup manager has the popup, so the one reference added by the request is
    // the room manager's own.
    const unsigned firstCount = first->getReferenceCount();
    ASSERT_EQ(manager()->inviteAndCreateRoom(77, first), Manager::ERequestResult::REQUESTED);
    EXPECT_EQ(first->getReferenceCount(), firstCount + 1);  // kept
    // A second request before the answer: the second requester replaces the first, which is
    // released without being closed.
    ASSERT_EQ(manager()->inviteAndCreateRoom(-1, second), Manager::ERequestResult::REQUESTED);
    EXPECT_EQ(manager()->getRequester(), second);
    EXPECT_EQ(first->getReferenceCount(), firstCount);
    EXPECT_FALSE(first->markedToClose());
    EXPECT_TRUE(isOpen(second));

    // A room list with only an invitation for us leaves the request waiting.
    pushRooms({room(700, 9, "555", 800)});
    EXPECT_TRUE(m_fake.waitingRooms.empty());
    EXPECT_TRUE(manager()->isWaitingForRoom());

    // The invitation is listed ahead of our own room, so the answer has to be picked by its owner
    // and not by its position in the list.
    pushRooms({room(700, 9, "555", 800), room(900, kHost, "123456789", kFee)});
    ASSERT_EQ(m_fake.waitingRooms.size(), 1u);  // one connection: opened once
    EXPECT_EQ(m_fake.waitingRooms[0].roomID, 900);
    EXPECT_EQ(m_fake.waitingRooms[0].secretKey, "123456789");
    // Closed (and gone from the popup stack the next frame); the released first one stays open.
    EXPECT_FALSE(isOpen(second));
    EXPECT_TRUE(isOpen(first));
    EXPECT_EQ(manager()->getRequester(), nullptr);
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);
    EXPECT_FALSE(manager()->isWaitingForRoom());
    pushRooms({room(900, kHost, "123456789", kFee)});
    EXPECT_EQ(m_fake.waitingRooms.size(), 1u);  // answered: later room lists open nothing
}

TEST_F(PrivateRooms, AcceptingAnInvitationChecksTheRoomAndTheCoinsFirst) {
    connect();
    // With the owner counted, room 701 already has four members and room 702 has three. Rooms 703
    // and 704 have space, so only their fees can be the reason for a refusal.
    pushRooms({room(701, 9, "11", 800, {3, 4, 5}), room(702, 9, "12", 800, {3, 4}), room(703, 9, "13", 5000),
               room(704, 9, "14", -1000000)});
    // 1000 coins cover the fee of 800 but not the one of 5000.
    setCoins(1000);
    struct Case {
        const char* label;
        long roomId;
        Manager::EAcceptResult expected;
    };
    // Room 704 would pass a plain comparison of coins and fee, as 1000 is more than -1000000, so
    // the negative fee needs a check of its own.
    const Case cases[] = {
            {"unknown room", 799, Manager::EAcceptResult::NOT_FOUND},
            {"three accepted", 701, Manager::EAcceptResult::ROOM_FULL},
            {"fee above the coins", 703, Manager::EAcceptResult::NOT_ENOUGH_COINS},
            {"a fee below zero, which the game's start would pay out", 704, Manager::EAcceptResult::BAD_FEE},
            {"two accepted: a fourth member fits", 702, Manager::EAcceptResult::ACCEPTED},
    };
    for (const auto& c : cases) {
        const size_t toasts = m_fake.toasts.size();
        EXPECT_EQ(manager()->acceptInvitation(c.roomId), c.expected) << c.label;
        if (c.expected == Manager::EAcceptResult::ROOM_FULL) {
            ASSERT_EQ(m_fake.toasts.size(), toasts + 1) << c.label;
            EXPECT_EQ(m_fake.toasts.back().first, "Room Full!");
        } else {
            EXPECT_EQ(m_fake.toasts.size(), toasts) << c.label;
        }
    }
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return !received("PrivateRoomInviteResponseMsg").empty(); }));
    // Waiting for the first response alone would miss a second one sent by mistake, so more time
    // passes before they are counted.
    pumpFor(30);
    const auto responses = received("PrivateRoomInviteResponseMsg");
    ASSERT_EQ(responses.size(), 1u);  // only the accepted room
    EXPECT_TRUE(responses[0] == json(R"({"PrivateRoomInviteResponseMsg":{"roomID":702,"didAccept":true}})"))
            << m_relay.frames().back();
    ASSERT_EQ(m_fake.waitingRooms.size(), 1u);
    EXPECT_EQ(m_fake.waitingRooms[0].roomID, 702);

    // Without a relay connection the acceptance cannot go out: no waiting room that would wait for ever.
    relay()->closeConnection();
    // This room was accepted a moment ago, so it is still known and affordable, and the missing
    // connection is the only reason left to refuse.
    EXPECT_EQ(manager()->acceptInvitation(702), Manager::EAcceptResult::NO_CONNECTION);
    ASSERT_FALSE(m_fake.toasts.empty());
    EXPECT_EQ(m_fake.toasts.back().first, "Network Error!");
    EXPECT_EQ(m_fake.waitingRooms.size(), 1u);
}

TEST_F(PrivateRooms, JoinRequestsAreTheSameForHostAndInvitees) {
    // The fee of 2500 differs from the configured 1500, which makes it visible which of the two
    // the join step uses.
    const RoomInfo hosted = room(900, kHost, "123456789", 2500, {51, 52});
    EXPECT_EQ(Manager::joinRoom(hosted, 2), Manager::EJoinResult::JOINED);
    // Only the logged-in user changes between the two joins. The room and the accepted count stay
    // the same, so any difference in the result would come from the user's role.
    setUserId(51);  // an invitee of the same room
    EXPECT_EQ(Manager::joinRoom(hosted, 2), Manager::EJoinResult::JOINED);
    ASSERT_EQ(m_fake.tables.size(), 2u);
    for (const auto& table : m_fake.tables) {
        ASSERT_NE(table.choices, nullptr);
        const LudoUserGameChoices& c = *table.choices;
        EXPECT_EQ(c.getPocketsOnBoard(), 4);
        EXPECT_EQ(c.getPocketsPerPlayer(), 1);
        EXPECT_EQ(c.getPlayers(), 3);  // the accepted players and the host
        EXPECT_EQ(c.getPiecesPerPocket(), 4);
        EXPECT_EQ(c.getPreferredRoomId(), -1);
        EXPECT_EQ(c.getJoinMode(), JOIN_AS_CREATE_PRIVATE_ROOM);
        EXPECT_EQ(c.getGameId(), EGameId::LUDO);
        EXPECT_EQ(c.getGameMode(), GAME_MODE_PRIVATE_ROOM);
        EXPECT_EQ(c.getAmount(), -1);
        EXPECT_EQ(c.getEntryAmount(), 2500);  // the room's fee, not the configured one
        EXPECT_EQ(table.choices->getNumConnections(), 1);
        EXPECT_FALSE(c.isTutorial());
        EXPECT_EQ(c.getTutorialStep(), -1);
        EXPECT_EQ(c.getPrivateRoomKey(), 123456789);
        ASSERT_NE(table.preferences, nullptr);
        EXPECT_EQ(table.preferences->connectionMode, CONNECTION_MODE_REMOTE);
        EXPECT_EQ(table.preferences->gameId, EGameId::LUDO);
    }
    // Comparing the serialized bytes also covers the fields that the checks above do not name.
    flatbuffers::FlatBufferBuilder host(1024), invitee(1024);
    m_fake.tables[0].choices->serializeToFlatBufferFinal(host);
    m_fake.tables[1].choices->serializeToFlatBufferFinal(invitee);
    // The strings are built with an explicit length because the buffers may contain zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.GetBufferPointer()), host.GetSize()),
              std::string(reinterpret_cast<const char*>(invitee.GetBufferPointer()), invitee.GetSize()));
    // Two joins at 2500 leave 2500 and not 5000, so joining sets the amount in the game and does
    // not add to it.
    EXPECT_EQ(UserCurrencyManager::getInstance()->getInGameCurrency(COIN), 2500);

    struct Case {
        const char* label;
        const char* key;
        int accepted;
        bool joins;
        int64_t roomKey;
        int64_t fee = 100;
    };
    // A join needs one to three accepted players, a key that is a number above zero, and a fee of
    // zero or more. Each refused case breaks just one of these, so it shows which check refused
    // it.
    const Case cases[] = {
            {"no accepted player", "5", 0, false, 0},
            {"four accepted players", "5", 4, false, 0},
            {"one accepted player", "5", 1, true, 5},
            {"three accepted players", "5", 3, true, 5},
            {"a key that is not a number", "k9", 1, false, 0},
            {"a key of zero", "0", 1, false, 0},
            {"a negative key", "-5", 1, false, 0},
            {"an empty key", "", 1, false, 0},
            {"a fee below zero", "5", 1, false, 0, -1000000},
            {"a fee of zero", "5", 1, true, 5, 0},
    };
    for (const auto& c : cases) {
        const size_t before = m_fake.tables.size();
        // 7 matches none of the fees used here. A refused join must leave it untouched, and the
        // join with a fee of zero must visibly replace it with 0.
        UserCurrencyManager::getInstance()->initializeInGameCurrency(COIN, 7);
        // The room itself lists no accepted users, so the player count can come only from the
        // second argument: 3 accepted gives 4 players.
        const auto result = Manager::joinRoom(room(901, kHost, c.key, c.fee), c.accepted);
        EXPECT_EQ(UserCurrencyManager::getInstance()->getInGameCurrency(COIN), c.joins ? c.fee : 7) << c.label;
        EXPECT_EQ(result == Manager::EJoinResult::JOINED, c.joins) << c.label;
        // A fatal check, because the lines below read the last table and would otherwise look at
        // one from an earlier case.
        ASSERT_EQ(m_fake.tables.size(), before + (c.joins ? 1 : 0)) << c.label;
        if (c.joins) {
            EXPECT_EQ(m_fake.tables.back().choices->getPrivateRoomKey(), c.roomKey) << c.label;
            EXPECT_EQ(m_fake.tables.back().choices->getPlayers(), c.accepted + 1) << c.label;
        }
    }
}

TEST_F(PrivateRooms, TheWaitingRoomFollowsItsRoomToTheStart) {
    connect();
    pushRooms({room(900, kHost, "4242", kFee)});
    // The client keeps our own room apart from the invitations. The waiting room below is built
    // from it, so the pointer must be set first.
    ASSERT_TRUE(relay()->myRoom);
    auto waiting = std::make_unique<PrivateWaitingRoom>(*relay()->myRoom);
    int changes = 0;
    waiting->onRoomChanged = [&] { ++changes; };
    EXPECT_TRUE(waiting->isHost());
    EXPECT_FALSE(waiting->canStart());  // the host alone
    // Starting alone is refused with a result of its own, and not reported as a connection
    // failure.
    EXPECT_EQ(waiting->start(), ESendResult::NOT_APPLICABLE);

    pushRooms({room(900, kHost, "4242", kFee, {51})});
    // How often one list notifies is left open; the test only requires that the change is reported
    // at all.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(waiting->getMemberCount(), 2);
    ASSERT_TRUE(waiting->canStart());
    // QUEUED says only that the message was handed over for sending, so its arrival is awaited at
    // the relay.
    EXPECT_EQ(waiting->start(), ESendResult::QUEUED);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return !received("PrivateRoomPlayTriggerFromClientMsg").empty(); }));
    EXPECT_TRUE(received("PrivateRoomPlayTriggerFromClientMsg")[0] ==
                json(R"({"PrivateRoomPlayTriggerFromClientMsg":{"roomID":900}})"));

    // The relay's play trigger joins once; the change to the table releases the waiting room, which
    // asks the relay to delete the room.
    m_fake.onTable = [&] { waiting.reset(); };
    pushRooms({room(900, kHost, "4242", kFee, {51}, true)});
    ASSERT_EQ(m_fake.tables.size(), 1u);
    EXPECT_EQ(m_fake.tables[0].choices->getPrivateRoomKey(), 4242);
    // One accepted player, 51, and the host make two.
    EXPECT_EQ(m_fake.tables[0].choices->getPlayers(), 2);
    EXPECT_EQ(waiting, nullptr);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("DeleteMyPrivateRoomMsg") == 1; }));
    EXPECT_FALSE(relay()->myRoom);
}

TEST_F(PrivateRooms, AnInviteesWaitingRoomEndsWhenTheHostDeletesTheRoom) {
    connect();
    // Here the logged-in user is among the accepted players of a room that belongs to user 9, so
    // the client sees it as an invitation it has accepted.
    pushRooms({room(800, 9, "77", 500, {kHost})});
    RoomInfo invited;
    ASSERT_TRUE(relay()->getRoomInfoByRoomID(800, invited));
    PrivateWaitingRoom waiting(invited);
    bool cancelled = false;
    waiting.onCancelled = [&] { cancelled = true; };
    EXPECT_FALSE(waiting.isHost());
    EXPECT_FALSE(waiting.canStart());
    // A trigger with a count outside 1 to 3 joins nothing and stops the updates.
    SignalManager::onPlayTriggeredOnRoom(800, 0);
    EXPECT_EQ(waiting.getState(), PrivateWaitingRoom::EState::JOIN_REFUSED);
    EXPECT_TRUE(m_fake.tables.empty());
    // An empty list is how the client learns that the host deleted the room. A refused waiting
    // room ignores it and keeps its last known room.
    pushRooms({}, 0);
    EXPECT_FALSE(cancelled);  // no longer follows the room
    EXPECT_EQ(waiting.getRoom().roomID, 800);

    pushRooms({room(801, 9, "78", 500, {kHost})});
    RoomInfo second;
    ASSERT_TRUE(relay()->getRoomInfoByRoomID(801, second));
    PrivateWaitingRoom other(second);
    bool otherCancelled = false;
    other.onCancelled = [&] { otherCancelled = true; };
    // The count of 1 would be valid, so only the foreign id keeps the waiting rooms from joining.
    SignalManager::onPlayTriggeredOnRoom(999, 1);  // another room's trigger
    EXPECT_TRUE(m_fake.tables.empty());
    pushRooms({}, 0);  // the host deleted it
    EXPECT_TRUE(otherCancelled);
    EXPECT_EQ(other.getState(), PrivateWaitingRoom::EState::CANCELLED);
    other.leave();
    waiting.leave();
    waiting.leave();  // once
    // Three calls to leave give two messages, one for each waiting room. A cancelled and a refused
    // room both still send theirs, and the repeated call adds none.
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("DeleteMyPrivateRoomMsg") == 2; }));
}
