/*
 * Builds a running client around each HUD test: SetUp wires the engine, wallet, preferences and
 * popup manager to recording fakes through process-wide instances, and TearDown takes them down
 * again in a fixed order. A test makes a session with makeSession and feeds it messages with the
 * give helpers, which speak as its first connection. It then steps frames so that the session can
 * present them, and reads the outcome from the fakes' lists, the wallet or the open popups. The
 * shell fake knows only the latest session, while the fixture keeps them all so that each is
 * closed at the end. The picture helpers save the screen, or draw it with and without chosen nodes
 * and compare the pixels.
 */
#pragma once
// A stage for the HUD: the engine off-screen at the app's design size with the packaged assets, a
// scene manager whose toasts are noted, the popup stack, the local user's preferences and wallet,
// the shell's services as a recording fake, and sessions built on the fake board of the table
// tests. Frames are stepped by hand; time is the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/hud/ChatHistory.h"
#include "Classes/hud/ChatListPopup.h"
#include "Classes/hud/ChatListPopupWithEmojis.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudTableServices.h"
#include "Classes/hud/InGameGift.h"
#include "Classes/table/TableTestSupport.h"
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/economy/UserCollectableManager.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/Label.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/EngineTestSupport.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Text.h"

namespace hudtest {

// Frame sizes used here keep this ratio: 228 by 390 in SetUp, a quarter of it, and 608 by 1040 in
// shoot, two thirds of it.
constexpr float kW = 912.f, kH = 1560.f;
// Seconds of engine time per frame; run turns it into whole milliseconds for the test clock.
constexpr float kDt = 1.f / 60.f;

// One toast the scene manager was asked for.
struct Toast {
    std::string text;
    float hold;
    float delay;
    EToastStyle style;
    eng::Vec2 position;
    EToastAnimType anim;
};

// Notes each toast and still passes it on to the real scene manager, so a test sees the request
// and the screen shows the toast.
class RecordingSceneManager : public SimpleSceneManager {
public:
    using SimpleSceneManager::showToastMessage;
    // An override hides the base's other overloads of the same name; the using declaration above
    // keeps them callable through this class.
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values, eng::Vec2 position, EToastAnimType animType) override {
        // Noted before the base call, in the order of the requests. The selfRemoving flag and the
        // values are passed on but not kept, so no test can check them here.
        toasts.push_back({text, duration, delay, style, position, animType});
        SimpleSceneManager::showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position,
                                             animType);
    }
    // Grows until a test clears it; tests clear it between phases so that they count only the
    // toasts of the phase they look at.
    std::vector<Toast> toasts;
};

// The shell as the HUD sees it: scene changes and leaving are noted, not carried out.
class FakeHudServices : public IHudServices {
public:
    // Null until makeSession has run and again once TearDown has begun; with several sessions it
    // is the one made last.
    std::shared_ptr<GameManager> getGameManager() override { return session; }
    std::shared_ptr<UserGameChoices> getUserGameChoices() override { return choices; }
    // The count rises even when there is no session. The pointer is not reset here, so
    // getGameManager goes on returning the closed session. TearDown unregisters and closes such a
    // session once more, since the fixture's list still holds it.
    void disconnectBeforeSceneChange() override {
        ++disconnects;
        if (session) {
            session->unregisterAllEvents();
            session->closeConnectionUserTriggerred();
        }
    }
    // Kept as a list so that a test can compare it whole and catch a second scene change as well
    // as a wrong one.
    void changeScene(int sceneId) override { scenes.push_back(sceneId); }
    void showSettingsPopup() override { ++settingsShown; }
    void setDidWinLastLudoGame(bool won) override { wins.push_back(won); }

    std::shared_ptr<GameManager> session;
    std::shared_ptr<UserGameChoices> choices;
    int disconnects = 0;
    std::vector<int> scenes;
    int settingsShown = 0;
    std::vector<bool> wins;
};

// The wallet's reports to the backend, noted instead of sent.
class RecordingEconomyCalls : public IEconomyRestCalls {
public:
    // The delta is signed: an entry fee of 1000 coins is noted as -1000.
    struct Report {
        ECurrency currency;
        int64_t balance;
        int64_t delta;
    };
    // The two unnamed arguments are not recorded, so a test can check the currency, the balance
    // and the change but nothing more about a report.
    void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string&,
                                  int64_t) override {
        reports.push_back({currency, balance, delta});
    }
    void sendPurchaseEventOnServer(const std::string&) override {}
    std::vector<Report> reports;
};

// A room's statistics entry: who, the finishing rank and the coin prize (and the counters the
// points are made of).
struct Ranked {
    // A rank of 0 stands for a player who is not ranked yet. The counters after the rank default
    // to zero, so an entry can be written with just its first three numbers.
    long sid;
    long userId;
    long rank;
    long coins = 0;
    long gems = 0;
    long kills = 0;
    long home = 0;
};

// The entry fee fills both amount arguments of the statistics. An empty list gives statistics
// without players.
inline LudoRoomStats roomStats(const std::vector<Ranked>& entries, long entry = 1000, EGameId game = EGameId::LUDO) {
    LudoRoomStats stats(game, 1, entry, entry, "", "", false, false, false);
    for (const Ranked& r : entries) {
        // The third argument becomes true for a user id of zero or below, so the choice of id in a
        // test also sets that flag.
        auto user = stats.createUserRoomStats(r.sid, r.userId, r.userId <= 0, 1);
        user->rank = r.rank;
        // The record has numbered slots only, so this is where the tests fix which counter goes
        // into which: coins, gems, kills, home. A prize of 2000 travels as num1 = 2000.
        user->num1 = r.coins;
        user->num2 = r.gems;
        user->num3 = r.kills;
        user->num4 = r.home;
        // Keyed by session id: a second entry with the same sid replaces the first.
        stats.userStats[r.sid] = user;
    }
    return stats;
}

// The counter is the state's change number; the tests of the Ludo HUD give each session rising
// ones, such as 1, 2, 3.
inline std::shared_ptr<LudoGameState> stateWith(int value, long counter) {
    auto state = std::make_shared<LudoGameState>(EGameId::LUDO);
    state->state = value;
    state->changeCounter = counter;
    return state;
}

// The services, economy calls and table services are installed as bare pointers to this fixture's
// members, so they have to be uninstalled in TearDown before the members are destroyed.
class HudTest : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = eng::FileUtils::getInstance();
        // Both paths must be known before the sprite sheet and fonts further down are loaded,
        // because those are named by relative path.
        files->addSearchPath(LUDO_GENERATED_ASSETS_DIR);
        files->addSearchPath(LUDO_SOURCE_ASSETS_DIR);
        director()->setDesignResolutionSize(kW, kH);
        director()->setFrameSize(kW / 4, kH / 4);
        // The application and the config below take their version from the same build version, so
        // the two agree.
        eng::Application::setVersion(eng::Application::getBuildVersion());
        // The fixture owns the config and only lends it to the global slot. TearDown clears the
        // slot first and frees the object afterwards.
        m_config = std::make_unique<AppConfig>();
        m_config->app_version = Utils::appVersionToInt(eng::Application::getBuildVersion());
        m_config->protocol_major_version = 1;
        m_config->protocol_minor_version = 2;
        m_config->local_quarn_server_ip = "127.0.0.1";
        m_config->ping_enabled = false;
        AppConfig::setInstance(m_config.get());

        // Owned through the global slot and not by a member: TearDown deletes whatever getInstance
        // returns then. That lets a test delete the object and install a fresh one halfway, as the
        // restart test of the Ludo HUD does.
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        // The local player's identity is stored before the user detail manager is created, so that
        // anything it reads at its start is already the test user.
        prefs->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, tabletest::kLocalUserId);
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, tabletest::kLocalUserName);
        prefs->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, tabletest::kLocalPictureId);
        UserDetailManager::initSharedInstance(FacebookHelper::getInstance());
        // These objects live for the whole process, not for one test. Without the resets,
        // balances, chat lines or a remembered tab of an earlier test could decide the result of
        // this one.
        AppSettings::destroyInstanceForTests();
        LocalizationManager::destroyInstanceForTests();
        UserCurrencyManager::getInstance()->resetForTests();
        UserCollectableManager::getInstance()->resetForTests();
        SpamEventManager::getInstance()->resetForTests();
        ReportAbuseData::getInstance()->resetForTests();
        UserIDChatColorManager::resetForTests();
        ChatListPopupWithEmojis::resetRememberedTabForTests();
        ChatListPopup::clearChat();
        InGameGift::resetForTests();

        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/dice/game.plist");
        eng::Label::setFontFallbackChain({"csd_resources/fonts/NotoSans-Regular-hindi.ttf",
                                          "csd_resources/fonts/NotoSans-Regular-gujarati.ttf",
                                          "csd_resources/fonts/Roboto-Regular.ttf"});
        // The sink captures the fixture itself, so TearDown has to remove it before the fixture
        // goes; a sound played later would write into a dead list.
        wzui::setSoundSink([this](const std::string& path) { m_sounds.push_back(path); });
        m_scenes = std::make_unique<RecordingSceneManager>();
        BaseSceneManager::setInstance(m_scenes.get());
        // Receives the scene manager made just above, so it must be created after it and destroyed
        // before it.
        PopupManager::initSharedInstance(nullptr, m_scenes.get());
        HudServices::install(&m_services);
        EconomyRestCalls::install(&m_economy);
        TableServices::install(&m_tableServices);
        // One frame of zero length lets the director do its waiting work without any game time
        // passing before the test body starts.
        director()->step(0);
    }

    // Takes things down from the outside in: sessions while the services and the engine still
    // exist, then the installed fakes, the popups and the engine, and last the stores and the
    // config they ran on.
    void TearDown() override {
        // Drops only the shell's share of the session; m_sessions still holds it, so the loop
        // below can close it.
        m_services.session.reset();
        for (auto& s : m_sessions) {
            s->unregisterAllEvents();
            s->closeConnectionUserTriggerred();
        }
        m_sessions.clear();
        HudServices::install(nullptr);
        EconomyRestCalls::install(nullptr);
        TableServices::install(nullptr);
        // The popup manager was given the scene manager and the director runs its scene, so both
        // are gone before m_scenes is released.
        PopupManager::destroyInstanceForTests();
        eng::Director::destroyInstance();
        BaseSceneManager::setInstance(nullptr);
        m_scenes.reset();
        wzui::setSoundSink(nullptr);
        ChatListPopup::clearChat();
        InGameGift::resetForTests();
        AppSettings::destroyInstanceForTests();
        LocalizationManager::destroyInstanceForTests();
        UserDetailManager::destroyForTests();
        // Deletes the instance that is current now, which may be one a test has put in place of
        // the first.
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        eng::UserDefault::destroyInstance();
        AppConfig::setInstance(nullptr);
        m_config.reset();
        // Empties the shared cache so that the next test loads its pictures anew and does not find
        // those of this one.
        eng::TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }

    static eng::Director* director() { return eng::Director::getInstance(); }
    // Moves the engine only; the test clock stands still. Use run for anything that also measures
    // time by the clock.
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->step(kDt);
    }
    // Runs the engine and the test clock together for a span of game time.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.7 seconds gives 42 frames. Without it, a
        // quotient a hair below 42 would be cut to 41.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame, so code running in the frame already sees the new
            // time. It moves by whole milliseconds, 16 per frame, so 42 frames advance it by 672
            // ms while the engine advances by 700 ms.
            m_clock.advance(static_cast<int64_t>(kDt * 1000));
            director()->step(kDt);
        }
    }
    static void backKey() {
        // Press and release are both sent at once, with no frame between them; a caller that waits
        // for the effect steps the engine itself.
        director()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_BACK);
        director()->getEventDispatcher()->dispatchKeyReleased(eng::KeyCode::KEY_BACK);
    }
    // A tap where a node is on the screen (its centre).
    static void tap(eng::Node* node) {
        // A failed assertion leaves only this helper, not the test that called it: the failure is
        // recorded and the test goes on without the tap.
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        // Converting the local centre to world space takes in the position and scale of all
        // parents. Only the point is sent, not the node, so a popup lying over the node may get
        // the tap instead.
        const eng::Vec2 centre = node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
        director()->getEventDispatcher()->dispatchTap(centre);
    }

    WzLayer* content() const { return m_scenes->getContentLayer(); }
    PopupManager* popups() const { return PopupManager::getInstance(); }
    // Null in two cases: no popup is open, or the last one opened is of another type. Callers
    // therefore check the result before using it.
    template <class T>
    T* topPopup() const {
        const auto& open = popups()->getOpenPopups();
        return open.empty() ? nullptr : dynamic_cast<T*>(open.back());
    }
    // Counts by dynamic_cast, so popups of a type derived from T are counted too, wherever they
    // lie in the stack.
    template <class T>
    int countPopups() const {
        int n = 0;
        for (Popup* p : popups()->getOpenPopups()) n += dynamic_cast<T*>(p) != nullptr ? 1 : 0;
        return n;
    }
    // Compares the whole text; a toast that merely contains it is not counted.
    size_t toastCount(const std::string& text) const {
        return static_cast<size_t>(std::count_if(m_scenes->toasts.begin(), m_scenes->toasts.end(),
                                                 [&](const Toast& t) { return t.text == text; }));
    }
    size_t soundCount(const std::string& path) const {
        return static_cast<size_t>(std::count(m_sounds.begin(), m_sounds.end(), path));
    }
    // Every label or UI text in a tree that shows exactly this string.
    static int textsShowing(eng::Node* root, const std::string& text) {
        // Walks the ordinary and the protected children alike, as a widget can keep its text among
        // the latter. Visibility is not looked at, so hidden text counts as well.
        if (root == nullptr) return 0;
        int n = 0;
        if (auto* label = dynamic_cast<eng::Label*>(root)) n += label->getString() == text ? 1 : 0;
        if (auto* ui = dynamic_cast<eng::ui::Text*>(root)) n += ui->getString() == text ? 1 : 0;
        for (eng::Node* child : root->getChildren()) n += textsShowing(child, text);
        for (eng::Node* child : root->getProtectedChildren()) n += textsShowing(child, text);
        return n;
    }

    // The screens a session is built with; the fakes where none is given.
    struct Layers {
        // Borrowed pointers: whoever fills them in keeps the layers alive for as long as the
        // session uses them.
        ICardLayer* board = nullptr;
        IConnectionStatusLayer* playerList = nullptr;
        ICommonHUDLayer* common = nullptr;
        IBaseHUDLayer* hud = nullptr;
    };
    // A session with its players' records; it becomes the shell's session for the HUD.
    std::shared_ptr<LudoGameManager> makeSession(std::shared_ptr<UserGameChoices> joinRequest,
                                                 EConnectionMode mode = CONNECTION_MODE_LOCAL,
                                                 IBaseHUDLayer* hud = nullptr, ICommonHUDLayer* common = nullptr) {
        // The short form fills in only the HUD and the common layer; the board and the player list
        // stay null and so become the fakes.
        Layers layers;
        layers.hud = hud;
        layers.common = common;
        return makeSession(std::move(joinRequest), mode, layers);
    }
    // Each call adds a session and does not close the earlier ones; the shell fake simply turns to
    // the new one.
    std::shared_ptr<LudoGameManager> makeSession(std::shared_ptr<UserGameChoices> joinRequest, EConnectionMode mode,
                                                 const Layers& layers) {
        auto prefs = ClientConnectionPrefrences::create(mode, joinRequest->getGameId());
        ICardLayer* board = layers.board ? layers.board : &m_board;
        auto session = LudoGameManager::create(
                prefs, joinRequest, board, layers.playerList ? layers.playerList : &m_playerList,
                layers.common ? layers.common : &m_commonHUD, layers.hud ? layers.hud : &m_hud);
        // The session needs the board when it is created and the board needs the session, so the
        // second half of the link can only be made here.
        board->setGameManager(session);
        // Kept until TearDown, so a test that opens several tables in a loop still has each of
        // their sessions closed.
        m_sessions.push_back(session);
        m_services.session = session;
        m_services.choices = joinRequest;
        return session;
    }

    // A join request; the game mode is the number the HUD decides on (ETableGameMode).
    static std::shared_ptr<LudoUserGameChoices> choices(int mode, int localPlayers = 1, int players = 2,
                                                        long entry = 1000, bool botsOnly = true) {
        // The mode is a plain number cast to the enum and the player count is narrowed to a signed
        // char, so neither is checked here.
        return LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL,
                                           EGameId::LUDO, static_cast<EGameMode>(mode), -1, entry, localPlayers,
                                           botsOnly);
    }

    // Writes the screen as a picture for people to look at (at a phone's size) and checks it is not blank.
    void shoot(const std::string& name) {
        // The larger frame stays in force for the rest of the test. The two steps after it let the
        // screen be laid out and drawn at the new size before it is saved.
        director()->setFrameSize(608, 1040);
        step(2);
        std::filesystem::create_directories(LUDO_HUD_SCREENSHOT_DIR);
        const std::string file = std::string(LUDO_HUD_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(director()->saveScreenshot(file)) << file;
        EXPECT_FALSE(pictureLooksBlank(file)) << file;
    }
    // The same picture, and each subject must have drawn its own part of it (the popup, the bubbles,
    // the layers a test is about): a picture of a busy ground holds many colours whatever lies over
    // it, so the whole picture alone cannot tell a subject that draws nothing.
    void shoot(const std::string& name, const std::vector<eng::Node*>& subjects) {
        // Goes first because it sets the frame size in which expectDrawn then measures its pixels.
        shoot(name);
        expectDrawn(name, subjects);
    }
    // The nodes a popup draws of its own: all but its dimming layer.
    static std::vector<eng::Node*> ownNodes(Popup* popup) {
        // The dimming layer is left out so that the area measured and the colours counted are
        // those of the popup's own content. A null popup gives an empty list, which expectDrawn
        // reports as a failure.
        std::vector<eng::Node*> out;
        if (popup == nullptr) return out;
        for (eng::Node* child : popup->getChildren())
            if (child != popup->getBGLayer()) out.push_back(child);
        return out;
    }
    // Where the visible parts of a tree lie on the screen, in design units; empty when none is shown.
    static eng::Rect shownArea(eng::Node* node) {
        eng::Rect area;
        // A hidden node ends the walk, so visible children below it add nothing. Hidden parents
        // above the starting node are not noticed, and neither opacity nor clipping is considered.
        if (node == nullptr || !node->isVisible()) return area;
        // A width of zero means that nothing has been found yet. The first real rectangle is then
        // taken as it is, since a union with the empty one would stretch the area to the origin.
        auto grow = [&area](const eng::Rect& r) {
            if (r.size.width <= 0.f || r.size.height <= 0.f) return;
            area = area.size.width <= 0.f ? r : area.unionWithRect(r);
        };
        const eng::Size size = node->getContentSize();
        if (size.width > 0.f && size.height > 0.f) {
            // All four corners are needed because a turned node swaps its extents: 100 by 20 units
            // turned by 90 degrees covers 20 by 100 on the screen.
            const eng::Vec2 corners[] = {node->convertToWorldSpace(eng::Vec2(0, 0)),
                                         node->convertToWorldSpace(eng::Vec2(size.width, 0)),
                                         node->convertToWorldSpace(eng::Vec2(0, size.height)),
                                         node->convertToWorldSpace(eng::Vec2(size.width, size.height))};
            float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
            for (const eng::Vec2& c : corners) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
            grow(eng::Rect(x0, y0, x1 - x0, y1 - y0));
        }
        // Children may reach beyond their parent, and a parent of zero size is only a holder for
        // them, so each child adds its own area.
        for (eng::Node* child : node->getChildren()) grow(shownArea(child));
        for (eng::Node* child : node->getProtectedChildren()) grow(shownArea(child));
        return area;
    }
    // Draws the screen with the subjects and without them: within where they are shown, one pixel in
    // fifty at least must change, and what they drew there must hold more than a handful of colours.
    static void expectDrawn(const std::string& what, const std::vector<eng::Node*>& subjects) {
        // An empty list would make the check meaningless, so it counts as a failure.
        ASSERT_FALSE(subjects.empty()) << what;
        eng::Rect area;
        for (eng::Node* subject : subjects) {
            const eng::Rect r = shownArea(subject);
            if (r.size.width > 0.f && r.size.height > 0.f) area = area.size.width <= 0.f ? r : area.unionWithRect(r);
        }
        const eng::Size frame = director()->getFrameSize();
        // Design units (y up) to whole frame pixels (y down), kept on the screen.
        const eng::Vec2 a = director()->convertToUI(eng::Vec2(area.getMinX(), area.getMaxY()));
        // The y axis flips in the conversion: the largest design y gives the top row and the
        // smallest gives the bottom one. With a 608 pixel wide frame, a design x of 456 becomes
        // pixel 304.
        const eng::Vec2 b = director()->convertToUI(eng::Vec2(area.getMaxX(), area.getMinY()));
        // Clamping cuts off what lies outside the frame. A subject wholly off the screen ends with
        // an empty range, which the assertion below reports.
        const int x0 = std::clamp(static_cast<int>(a.x), 0, static_cast<int>(frame.width));
        const int x1 = std::clamp(static_cast<int>(b.x), 0, static_cast<int>(frame.width));
        const int y0 = std::clamp(static_cast<int>(a.y), 0, static_cast<int>(frame.height));
        const int y1 = std::clamp(static_cast<int>(b.y), 0, static_cast<int>(frame.height));
        ASSERT_TRUE(x1 - x0 >= 8 && y1 - y0 >= 8) << what << ": nothing of it is shown on the screen";

        // Draws without a time step, so the two pictures should differ by the subjects and not by
        // an animation moving on. The bytes are copied out because the first picture is still
        // needed after the second has been drawn.
        auto pixels = [] {
            director()->drawScene();
            eng::Image* image = director()->getRenderer()->readFrame();
            return image != nullptr
                           ? std::vector<unsigned char>(image->getData(), image->getData() + image->getDataLen())
                           : std::vector<unsigned char>();
        };
        const std::vector<unsigned char> with = pixels();
        // Remembers each subject's own visibility so that one hidden beforehand stays hidden
        // afterwards. List each node only once: a repeat would note the node as hidden already and
        // leave it so.
        std::vector<bool> shown;
        for (eng::Node* subject : subjects) {
            shown.push_back(subject->isVisible());
            subject->setVisible(false);
        }
        const std::vector<unsigned char> without = pixels();
        for (size_t i = 0; i < subjects.size(); ++i) subjects[i]->setVisible(shown[i]);
        // Draws once more so that the frame shows the subjects again for whatever the test does
        // next.
        director()->drawScene();
        const size_t width = static_cast<size_t>(frame.width);
        // Four bytes per pixel: 608 by 1040 makes 2,529,280 bytes. A frame that could not be read
        // is empty and fails here, before any indexing.
        ASSERT_EQ(with.size(), width * static_cast<size_t>(frame.height) * 4) << what;
        ASSERT_EQ(without.size(), with.size()) << what;

        size_t changed = 0;
        std::set<uint32_t> colours;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Rows lie one after another: in a 608 pixel wide frame, x = 10 and y = 2 give
                // byte (2 * 608 + 10) * 4 = 4904.
                const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
                // Only the three colour bytes are compared; a difference in the fourth alone does
                // not count as drawing.
                if (std::equal(&with[at], &with[at] + 3, &without[at])) continue;
                ++changed;
                colours.insert(static_cast<uint32_t>(with[at]) << 16 | static_cast<uint32_t>(with[at + 1]) << 8 |
                               with[at + 2]);
            }
        }
        const size_t region = static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
        // Multiplying avoids a division that would round: an area of 100 by 100 pixels needs at
        // least 200 changed ones.
        EXPECT_GE(changed * 50, region) << what << ": " << changed << " of " << region
                                        << " pixels where it is shown are its own";
        // A second condition beside the area: a large shape in one flat colour changes enough
        // pixels but still fails here.
        EXPECT_GE(colours.size(), 16u) << what << ": it drew " << colours.size() << " colours";
    }
    // Looks at a rendered screen: it must hold more than a handful of colours.
    static bool pictureLooksBlank(const std::string& file) {
        eng::Image image;
        // A file that cannot be read counts as blank, so the caller's check fails instead of
        // passing unseen.
        if (!image.initWithImageFile(file)) return true;
        std::set<uint32_t> colours;
        const unsigned char* p = image.getData();
        const size_t n = image.getDataLen() / 4;
        // Looks at every seventh pixel and stops at the sixteenth colour. As 608 is not a multiple
        // of seven, the sampled columns shift from row to row instead of forming fixed stripes.
        for (size_t i = 0; i < n && colours.size() < 16; i += 7) {
            colours.insert(static_cast<uint32_t>(p[i * 4]) << 16 | static_cast<uint32_t>(p[i * 4 + 1]) << 8 |
                           p[i * 4 + 2]);
        }
        return colours.size() < 16;
    }

    // Server messages as the first local connection of a session receives them.
    static void* first(GameManager& session) { return session.getConnections().front().get(); }
    // The number of players is the length of the list, and the pockets are set up from the same
    // ids, so the two cannot disagree.
    static void giveSetup(GameManager& session, const std::vector<long>& sids) {
        auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, static_cast<signed char>(sids.size()), 4, 10000);
        setup->initializePockets(sids);
        tabletest::deliverSetup(session, first(session), *setup);
    }
    static void giveState(GameManager& session, int value, long counter) {
        tabletest::deliverState(session, first(session), *stateWith(value, counter));
    }
    // Hands over the message only; the tests follow it with a state and some frames before they
    // look at the HUD.
    static void giveStats(GameManager& session, const std::vector<Ranked>& entries, long entry = 1000) {
        tabletest::deliverStats(session, first(session), roomStats(entries, entry));
    }
    // Encodes the notice as a flatbuffer and gives it to the session's own response handler, so
    // that decoding it is part of what is tested.
    static void giveRanking(GameManager& session, long sid, int rank, long prize) {
        flatbuffers::FlatBufferBuilder builder(1024);
        FBSRoomRankingBuilder table(builder);
        table.add_sid(sid);
        table.add_rank(rank);
        table.add_prize_amount(prize);
        builder.Finish(table.Finish());
        session.OnServerResponse(tabletest::headerFor(RfbMsg::kRoomRanking, builder), tabletest::bytesOf(builder),
                                 first(session));
    }
    static void giveClients(GameManager& session, const std::vector<std::shared_ptr<ClientInfo>>& clients) {
        std::vector<int64_t> ids;
        for (const auto& c : clients) ids.push_back(c->userId);
        // Must come before the list is delivered: once the session knows the players, the HUD may
        // ask for their borders.
        ownNoBorders(ids);
        tabletest::deliverClientList(session, first(session), clients);
    }
    // The records of the session's own players, as the server would list them.
    static std::vector<std::shared_ptr<ClientInfo>> listed(GameManager& session) {
        std::vector<std::shared_ptr<ClientInfo>> out;
        for (const auto& mine : session.getMyClientInfos()) {
            // Makes new records from the id, user id and name; other details of the session's own
            // records are not carried over.
            out.push_back(tabletest::player(static_cast<long>(mine->sid), static_cast<long>(mine->userId), mine->name));
        }
        return out;
    }
    // The players' borders are fetched from the backend; the tests' players own none and are never
    // asked for (a reply arriving after the engine is gone would be lost).
    static void ownNoBorders(const std::vector<int64_t>& userIds) {
        UserCollectableManager* collectables = UserCollectableManager::getInstance();
        for (int64_t id : userIds) {
            RestAPIDataState_ state = collectables->getDSForUserCollectables(static_cast<long>(id));
            // Marked as being fetched and not invalidated, the data looks like a request already
            // under way, so no new one is started.
            state.isFetching = true;
            state.isInvalidated = false;
            collectables->updateDSForUserCollectbles(static_cast<long>(id), state);
        }
    }
    static void ownNoBorders(const RFBClientListClass& clients) { ownNoBorders(clients.getAllUserIds()); }
    // The index counts the local players of the session, starting at 0; one beyond them throws
    // from at().
    static long sidOf(GameManager& session, size_t i = 0) {
        return static_cast<long>(session.getMyClientInfos().at(i)->sid);
    }

    // First of the members, so the test clock is in place before the others are built and is
    // destroyed after them.
    Utils::ScopedTestClock m_clock;
    RecordingEconomyCalls m_economy;
    std::unique_ptr<AppConfig> m_config;
    std::unique_ptr<RecordingSceneManager> m_scenes;
    std::vector<std::string> m_sounds;
    FakeHudServices m_services;
    HudTableServices m_tableServices;
    // Stand in for the screens a test does not supply. They are shared by all sessions of one
    // test, so what they hold is not per table.
    tabletest::FakeBoard m_board;
    tabletest::FakePlayerList m_playerList;
    tabletest::FakeCommonHUD m_commonHUD;
    tabletest::FakeHUD m_hud;
    std::vector<std::shared_ptr<LudoGameManager>> m_sessions;
};

}  // namespace hudtest
