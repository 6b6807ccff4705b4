#pragma once
// A stage for the social screens: the social fixture's REST fake and local user, plus the design
// size, the packaged layouts and art, a simple scene manager with its popup and toast layers, the
// popup stack, an emptied relay client and the spam, abuse and rankings singletons. Frames are
// stepped by hand and the test clock moves with them; a recorder keeps the sounds and the location
// requests made of the platform.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SocialTestSupport.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/online/RelayFake.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/NearbyPlayers.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Text.h"
#include "platform/DesktopPlatformUtilities.h"
#include "platform/JavaBridge.h"

namespace socialtest {

inline RelayServer::UserInfo relayUser(int64_t id, const std::string& name, const std::string& facebookId = "",
                                       int64_t picture = 4) {
    RelayServer::UserInfo u;
    u.userID = id;
    u.name = name;
    u.facebookID = facebookId;
    u.profilePicID = picture;
    return u;
}

class SocialScreenTest : public SocialFixture {
protected:
    static constexpr float kW = 912.f, kH = 1560.f;
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        SocialFixture::SetUp();
        // The game's own configuration, which holds the ignore-all-invitations flag.
        auto* game = new GameSpecificAppConfig();
        game->rest_server_base_url = m_config->rest_server_base_url;
        game->app_id = m_config->app_id;
        game->app_version = m_config->app_version;
        AppConfig::setInstance(game);
        delete m_config;
        m_config = game;
        auto* files = eng::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.push_back(LUDO_GENERATED_ASSETS_DIR);
        paths.push_back(LUDO_SOURCE_ASSETS_DIR);
        files->setSearchPaths(paths);
        director()->setDesignResolutionSize(kW, kH);
        director()->setFrameSize(kW / 4, kH / 4);  // small frames keep the software renderer quick
        wzui::setSoundSink([this](const std::string& path) { m_sounds.push_back(path); });
        resetSingletons();
        relay()->myUserId = kLocalUserId;
        PlatformUtilities::ensurePlatformInstalled();  // before its location method is replaced
        plat::JavaBridge::getInstance().registerStaticMethod(
                "app/ludo/PlatformUtilities", "checkAndReceiveLocation", "(Z)V",
                [this](const std::vector<plat::JValue>& args) -> plat::JValue {
                    m_locationAsks.push_back(!args.empty() && std::get<bool>(args[0]));
                    return {};
                });
        m_scenes = std::make_unique<SimpleSceneManager>();
        BaseSceneManager::setInstance(m_scenes.get());
        PopupManager::initSharedInstance(nullptr, m_scenes.get());
        director()->step(0);
    }

    void TearDown() override {
        PopupManager::destroyInstanceForTests();
        BaseSceneManager::setInstance(nullptr);
        director()->step(0);
        m_scenes.reset();
        wzui::setSoundSink(nullptr);
        plat::JavaBridge::getInstance().registerStaticMethod(
                "app/ludo/PlatformUtilities", "checkAndReceiveLocation", "(Z)V",
                [](const std::vector<plat::JValue>&) -> plat::JValue { return {}; });
        resetSingletons();
        plat::DesktopPlatformUtilities::getInstance().clearSettings();
        eng::TextureCache::getInstance()->removeAllTextures();
        SocialFixture::TearDown();
    }

    static void resetSingletons() {
        relay()->resetForTests();
        SpamEventManager::getInstance()->resetForTests();
        ReportAbuseData::getInstance()->resetForTests();
        ClientRankingsManager::getInstance()->resetForTests();
        SessionStats::resetForTests();
        AppSettings::destroyInstanceForTests();
        if (auto* config = GameSpecificAppConfig::Ins()) config->setIgnoreAllRoomInvites(false);
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static RelayServer::WebSocketHandler* relay() { return RelayServer::WebSocketHandler::getInstance(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_clockCarry += kDt * 1000.f;
            const auto whole = static_cast<int64_t>(m_clockCarry);
            m_clockCarry -= static_cast<float>(whole);
            m_clock.advance(whole);
            director()->step(kDt);
        }
    }
    void run(float seconds) { step(static_cast<int>(std::lround(seconds / kDt))); }

    // A real tap at the middle of a node: it reaches the node only when it is visible, enabled and on top.
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        director()->getEventDispatcher()->dispatchTap(node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)));
    }
    // Taps a node and lets the slide-ins settle first.
    void settleAndTap(eng::Node* node) {
        run(0.6f);
        tap(node);
        step();
    }

    PopupManager* popups() const { return PopupManager::getInstance(); }
    template <class T>
    T* topPopup() const {
        const auto& open = popups()->getOpenPopups();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    template <class T>
    size_t openCount() const {
        size_t n = 0;
        for (Popup* p : popups()->getOpenPopups())
            if (dynamic_cast<T*>(p) != nullptr && !p->markedToClose()) ++n;
        return n;
    }
    // Toasts with this text on the scene's toast layer.
    size_t toastCount(const std::string& text) const {
        size_t n = 0;
        for (eng::Node* toast : m_scenes->getToastLayer()->getChildren())
            for (eng::Node* child : toast->getChildren())
                if (textOf(child) == text) ++n;
        return n;
    }
    size_t toastTotal() const { return m_scenes->getToastLayer()->getChildrenCount(); }
    size_t soundCount(const std::string& path) const {
        return static_cast<size_t>(std::count(m_sounds.begin(), m_sounds.end(), path));
    }

    static std::string textOf(eng::Node* node) {
        if (auto* text = dynamic_cast<eng::ui::Text*>(node)) return text->getString();
        if (auto* label = dynamic_cast<eng::Label*>(node)) return label->getString();
        return "<not a text>";
    }
    static bool shown(eng::Node* node) {
        if (node == nullptr) return false;
        for (; node != nullptr; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }

    // The device reports this position (the nearby setting decides whether the app may see it).
    static void setPosition(double latitude, double longitude) {
        plat::DesktopPlatformUtilities::getInstance().setSetting("latitude", std::to_string(latitude));
        plat::DesktopPlatformUtilities::getInstance().setSetting("longitude", std::to_string(longitude));
    }

    // The relay knows these users.
    static void knowUsers(const std::vector<RelayServer::UserInfo>& users) {
        for (const auto& u : users) relay()->userInfoCache.push_back(u);
    }
    static void setLive(int64_t userId, int32_t status) {
        RelayServer::UserLiveStatus s;
        s.userID = userId;
        s.status = status;
        relay()->liveStatuses.push_back(s);
    }
    // The relay answered the nearby request with these users.
    static void nearbyAnswer(const std::vector<int64_t>& ids) {
        relay()->nearbyUserIds = ids;
        relay()->nearbyUsersDataState.isFetching = false;
        relay()->nearbyUsersDataState.lastFetchFailed = false;
        relay()->nearbyUsersDataState.isInvalidated = false;
        relay()->nearbyUsersDataState.lastUpdatedMs = Utils::getTimeInMillis();
    }

    // Writes the screen as a picture for people to look at (at a phone's size) and checks it is not blank.
    void shoot(const std::string& name) {
        director()->setFrameSize(608, 1040);
        step(2);
        std::filesystem::create_directories(LUDO_SOCIAL_SCREENSHOT_DIR);
        const std::string file = std::string(LUDO_SOCIAL_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(director()->saveScreenshot(file)) << file;
        EXPECT_FALSE(wzui::pictureLooksBlank(file)) << file;
        director()->setFrameSize(kW / 4, kH / 4);
    }

    std::unique_ptr<SimpleSceneManager> m_scenes;
    std::vector<std::string> m_sounds;
    std::vector<bool> m_locationAsks;
    float m_clockCarry = 0.f;
};

inline RelayServer::RoomInfo room(int64_t roomId, int64_t owner, std::vector<int64_t> accepted = {},
                                  int64_t fee = 1000) {
    RelayServer::RoomInfo r(400, owner, 0, fee, fee, 4, {kLocalUserId});
    r.roomID = roomId;
    r.secretKey = "918273";
    r.inviteAcceptedUserIDs = std::move(accepted);
    return r;
}

// The waiting rooms and tables the private-room flows ask for.
struct RecordingScenes : IPrivateRoomScenes {
    std::vector<RelayServer::RoomInfo> waitingRooms;
    std::vector<std::shared_ptr<UserGameChoices>> tables;
    std::vector<std::string> toasts;
    void showToast(const std::string& text, float) override { toasts.push_back(text); }
    void openWaitingRoom(const RelayServer::RoomInfo& r) override { waitingRooms.push_back(r); }
    void startGameTable(std::shared_ptr<ClientConnectionPrefrences>, std::shared_ptr<UserGameChoices> c) override {
        tables.push_back(std::move(c));
    }
};

class RelayScreenTest : public SocialScreenTest {
protected:
    void SetUp() override {
        SocialScreenTest::SetUp();
        m_config->lfs_url = m_relay.url();
        m_config->packagename = "app.ludo";
        ServerRestAPI::getInstance()->jwtForWebsocketServer = "jwt-secret-77";
        PrivateRoomCreationManager::getInstance()->resetForTests();
        PrivateRoomCreationManager::setScenes(&m_roomScenes);
        UserCurrencyManager::getInstance()->resetForTests();
    }
    void TearDown() override {
        PrivateRoomCreationManager::setScenes(nullptr);
        PrivateRoomCreationManager::getInstance()->resetForTests();
        relay()->resetForTests();
        SocialScreenTest::TearDown();
    }
    void connectRelay() {
        // The test clock runs for minutes in some tests: no silence limit ends the connection meanwhile.
        relay()->relayTimeoutSecs = 100000;
        relay()->checkConnection();
        ASSERT_TRUE(relay()->relaySocket);
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return m_relay.count("UserAuthInfoMsg") >= 1; }));
        relay()->myUserId = kLocalUserId;
    }
    // Waits until the relay has had `count` messages of the id.
    bool relayGot(const std::string& id, size_t count) {
        return WebSocketTestServer::waitFor([&] { return m_relay.count(id) >= count; });
    }
    static NearbyUsersScrollViewMain* nearbyList(SocialPopupMain* popup) {
        return dynamic_cast<NearbyUsersScrollViewMain*>(popup->getList(SocialPopupMain::NEARBY_PLAYERS));
    }
    static NearbyUserTile* nearbyTile(SocialPopupMain* popup, size_t i) {
        return dynamic_cast<NearbyUserTile*>(nearbyList(popup)->getTiles().at(i));
    }

    RelayFake m_relay;
    RecordingScenes m_roomScenes;
};

}  // namespace socialtest
