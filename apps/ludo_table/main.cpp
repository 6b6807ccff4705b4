// The game table on its own, drawn off-screen at the design size (912 x 1560).
//
//   ludo_table --autoplay [--players 2|3|4] [--game 400|500] [--seed N] [--screenshot-every N DIR]
//              [--frame-costs] [--frame-scale F] [--max-game-minutes M]
//       A whole game against the computer on the in-app game server over loopback, this device's
//       seat played by taps on what the board shows (TableAutoplay). Game time moves on with each
//       frame (1/60 s), so the game runs as fast as frames are made. With --frame-costs it prints
//       the p50, p99 and worst cost of a frame (the engine's step: the session's update, actions and
//       the off-screen render). --frame-scale draws a smaller frame (F times the design size), for
//       quick runs. Fails when the game does not end.
//   ludo_table --screenshots DIR
//       Scripted states on the board: the start, mid-game with pieces sharing cells and wearing
//       powers, a blast, the selection and artifact callouts and the game over with its badges; one
//       PNG each. Fails on a blank picture.
//   ludo_table --verify DIR
//       Checks that DIR holds every scripted picture and that none is blank.
//   ludo_table --verify-frames DIR
//       Checks that DIR holds pictures of an autoplayed game and that none is blank.

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/TableAutoplay.h"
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
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

namespace {

constexpr float kDesignW = 912.f, kDesignH = 1560.f;
// The time each frame passes to the engine, whatever the frame really took to make.
constexpr float kDt = 1.f / 60.f;
constexpr long kUserId = 4242;
// The names verify() looks for. They have to match the names screenshots() passes to shoot(), so a
// new shot needs an entry here too.
const char* const kShots[] = {"board_start",     "board_mid_game", "board_blast",
                              "board_selection", "board_artifact", "board_game_over"};

// ------------------------------------------------------------------------------- environment

// The app's client side without the app: assets, a private writable folder, configuration pointing
// at the in-app server, the local user and the design-size screen with an off-screen renderer.
struct ClientEnvironment {
    // Registers the address of m_config and the pointer m_prefs as the process-wide instances, so
    // the object has to stay where it was built and outlive every table made in it. Only one can
    // exist at a time.
    explicit ClientEnvironment(int serverPort, float frameScale = 1.f) {
        // The process id and a random number keep runs that go on at the same time out of each
        // other's folder.
        m_dir = std::filesystem::temp_directory_path() /
                ("ludo_table_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_dir);
        auto* files = eng::FileUtils::getInstance();
        files->setWritablePath(m_dir.string() + "/");
        files->setSearchPaths({m_dir.string() + "/", LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(kDesignW, kDesignH);
        director->setFrameSize(kDesignW * frameScale, kDesignH * frameScale);
        director->getRenderer();
        m_config.app_version = Utils::appVersionToInt(eng::Application::getBuildVersion());
        m_config.protocol_major_version = 1;
        m_config.protocol_minor_version = 2;
        m_config.local_quarn_server_ip = "127.0.0.1";
        m_config.local_quarn_server_port = serverPort;
        m_config.ping_enabled = false;  // game time runs far faster than the wall clock here
        m_config.setScreenSizeRelatedConfigs();
        AppConfig::setInstance(&m_config);
        m_prefs = new GameUserPreferences();
        m_prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(m_prefs);
        m_prefs->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, kUserId);
        m_prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "You");
        m_prefs->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, 3);
        UserDetailManager::initSharedInstance(FacebookHelper::getInstance());
        AppSettings::getInstance()->setVibrationOn(false);
        eng::Label::setFontFallbackChain(
                {"csd_resources/fonts/NotoSans-Regular-hindi.ttf", "csd_resources/fonts/Roboto-Regular.ttf"});
        wzui::setSoundSink([](const std::string&) {});  // silent
    }
    // Takes things down from the top: the engine first, then the user details, then the
    // preferences and the configuration under them. Each shared instance is cleared before its
    // object goes away, so none is left pointing at freed memory. The folder goes last, with an
    // error code instead of an exception, because a throw from a destructor would end the program.
    ~ClientEnvironment() {
        eng::Director::destroyInstance();
        UserDetailManager::destroyForTests();
        GameUserPreferences::setInstance(nullptr);
        delete m_prefs;
        AppConfig::setInstance(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
    AppConfig m_config;
    GameUserPreferences* m_prefs = nullptr;
};

// The in-app game server on an ephemeral loopback port, configured as the app ships it with the
// settings of a headless run on top.
class InAppServer {
public:
    // Returns false when the configuration does not load or no port could be opened. The port is
    // known only after startServer(), so the client's configuration has to be built after this
    // call.
    bool start() {
        std::ifstream packaged(std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf");
        std::stringstream text;
        // When the packaged file is missing or empty, this insertion sets the stream's fail bit,
        // the settings below are not added either, and tryCreate gets an empty text.
        text << packaged.rdbuf();
        // These lines follow the packaged ones, so for a key set in both places the later line has
        // to win. Port 0 asks for any free port, which is why the real one is read back from
        // startServer().
        text << "\ngame_server_port=0\nping_enabled=0\nenable_http_server=0\nmain_loop_fps=1000\n"
                "bot_turn_time_multiplier=0.5\nturn_timeout_millis=60000\nsocket_reconnect_timeout_secs=100000\n"
                "tarnel_players_add_duration_millis=3000\nmy_public_port=0\nmy_public_ip_address=127.0.0.1\n"
                "server_log_level=1\n";
        m_text = text.str();
        std::string error;
        m_config = ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(m_text.data()), m_text.size(), &error);
        if (!m_config) {
            std::fprintf(stderr, "ludo_table: the game server's configuration does not load: %s\n", error.c_str());
            return false;
        }
        // The bot pool is shared by the whole process, so the guests are added only while it is
        // empty.
        if (BotDetails::getIns()->getBots().empty()) BotDetails::getIns()->addGuestBots(1, 40, false);
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
        m_port = m_server->startServer();
        if (m_port <= 0) std::fprintf(stderr, "ludo_table: the game server did not start\n");
        return m_port > 0;
    }
    // The server is null when the configuration did not load, but it exists when only the
    // listening failed, and then it is shut down too.
    ~InAppServer() {
        if (m_server) m_server->shutdown();
    }
    int port() const { return m_port; }

private:
    // The order of these members matters, as they are destroyed from the last to the first: the
    // server goes before the configuration it was given a raw pointer to, and the configuration
    // before the text it was read from.
    std::string m_text;
    std::unique_ptr<ServerConfig> m_config;
    std::unique_ptr<LudoGameServer> m_server;
    int m_port = 0;
};

// A table: the board in a scene of its own and the session that feeds it.
struct Table {
    // Puts the board on the screen first and makes the session afterwards, since the session takes
    // the board as an argument; the board then gets the session in return. No connection is opened
    // here: autoplay() triggers one, while a scripted table is fed by hand.
    Table(EGameId game, int players) {
        choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL, game,
                                              static_cast<EGameMode>(0), -1, 1000, 1, true);
        board = LudoCardLayerWithDices::create();
        scene = eng::Scene::create();
        scene->addChild(board);
        eng::Director* director = eng::Director::getInstance();
        // The first table of a run starts the director; a later one, as in screenshots(), replaces
        // the scene of the table before it.
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        // One frame in which no time passes, run with the new scene before the session gets the
        // board.
        director->step(0);
        session = LudoGameManager::create(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, game), choices,
                                          board, nullptr, nullptr, nullptr);
        board->setGameManager(session);
    }
    // Ends only the session. The scene and the board are not deleted here; they remain with the
    // engine until the next table's scene replaces them or the environment is destroyed.
    ~Table() {
        session->unregisterAllEvents();
        session->closeConnectionUserTriggerred();
    }
    std::shared_ptr<LudoUserGameChoices> choices;
    LudoCardLayerWithDices* board = nullptr;
    eng::Scene* scene = nullptr;
    std::shared_ptr<LudoGameManager> session;
};

bool makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder itself decides, not the error code: one that was there before is fine, while a
    // plain file of the same name is not.
    if (std::filesystem::is_directory(dir)) return true;
    std::fprintf(stderr, "ludo_table: cannot make the folder '%s'\n", dir.c_str());
    return false;
}

// -------------------------------------------------------------------------------- scripted shots

// The server's side of a scripted table: its messages handed to the session as they arrive.
class Script {
public:
    // Keeps a reference, so the table has to outlive the script. The messages build on one another
    // and are sent in the order identity, client list, game setup, then states.
    explicit Script(Table& table) : m_table(table) {}

    void confirm(long sid) {
        ClientInfo info(sid);
        info.name = "You";
        flatbuffers::FlatBufferBuilder builder(1024);
        builder.Finish(info.serializeToFlatBuffer(builder, true));
        // The identity goes straight to the connection; the other messages go to the session, with
        // that connection named as their source.
        m_table.session->getConnections().front()->OnServerResponse(header(RfbMsg::kClientIdentity, builder),
                                                                    bytes(builder));
    }
    // Seats keep the order of the list. The user id is ten times the seat's id, 1010 for seat 101,
    // and the stats of the game-over shot use the same sum, so the two have to change together.
    // The pictures are 1, 4, 7 and 10 for four seats.
    void players(const std::vector<std::pair<long, std::string>>& seats) {
        RFBClientListClass clients;
        int picture = 1;
        for (const auto& [sid, name] : seats) {
            auto info = std::make_shared<ClientInfo>(sid);
            info->userId = sid * 10;
            info->name = name;
            info->profilePicId = picture;
            picture += 3;
            clients.addClient(info);
        }
        flatbuffers::FlatBufferBuilder builder(4096);
        builder.Finish(clients.serializeToFlatBuffer(builder));
        deliver(RfbMsg::kClientList, builder);
    }
    void setup(LudoGameSetup& setup) {
        flatbuffers::FlatBufferBuilder builder(1024);
        setup.serializeToFlatBufferFinal(builder);
        deliver(RfbMsg::kGameSetup, builder);
    }
    void state(LudoGameState& state) {
        // Overwrites the caller's counter, so each state sent is newer than the one before, even
        // when the same object is changed a little and sent again.
        state.changeCounter = ++m_counter;
        flatbuffers::FlatBufferBuilder builder(8192);
        state.serializeToFlatBufferFinal(builder);
        deliver(RfbMsg::kGameState, builder);
    }
    void stats(const LudoRoomStats& stats) {
        flatbuffers::FlatBufferBuilder builder(1024);
        stats.serializeToFlatBufferFinal(builder);
        deliver(RfbMsg::kRoomStats, builder);
    }
    // Frames until the last state is shown and the board is still (or the frames run out).
    void settle(int maxFrames = 600) {
        // A step always comes before the test, so a state just delivered gets at least one frame.
        // The default of 600 frames is 10 s of game time; when they run out the function returns
        // all the same, and the caller takes its picture of whatever is shown.
        for (int i = 0; i < maxFrames; ++i) {
            eng::Director::getInstance()->step(kDt);
            // Still means all four at once: no presentation phase is running, one state is left in
            // the queue, the board shows that very state, and it has finished the change from the
            // previous one.
            if (m_table.session->getPresentationPhase() == -1 && m_table.session->getQueuedStateCount() == 1 &&
                m_table.board->getLastGameState() == m_table.session->getLastQueuedState() &&
                m_table.board->prevGameStateProcessedCompletely()) {
                return;
            }
        }
    }
    // Steps a fixed time without waiting for anything, for moments that settle() would run past or
    // stop short of; 0.3 s is about 18 frames.
    static void run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) eng::Director::getInstance()->step(kDt);
    }

private:
    static rfbClientToServerMsg header(uint16_t type, const flatbuffers::FlatBufferBuilder& builder) {
        // The length travels in 16 bits, so a message has to stay within 65535 bytes. The sizes
        // given to the builders are only where their buffers start.
        return rfbClientToServerMsg::make(type, static_cast<uint16_t>(builder.GetSize()));
    }
    static char* bytes(flatbuffers::FlatBufferBuilder& builder) {
        // Points into the builder's own buffer, so it is good only while the builder lives and is
        // not written to; the callers keep the builder as a local until the message has been
        // handled.
        return reinterpret_cast<char*>(builder.GetBufferPointer());
    }
    void deliver(uint16_t type, flatbuffers::FlatBufferBuilder& builder) {
        m_table.session->OnServerResponse(header(type, builder), bytes(builder),
                                          m_table.session->getConnections().front().get());
    }
    Table& m_table;
    long m_counter = 0;
};

constexpr long kMe = 101, kAsha = 102, kRavi = 103, kMeera = 104;

// Sets a piece's cell and derives its state from it, so the two always agree: -1 gives the yard,
// 1030 home, 1028 or 33 the board. The four home cells are 1056 for pocket 0 and 1017, 1030 and
// 1043 for pockets 1 to 3. Whether the home cell belongs to the piece's own pocket is not checked,
// and the piece has to exist.
void place(LudoGameState& state, int pieceId, int position) {
    Piece* piece = state.getPieceById(pieceId);
    piece->position = position;
    const bool home = position == 1017 || position == 1030 || position == 1043 || position == 1056;
    piece->state = position < 0 ? EPieceState_IN_YARD : home ? EPieceState_HOME : EPieceState_ON_BOARD;
}

// Four seats, the local player first (pocket 0, red, at the bottom left).
struct ScriptedTable {
    // Brings the session up to the point where it can show a game, but sends no state: each shot
    // first arranges the state and then sends it. The seat confirmed as the local one has to be
    // among the seats listed and in the setup.
    explicit ScriptedTable(EGameId game) : table(game, 4), script(table) {
        script.confirm(kMe);
        script.players({{kMe, "You"}, {kAsha, "Asha"}, {kRavi, "Ravi"}, {kMeera, "Meera"}});
        setup = LudoGameSetup::createShared(game, 1, 4, 4, 10000);
        setup->initializePockets({kMe, kAsha, kRavi, kMeera});
        script.setup(*setup);
        state = std::make_unique<LudoGameState>(game);
        state->initializePieces(*setup);
        state->setCurrentTurnToFirstPlayer(*setup);
        state->state = LUDO_STATE_REVEAL_DICE;
    }
    // A spread of a game half played: pieces sharing cells, one in a home column, some at home.
    void midGame() {
        // Ids run four to a pocket, 0 to 3 for pocket 0 and so on. Cell 20 holds two pockets, 33
        // two pieces of one pocket and 44 three pockets. Cells 1053 and 1040 lie in the home
        // columns of pockets 0 and 3, the five cells below 1056 and 1043. Pieces 11 and 15 are
        // left as initializePieces() put them. Nothing shows until the state is sent.
        for (auto [id, cell] : std::vector<std::pair<int, int>>{{0, 8},
                                                                {1, 1053},
                                                                {2, 20},
                                                                {4, 20},
                                                                {5, 30},
                                                                {6, 33},
                                                                {7, 33},
                                                                {8, 40},
                                                                {9, 1030},
                                                                {10, 44},
                                                                {12, 44},
                                                                {3, 44},
                                                                {13, 1040},
                                                                {14, 47}}) {
            place(*state, id, cell);
        }
    }
    // The table has to come before the script, which is built on a reference to it.
    Table table;
    Script script;
    std::shared_ptr<LudoGameSetup> setup;
    std::unique_ptr<LudoGameState> state;
};

// Saves the current frame and looks at the file it has just written. The name joins the list in
// wrote only when both steps succeed; a blank picture stays on disk, where it can be looked at.
bool shoot(const std::string& dir, const std::string& name, std::string& wrote) {
    const std::string file = (std::filesystem::path(dir) / (name + ".png")).string();
    if (!eng::Director::getInstance()->saveScreenshot(file)) {
        std::fprintf(stderr, "ludo_table: cannot write '%s'\n", file.c_str());
        return false;
    }
    if (wzui::pictureLooksBlank(file)) {
        std::fprintf(stderr, "ludo_table: %s came out blank\n", file.c_str());
        return false;
    }
    wrote += (wrote.empty() ? "" : " ") + name + ".png";
    return true;
}

int screenshots(const std::string& dir) {
    if (!makeFolder(dir)) return 1;
    // No connection is triggered in this mode, so the port is not used to reach a server; the
    // script hands the session its messages.
    ClientEnvironment environment(1);
    Utils::ScopedTestClock clock;
    std::string wrote;
    bool ok = true;
    {
        ScriptedTable t(EGameId::LUDO);
        t.state->dice.numbers = {6, 3};
        t.script.state(*t.state);
        t.script.settle();
        Script::run(0.3f);
        // The call stands to the left of &&, so the picture is taken even after an earlier one
        // failed, and a single failure still makes the whole run fail. Each shot has a block of
        // its own, so its table is gone before the next one is built.
        ok = shoot(dir, "board_start", wrote) && ok;
    }
    {
        ScriptedTable t(EGameId::KESTREL);
        t.midGame();
        LudoGameState& s = *t.state;
        s.setPowerForPiece(8, EPiecePower_TIME_BOMB, 2);
        s.setPowerForPiece(14, EPiecePower_FREEZE, 2);
        s.setPowerForPiece(5, EPiecePower_CANNOT_BE_KILLED, 0);
        s.setPowerForPiece(6, EPiecePower_BOMBER, 0);
        s.addPowerToPocket(0, EPiecePower_REROLL, 1, 0);
        s.addPowerToPocket(0, EPiecePower_SEND_HOME, 1, 0);
        s.addPowerToPocket(0, EPiecePower_KEEP_DIE, 1, 0);
        s.addPowerToPocket(1, EPiecePower_FREEZE, 1, 0);
        // Both artifacts lie on cells that midGame() leaves empty, so no piece covers them.
        s.addBoardArtifact(EBoardArtifact::LAND_MINE, 24, 1);
        s.addBoardArtifact(EBoardArtifact::BOMB_OFFER, 36, 0);
        s.state = LUDO_STATE_PLAYER_CHOICE;
        s.dice.numbers = {6, 4};
        // Index 1 is the second of the two dice, so both count as revealed in this choice state.
        s.dice.currentIndex = 1;
        t.script.state(s);
        t.script.settle();
        Script::run(0.4f);
        ok = shoot(dir, "board_mid_game", wrote) && ok;
    }
    {
        ScriptedTable t(EGameId::KESTREL);
        t.midGame();
        // The quiet position is shown first and the blast sent as a second state, so the board has
        // something to change from and plays the burst.
        t.script.state(*t.state);
        t.script.settle();
        t.state->setPowerForPiece(8, EPiecePower_TIME_BOMB, 0);
        // The range is set on the power that the line before attached to piece 8; without that
        // line there would be none to change.
        t.state->getPowerWithPiece(8)->range = 2;
        t.state->state = LUDO_STATE_BLASTS;
        t.script.state(*t.state);
        // Waits for the phase in which the blast is shown, for at most 200 frames. settle() would
        // not do here, as it returns only once the board is still again.
        for (int i = 0; i < 200 && t.table.session->getPresentationPhase() != 1; ++i) {
            eng::Director::getInstance()->step(kDt);
        }
        Script::run(0.45f);  // the burst still in the air, the flames half grown
        ok = shoot(dir, "board_blast", wrote) && ok;
    }
    {
        ScriptedTable t(EGameId::LUDO);
        t.midGame();
        place(*t.state, 11, 20);  // a third pocket on the cell of the local player's piece 2
        t.state->state = LUDO_STATE_PLAYER_CHOICE;
        t.state->setPowerForPiece(2, EPiecePower_CANNOT_BE_KILLED, 0);
        // Moves piece 3 here from cell 44, so cell 20 now holds pieces 2 and 3 of pocket 0, 4 of
        // pocket 1 and 11 of pocket 2.
        place(*t.state, 3, 20);  // and a plain piece of its own beside its shielded one
        t.state->dice.numbers = {5};
        t.state->dice.currentIndex = 0;
        t.script.state(*t.state);
        t.script.settle();
        // The tap comes after settling, when the board shows the stacked cell and is no longer
        // busy with the change to it.
        t.table.board->clickOnPiece(t.table.board->getPieceSpriteByID(2));
        Script::run(0.3f);
        ok = shoot(dir, "board_selection", wrote) && ok;
    }
    {
        ScriptedTable t(EGameId::KESTREL);
        t.midGame();
        // Cell 20 is where midGame() puts the local player's piece 2, together with piece 4 of
        // pocket 1.
        t.state->addBoardArtifact(EBoardArtifact::BOMB_OFFER, 20, 0);
        t.state->state = LUDO_STATE_ARTIFACT_ANSWERS;
        t.state->requiredArtifactActions = {ActionOnBoardArtifact(ActionOnBoardArtifact::NONE, 1, 2)};
        t.script.state(*t.state);
        t.script.settle();
        Script::run(0.3f);
        ok = shoot(dir, "board_artifact", wrote) && ok;
    }
    {
        ScriptedTable t(EGameId::LUDO);
        // Pieces 0 to 3 go to 1056 and 4 to 7 to 1017, so pockets 0 and 1 have all four home. The
        // rest start in the yard and the list below spreads them out, all but piece 15, which
        // stays there.
        for (int id = 0; id < 16; ++id) place(*t.state, id, id < 8 ? (id < 4 ? 1056 : 1017) : -1);
        for (auto [id, cell] : std::vector<std::pair<int, int>>{
                     {8, 1030}, {9, 1030}, {10, 1028}, {11, 33}, {12, 1043}, {13, 45}, {14, 45}}) {
            place(*t.state, id, cell);
        }
        t.script.state(*t.state);
        t.script.settle();
        LudoRoomStats stats(EGameId::LUDO, 1, 1000, 1000, "", "", false, false, false);
        int rank = 1;
        // Ranks follow the seats, 1 for the local player to 4 for the last, which fits the board:
        // the first two pockets are the ones with every piece home.
        for (long sid : {kMe, kAsha, kRavi, kMeera}) {
            stats.userStats[sid] = stats.createUserRoomStats(sid, sid * 10, sid != kMe, 1);
            stats.setRankForSID(sid, rank++);
        }
        // The ranks are sent before the finished state, so the session has them when the game
        // ends.
        t.script.stats(stats);
        t.state->state = LUDO_STATE_FINISHED;
        t.script.state(*t.state);
        t.script.settle();
        Script::run(1.2f);
        ok = shoot(dir, "board_game_over", wrote) && ok;
    }
    std::printf("ludo_table: wrote %s to %s\n", wrote.c_str(), dir.c_str());
    return ok ? 0 : 1;
}

// Every picture of an autoplayed game in a folder: there is at least one, and none is blank.
int verifyFrames(const std::string& dir) {
    int pictures = 0, bad = 0;
    std::error_code ec;
    // With an error code, a folder that is missing or cannot be opened gives an empty loop instead
    // of an exception; it then counts as having no pictures, which is a failure.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".png") continue;
        ++pictures;
        if (wzui::pictureLooksBlank(entry.path().string())) {
            std::fprintf(stderr, "ludo_table: %s is blank\n", entry.path().string().c_str());
            ++bad;
        }
    }
    if (pictures == 0) std::fprintf(stderr, "ludo_table: no pictures in %s\n", dir.c_str());
    if (pictures > 0 && bad == 0) std::printf("ludo_table: %d pictures in %s, none blank\n", pictures, dir.c_str());
    return pictures > 0 && bad == 0 ? 0 : 1;
}

// Goes through all the names before it answers, so one run reports every missing or blank picture.
int verify(const std::string& dir) {
    int bad = 0;
    for (const char* name : kShots) {
        const std::string file = (std::filesystem::path(dir) / (std::string(name) + ".png")).string();
        if (!std::filesystem::exists(file)) {
            std::fprintf(stderr, "ludo_table: %s is missing\n", file.c_str());
            ++bad;
        } else if (wzui::pictureLooksBlank(file)) {
            std::fprintf(stderr, "ludo_table: %s is blank\n", file.c_str());
            ++bad;
        }
    }
    if (bad == 0) std::printf("ludo_table: all %zu pictures present and not blank\n", std::size(kShots));
    return bad == 0 ? 0 : 1;
}

// --------------------------------------------------------------------------------------- autoplay

struct AutoplayOptions {
    int players = 4;
    EGameId game = EGameId::LUDO;
    uint32_t seed = 1;
    // 0 takes no pictures, and the folder below is then not used.
    int screenshotEvery = 0;
    std::string screenshotDir;
    bool frameCosts = false;
    float frameScale = 1.f;
    // Game time, not real time: 90 minutes at 60 frames a second are about 324000 frames.
    double maxGameMinutes = 90;
};

// Takes its own copy to sort, so the caller's values keep their order. The index is p times the
// count, rounded down: with four values and p = 0.5 it is 2, the third smallest. The limit to the
// last index matters for p = 1, which would point one past the end.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

int autoplay(const AutoplayOptions& options) {
    if (options.screenshotEvery > 0 && !makeFolder(options.screenshotDir)) return 1;
    // The order of these locals is also the order of the shutdown, reversed: the table closes its
    // connection while the server still runs, the environment goes next, then the server, and the
    // clock last.
    Utils::ScopedTestClock clock;
    InAppServer server;
    if (!server.start()) return 1;
    ClientEnvironment environment(server.port(), options.frameScale);
    Table table(options.game, options.players);
    if (options.game == EGameId::KESTREL) {
        // The session was given this same choices object, and the powers have to be in it before
        // the connection is triggered below.
        table.choices->setPowers({Power(static_cast<signed char>(-1), EPiecePower_REROLL, 1),
                                  Power(static_cast<signed char>(-1), EPiecePower_SEND_HOME, 1),
                                  Power(static_cast<signed char>(-1), EPiecePower_FREEZE, 1),
                                  Power(static_cast<signed char>(-1), EPiecePower_KEEP_DIE, 1)});
    }
    table.session->triggerConnectionAsync();
    TableAutoplay::Options play;
    play.seed = options.seed;
    TableAutoplay player(table.board, play);

    eng::Director* director = eng::Director::getInstance();
    std::vector<double> costs;
    const auto started = std::chrono::steady_clock::now();
    const long maxFrames = static_cast<long>(options.maxGameMinutes * 60.0 / kDt);
    long frame = 0;
    int shots = 0;
    // -1 while the game runs, then the number of frames still to show; 0 ends the loop.
    int framesAfterEnd = -1;
    for (; frame < maxFrames && framesAfterEnd != 0; ++frame) {
        // The clock counts whole milliseconds, so 16.67 is rounded to 17 and it runs slightly
        // ahead of the engine: 60 frames are 1020 ms here and 1000 ms there.
        clock.advance(static_cast<int64_t>(kDt * 1000.f + 0.5f));
        const auto before = std::chrono::steady_clock::now();
        director->step(kDt);
        const auto after = std::chrono::steady_clock::now();
        // Only the engine's step lies between the two readings; the player's taps and the saving
        // of pictures are left out of the cost.
        if (options.frameCosts) costs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        player.update(kDt);
        if (options.screenshotEvery > 0 && frame % options.screenshotEvery == 0) {
            char name[64];
            // Six digits with leading zeros make the names sort in the order of the frames. Frame
            // 0 is always among the pictures.
            std::snprintf(name, sizeof(name), "frame_%06ld.png", frame);
            director->saveScreenshot((std::filesystem::path(options.screenshotDir) / name).string());
            ++shots;
        }
        // Counting down comes before the check for the end, so the frame that sees the end sets 60
        // and a full 60 frames follow it, unless the frame limit comes first.
        if (framesAfterEnd > 0) --framesAfterEnd;
        if (framesAfterEnd < 0 && player.isGameOver()) framesAfterEnd = 60;  // a second more for the badges
    }
    if (options.screenshotEvery > 0) {
        director->saveScreenshot((std::filesystem::path(options.screenshotDir) / "frame_last.png").string());
        ++shots;
    }
    // Includes the time spent on saving pictures, so a run with many of them looks slower here
    // than its frame costs say.
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const TableAutoplay::Counts& c = player.counts();
    std::printf(
            "ludo_table: %s after %ld frames (%.0f s of game time, %.1f s real); taps: %d dice, %d pieces, %d "
            "selections, %d powers, %d skips, %d answers\n",
            player.isGameOver() ? "game over" : "no end of the game", frame, static_cast<double>(frame) * kDt, real,
            c.dice, c.pieces, c.selections, c.powers, c.skips, c.answers);
    if (options.screenshotEvery > 0) {
        std::printf("ludo_table: %d pictures in %s\n", shots, options.screenshotDir.c_str());
    }
    if (options.frameCosts) {
        std::printf("ludo_table: frame cost at %.0fx%.0f over %zu frames: p50 %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                    static_cast<double>(kDesignW * options.frameScale),
                    static_cast<double>(kDesignH * options.frameScale), costs.size(), percentile(costs, 0.5),
                    percentile(costs, 0.99), costs.empty() ? 0.0 : *std::max_element(costs.begin(), costs.end()));
    }
    // Running into the frame limit is a failure, even though the pictures and the numbers were
    // written.
    return player.isGameOver() ? 0 : 1;
}

// Hands the exit code back, so that main can return it directly. Help that was asked for goes to
// stdout, help after a mistake to stderr.
int usage(int code) {
    std::fprintf(
            code == 0 ? stdout : stderr,
            "usage: ludo_table --autoplay [--players 2|3|4] [--game 400|500] [--seed N]\n"
            "                  [--screenshot-every N DIR] [--frame-costs] [--frame-scale F] [--max-game-minutes M]\n"
            "       ludo_table --screenshots DIR\n"
            "       ludo_table --verify DIR\n");
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The last argument 0 keeps a driver already set in the environment, so a run can still be
    // shown in a window. Both have to be set before the engine starts SDL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (args.size() == 2 && args[0] == "--screenshots") return screenshots(args[1]);
    if (args.size() == 2 && args[0] == "--verify") return verify(args[1]);
    if (args.size() == 2 && args[0] == "--verify-frames") return verifyFrames(args[1]);
    // A lone --help succeeds; no arguments at all, or any other first word, is an error with code
    // 2.
    if (args.empty() || args[0] != "--autoplay") return usage(args.size() == 1 && args[0] == "--help" ? 0 : 2);
    AutoplayOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that ends the line without its value matches no branch below and is reported
        // as incomplete. --screenshot-every needs two words after it and so makes its own test.
        const bool hasValue = i + 1 < args.size();
        if (a == "--players" && hasValue) {
            options.players = std::atoi(args[++i].c_str());
        } else if (a == "--game" && hasValue) {
            options.game = static_cast<EGameId>(std::atoi(args[++i].c_str()));
        } else if (a == "--seed" && hasValue) {
            options.seed = static_cast<uint32_t>(std::strtoul(args[++i].c_str(), nullptr, 10));
        } else if (a == "--screenshot-every" && i + 2 < args.size()) {
            options.screenshotEvery = std::atoi(args[++i].c_str());
            options.screenshotDir = args[++i];
        } else if (a == "--frame-scale" && hasValue) {
            options.frameScale = static_cast<float>(std::atof(args[++i].c_str()));
        } else if (a == "--frame-costs") {
            options.frameCosts = true;
        } else if (a == "--max-game-minutes" && hasValue) {
            options.maxGameMinutes = std::atof(args[++i].c_str());
        } else {
            std::fprintf(stderr, "ludo_table: unknown or incomplete option '%s'\n", a.c_str());
            return usage(2);
        }
    }
    // Also catches text that is not a number, where atoi gives 0: 0 is no valid player count,
    // game, length or scale. For --screenshot-every, 0 passes and means no pictures.
    if (options.players < 2 || options.players > 4 ||
        (options.game != EGameId::LUDO && options.game != EGameId::KESTREL) || options.screenshotEvery < 0 ||
        options.maxGameMinutes <= 0 || options.frameScale <= 0.f || options.frameScale > 1.f) {
        std::fprintf(
                stderr,
                "ludo_table: players are 2 to 4, the game 400 or 500, N and M positive, the frame scale in (0, 1]\n");
        return usage(2);
    }
    return autoplay(options);
}
