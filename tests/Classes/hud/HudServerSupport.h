#pragma once
// The HUD against the real in-app game server on loopback: a server that notes every frame it takes
// from a client, sessions that connect to it, a board that shows chat and emoji bubbles beside the
// players' avatars, and a player that plays the local seats on the fake board.
#include <chrono>
#include <mutex>
#include <thread>

#include "Classes/hud/ChatUIHelper.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/table/TableServerSupport.h"
#include "HudTestSupport.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/server/ServerClientInfoManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "support/ClockDriver.h"

namespace hudtest {

// One frame as the server's game loop took it.
struct Taken {
    long sid;
    uint16_t type;
    std::string text;  // message 24
    long value = -1;   // message 61: the emoji id; 26: the gift id
    long to = -2;      // message 26: the receiver
};

class RecordingServer : public LudoGameServer {
public:
    using LudoGameServer::LudoGameServer;

    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room,
                             std::shared_ptr<EncryptedSocket> socket, const rfbClientToServerMsg& header,
                             const char* payload) override {
        Taken t{static_cast<long>(client->sid), header.type, {}};
        if (header.type == RfbMsg::kChat) {
            const auto* chat = flatbuffers::GetRoot<FBSChatMessage>(payload);
            if (chat->text()) t.text = chat->text()->str();
        } else if (header.type == RfbMsg::kChatEmoji) {
            t.value = static_cast<long>(flatbuffers::GetRoot<FBSChatEmojiMessage>(payload)->emoji_id());
        } else if (header.type == RfbMsg::kInGameGift) {
            const auto* gift = flatbuffers::GetRoot<FBSInGameGiftMessage>(payload);
            t.value = static_cast<long>(gift->gift_id());
            t.to = static_cast<long>(gift->target_sid());
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_taken.push_back(t);
        }
        LudoGameServer::onMessageFromClient(client, room, socket, header, payload);
    }
    std::vector<Taken> taken(uint16_t type) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Taken> out;
        for (const Taken& t : m_taken) {
            if (t.type == type) out.push_back(t);
        }
        return out;
    }

private:
    std::mutex m_lock;
    std::vector<Taken> m_taken;
};

// A board that shows what the table sends it: bubbles at the avatars of the seats it was given.
class BubbleBoard : public WzLayer, public ICardLayer {
public:
    static BubbleBoard* create() { return eng::createHelper<BubbleBoard>(); }

    void seat(long sid, const eng::Vec2& at, const std::string& name) {
        ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profilepic_bg.png", 3, false, 1.f);
        avatar->setBundledProfilePicID(std::to_string(sid % 13 + 1));
        avatar->setUserNameOrState(name);
        avatar->setPosition(at);
        addChild(avatar);
        m_avatars[sid] = at;
    }
    eng::Vec2 avatarAt(long sid) const {
        auto it = m_avatars.find(sid);
        return it == m_avatars.end() ? eng::Vec2(kW / 2, kH / 2) : it->second;
    }
    std::vector<eng::Node*> bubbles() const {
        std::vector<eng::Node*> out;
        for (eng::Node* child : getChildren()) {
            if (child->getLocalZOrder() == kBubbleZ) out.push_back(child);
        }
        return out;
    }

    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>, BaseRoomStats*, int,
                                   bool) override {
        ++presented;
    }
    bool prevGameStateProcessedCompletely() override { return true; }
    void onChatMessageFromServer(const std::string& text, long sid) override {
        wzui::playEffect("sounds/chat.mp3");
        LocalizationManager* words = LocalizationManager::getInstance();
        addChild(ChatUIHelper::getChatBubble(avatarAt(sid),
                                             words->getTranslationFor(words->getInverseTranslationFor(text)),
                                             eng::Size(200, 0)),
                 kBubbleZ);
        chats.emplace_back(sid, text);
    }
    void onChatEmojiFromServer(long emojiId, long sid) override {
        if (!ChatUIHelper::isEmojiValid(emojiId)) return;
        wzui::playEffect("sounds/chat.mp3");
        addChild(ChatUIHelper::getChatBubbleForEmoji(avatarAt(sid), emojiId), kBubbleZ);
        emojis.emplace_back(sid, emojiId);
    }
    void onInGameGiftFromServer(std::shared_ptr<InGameGift> gift, long fromSid, long toSid) override {
        gifts.push_back({gift, fromSid, toSid});
    }
    void setGameManager(std::weak_ptr<GameManager> manager) override { session = manager; }

    static constexpr int kBubbleZ = 5001;
    struct Gift {
        std::shared_ptr<InGameGift> gift;
        long from;
        long to;
    };
    int presented = 0;
    std::vector<std::pair<long, std::string>> chats;
    std::vector<std::pair<long, long>> emojis;
    std::vector<Gift> gifts;
    std::weak_ptr<GameManager> session;

private:
    std::map<long, eng::Vec2> m_avatars;
};

class HudServerTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        roomtest::ensureBots();
    }
    void TearDown() override {
        m_driver.reset();
        m_services.session.reset();
        for (auto& s : m_sessions) {
            s->unregisterAllEvents();
            s->closeConnectionUserTriggerred();
        }
        m_sessions.clear();
        HudTest::TearDown();
        if (m_server) m_server->shutdown();
        m_server.reset();
    }

    void startServer(std::map<std::string, std::string> extra = {}) {
        m_serverConfig = tabletest::tableServerConfig(m_serverDir, extra);
        m_server = std::make_unique<RecordingServer>(m_serverConfig.get());
        m_server->initialize();
        const int port = m_server->startServer();
        ASSERT_GT(port, 0);
        m_config->local_quarn_server_port = port;
    }
    // Game time runs on its own from here, much faster than real time.
    void driveClock() { m_driver = std::make_unique<ClockDriver>(80); }

    // The local user the next session plays as.
    void playAs(long userId, const std::string& name) {
        GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, userId);
        GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, name);
    }

    // Steps frames until the condition holds or the real time runs out; `each` runs after every frame.
    bool runFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                        const std::function<void()>& each = {}) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            director()->step(kDt);
            if (each) each();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    static bool confirmed(const GameManager& session) { return tabletest::allConfirmed(session); }
    // Connected, confirmed and listed with the given number of players.
    bool seated(GameManager& session, size_t players) {
        return confirmed(session) && session.getClientList().clients.size() == players;
    }
    bool dropOnServer(long sid) { return tabletest::dropOnServer(*m_server, sid); }
    // The server takes one chat line or emoji per player every two seconds of game time.
    void waitOutChatFlood() { m_clock.advance(2500); }

    TempDir m_serverDir;
    std::unique_ptr<ServerConfig> m_serverConfig;
    std::unique_ptr<RecordingServer> m_server;
    std::unique_ptr<ClockDriver> m_driver;
};

}  // namespace hudtest
