/*
 * Puts a tappable die for each playing seat on the Ludo board and plays the rolls. Each die is a
 * button under the board node holding a face and a hidden clone, and all three are found again by
 * names built from the seat's sid. Phase 1 of a presented state creates missing dice, points at
 * the one to roll and animates a roll that has come in; phase 2 shows the clone of a kept die. A
 * tap changes nothing on the board: it sends a roll request through the session, and the result
 * returns as a later state.
 */
#include "Classes/table/LudoCardLayerWithDices.h"

#include <algorithm>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/table/LudoGameManager.h"
#include "Classes/table/LudoPositionHelper.h"
#include "Classes/table/NodeNameHelper.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"

namespace {
// Out of 255, so a die that is not being rolled shows at a little under 60% opacity.
constexpr uint8_t kDimmed = 150;

// Falls back to a placeholder picture when the frame is missing, so callers can use the result
// unchecked. The 0.4 scale is the resting size, the same one a roll returns to at its end.
eng::Sprite* dieFace(const std::string& name) {
    eng::Sprite* face = eng::Sprite::createWithSpriteFrameName("dice1.png");
    if (face == nullptr) face = wzui::spriteOrPlaceholder("dice1.png", eng::Size(96, 96));
    face->setName(name);
    face->setScale(0.4f);
    return face;
}
}  // namespace

LudoCardLayerWithDices* LudoCardLayerWithDices::create() { return eng::createHelper<LudoCardLayerWithDices>(); }

bool LudoCardLayerWithDices::init() {
    const bool ok = LudoCardLayer::init();
    // The faces and roll frames are looked up by name in this shared cache, so the sheet has to be
    // loaded before the first die is made.
    if (ok) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kDiceSheet);
    return ok;
}

LudoCardLayerWithDices::~LudoCardLayerWithDices() {
    m_diceSprites.clear();
    m_diceClones.clear();
}

void LudoCardLayerWithDices::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    LudoCardLayer::click(sender, type);
}

void LudoCardLayerWithDices::updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                                       std::shared_ptr<GameState> newState,
                                                       std::shared_ptr<GameState> prevState,
                                                       std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats,
                                                       int phase, bool fastForward) {
    // The base layer goes first: the dice below are placed by the value it leaves in
    // m_boardTurned.
    LudoCardLayer::updateUIOnGameStateUpdate(myClientInfos, newState, prevState, setup, roomStats, phase, fastForward);
    auto state = std::dynamic_pointer_cast<LudoGameState>(newState);
    auto previous = std::dynamic_pointer_cast<LudoGameState>(prevState);
    auto ludoSetup = std::dynamic_pointer_cast<LudoGameSetup>(setup);
    if (!state || !ludoSetup) return;
    if (phase == 1) {
        // Creation comes before the other two steps, which look the buttons up and skip a seat
        // that has none.
        addDiceButtonsIfRequired(*ludoSetup, myClientInfos);
        pointToDiceForUserAction(*ludoSetup, *state, myClientInfos);
        showDiceRollingForOtherPlayers(*ludoSetup, previous.get(), *state, myClientInfos);
    } else if (phase == 2) {
        showDiceCloneIfRequired(*ludoSetup, *state, myClientInfos);
    }
}

// A face still running its roll keeps the state unfinished, so the roll counts as part of
// presenting it. Only the faces are asked here; the pointer arrow does not count.
bool LudoCardLayerWithDices::prevGameStateProcessedCompletely() {
    if (!LudoCardLayer::prevGameStateProcessedCompletely()) return false;
    return std::none_of(m_diceSprites.begin(), m_diceSprites.end(),
                        [](const eng::Sprite* face) { return face->getNumberOfRunningActions() > 0; });
}

// Returns null until the seat's button has been added.
eng::ui::Button* LudoCardLayerWithDices::getDiceButton(long sid) const {
    return m_boardNode->getChildByName<eng::ui::Button*>(NodeNameHelper::getNameForDiceButton(sid));
}

void LudoCardLayerWithDices::addDiceButtonsIfRequired(const LudoGameSetup& setup,
                                                      const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos) {
    // Safe to repeat for every state: a button or face that is already there is kept, and only
    // what is missing gets made.
    for (long sid : setup.getAllClientSIDsPlaying()) {
        eng::ui::Button* button = getDiceButton(sid);
        if (button == nullptr) {
            button = eng::ui::Button::create(kDiceButtonImage);
            button->setScale(1.4f);
            button->setName(NodeNameHelper::getNameForDiceButton(sid));
            // The position is worked out once, at creation, so the board must already be turned
            // for the local player by then.
            button->setPosition(LudoPositionHelper::getPositionForDice(
                    sid, setup, m_boardTurned, ClientInfo::doesListIncludeSID(myClientInfos, sid)));
            button->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { clickOnDice(s, t); });
            m_boardNode->addChild(button);
        }
        const std::string faceName = NodeNameHelper::getNameForDiceSprite(sid);
        // Face and clone are added together, so finding the face means the clone exists too.
        if (button->getChildByName(faceName) != nullptr) continue;
        eng::Sprite* face = dieFace(faceName);
        face->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        button->addChild(face);
        m_diceSprites.push_back(face);
        button->setScale(1.4f);
        eng::Sprite* clone = dieFace(NodeNameHelper::getNameForDiceClone(sid));
        // Normalized positions are fractions of the button's size: x = -0.5 on a button 100 wide
        // is 50 to the left of its left edge, which puts the clone beside the die.
        clone->setNormalizedPosition(eng::Vec2(-0.5f, 0.5f));
        button->addChild(clone);
        m_diceClones.push_back(clone);
        clone->setVisible(false);
    }
}

void LudoCardLayerWithDices::pointToDiceForUserAction(const LudoGameSetup& setup, const LudoGameState& state,
                                                      const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos) {
    const bool localTurn = ClientInfo::doesListIncludeSID(myClientInfos, state.sidOnTurn);
    const bool rolling = state.state == LUDO_STATE_REVEAL_DICE || state.state == LUDO_STATE_DICE_REVEALED;
    // The index is -1 before the first roll. With two numbers, -1 and 0 leave a die to roll and 1
    // does not; with none, -1 < -1 is false. The cast matters: compared with an unsigned size, -1
    // would turn into a huge value.
    const bool dieLeft = state.dice.currentIndex < static_cast<int>(state.dice.numbers.size()) - 1;
    for (long sid : setup.getAllClientSIDsPlaying()) {
        eng::ui::Button* button = getDiceButton(sid);
        if (button == nullptr) continue;
        // Without cascading, only the button's own picture would dim and the face on it would stay
        // bright.
        button->setCascadeOpacityEnabled(true);
        button->setOpacity(rolling && sid == state.sidOnTurn ? 255 : kDimmed);
        const bool point =
                localTurn && state.state == LUDO_STATE_REVEAL_DICE && !m_moveSent && dieLeft && sid == state.sidOnTurn;
        if (point) {
            // This runs again for later states, so the name check keeps a second arrow from piling
            // up on the first.
            if (button->getChildByName(kPointerName) == nullptr) {
                // The arrow comes in from the die's side away from the seat's avatar: from the
                // other side it would lie over the player's face.
                const ProfilePicSprite* avatar = getProfilePicWithHandId(sid);
                const bool avatarOnLeft = avatar != nullptr && avatar->getPositionX() < button->getPositionX();
                const eng::Vec2 from(avatarOnLeft ? 1.f : 0.f, 0.5f);
                if (eng::Sprite* arrow = WzAnimationUtils::addArrowPointerToNode(button, from, eng::Size(100, 100))) {
                    arrow->setName(kPointerName);
                }
            }
        } else {
            button->removeChildByName(kPointerName);
        }
    }
}

// A roll is recognised by the index changing between two states. It plays on the die of the
// previous state's player, since the turn may already have passed on in the new one. Going from
// index 0 to 1 with numbers 6 and 3 rolls that player's die and ends on 3. Local seats are not
// left out.
void LudoCardLayerWithDices::showDiceRollingForOtherPlayers(const LudoGameSetup&, const LudoGameState* previous,
                                                            const LudoGameState& state,
                                                            const std::vector<std::shared_ptr<ClientInfo>>&) {
    if (previous == nullptr || state.dice.currentIndex == -1 ||
        state.dice.currentIndex == previous->dice.currentIndex) {
        return;
    }
    // A chain that does not hold the index shows no roll.
    if (state.dice.currentIndex < 0 || state.dice.currentIndex > state.dice.lastIndex()) return;
    showDiceRollingAnimation(getDiceButton(previous->sidOnTurn), previous->sidOnTurn,
                             state.dice.numbers[static_cast<size_t>(state.dice.currentIndex)]);
}

// The value picks the frame by name, 4 giving "dice4.png", so that frame must be in the cache.
void LudoCardLayerWithDices::setDiceSprite(eng::Sprite* sprite, signed char value) {
    if (sprite == nullptr) return;
    sprite->setSpriteFrame("dice" + Utils::intToString(value) + ".png");
}

// The face grows to 0.6 for the roll frames, shrinks back to 0.4 and only then takes the rolled
// value; set any earlier, the value would be overwritten by the roll frames.
void LudoCardLayerWithDices::showDiceRollingAnimation(eng::ui::Button* button, long sid, signed char value) {
    if (button == nullptr) return;
    auto* face = button->getChildByName<eng::Sprite*>(NodeNameHelper::getNameForDiceSprite(sid));
    if (face == nullptr) return;
    wzui::playEffect("sounds/dice_roll.mp3");
    eng::Animation* frames = eng::Animation::createWithSpriteFrames(
            WzAnimationUtils::getSpriteFramsFromCache("diceroll%01d.png", 1, 6), kRollFrameSeconds);
    // Held weakly, so the callback does not prolong the token's life and can tell when it has
    // expired before it uses the layer.
    std::weak_ptr<int> alive = aliveToken();
    face->runAction(eng::Sequence::create(eng::ScaleTo::create(0.f, 0.6f), eng::Animate::create(frames),
                                          eng::ScaleTo::create(0.f, 0.4f),
                                          eng::CallFuncN::create([this, alive, value](eng::Node* n) {
                                              if (!alive.expired()) setDiceSprite(static_cast<eng::Sprite*>(n), value);
                                          })));
}

void LudoCardLayerWithDices::showDiceCloneIfRequired(const LudoGameSetup&, const LudoGameState& state,
                                                     const std::vector<std::shared_ptr<ClientInfo>>&) {
    // Hiding all clones first means each early return below leaves none showing from an earlier
    // state.
    for (eng::Sprite* clone : m_diceClones) clone->setVisible(false);
    const int index = state.dice.currentIndex;
    if (index < 0 || index > state.dice.lastIndex()) return;
    const PowerActivateAction& action = state.currentPowerAction;
    if (action.power != EPiecePower_KEEP_DIE) return;
    eng::ui::Button* button = getDiceButton(action.sid);
    if (button == nullptr) return;
    auto* clone = button->getChildByName<eng::Sprite*>(NodeNameHelper::getNameForDiceClone(action.sid));
    if (clone == nullptr) return;
    // The clone repeats the current die: with numbers 5 and 2 at index 0, keeping the die shows a
    // 5 beside it.
    setDiceSprite(clone, state.dice.numbers[static_cast<size_t>(index)]);
    clone->setVisible(true);
}

void LudoCardLayerWithDices::hideAllDiceClones() {
    for (eng::Sprite* clone : m_diceClones) clone->setVisible(false);
}

// Acts on the finished tap only, and not while a sent move is pending. The seat is read back from
// the button's name, so the naming must stay reversible; a sid below 1 is dropped.
void LudoCardLayerWithDices::clickOnDice(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || m_moveSent) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) return;
    const long sid = NodeNameHelper::getSIDFromDiceButtonName(button->getName());
    if (sid < 1) return;
    std::shared_ptr<LudoGameState> state;
    std::shared_ptr<LudoGameSetup> setup;
    std::shared_ptr<LudoGameManager> manager;
    // Fetched at the moment of the tap, because the button outlives the state it was created
    // under.
    if (!lockLudo(state, setup, manager)) return;
    if (state->state == LUDO_STATE_REVEAL_DICE && sid == state->sidOnTurn &&
        state->dice.currentIndex < static_cast<int>(state->dice.numbers.size()) - 1) {
        // Set before sending, so anything that runs during the send already finds the move made.
        m_moveSent = true;
        // Asks for the die after the current one: index -1 requests die 0, and index 0 of two
        // requests die 1.
        manager->sendDiceRollMsg(sid, state->dice.currentIndex + 1);
    }
}
