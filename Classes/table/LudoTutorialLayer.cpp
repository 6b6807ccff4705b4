/*
 * Runs one step of the tutorial on the ordinary dice board, with an overlay for that step on top.
 * States and taps pass through here before the parent handles them: a state may let the overlay
 * move on, and a tap on a piece may be swallowed. Without an overlay the board still works, but no
 * state unlocks the next step.
 */
#include "Classes/table/LudoTutorialLayer.h"

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/table/BoardServices.h"
#include "Classes/table/TokenSprite.h"
#include "app_core/ui_core/WzSprite.h"

LudoTutorialLayer* LudoTutorialLayer::create(int step) { return eng::createHelper<LudoTutorialLayer>(step); }

bool LudoTutorialLayer::init(int step) {
    // The parent's init comes first because m_boardNode is used right after it.
    if (!LudoCardLayerWithDices::init()) return false;
    m_step = step;
    m_boardNode->setNormalizedPosition(eng::Vec2(0.5f, 0.7f));
    m_overlay = addOverlay();
    return true;
}

eng::Node* LudoTutorialLayer::addOverlay() {
    eng::Node* overlay = BoardServices::get()->createTutorialOverlay(m_step);
    if (overlay == nullptr) return nullptr;
    overlay->setLocalZOrder(kOverlayZ);
    addChild(overlay, kOverlayZ);
    return overlay;
}

void LudoTutorialLayer::populateFromCSBFile() { addOverlay(); }

void LudoTutorialLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    LudoCardLayerWithDices::click(sender, type);
}

void LudoTutorialLayer::updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                                  std::shared_ptr<GameState> newState,
                                                  std::shared_ptr<GameState> prevState,
                                                  std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                                  bool fastForward) {
    auto state = std::dynamic_pointer_cast<LudoGameState>(newState);
    if (state && state->state == LUDO_STATE_REVEAL_DICE) {
        // Stays true for a state without pieces; a single piece out of its yard clears it.
        bool allInYard = true;
        for (const Piece& piece : state->pieces()) allInYard = allInYard && piece.state == EPieceState_IN_YARD;
        // The cast gives null both for a missing overlay and for one that does not implement
        // ITutorialOverlay.
        if (auto* overlay = dynamic_cast<ITutorialOverlay*>(m_overlay); allInYard && overlay != nullptr) {
            overlay->enableMoveToNextStepOnTouch();
        }
    }
    LudoCardLayerWithDices::updateUIOnGameStateUpdate(myClientInfos, newState, prevState, setup, roomStats, phase,
                                                      fastForward);
}

void LudoTutorialLayer::clickOnPiece(eng::Ref* sender) {
    // Taps are ignored once a move has been sent, or while a selection callout is open.
    if (m_moveSent || getSelectionCallout() != nullptr) return;
    auto* sprite = dynamic_cast<PieceSprite*>(sender);
    auto state = std::dynamic_pointer_cast<LudoGameState>(m_lastGameState.lock());
    if (sprite != nullptr && state && state->state == LUDO_STATE_PLAYER_CHOICE) {
        const DiceResult& dice = state->dice;
        // With currentIndex 1, usedTillIndex 0 and lastIndex() 2 a die is waiting; once
        // usedTillIndex equals either of the other two, none is.
        const bool dieWaiting = dice.currentIndex != dice.usedTillIndex && dice.usedTillIndex != dice.lastIndex();
        if (dieWaiting) {
            const Power* power = state->getPowerWithPiece(sprite->getPieceId());
            // While a die waits, only a piece carrying the bomber power reacts to a tap. In other
            // phases, or when the last state is gone, the parent gets the tap without this test.
            if (power == nullptr || power->power != EPiecePower_BOMBER) return;
        }
    }
    LudoCardLayerWithDices::clickOnPiece(sender);
}
