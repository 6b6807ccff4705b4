/*
 * Lets a test drive a game session with no real screens. The session calls the fake layers and
 * services, which append what they receive to public vectors and counters for the test to read,
 * and answer its queries from fields the test can set. The fixture installs the process-wide
 * instances in SetUp, builds sessions wired to its own fakes and steps their scheduler on the test
 * thread. Server messages can also be injected without a socket: the deliver helpers serialize a
 * model object and call the session's response handler directly.
 */
#pragma once
// Fakes of the table's screens and services, a per-test client environment (writable folder,
// configuration, preferences, local user) and a scheduler the test steps as the engine thread.

#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Classes/model/GameSetup.h"
#include "Classes/model/GameState.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/EngineThread.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/TableLayers.h"
#include "Classes/table/TableServices.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/online/FacebookHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace tabletest {

// One presentation call as the board saw it.
struct Presentation {
    // FakeBoard fills this struct by position, so the field order must match the braces in its
    // updateUIOnGameStateUpdate.
    std::shared_ptr<GameState> newState;
    std::shared_ptr<GameState> prevState;
    std::shared_ptr<GameSetup> setup;
    // The stats arrive as a raw pointer that the board does not own, so only their presence is
    // kept.
    bool hadStats = false;
    int phase = -1;
    bool fastForward = false;
};

class FakeBoard : public ICardLayer {
public:
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                   std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                   std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                   bool fastForward) override {
        // Overwritten on each call: it holds the seat count of the latest presentation, not a
        // total.
        localPlayers = myClientInfos.size();
        presentations.push_back({newState, prevState, setup, roomStats != nullptr, phase, fastForward});
    }
    // The answer is the `idle` switch, so a test can pose as a board still busy with the previous
    // state; the counter shows whether the session asked at all.
    bool prevGameStateProcessedCompletely() override {
        ++idleQueries;
        return idle;
    }
    // The pair is stored sid first, the reverse of the parameter order; emojis below follow the
    // same layout.
    void onChatMessageFromServer(const std::string& text, long sid) override { chats.emplace_back(sid, text); }
    void onChatEmojiFromServer(long emojiId, long sid) override { emojis.emplace_back(sid, emojiId); }
    void onInGameGiftFromServer(std::shared_ptr<InGameGift> gift, long fromSid, long toSid) override {
        gifts.push_back({gift, fromSid, toSid});
    }
    // Held weakly, so the board does not keep a session alive after the fixture has released it.
    void setGameManager(std::weak_ptr<GameManager> manager) override { gameManager = manager; }

    // The state of the last finished presentation cycle (phase 2), or empty.
    std::shared_ptr<GameState> lastPresented() const {
        // Searches from the newest call backwards. With phases 0, 1, 2, 0 recorded, it returns the
        // state of the third call, because the fourth belongs to a cycle that has not finished.
        for (auto it = presentations.rbegin(); it != presentations.rend(); ++it) {
            if (it->phase == 2) return it->newState;
        }
        return nullptr;
    }

    struct Gift {
        std::shared_ptr<InGameGift> gift;
        long from;
        long to;
    };
    bool idle = true;
    int idleQueries = 0;
    size_t localPlayers = 0;
    std::vector<Presentation> presentations;
    std::vector<std::pair<long, std::string>> chats;
    std::vector<std::pair<long, long>> emojis;
    std::vector<Gift> gifts;
    std::weak_ptr<GameManager> gameManager;
};

class FakePlayerList : public IConnectionStatusLayer {
public:
    // Appends a copy for each delivery, so a test can compare successive lists and count them.
    void ClientListFromServer(RFBClientListClass& clients) override { lists.push_back(clients); }
    void serverSocketTimeout() override { ++timeouts; }
    std::vector<RFBClientListClass> lists;
    int timeouts = 0;
};

class FakeHUD : public IBaseHUDLayer {
public:
    // Only the pair of states is recorded; the local players and the setup are ignored.
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState> newState,
                                   std::shared_ptr<GameState> prevState, std::shared_ptr<GameSetup>) override {
        states.emplace_back(newState, prevState);
    }
    void onRoomRankingMsgFromServer(int rank, int64_t prize, int points) override {
        rankings.push_back({rank, prize, points});
    }
    void onRoomStatsFromServer(std::shared_ptr<BaseRoomStats> stats, std::shared_ptr<GameState> newState,
                               std::shared_ptr<GameState> prevState) override {
        statsCalls.push_back({stats, newState, prevState});
    }
    void setupGameLikeButton() override {}

    struct Ranking {
        int rank;
        int64_t prize;
        int points;
    };
    struct StatsCall {
        std::shared_ptr<BaseRoomStats> stats;
        std::shared_ptr<GameState> newState;
        std::shared_ptr<GameState> prevState;
    };
    std::vector<std::pair<std::shared_ptr<GameState>, std::shared_ptr<GameState>>> states;
    std::vector<Ranking> rankings;
    std::vector<StatsCall> statsCalls;
};

class FakeCommonHUD : public ICommonHUDLayer {
public:
    // Showing and hiding share one history, so their order can be checked: show then hide reads
    // true, false, and a sign shown twice leaves two trues in a row.
    void showReconnectingSign() override { signs.push_back(true); }
    void hideReconnectingSign() override { signs.push_back(false); }
    void onFriendRequestNotification(std::shared_ptr<ClientInfo> sender) override { requests.push_back(sender); }
    void onFriendRequestAcceptNotification() override { ++accepts; }
    std::vector<bool> signs;  // true: shown, false: hidden
    std::vector<std::shared_ptr<ClientInfo>> requests;
    int accepts = 0;
};

class FakeServices : public ITableServices {
public:
    // The request is only recorded; no scene changes, so the session under test stays in place.
    void changeScene(int sceneId) override { scenes.push_back(sceneId); }
    void showMessagePopup(const std::string& title, const std::string& text) override {
        popups.emplace_back(title, text);
    }
    void addChatHistory(long senderSid, const std::string& name, const std::string& first, const std::string& second,
                        const std::string& text) override {
        history.push_back({senderSid, name, first, second, text});
    }
    // Both sets start empty, so nobody counts as reported or blocked until a test inserts a user
    // id.
    bool isAlreadyReportedByMe(long userId) override { return reported.count(userId) > 0; }
    bool isChatBlocked(long userId) override { return blocked.count(userId) > 0; }
    // An id that was not registered through addGift yields null, which lets a test play a gift
    // missing from the catalogue.
    std::shared_ptr<InGameGift> getGift(long giftId) override {
        auto it = gifts.find(giftId);
        return it == gifts.end() ? nullptr : it->second;
    }
    void incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds) override { likes.push_back(userIds); }
    void invalidateFriendRequestList() override { ++friendRequestInvalidations; }
    void invalidateFriendsList() override { ++friendsInvalidations; }

    // The catalogue's gifts are opaque to the session: a stand-in pointer identifies one.
    std::shared_ptr<InGameGift> addGift(long giftId) {
        auto owner = std::make_shared<long>(giftId);
        // Aliasing constructor: the pointer shares ownership of the long but carries its address
        // under the gift type. Compare it by identity only, since dereferencing it would read a
        // long as a gift. Adding the same id again replaces the catalogue's entry.
        std::shared_ptr<InGameGift> gift(owner, reinterpret_cast<InGameGift*>(owner.get()));
        gifts[giftId] = gift;
        return gift;
    }

    struct Line {
        long sid;
        std::string name;
        std::string first;
        std::string second;
        std::string text;
    };
    std::vector<int> scenes;
    std::vector<std::pair<std::string, std::string>> popups;
    std::vector<Line> history;
    std::set<long> reported;
    std::set<long> blocked;
    std::map<long, std::shared_ptr<InGameGift>> gifts;
    std::vector<std::vector<int64_t>> likes;
    int friendRequestInvalidations = 0;
    int friendsInvalidations = 0;
};

// Counts the choices of a move shown to the local seats: the distinct states shown in which a local
// seat picks the piece. A move that the dice leave to one piece alone is the server's own, so a
// short game may never give the player a choice, and then no piece is tapped in it.
class ChoicesShown {
public:
    void note(const std::shared_ptr<GameState>& shown, GameManager& session) {
        // Compares with the previous state only, so noting the same state on every frame counts
        // once, while a state that returns after a different one is counted again.
        if (!shown || shown == m_last) return;
        m_last = shown;
        if (shown->state != LUDO_STATE_PLAYER_CHOICE) return;
        for (const auto& me : session.getMyClientInfos())
            if (me && me->sid == shown->sidOnTurn) ++m_count;
    }
    int count() const { return m_count; }

private:
    // Owning the last state keeps its address from being reused by a new state, which the pointer
    // comparison would then take for the old one.
    std::shared_ptr<GameState> m_last;
    int m_count = 0;
};

// The local user of every test.
constexpr long kLocalUserId = 4242;
constexpr const char* kLocalUserName = "Tester";
constexpr const char* kLocalFacebookId = "fb-123456";
constexpr int kLocalPictureId = 9;

// A fresh client environment per test: writable folder, configuration pointing at a game server on
// loopback, preferences with the local user, the fakes installed, and a scheduler the test steps.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(m_dir.path().string() + "/");
        eng::Director::getInstance();
        // The application version and the configured one both derive from the build version, so
        // they agree whatever the build is.
        eng::Application::setVersion(eng::Application::getBuildVersion());
        m_config = new AppConfig();
        m_config->app_version = Utils::appVersionToInt(eng::Application::getBuildVersion());
        m_config->protocol_major_version = 1;
        m_config->protocol_minor_version = 2;
        m_config->local_quarn_server_ip = "127.0.0.1";
        m_config->ping_enabled = false;
        // The fixture keeps ownership of the configuration: TearDown clears the instance first and
        // then deletes the object itself.
        AppConfig::setInstance(m_config);

        // Drops the store held in memory from an earlier test before the new preferences are
        // initialised from it.
        eng::UserDefault::destroyInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        // The local user is written before UserDetailManager is initialised, so anything it reads
        // at that point already belongs to this test.
        prefs->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kLocalUserId);
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, kLocalUserName);
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, kLocalFacebookId);
        prefs->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, kLocalPictureId);
        UserDetailManager::initSharedInstance(FacebookHelper::getInstance());
        AppSettings::destroyInstanceForTests();
        UserCurrencyManager::getInstance()->resetForTests();
        // Installs the address of a fixture member, so it has to be uninstalled before the fixture
        // is destroyed.
        TableServices::install(&m_services);
    }

    void TearDown() override {
        // Releases the fixture's sessions while the fakes, services and preferences they may use
        // on destruction still exist.
        m_managers.clear();
        // Work still posted refers to released sessions only through weak references: run it out.
        m_scheduler.update(0.f);
        // Comes after the last scheduler pass, because work run there may still call the services.
        TableServices::install(nullptr);
        AppSettings::destroyInstanceForTests();
        UserDetailManager::destroyForTests();
        // SetUp kept no pointer to the preferences, so they are reached through the instance,
        // which is cleared right after.
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        eng::UserDefault::destroyInstance();
        AppConfig::setInstance(nullptr);
        delete m_config;
    }

    // Completes the loopback address from SetUp. The configuration exists only between SetUp and
    // TearDown, so call this from a test body.
    void pointAtServer(int port) { m_config->local_quarn_server_port = port; }

    // A join request for the table against the computer (or with local players sharing the phone).
    static std::shared_ptr<LudoUserGameChoices> choices(int localPlayers = 1, int players = 2, long entry = 1000,
                                                        bool botsOnly = true, EGameId game = EGameId::LUDO) {
        // The player count is narrowed to signed char, so it must not exceed 127.
        return LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL, game,
                                           GAME_MODE_MENU, -1, entry, localPlayers, botsOnly);
    }

    // A session with every fake layer, kept by the fixture until the end of the test.
    std::shared_ptr<LudoGameManager> makeSession(std::shared_ptr<UserGameChoices> joinRequest,
                                                 EConnectionMode mode = CONNECTION_MODE_LOCAL) {
        auto prefs = ClientConnectionPrefrences::create(mode, joinRequest->getGameId());
        // The session receives raw pointers to the fakes, which are members of the fixture and
        // therefore outlive the sessions it releases in TearDown.
        auto manager = LudoGameManager::create(prefs, joinRequest, &m_board, &m_playerList, &m_commonHUD, &m_hud);
        // The board can be given its session only now, since the session's creation needed the
        // board first.
        m_board.setGameManager(manager);
        m_managers.push_back(manager);
        return manager;
    }

    // Steps frames (the test thread is the engine thread) until the condition holds or the real
    // time runs out; each frame also runs `each` afterwards, as taps arriving between frames would.
    bool runFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                        const std::function<void()>& each = {}) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // At least one frame runs before the condition is first tested, even if it already holds.
        // A zero timeout skips the loop and leaves only the final check.
        while (std::chrono::steady_clock::now() < deadline) {
            // Scheduler time is not tied to real time: each pass adds 1/60 s but sleeps about 1
            // ms, so a second of game timers can pass in well under a second, while the timeout is
            // real time.
            m_scheduler.update(1.f / 60.f);
            if (each) each();
            if (condition()) return true;
            // Gives other threads, such as a server's loop, a chance to run between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Advances scheduler time without sleeping: 60 frames make one second of it, with no pause for
    // another thread's answer.
    void frames(int count) {
        for (int i = 0; i < count; ++i) m_scheduler.update(1.f / 60.f);
    }

    TempDir m_dir;
    AppConfig* m_config = nullptr;
    eng::Scheduler m_scheduler;
    // Declared after the scheduler it refers to, so it is constructed later and destroyed earlier;
    // keep that order.
    EngineThread::Scoped m_engineThread{m_scheduler};
    FakeServices m_services;
    FakeBoard m_board;
    FakePlayerList m_playerList;
    FakeCommonHUD m_commonHUD;
    FakeHUD m_hud;
    std::vector<std::shared_ptr<LudoGameManager>> m_managers;
};

// ---- wire helpers

inline rfbClientToServerMsg headerFor(uint16_t type, const flatbuffers::FlatBufferBuilder& builder) {
    // The builder must be finished before its size is taken. The size field has 16 bits, so a
    // message over 65535 bytes would be announced with a wrong length.
    return rfbClientToServerMsg::make(type, static_cast<uint16_t>(builder.GetSize()));
}

// The pointer leads into the builder's own buffer, so it is valid only while the finished builder
// lives and is not changed.
inline char* bytesOf(flatbuffers::FlatBufferBuilder& builder) {
    return reinterpret_cast<char*>(builder.GetBufferPointer());
}

// The server's copy of a player record (message 12) with the given sid.
inline void confirm(ClientInfoConnectionInfo& connection, long sid) {
    ClientInfo info(sid);
    info.name = "Confirmed";
    // The number is only the initial capacity; the builder grows if the record needs more.
    flatbuffers::FlatBufferBuilder builder(1024);
    builder.Finish(info.serializeToFlatBuffer(builder, true));
    connection.OnServerResponse(headerFor(RfbMsg::kClientIdentity, builder), bytesOf(builder));
}

inline void deliverSetup(GameManager& manager, void* sender, LudoGameSetup& setup) {
    flatbuffers::FlatBufferBuilder builder(1024);
    // Finishes the buffer itself, which is why no Finish call follows, unlike in confirm and
    // deliverClientList.
    setup.serializeToFlatBufferFinal(builder);
    manager.OnServerResponse(headerFor(RfbMsg::kGameSetup, builder), bytesOf(builder), sender);
}

inline void deliverState(GameManager& manager, void* sender, LudoGameState& state) {
    flatbuffers::FlatBufferBuilder builder(4096);
    state.serializeToFlatBufferFinal(builder);
    manager.OnServerResponse(headerFor(RfbMsg::kGameState, builder), bytesOf(builder), sender);
}

inline void deliverStats(GameManager& manager, void* sender, const LudoRoomStats& stats) {
    flatbuffers::FlatBufferBuilder builder(1024);
    stats.serializeToFlatBufferFinal(builder);
    manager.OnServerResponse(headerFor(RfbMsg::kRoomStats, builder), bytesOf(builder), sender);
}

inline void deliverClientList(GameManager& manager, void* sender,
                              const std::vector<std::shared_ptr<ClientInfo>>& list) {
    RFBClientListClass clients;
    for (const auto& c : list) clients.addClient(c);
    flatbuffers::FlatBufferBuilder builder(4096);
    builder.Finish(clients.serializeToFlatBuffer(builder));
    manager.OnServerResponse(headerFor(RfbMsg::kClientList, builder), bytesOf(builder), sender);
}

// Fills in only these three fields; the others keep the defaults of ClientInfo. The records suit
// deliverClientList.
inline std::shared_ptr<ClientInfo> player(long sid, long userId, const std::string& name) {
    auto info = std::make_shared<ClientInfo>(sid);
    info->userId = userId;
    info->name = name;
    return info;
}

}  // namespace tabletest
