#include "Classes/table/LudoCardLayer.h"

#include <algorithm>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/BoardArtifactSprite.h"
#include "Classes/table/BoardServices.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/LudoPositionHelper.h"
#include "Classes/table/PocketPowerPanel.h"
#include "Classes/table/TokenSprite.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/ui_core/GenericPopups.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"

namespace {

// The join request's game mode of an online game.
constexpr int kGameModeOnline = 2;
constexpr const char* kAvatarPlaceholder = "profile_pics/profile_pic0.jpg";
constexpr const char* kRemoteSeatOverlay = "profile_pics/profilepic_bg_brown.png";
constexpr const char* kPointGainLayout = "csd_resources/PointGainAnimNode.csb";
constexpr const char* kAnimationName = "anim";

std::string translated(const std::string& text) {
    LocalizationManager* localization = LocalizationManager::getInstance();
    if (localization == nullptr) return text;
    return localization->getTranslationFor(localization->getInverseTranslationFor(text));
}

// A gift button with no gift behind it: greyed and faded like the app's other buttons that cannot
// be used now, and deaf to taps.
void showGiftsUnavailable(eng::ui::Button* gift) {
    gift->setColor(eng::Color3B::GRAY);
    gift->setOpacity(155);
    gift->setEnabled(false);
}

// The board node: the board's picture until the turning picture lies over it. Both are the same
// picture at the same place, so from then on drawing the node's own would only cost time.
class BoardNodeSprite : public WzSprite {
public:
    static BoardNodeSprite* create(const std::string& file) {
        auto* node = new (std::nothrow) BoardNodeSprite();
        if (node != nullptr && node->initWithFile(file)) {
            node->autorelease();
            return node;
        }
        delete node;
        return nullptr;
    }
    void draw(eng::Renderer* renderer, const eng::AffineTransform& transform) override {
        if (m_cover != nullptr && m_cover->isVisible()) return;
        WzSprite::draw(renderer, transform);
    }
    // A child, so never outlives this node.
    eng::Node* m_cover = nullptr;
};

// The table's reach above and below the board's middle, in board units: from the top seat's name
// over its avatar down to the foot of the bottom seat's avatar.
constexpr float kTableReach = 667.f;
// The band at the top of the screen that the HUD's row of buttons takes (15 from the edge, 125
// high), with a little air under it.
constexpr float kHudTopBand = 143.f;

// A screen shorter than a phone's (a tablet keeps the 912 x 1560 design) leaves too little height
// for the seats above and below the board beside the HUD's buttons: the whole table is drawn a
// little smaller there, the board still square and in the middle. Phones keep it at full size.
float tableScale(float screenHeight) { return std::min(1.f, (screenHeight / 2.f - kHudTopBand) / kTableReach); }

}  // namespace

// ------------------------------------------------------------------------------------ the board

bool LudoCardLayer::init() {
    if (!CardLayer::init()) return false;
    setTouchEnabled(true);
    // The board's own touches change nothing; what lies under it keeps its touches.
    setSwallowsTouches(false);
    m_selectionCallout.reset();
    m_boardTurned = false;
    m_yourTurnCueArmed = true;
    return true;
}

LudoCardLayer::~LudoCardLayer() {
    m_rankBadges.clear();
    m_homecomingAnimations.clear();
    m_powerAnimations.clear();
    m_artifactCallouts.clear();
    m_selectionCallout.reset();
}

void LudoCardLayer::onExit() {
    // The scene is going: the board's animations end with it (their nodes are stopped by the
    // engine's clean-up), and nothing keeps the board busy afterwards.
    m_powerAnimations.clear();
    m_homecomingAnimations.clear();
    CardLayer::onExit();
}

void LudoCardLayer::addBG() {
    CardLayer::addBG();
    BoardNodeSprite* boardNode = BoardNodeSprite::create(kBoardImage);
    m_boardNode = boardNode;
    if (m_boardNode == nullptr) m_boardNode = WzSprite::createPlaceholder(eng::Size(912, 952));
    m_boardNode->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    m_boardNode->setScale(tableScale(getContentSize().height));
    addChild(m_boardNode);
    m_boardPicture = WzSprite::create(kBoardImage);
    if (m_boardPicture == nullptr) m_boardPicture = WzSprite::createPlaceholder(m_boardNode->getContentSize());
    m_boardPicture->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // Shown once the board knows which way it faces.
    m_boardPicture->setVisible(false);
    m_boardNode->addChild(m_boardPicture);
    if (boardNode != nullptr) boardNode->m_cover = m_boardPicture;
    for (int i = 0; i < 4; ++i) {
        eng::Sprite* badge =
                wzui::spriteOrPlaceholder(AssetPathHelper::getPathForRankBadgeOnBoard(i), eng::Size(72, 72));
        m_boardNode->addChild(badge, kRankBadgeZ);
        badge->setVisible(false);
        badge->setScale(1.f);
        m_rankBadges.pushBack(badge);
    }
}

void LudoCardLayer::onTouchEnded(eng::Touch*, eng::Event*) {}

void LudoCardLayer::addGiftChild(eng::Node* node) {
    if (m_boardNode != nullptr) m_boardNode->addChild(node);
}

bool LudoCardLayer::isLocalSid(long sid) const {
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    return manager && ClientInfo::doesListIncludeSID(manager->getMyClientInfos(), sid);
}

bool LudoCardLayer::lockLudo(std::shared_ptr<LudoGameState>& state, std::shared_ptr<LudoGameSetup>& setup,
                             std::shared_ptr<LudoGameManager>& manager) const {
    state = std::dynamic_pointer_cast<LudoGameState>(m_lastGameState.lock());
    setup = std::dynamic_pointer_cast<LudoGameSetup>(m_lastGameSetup.lock());
    manager = std::dynamic_pointer_cast<LudoGameManager>(m_gameManager.lock());
    return state && setup && manager;
}

void LudoCardLayer::updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                              std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                              std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                              bool fastForward) {
    CardLayer::updateUIOnGameStateUpdate(myClientInfos, newState, prevState, setup, roomStats, phase, fastForward);
    m_powerSent = false;
    m_answeredArtifacts.clear();
    auto state = std::dynamic_pointer_cast<LudoGameState>(newState);
    auto previous = std::dynamic_pointer_cast<LudoGameState>(prevState);
    auto ludoSetup = std::dynamic_pointer_cast<LudoGameSetup>(setup);
    if (!state || !ludoSetup) return;

    rotateBoardIfNecessary(myClientInfos, *ludoSetup);
    updatePlayersUI(newState, setup, myClientInfos);
    addPieceSpritesIfRequired(*state);
    removeExtraPieceSprites(*state);
    removeSelectionCallout();
    updatePiecePositions(*state, previous.get(), *ludoSetup, phase, fastForward);
    switch (phase) {
        case 0:
            showPowerApplyAnimation(*state, previous.get(), *ludoSetup, myClientInfos);
            break;
        case 1:
            showBlastIfRequired(state, ludoSetup);
            break;
        case 2:
            updatePowerPanels(*state, previous.get(), *ludoSetup, myClientInfos, 0);
            updatePiecePowers(*state, *ludoSetup);
            updateBoardArtifacts(*state, *ludoSetup);
            updatePiecePositionsForMultiplePlacements(*state, *ludoSetup, myClientInfos);
            showCallouts(state, ludoSetup);
            focusOnRequiredPiece(state, ludoSetup);
            removePieceSpritesIfRequired(*state);
            showReachHomeAnim(*state, previous.get(), *ludoSetup, 0);
            showRankBadges(state.get(), ludoSetup.get(), roomStats);
            break;
        default:
            break;
    }
    setZOrderForPieces(*state, *ludoSetup);
    if (phase == 2) makePiecesClickable(*state, *ludoSetup);
}

void LudoCardLayer::rotateBoardIfNecessary(const std::vector<std::shared_ptr<ClientInfo>>& localClients,
                                           const LudoGameSetup& setup) {
    if (localClients.size() != 1 || !localClients.front()) return;
    const std::vector<signed char> pockets = setup.getPocketIDsForSID(static_cast<long>(localClients.front()->sid));
    float angle = 0.f;
    if (pockets.size() == 1) {
        angle = (pockets[0] == 0 || pockets[0] == 3) ? 0.f : 180.f;
    } else if (pockets.size() == 2) {
        angle = (pockets[0] == 0 || pockets[1] == 0) ? 0.f : 180.f;
    }
    m_boardPicture->setRotation(angle);
    m_boardPicture->setVisible(true);
    m_boardTurned = angle == 180.f;
}

// ------------------------------------------------------------------------------------- avatars

void LudoCardLayer::updatePlayersUI(std::shared_ptr<GameState>, std::shared_ptr<GameSetup>,
                                    const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos) {
    std::shared_ptr<GameState> state = m_lastGameState.lock();
    auto setup = std::dynamic_pointer_cast<LudoGameSetup>(m_lastGameSetup.lock());
    if (!state || !setup) return;
    for (long sid : setup->getAllClientSIDsPlaying()) {
        const bool local = ClientInfo::doesListIncludeSID(myClientInfos, sid);
        ProfilePicSprite* avatar = getProfilePicWithHandId(sid);
        if (avatar == nullptr) {
            avatar = ProfilePicSprite::create(kAvatarPlaceholder, -1, false, 0.98f);
            if (avatar == nullptr) continue;
            avatar->setScale(0.8f);
            avatar->m_handId = sid;
            avatar->addTouchEventListener(
                    [this](eng::Ref* sender, eng::ui::TouchEventType type) { click(sender, type); });
            avatar->addGiftClickListener([this](eng::Ref* sender) { giftButtonClicked(sender); });
            avatar->setNameFontConfigs("csd_resources/fonts/Arimo-Bold.ttf", 32, eng::Color3B::WHITE,
                                       eng::Vec2(0.5f, 1.1f));
            if (!local) avatar->addOverlay2(kRemoteSeatOverlay);
            m_profilePics.push_back(avatar);
            avatar->setPosition(LudoPositionHelper::getPositionForProfilePic(sid, *setup, m_boardTurned, local));
            m_boardNode->addChild(avatar);
            if (eng::ui::Button* gift = avatar->getGiftButton()) {
                gift->setScale(1.f);
                // The gift list is read once a run: its answer holds for the avatar's life.
                if (!BoardServices::get()->areGiftsAvailable()) showGiftsUnavailable(gift);
            }
        }
        updateProfilePicAndUserName(sid);
        checkAndStartTimer(state, setup, avatar, sid);
    }
}

void LudoCardLayer::checkAndStartTimer(std::shared_ptr<GameState>, std::shared_ptr<GameSetup>, ProfilePicSprite* avatar,
                                       long sid) {
    std::shared_ptr<GameState> state = m_lastGameState.lock();
    std::shared_ptr<GameSetup> setup = m_lastGameSetup.lock();
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    if (!state || !setup || avatar == nullptr || !manager) return;
    const bool onTurn = state->sidOnTurn == sid &&
                        (state->state == LUDO_STATE_REVEAL_DICE || state->state == LUDO_STATE_PLAYER_CHOICE);
    if (!onTurn) {
        if (avatar->m_isTimerRunning) avatar->stopTimer();
        return;
    }
    if (avatar->m_isTimerRunning) return;
    avatar->startTimer(static_cast<float>((static_cast<double>(setup->turnTimeoutMillis) - 1000.0) / 1000.0));
    if (ClientInfo::doesListIncludeSID(manager->getMyClientInfos(), sid) && m_yourTurnCueArmed) {
        wzui::playEffect("sounds/your_turn.mp3");
        if (AppSettings::getInstance()->isVibrationOn()) eng::Device::vibrate(0.1f);
        m_yourTurnCueArmed = false;
    } else {
        m_yourTurnCueArmed = true;
    }
}

// ------------------------------------------------------------------------------- piece sprites

void LudoCardLayer::addPieceSpritesIfRequired(const LudoGameState& state) {
    for (const Piece& piece : state.pieces()) {
        if (m_boardNode->getChildByTag(piece.pieceId) != nullptr) continue;
        PieceSprite* sprite = PieceSprite::create(piece.pocketId, piece.pieceId);
        if (sprite == nullptr) continue;
        sprite->setTag(piece.pieceId);
        sprite->setButtonCallback(this, &LudoCardLayer::clickOnPiece);
        sprite->setCascadeOpacityEnabled(true);
        m_boardNode->addChild(sprite);
        m_pieceSprites.pushBack(sprite);
    }
}

void LudoCardLayer::removePieceSpritesWhere(const std::function<bool(PieceSprite*)>& gone) {
    for (auto it = m_pieceSprites.begin(); it != m_pieceSprites.end();) {
        if (gone(*it)) {
            (*it)->removeFromParent();
            it = m_pieceSprites.erase(it);
        } else {
            ++it;
        }
    }
}

void LudoCardLayer::removeExtraPieceSprites(const LudoGameState& state) {
    removePieceSpritesWhere([&](PieceSprite* s) { return state.getPieceById(s->getTag()) == nullptr; });
}

void LudoCardLayer::removePieceSpritesIfRequired(const LudoGameState& state) {
    removePieceSpritesWhere([&](PieceSprite* s) { return state.getPieceById(s->getPieceId()) == nullptr; });
}

PieceSprite* LudoCardLayer::getPieceSpriteByID(int id) const {
    return m_boardNode == nullptr ? nullptr : dynamic_cast<PieceSprite*>(m_boardNode->getChildByTag(id));
}

void LudoCardLayer::setZOrderForPieces(const LudoGameState&, const LudoGameSetup&) {
    std::vector<PieceSprite*> sorted(m_pieceSprites.begin(), m_pieceSprites.end());
    // Lower on the screen in front; on one row (within a design unit) the one further left.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PieceSprite* a, const PieceSprite* b) {
        const eng::Vec2& pa = a->getPosition();
        const eng::Vec2& pb = b->getPosition();
        if (pa.y < pb.y - 1) return true;
        return pa.y <= pb.y + 1 && pa.x < pb.x - 1;
    });
    for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->setLocalZOrder(kPieceTopZ - static_cast<int>(i));
}

void LudoCardLayer::makePiecesClickable(LudoGameState& state, const LudoGameSetup& setup) {
    const bool localTurn = isLocalSid(state.sidOnTurn);
    const PowerActivateAction& action = state.currentPowerAction;
    const bool awaitingTarget = action.targetPieceIds.empty() && action.targetPositions.empty();
    for (const Pocket* pocket : setup.getAllValidPockets()) {
        for (Piece* piece : state.getPiecesOfPocketID(pocket->pocketId)) {
            bool target = false;
            if (awaitingTarget) {
                target = state.isSetToApplyPowerOnPieceID(setup, piece->pieceId, action.power);
                if (!target && localTurn) target = state.isSetToMovePieceID(setup, piece->pieceId);
            } else {
                target = localTurn && state.isSetToMovePieceID(setup, piece->pieceId);
            }
            PieceSprite* sprite = getPieceSpriteByID(piece->pieceId);
            if (sprite == nullptr) continue;
            sprite->getButton()->setEnabled(localTurn && target);
            sprite->getButton()->setVisible(localTurn && target);
            if (target) {
                sprite->showHighLight();
            } else {
                sprite->hideHighLight();
            }
        }
    }
}

// --------------------------------------------------------------------------------- idle, queries

bool LudoCardLayer::prevGameStateProcessedCompletely() {
    for (PieceSprite* sprite : m_pieceSprites) {
        if (sprite->getNumberOfRunningActions() > 0) return false;
    }
    return m_powerAnimations.empty() && m_homecomingAnimations.empty();
}

eng::Vec2 LudoCardLayer::getBoardCenterPosition() const {
    return eng::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

PocketPowerPanel* LudoCardLayer::getPowerPanelBySID(long sid) const {
    for (PocketPowerPanel* panel : m_powerPanels) {
        if (panel->getClientSID() == sid) return panel;
    }
    return nullptr;
}

BoardArtifactSprite* LudoCardLayer::getBoardArtifactspriteByPosition(int position) const {
    for (BoardArtifactSprite* sprite : m_artifactSprites) {
        if (sprite->getArtifact().position == position) return sprite;
    }
    return nullptr;
}

TwoButtonCallout* LudoCardLayer::getArtifactCallout(int pieceId) const {
    auto it = m_artifactCallouts.find(pieceId);
    return it == m_artifactCallouts.end() ? nullptr : it->second.get();
}

void LudoCardLayer::removeSelectionCallout() {
    if (!m_selectionCallout) return;
    eng::RefPtr<GenericCallout> callout = m_selectionCallout;
    m_selectionCallout.reset();
    callout->removeFromParent();
}

void LudoCardLayer::setAllChildrenOpacity(eng::Node* node, uint8_t opacity, int depth) {
    if (node == nullptr || depth == 0) return;
    for (eng::Node* child : node->getChildren()) {
        child->setOpacity(opacity);
        setAllChildrenOpacity(child, opacity, depth - 1);
    }
}

void LudoCardLayer::focusOnRequiredPiece(std::shared_ptr<LudoGameState>, std::shared_ptr<LudoGameSetup>) {}

float LudoCardLayer::beakValueFor(float x) const {
    const float width = m_boardNode->getContentSize().width;
    if (x > 0.7f * width) return 1.1f;
    if (x > 0.3f * width) return -0.1f;
    return 0.5f;
}

void LudoCardLayer::playAnimationUntilItEnds(eng::Node* node, const std::string& file, eng::Vector<eng::Node*>& list) {
    // The node is listed (the board is busy) until its "anim" ends; it leaves the tree on the next
    // frame, so the timeline is not torn down inside its own step.
    std::weak_ptr<int> alive = aliveToken();
    auto finish = [this, alive, node, &list] {
        if (alive.expired()) return;
        eng::RefPtr<eng::Node> keep(node);
        list.eraseObject(node);
        node->runAction(eng::RemoveSelf::create());
    };
    eng::Timeline* timeline = eng::LayoutLoader::createTimeline(file);
    if (timeline == nullptr || !timeline->hasAnimation(kAnimationName)) {
        // An animation that cannot play must not keep the board busy for ever.
        finish();
        return;
    }
    timeline->setAnimationEndCallback(kAnimationName, finish);
    node->runAction(timeline);
    timeline->play(kAnimationName, false);
}

// ------------------------------------------------------------------ moves, kills, blasts, home

void LudoCardLayer::updatePiecePositions(LudoGameState& state, LudoGameState* previous, const LudoGameSetup&, int phase,
                                         bool fastForward) {
    const bool localTurn = isLocalSid(state.sidOnTurn);
    for (const Piece& piece : state.pieces()) {
        PieceSprite* sprite = getPieceSpriteByID(piece.pieceId);
        if (sprite == nullptr) continue;
        const Piece* before = previous != nullptr ? previous->getPieceById(piece.pieceId) : nullptr;
        if (before != nullptr && !fastForward) {
            if (before->position == piece.position) continue;
            const int t = state.getDistanceTravelled(before->pocketId, before->position);
            const int u = state.getDistanceTravelled(piece.pocketId, piece.position);
            const bool forward = u > t;
            const bool back = u < t;
            if (!((phase == 0 && forward) || (phase == 1 && back))) continue;
            if (back) {
                wzui::playEffect("sounds/token_cancel.mp3");
                AppConfig* config = AppConfig::Ins();
                std::shared_ptr<GameManager> manager = m_gameManager.lock();
                if (localTurn && config != nullptr && config->leaderboardEnabled) {
                    const long buyIn = manager && manager->getGameChoices()
                                               ? static_cast<long>(manager->getGameChoices()->getEntryAmount())
                                               : 0;
                    const eng::Size size = m_boardNode->getContentSize();
                    showPointGainAnim(static_cast<long>(config->app_specific_num1 * config->lbPointsMultiplier(buyIn)),
                                      eng::Vec2(size.width / 2, size.height / 2));
                }
            }
            std::vector<eng::Vec2> points;
            for (int position : state.getIntermediatePositions(before->position, piece.position, piece.pocketId)) {
                points.push_back(LudoPositionHelper::getPositionForPiece(piece, position, m_boardTurned));
            }
            sprite->moveToPositionWithJumping(points, piece.position, piece.position >= 0);
        } else {
            sprite->moveToPositionWithJumping(
                    {LudoPositionHelper::getPositionForPiece(piece, piece.position, m_boardTurned)}, piece.position,
                    !fastForward);
        }
    }
}

void LudoCardLayer::updatePiecePositionsForMultiplePlacements(LudoGameState& state, const LudoGameSetup& setup,
                                                              const std::vector<std::shared_ptr<ClientInfo>>&) {
    for (const Piece& piece : state.pieces()) {
        if (piece.position < 0) continue;
        PieceSprite* sprite = getPieceSpriteByID(piece.pieceId);
        if (sprite == nullptr) continue;
        std::vector<Piece*> group = state.getPiecesAtPosition(piece.position);
        const float scale = LudoPositionHelper::getScaleForSameLocationPieces(group, m_boardTurned);
        // Put at once: a hop this phase started towards the cell's centre (the first state of a
        // visit, a fast-forward) would otherwise pull the piece back out of its place in the group.
        auto settle = [scale](PieceSprite* s, const eng::Vec2& point) {
            s->stopAllActions();
            s->setPosition(point);
            s->setScale(scale);
        };
        if (group.size() < 2) {
            settle(sprite, LudoPositionHelper::getPositionForPiece(piece, piece.position, m_boardTurned));
            continue;
        }
        const std::vector<eng::Vec2> points =
                LudoPositionHelper::getPositionForSameLocationPieces(group, setup, state, m_boardTurned);
        for (size_t i = 0; i < group.size() && i < points.size(); ++i) {
            if (PieceSprite* member = getPieceSpriteByID(group[i]->pieceId)) settle(member, points[i]);
        }
    }
}

void LudoCardLayer::showBlastIfRequired(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup> setup) {
    if (state->state != LUDO_STATE_BLASTS) return;
    std::set<int> blasting = state->getAllBlastingPieceIDs(*setup);
    const std::set<int> mined = state->getPiecesOnLandMines();
    blasting.insert(mined.begin(), mined.end());
    const float s = LudoPositionHelper::getSquareWidth();
    for (int pieceId : blasting) {
        const Piece* piece = state->getPieceById(pieceId);
        if (piece == nullptr) continue;
        int level = 1;
        if (const Power* power = state->getPowerWithPiece(pieceId)) {
            level = power->range;
        } else if (const BoardArtifact* artifact = state->getBoardArtifactAtPosition(piece->position);
                   artifact != nullptr && artifact->kind == EBoardArtifact::LAND_MINE) {
            level = artifact->value;
        }
        const auto [first, second] = state->getBlastEdges_NN(piece->position, level);
        // The edges may run past the ends of the track's numbering.
        const eng::Vec2 c = LudoPositionHelper::getSquarePosition(piece->position, m_boardTurned);
        const eng::Vec2 a =
                LudoPositionHelper::getSquarePosition(LudoGameState::s_normalizePosition(first), m_boardTurned);
        const eng::Vec2 b =
                LudoPositionHelper::getSquarePosition(LudoGameState::s_normalizePosition(second), m_boardTurned);
        const float left = std::min({c.x, a.x, b.x}) - s / 2;
        const float bottom = std::min({c.y, a.y, b.y}) - s / 2;
        const float right = std::max({c.x, a.x, b.x}) + s / 2;
        const float top = std::max({c.y, a.y, b.y}) + s / 2;
        WzAnimationUtils::showBlastFireAtPosition3(m_boardNode, c, kCalloutZ, left, bottom, right, top,
                                                   (static_cast<float>(level) + 0.5f) * s);
        WzAnimationUtils::showAfterBlastSpotAtPosition(m_boardNode, c, kScorchZ);
        wzui::playEffect("sounds/blast.mp3");
        if (PieceSprite* sprite = getPieceSpriteByID(pieceId)) {
            sprite->runAction(eng::DelayTime::create(kBlastHoldSeconds));
        }
    }
}

void LudoCardLayer::showReachHomeAnim(const LudoGameState& state, const LudoGameState* previous, const LudoGameSetup&,
                                      int) {
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    if (previous == nullptr || !manager) return;
    const bool localTurn = ClientInfo::doesListIncludeSID(manager->getMyClientInfos(), state.sidOnTurn);
    for (const Piece& piece : state.pieces()) {
        if (getPieceSpriteByID(piece.pieceId) == nullptr || piece.state != EPieceState_HOME) continue;
        const Piece* before = previous->getPieceById(piece.pieceId);
        if (before == nullptr || before->state == EPieceState_HOME) continue;
        const std::string file = AssetPathHelper::pathForReachHomeAnimCsb();
        eng::Node* node = wzui::loadLayoutOrPlaceholder(file);
        node->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        node->setScale(1.f);
        m_boardNode->addChild(node);
        m_homecomingAnimations.pushBack(node);
        playAnimationUntilItEnds(node, file, m_homecomingAnimations);
        m_boardNode->stopAllActions();
        WzAnimationUtils::shakeLikeQuake(m_boardNode, 0.02f, 0.f, 5.f);
        wzui::playEffect("sounds/token_reach_home.mp3");
        AppConfig* config = AppConfig::Ins();
        if (localTurn && config != nullptr && config->leaderboardEnabled) {
            std::shared_ptr<UserGameChoices> choices = manager->getGameChoices();
            const long buyIn = choices ? static_cast<long>(choices->getEntryAmount()) : 0;
            const eng::Size size = m_boardNode->getContentSize();
            showPointGainAnim(static_cast<long>(config->app_specific_num2 * config->lbPointsMultiplier(buyIn)),
                              eng::Vec2(size.width / 2, size.height / 2));
        }
    }
}

void LudoCardLayer::showRankBadges(const LudoGameState* state, const LudoGameSetup* setup, BaseRoomStats* stats) {
    if (state == nullptr || setup == nullptr || stats == nullptr) {
        for (eng::Sprite* badge : m_rankBadges) badge->setVisible(false);
        return;
    }
    for (const auto& [sid, user] : stats->getUsersRoomStatsMap()) {
        if (!user || user->rank < 1 || user->rank > 4) continue;
        eng::Sprite* badge = m_rankBadges.at(static_cast<size_t>(user->rank - 1));
        if (!badge->isVisible()) WzAnimationUtils::addStampAnimation(badge, 3.f, 1.f);
        badge->setVisible(true);
        badge->setPosition(LudoPositionHelper::getRankBadgePosition(static_cast<long>(sid), m_boardTurned, *setup));
    }
}

void LudoCardLayer::showPointGainAnim(long points, eng::Vec2 point) {
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    std::shared_ptr<UserGameChoices> choices = manager ? manager->getGameChoices() : nullptr;
    if (!choices || static_cast<int>(choices->getGameMode()) != kGameModeOnline) return;
    WzAnimationUtils::addPointGainAnim(m_boardNode, point, kCalloutZ, kPointGainLayout,
                                       "+" + Utils::int64ToString(points));
}

// ------------------------------------------------------------------------ powers and artifacts

void LudoCardLayer::showPowerApplyAnimation(const LudoGameState& state, const LudoGameState* previous,
                                            const LudoGameSetup& setup,
                                            const std::vector<std::shared_ptr<ClientInfo>>& localClients) {
    const PowerActivateAction& action = state.currentPowerAction;
    if (action.power == EPiecePower_NONE) return;
    // A state keeps its power action until the turn moves on: it is shown as it arrives.
    if (previous != nullptr && previous->currentPowerAction == action) return;
    PocketPowerPanel* panel = getPowerPanelBySID(action.sid);
    PowerInGameTile* tile = panel != nullptr ? panel->getTileByPower(action.power) : nullptr;
    if (tile == nullptr || action.power < EPiecePower_SUPER_SIX || action.power > EPiecePower_FREEZE) return;
    const eng::Size size = tile->getContentSize();
    const eng::Vec2 from =
            m_boardNode->convertToNodeSpace(tile->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    switch (action.power) {
        case EPiecePower_SUPER_SIX:
        case EPiecePower_REROLL:
        case EPiecePower_KEEP_DIE:
            doShowPowerApplyAnimation(
                    from,
                    LudoPositionHelper::getPositionForDice(action.sid, setup, m_boardTurned,
                                                           ClientInfo::doesListIncludeSID(localClients, action.sid)),
                    action.power);
            break;
        default:
            for (int position : action.targetPositions) {
                doShowPowerApplyAnimation(from, LudoPositionHelper::getSquarePosition(position, m_boardTurned),
                                          action.power);
            }
            break;
    }
}

void LudoCardLayer::playSoundForPowerUp(EPiecePower power) {
    wzui::playEffect("sounds/power_activation_" + Utils::intToString(static_cast<int>(power)) + ".mp3");
}

void LudoCardLayer::doShowPowerApplyAnimation(eng::Vec2 from, eng::Vec2 to, EPiecePower power) {
    playSoundForPowerUp(power);
    const std::string file = AssetPathHelper::pathForPowerApplyAnimCsb(power);
    eng::Node* node = wzui::loadLayoutOrPlaceholder(file);
    node->setPosition(from);
    m_boardNode->addChild(node, kPowerAnimationZ);
    m_powerAnimations.pushBack(node);
    const bool instant = power == EPiecePower_SEND_HOME;
    std::weak_ptr<int> alive = aliveToken();
    node->runAction(eng::Sequence::create(eng::MoveTo::create(instant ? 0.f : 1.f, to),
                                          eng::DelayTime::create(instant ? 0.01f : 0.5f),
                                          eng::CallFuncN::create([this, alive, file](eng::Node* n) {
                                              if (alive.expired()) return;
                                              n->stopAllActions();
                                              playAnimationUntilItEnds(n, file, m_powerAnimations);
                                          })));
}

void LudoCardLayer::updatePowerPanels(LudoGameState& state, const LudoGameState*, const LudoGameSetup& setup,
                                      const std::vector<std::shared_ptr<ClientInfo>>& localClients, int) {
    const bool localTurn = ClientInfo::doesListIncludeSID(localClients, state.sidOnTurn);
    for (long sid : setup.getAllClientSIDsPlaying()) {
        const bool local = ClientInfo::doesListIncludeSID(localClients, sid);
        std::vector<EPiecePower> held;
        for (const Power& power : state.getPocketPowersWithClientSID(sid, setup)) held.push_back(power.power);
        PocketPowerPanel* panel = getPowerPanelBySID(sid);
        if (panel == nullptr) {
            panel = PocketPowerPanel::create();
            if (panel == nullptr) continue;
            panel->setClientSID(sid);
            m_boardNode->addChild(panel);
            m_powerPanels.pushBack(panel);
        }
        eng::Vec2 place = LudoPositionHelper::getPositionForPocketPower(sid, m_boardTurned, local, setup, state);
        // The local panel's place is the screen's, not the board's: where the table is drawn
        // smaller it keeps its place at the foot of the screen instead of rising into the seats.
        const float scale = m_boardNode->getScale();
        if (local && scale > 0.f && scale < 1.f) {
            const eng::Vec2 middle(m_boardNode->getContentSize().width / 2, m_boardNode->getContentSize().height / 2);
            place = middle + (place - middle) / scale;
        }
        panel->setPosition(place);
        panel->m_powers = held;
        panel->setClickCallback([this](eng::Ref* sender) { clickOnPowerTile(sender); });
        panel->setScale(LudoPositionHelper::getScaleForPocketPower(sid, m_boardTurned, local, setup, state));
        panel->setSkipCallback([this](eng::Ref* sender) { clickOnSkip(sender); });
        panel->setSkipButtonVisible(local && localTurn && state.isSetToShowPowerSkipButton(setup));
        panel->m_highlightPowers.clear();
        if (local && localTurn && state.state == LUDO_STATE_PLAYER_CHOICE) {
            for (const Power& power : state.getApplicablePowersByClientID(setup, state.sidOnTurn)) {
                panel->m_highlightPowers.push_back(power.power);
            }
        }
        panel->refreshUI();
        panel->setVisible(state.gameId == EGameId::KESTREL);
    }
}

void LudoCardLayer::updatePiecePowers(const LudoGameState& state, const LudoGameSetup&) {
    for (const Piece& piece : state.pieces()) {
        PieceSprite* sprite = getPieceSpriteByID(piece.pieceId);
        if (sprite == nullptr) continue;
        const Power* power = state.getPowerWithPiece(piece.pieceId);
        sprite->setPower(power != nullptr ? power->power : EPiecePower_NONE);
        sprite->setPowerLevel(power != nullptr ? power->level : -1);
    }
}

void LudoCardLayer::updateBoardArtifacts(const LudoGameState& state, const LudoGameSetup& setup) {
    for (const BoardArtifact& artifact : state.boardArtifacts) {
        if (getBoardArtifactspriteByPosition(artifact.position) != nullptr) continue;
        BoardArtifactSprite* sprite = BoardArtifactSprite::create(artifact);
        if (sprite == nullptr) continue;
        sprite->setPosition(LudoPositionHelper::getPositionForBoardArtifact(artifact, setup, m_boardTurned));
        m_boardNode->addChild(sprite);
        m_artifactSprites.pushBack(sprite);
    }
    for (auto it = m_artifactSprites.begin(); it != m_artifactSprites.end();) {
        if (state.getBoardArtifactAtPosition((*it)->getArtifact().position) == nullptr) {
            (*it)->removeFromParent();
            it = m_artifactSprites.erase(it);
        } else {
            ++it;
        }
    }
}

void LudoCardLayer::showCallouts(std::shared_ptr<LudoGameState> state, std::shared_ptr<LudoGameSetup>) {
    if (state->state == LUDO_STATE_ARTIFACT_ANSWERS) {
        for (const ActionOnBoardArtifact& required : state->requiredArtifactActions) {
            PieceSprite* sprite = getPieceSpriteByID(required.pieceId);
            if (sprite == nullptr) continue;
            const int pieceId = required.pieceId;
            std::weak_ptr<int> alive = aliveToken();
            TwoButtonCallout* callout = TwoButtonCallout::create(
                    beakValueFor(sprite->getPositionX()), [this, alive, pieceId](TwoButtonCallout::Action action) {
                        if (!alive.expired()) onArtifactAnswer(pieceId, action);
                    });
            if (callout == nullptr) continue;
            callout->setNormalizedPosition(eng::Vec2(0.5f, 1.f));
            sprite->addChild(callout);
            auto earlier = m_artifactCallouts.find(pieceId);
            if (earlier != m_artifactCallouts.end()) earlier->second->removeFromParent();
            m_artifactCallouts[pieceId] = callout;
        }
    }
    for (auto it = m_artifactCallouts.begin(); it != m_artifactCallouts.end();) {
        if (state->state == LUDO_STATE_ARTIFACT_ANSWERS && state->isActionRequiredOnArtifactForPieceID(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromParent();
        it = m_artifactCallouts.erase(it);
    }
}

void LudoCardLayer::onArtifactAnswer(int pieceId, TwoButtonCallout::Action action) {
    std::shared_ptr<LudoGameState> state;
    std::shared_ptr<LudoGameSetup> setup;
    std::shared_ptr<LudoGameManager> manager;
    if (!lockLudo(state, setup, manager)) return;
    // Only while the rules still wait for this piece's answer, and once per state.
    if (state->state != LUDO_STATE_ARTIFACT_ANSWERS || !state->isActionRequiredOnArtifactForPieceID(pieceId)) return;
    const Piece* piece = state->getPieceById(pieceId);
    const Pocket* pocket = piece != nullptr ? setup->getPocketWithID(piece->pocketId) : nullptr;
    if (pocket == nullptr || !isLocalSid(pocket->ownerSid) || !m_answeredArtifacts.insert(pieceId).second) return;
    const ActionOnBoardArtifact record(
            action == TwoButtonCallout::LEFT ? ActionOnBoardArtifact::ACCEPT : ActionOnBoardArtifact::DECLINE, 1,
            pieceId);
    manager->sendActionOnBoardArtifact(pocket->ownerSid, record);
}

void LudoCardLayer::clickOnPowerTile(eng::Ref* sender) {
    auto* tile = dynamic_cast<PowerInGameTile*>(sender);
    std::shared_ptr<LudoGameState> state;
    std::shared_ptr<LudoGameSetup> setup;
    std::shared_ptr<LudoGameManager> manager;
    if (tile == nullptr || m_powerSent || !lockLudo(state, setup, manager)) return;
    // The rules decide, on the state the player sees, before anything is sent or used up.
    const long sid = static_cast<long>(tile->m_sid);
    if (!isLocalSid(sid) || !state->canPowerBeActivated(*setup, PowerActivateAction(sid, tile->m_power, {}, {}))) {
        return;
    }
    m_powerSent = true;
    manager->sendPowerActivateMsg(sid, tile->m_power);
    if (UserCollectables* inventory = UserCollectables::inst()) inventory->decrementPowerCount(tile->m_power, 1);
}

void LudoCardLayer::clickOnSkip(eng::Ref*) {
    std::shared_ptr<LudoGameState> state;
    std::shared_ptr<LudoGameSetup> setup;
    std::shared_ptr<LudoGameManager> manager;
    if (!lockLudo(state, setup, manager)) return;
    if (isLocalSid(state->sidOnTurn) && state->isSetToShowPowerSkipButton(*setup)) {
        manager->sendSkipPowerMsg(state->sidOnTurn);
    }
}

// ------------------------------------------------------------------------------------------ taps

void LudoCardLayer::clickOnPiece(eng::Ref* sender) {
    if (m_moveSent || m_selectionCallout) return;
    auto* sprite = dynamic_cast<PieceSprite*>(sender);
    std::shared_ptr<LudoGameState> state;
    std::shared_ptr<LudoGameSetup> setup;
    std::shared_ptr<LudoGameManager> manager;
    if (sprite == nullptr || !lockLudo(state, setup, manager)) return;
    const Piece* piece = state->getPieceById(sprite->getPieceId());
    const Pocket* pocket = setup->getPocketWithID(sprite->getPocketId());
    if (piece == nullptr || pocket == nullptr || !isLocalSid(state->sidOnTurn)) return;
    if (state->isSetToMovePieceID(*setup, piece->pieceId)) {
        const int index = state->dice.usedTillIndex + 1;
        if (index < 0 || index > state->dice.lastIndex()) return;
        const signed char die = state->dice.numbers[static_cast<size_t>(index)];
        const std::vector<Piece*> group = getuniquePieces(state, setup, state->getPiecesAtPosition(piece->position));
        if (group.size() >= 2 && piece->position >= 0) {
            showSelectionCalloutAtPosition(piece->position, state, setup);
            return;
        }
        manager->sendPieceMoveMsg(pocket->ownerSid, piece->pieceId, die, index);
        m_moveSent = true;
        return;
    }
    PowerActivateAction action = state->currentPowerAction;
    if (state->isSetToApplyPowerOnPieceID(*setup, piece->pieceId, action.power)) {
        action.targetPositions.push_back(piece->position);
        // A power that has its target already takes no second one.
        if (state->canPowerBeActivated(*setup, action)) manager->sendPowerActivateMsg(action.sid, action);
    }
}

std::vector<Piece*> LudoCardLayer::getuniquePieces(std::shared_ptr<LudoGameState> state,
                                                   std::shared_ptr<LudoGameSetup> setup,
                                                   const std::vector<Piece*>& pieces) {
    std::vector<Piece*> unique;
    for (Piece* piece : pieces) {
        if (setup->getSIDForPocketID(piece->pocketId) != state->sidOnTurn) continue;
        const bool plain = state->getPowerWithPiece(piece->pieceId) == nullptr;
        const bool duplicate =
                plain && std::any_of(unique.begin(), unique.end(), [&](const Piece* taken) {
                    return taken->pocketId == piece->pocketId && state->getPowerWithPiece(taken->pieceId) == nullptr;
                });
        if (!duplicate) unique.push_back(piece);
    }
    return unique;
}

void LudoCardLayer::showSelectionCalloutAtPosition(int position, std::shared_ptr<LudoGameState> state,
                                                   std::shared_ptr<LudoGameSetup> setup) {
    const std::vector<Piece*> group = getuniquePieces(state, setup, state->getPiecesAtPosition(position));
    const eng::Vec2 cell = LudoPositionHelper::getSquarePosition(position, m_boardTurned);
    std::vector<eng::Node*> choices;
    for (const Piece* piece : group) {
        PieceSprite* small = PieceSprite::create(piece->pocketId, piece->pieceId);
        if (small == nullptr) continue;
        const Power* power = state->getPowerWithPiece(piece->pieceId);
        small->setPower(power != nullptr ? power->power : EPiecePower_NONE);
        small->setPowerLevel(power != nullptr ? power->level : -1);
        const int pieceId = piece->pieceId;
        std::weak_ptr<int> alive = aliveToken();
        small->setButtonCallback([this, alive, pieceId, state, setup](eng::Ref*) {
            if (!alive.expired()) onSelectionChoice(pieceId, state, setup);
        });
        choices.push_back(small);
    }
    GenericCallout* callout = GenericCallout::create(beakValueFor(cell.x), choices);
    if (callout == nullptr) return;
    callout->setScale(0.5f);
    callout->setPosition(cell);
    m_boardNode->addChild(callout, kCalloutZ);
    m_selectionCallout = callout;
}

void LudoCardLayer::onSelectionChoice(int pieceId, std::shared_ptr<LudoGameState> state,
                                      std::shared_ptr<LudoGameSetup> setup) {
    const DiceResult& dice = state->dice;
    if (dice.usedTillIndex == dice.currentIndex || dice.usedTillIndex == dice.lastIndex()) return;
    std::shared_ptr<LudoGameManager> manager = std::dynamic_pointer_cast<LudoGameManager>(m_gameManager.lock());
    const Piece* piece = state->getPieceById(pieceId);
    // The chosen piece must itself be movable by the die: pieces of two pockets on one cell need
    // not both be.
    if (!manager || piece == nullptr || m_moveSent || !state->isSetToMovePieceID(*setup, pieceId)) return;
    const int index = dice.usedTillIndex + 1;
    const signed char die = dice.numbers[static_cast<size_t>(index)];
    manager->sendPieceMoveMsg(setup->getSIDForPocketID(piece->pocketId), pieceId, die, index);
    m_moveSent = true;
    removeSelectionCallout();
}

// ----------------------------------------------------------------------------- avatars and chat

void LudoCardLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    auto* avatar = node != nullptr ? dynamic_cast<ProfilePicSprite*>(node->getParent()) : nullptr;
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    if (type == eng::ui::TouchEventType::ENDED && avatar != nullptr && manager) {
        if (std::shared_ptr<ClientInfo> client =
                    manager->getClientList().getClient(static_cast<long>(avatar->m_handId))) {
            BoardServices::get()->showPlayerProfile(client);
        }
    }
    CardLayer::click(sender, type);
}

void LudoCardLayer::giftButtonClicked(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    auto* avatar = node != nullptr ? dynamic_cast<ProfilePicSprite*>(node->getParent()) : nullptr;
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    if (avatar == nullptr || !manager || !BoardServices::get()->areGiftsAvailable()) return;
    if (std::shared_ptr<ClientInfo> client = manager->getClientList().getClient(static_cast<long>(avatar->m_handId))) {
        BoardServices::get()->showGiftPopup(client);
    }
}

void LudoCardLayer::onChatMessageFromServer(const std::string& text, long sid) {
    postToEngineThread([this, text, sid] {
        auto setup = std::dynamic_pointer_cast<LudoGameSetup>(m_lastGameSetup.lock());
        if (!m_lastGameState.lock() || !setup || getProfilePicWithHandId(sid) == nullptr) return;
        const eng::Vec2 point = LudoPositionHelper::getPositionForProfilePic(sid, *setup, m_boardTurned, false);
        wzui::playEffect("sounds/chat.mp3");
        if (eng::Node* bubble = BoardServices::get()->getChatBubble(point, translated(text), eng::Size(200, 0))) {
            m_boardNode->addChild(bubble, kBubbleZ);
        }
    });
}

void LudoCardLayer::onChatEmojiFromServer(long emojiId, long sid) {
    if (!BoardServices::get()->isEmojiValid(emojiId)) return;
    postToEngineThread([this, emojiId, sid] {
        auto setup = std::dynamic_pointer_cast<LudoGameSetup>(m_lastGameSetup.lock());
        if (!m_lastGameState.lock() || !setup || getProfilePicWithHandId(sid) == nullptr) return;
        const eng::Vec2 point = LudoPositionHelper::getPositionForProfilePic(sid, *setup, m_boardTurned, false);
        wzui::playEffect("sounds/chat.mp3");
        if (eng::Node* bubble = BoardServices::get()->getChatBubbleForEmoji(point, emojiId)) {
            m_boardNode->addChild(bubble, kBubbleZ);
        }
    });
}
