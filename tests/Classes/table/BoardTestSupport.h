#pragma once
// A stage for the board screen: the table fixture's client environment, the app's design size and
// packaged assets, the board layer in a running scene, a session whose sends are recorded, the
// board's outside services faked, and frames stepped by hand (the session's frame and the engine's).

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Classes/table/BoardServices.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoPositionHelper.h"
#include "Classes/table/NodeNameHelper.h"
#include "TableTestSupport.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Button.h"

namespace boardtest {

using tabletest::TableFixture;

constexpr float kDesignW = 912.f, kDesignH = 1560.f;
constexpr float kDt = 1.f / 60.f;

// One frame a sender handed to the connection.
struct SentFrame {
    uint16_t type;
    std::vector<uint8_t> payload;
};

// The Ludo session with every frame it sends noted (nothing leaves: the test connections have no
// transport).
class RecordingSession : public LudoGameManager {
public:
    static std::shared_ptr<RecordingSession> create(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                                    std::shared_ptr<UserGameChoices> choices, ICardLayer* board) {
        std::shared_ptr<RecordingSession> session(new RecordingSession());
        session->init(std::move(prefs), std::move(choices), board, nullptr, nullptr, nullptr);
        return session;
    }
    void sendOn(ClientInfoConnectionInfo& connection, uint16_t type, flatbuffers::FlatBufferBuilder* builder) override {
        SentFrame frame{type, {}};
        if (builder)
            frame.payload.assign(builder->GetBufferPointer(), builder->GetBufferPointer() + builder->GetSize());
        sent.push_back(std::move(frame));
        LudoGameManager::sendOn(connection, type, builder);
    }
    size_t count(uint16_t type) const {
        return static_cast<size_t>(
                std::count_if(sent.begin(), sent.end(), [type](const SentFrame& f) { return f.type == type; }));
    }
    const SentFrame* last(uint16_t type) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->type == type) return &*it;
        }
        return nullptr;
    }
    std::vector<SentFrame> sent;

protected:
    RecordingSession() = default;
};

// The board's outside screens, noted; bubbles and gift pictures are plain nodes.
class FakeBoardServices : public IBoardServices {
public:
    void showPlayerProfile(std::shared_ptr<ClientInfo> client) override { profiles.push_back(client->sid); }
    void showGiftPopup(std::shared_ptr<ClientInfo> client) override { giftPopups.push_back(client->sid); }
    bool areGiftsAvailable() override { return giftsAvailable; }
    eng::Node* getGiftAnimatedNode(const std::shared_ptr<InGameGift>&) override {
        eng::Node* node = eng::Node::create();
        node->setName("gift");
        return node;
    }
    eng::Node* getChatBubble(const eng::Vec2& point, const std::string& text, const eng::Size&) override {
        eng::Node* node = eng::Node::create();
        node->setName("bubble:" + text);
        node->setPosition(point);
        return node;
    }
    eng::Node* getChatBubbleForEmoji(const eng::Vec2& point, long emojiId) override {
        eng::Node* node = eng::Node::create();
        node->setName("emoji:" + std::to_string(emojiId));
        node->setPosition(point);
        return node;
    }
    bool isEmojiValid(long emojiId) override { return emojiId >= 0 && emojiId <= 11; }
    eng::Node* createTutorialOverlay(int step) override;

    std::vector<int64_t> profiles;
    std::vector<int64_t> giftPopups;
    bool giftsAvailable = true;
    int overlaysArmed = 0;
    std::vector<int> overlaySteps;
};

class RecordingOverlay : public eng::Layer, public ITutorialOverlay {
public:
    static RecordingOverlay* create(FakeBoardServices* owner) {
        auto* overlay = eng::createHelper<RecordingOverlay>();
        if (overlay) overlay->m_owner = owner;
        return overlay;
    }
    void enableMoveToNextStepOnTouch() override { ++m_owner->overlaysArmed; }

private:
    FakeBoardServices* m_owner = nullptr;
};

inline eng::Node* FakeBoardServices::createTutorialOverlay(int step) {
    overlaySteps.push_back(step);
    return RecordingOverlay::create(this);
}

class BoardFixture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        auto* files = eng::FileUtils::getInstance();
        files->setSearchPaths({m_dir.path().string() + "/", LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(kDesignW, kDesignH);
        director->setFrameSize(kDesignW / 4, kDesignH / 4);  // small frames keep the software renderer quick
        m_config->setScreenSizeRelatedConfigs();
        wzui::setSoundSink([this](const std::string& path) { m_sounds.push_back(path); });
        BoardServices::install(&m_boardServices);
        m_scene = eng::Scene::create();
        director->runWithScene(m_scene);
        director->step(0);
    }
    void TearDown() override {
        // As the scene manager does before the table's scene goes: the sessions let go of the board.
        for (auto& session : m_sessions) session->unregisterAllEvents();
        m_sessions.clear();
        m_session.reset();
        m_scene = nullptr;
        eng::Director::destroyInstance();
        BoardServices::install(nullptr);
        wzui::setSoundSink(nullptr);
        TableFixture::TearDown();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // The dice board in the scene, with a session of `localPlayers` seats on this device.
    template <class Board = LudoCardLayerWithDices>
    Board* addBoard(Board* board, std::shared_ptr<UserGameChoices> joinRequest = choices()) {
        m_scene->addChild(board);
        auto prefs = ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, joinRequest->getGameId());
        m_session = RecordingSession::create(prefs, joinRequest, board);
        board->setGameManager(m_session);
        m_sessions.push_back(m_session);
        m_board = board;
        return board;
    }
    LudoCardLayerWithDices* addBoard() { return addBoard(LudoCardLayerWithDices::create()); }
    // The scene lets the board go, as a scene change does: its session first stops talking to it.
    void dropBoard() {
        m_session->unregisterAllEvents();
        m_board->removeFromParent();
        m_board = nullptr;
    }

    // Confirms the i-th local seat with a sid, as the server's message 12 does.
    void confirmSeat(size_t i, long sid) { tabletest::confirm(*m_session->getConnections().at(i), sid); }
    void* firstConnection() { return m_session->getConnections().front().get(); }

    // One frame: the session's presentation step, then the engine's (actions, timers, drawing).
    void frame(float dt = kDt) {
        m_scheduler.update(dt);
        eng::Director::getInstance()->step(dt);
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kDt + 0.5f)); }
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    void sendSetup(LudoGameSetup& setup) { tabletest::deliverSetup(*m_session, firstConnection(), setup); }
    void sendState(LudoGameState& state) { tabletest::deliverState(*m_session, firstConnection(), state); }
    // Sends a state and plays frames until it is presented completely and the board is idle again.
    bool present(LudoGameState& state, int maxFrames = 2000) {
        sendState(state);
        return settle(maxFrames);
    }
    bool settle(int maxFrames = 2000) {
        const bool ok = runUntil(
                [&] {
                    return m_session->getPresentationPhase() == -1 && m_session->getQueuedStateCount() == 1 &&
                           m_board->getLastGameState() == m_session->getLastQueuedState() &&
                           m_board->prevGameStateProcessedCompletely();
                },
                maxFrames);
        if (!ok) {
            ADD_FAILURE() << "not settled: phase " << m_session->getPresentationPhase() << ", queued "
                          << m_session->getQueuedStateCount() << ", presented the last "
                          << (m_board->getLastGameState() == m_session->getLastQueuedState()) << ", idle "
                          << m_board->prevGameStateProcessedCompletely();
        }
        return ok;
    }

    // A tap at a node's centre, through the engine's touch dispatch.
    static void tap(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    static void tapAt(const eng::Vec2& point) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTap(point);
    }

    size_t soundCount(const std::string& path) const {
        return static_cast<size_t>(std::count(m_sounds.begin(), m_sounds.end(), path));
    }

    eng::Scene* m_scene = nullptr;
    LudoCardLayerWithDices* m_board = nullptr;
    std::shared_ptr<RecordingSession> m_session;
    std::vector<std::shared_ptr<RecordingSession>> m_sessions;
    FakeBoardServices m_boardServices;
    std::vector<std::string> m_sounds;
};

// A state of a game, every seat's pieces in the yard, the first seat on turn.
inline LudoGameState startState(const LudoGameSetup& setup, EGameId game = EGameId::LUDO, long counter = 1) {
    LudoGameState state(game);
    state.initializePieces(setup);
    state.setCurrentTurnToFirstPlayer(setup);
    state.state = LUDO_STATE_REVEAL_DICE;
    state.changeCounter = counter;
    return state;
}

inline void place(LudoGameState& state, int pieceId, int position) {
    Piece* piece = state.getPieceById(pieceId);
    piece->position = position;
    piece->state = position < 0 ? EPieceState_IN_YARD
                   : (position >= 1056 || position == 1017 || position == 1030 || position == 1043)
                           ? EPieceState_HOME
                           : EPieceState_ON_BOARD;
}

constexpr long kLocal = 7;
constexpr long kRemote = 9;

// A board whose states the test writes: two seats (pockets 1 and 3, the local one first), or four
// (pockets 0 to 3); each next() is the last state with a higher counter, for the test to change.
class ScriptedBoard : public BoardFixture {
protected:
    void start(int players = 2, EGameId game = EGameId::LUDO, int pocketsPerPlayer = 1) {
        addBoard(LudoCardLayerWithDices::create(), TableFixture::choices(1, players, 1000, true, game));
        confirmSeat(0, kLocal);
        m_setup = LudoGameSetup::createShared(game, static_cast<signed char>(pocketsPerPlayer),
                                              static_cast<signed char>(players), 4, 10000);
        std::vector<long> sids = {kLocal, kRemote, 11, 13};
        sids.resize(static_cast<size_t>(players));
        m_setup->initializePockets(sids);
        sendSetup(*m_setup);
        m_state = startState(*m_setup, game, m_counter);
    }
    LudoGameState& next() {
        m_state.changeCounter = ++m_counter;
        return m_state;
    }
    // The local player choosing a move with the chain's dice, all revealed.
    LudoGameState& choosing(std::vector<int8_t> dice, long sid = kLocal) {
        LudoGameState& s = next();
        s.sidOnTurn = sid;
        s.state = LUDO_STATE_PLAYER_CHOICE;
        s.dice.numbers = std::move(dice);
        s.dice.currentIndex = static_cast<int>(s.dice.numbers.size()) - 1;
        s.dice.usedTillIndex = -1;
        return s;
    }
    PieceSprite* sprite(int id) { return m_board->getPieceSpriteByID(id); }
    eng::Vec2 cell(int position) { return LudoPositionHelper::getSquarePosition(position, m_board->isBoardTurned()); }
    // The last state the session holds (a prediction after a tap).
    std::shared_ptr<LudoGameState> lastQueued() {
        return std::dynamic_pointer_cast<LudoGameState>(m_session->getLastQueuedState());
    }

    std::shared_ptr<LudoGameSetup> m_setup;
    LudoGameState m_state{EGameId::LUDO};
    long m_counter = 1;
};

inline bool near(const eng::Vec2& a, const eng::Vec2& b) {
    return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f;
}

}  // namespace boardtest
