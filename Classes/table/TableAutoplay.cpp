/*
 * Waits until the board has been still long enough, then makes one tap. update does the timing and
 * calls act, which tries its choices in a fixed order and stops at the first tap sent; a choice
 * that can't be tapped falls through to the next. Candidates are read afresh from the board's
 * nodes on each call. The random picks share one seeded generator, so adding or reordering a draw
 * changes the choices after it.
 */
#include "Classes/table/TableAutoplay.h"

#include <functional>
#include <vector>

#include "Classes/model/GameState.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/NodeNameHelper.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Button.h"

namespace {

bool takesTouches(eng::Node* node) {
    // A null, or a node that is no widget, fails the cast and counts as not tappable, so callers
    // may pass a missing button.
    auto* widget = dynamic_cast<eng::ui::Widget*>(node);
    return widget != nullptr && widget->isTouchEnabled() && widget->isEnabled() && widget->isVisibleInTree();
}

// Every node of a subtree of one kind, in drawing order of their parents' lists.
template <class T>
void collect(eng::Node* node, std::vector<T*>& out) {
    if (auto* match = dynamic_cast<T*>(node)) out.push_back(match);
    for (eng::Node* child : node->getChildren()) collect(child, out);
}

}  // namespace

TableAutoplay::TableAutoplay(LudoCardLayerWithDices* board, Options options)
    : m_board(board), m_options(options), m_random(options.seed) {}

bool TableAutoplay::tap(eng::Node* node) {
    if (!takesTouches(node)) return false;
    const eng::Size size = node->getContentSize();
    const eng::Vec2 point = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    // The tap goes to a point, not to the node, so true means it was sent, not that this node
    // received it.
    eng::Director::getInstance()->getEventDispatcher()->dispatchTap(point);
    return true;
}

bool TableAutoplay::isGameOver() const {
    std::shared_ptr<GameState> state = m_board ? m_board->getLastGameState() : nullptr;
    return state && state->isGameOver();
}

bool TableAutoplay::chance(int percent) {
    // Draws 0 to 99: a percent of 35 passes for 0 to 34, 0 never passes and 100 always does.
    return static_cast<int>(std::uniform_int_distribution<int>(0, 99)(m_random)) < percent;
}

template <class T>
T* TableAutoplay::pick(const std::vector<T*>& candidates) {
    // With an empty list, size() - 1 would wrap round to the largest size_t.
    if (candidates.empty()) return nullptr;
    return candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(m_random)];
}

void TableAutoplay::update(float dt) {
    if (!m_board || !m_board->isRunning() || !m_board->prevGameStateProcessedCompletely()) {
        // A break in the stillness starts the wait over, so pauses on either side of a move don't
        // add up.
        m_stillFor = 0.f;
        return;
    }
    m_stillFor += dt;
    if (m_stillFor < m_options.thinkSeconds) return;
    // If nothing could be tapped the timer keeps its value, so act is tried again on the next
    // still frame.
    if (act()) m_stillFor = 0.f;
}

bool TableAutoplay::act() {
    // A callout over a shared cell: say which piece moves.
    if (eng::Node* selection = m_board->getSelectionCallout()) {
        std::vector<PieceSprite*> small;
        collect(selection, small);
        if (PieceSprite* choice = pick(small); choice != nullptr && tap(choice->getButton())) {
            ++m_counts.selections;
            return true;
        }
    }
    // An artifact asks a piece of this device for an answer.
    for (PieceSprite* piece : m_board->getPieceSprites()) {
        TwoButtonCallout* callout = m_board->getArtifactCallout(piece->getPieceId());
        if (callout == nullptr) continue;
        if (tap(chance(50) ? callout->getLeftButton() : callout->getRightButton())) {
            ++m_counts.answers;
            return true;
        }
    }
    // The die the arrow points at.
    for (eng::Node* child : m_board->getBoardNode()->getChildren()) {
        if (NodeNameHelper::getSIDFromDiceButtonName(child->getName()) < 1) continue;
        if (child->getChildByName(LudoCardLayerWithDices::kPointerName) != nullptr && tap(child)) {
            ++m_counts.dice;
            return true;
        }
    }
    // A usable power now and then.
    std::vector<PowerInGameTile*> usable;
    eng::ui::Button* skip = nullptr;
    for (PocketPowerPanel* panel : m_board->getPowerPanels()) {
        if (!panel->isVisibleInTree()) continue;
        for (PowerInGameTile* tile : panel->getTiles()) {
            if (takesTouches(tile->getTileButton())) usable.push_back(tile);
        }
        if (takesTouches(panel->getSkipButton())) skip = panel->getSkipButton();
    }
    if (!usable.empty() && chance(m_options.powerPercent) && tap(pick(usable)->getTileButton())) {
        ++m_counts.powers;
        return true;
    }
    // One of the pieces that may be tapped (moves, or the target of a chosen power).
    std::vector<PieceSprite*> tappable;
    for (PieceSprite* piece : m_board->getPieceSprites()) {
        if (takesTouches(piece->getButton())) tappable.push_back(piece);
    }
    // With no tappable piece the skip is taken without a draw; otherwise skipPercent decides, and
    // a failed draw leaves the turn to a piece.
    if (skip != nullptr && (tappable.empty() || chance(m_options.skipPercent)) && tap(skip)) {
        ++m_counts.skips;
        return true;
    }
    if (PieceSprite* piece = pick(tappable); piece != nullptr && tap(piece->getButton())) {
        ++m_counts.pieces;
        return true;
    }
    // Reached when the draw above passed over the powers and no piece or skip was tapped; a seat
    // that can only use a power would otherwise wait for a lucky draw.
    if (!usable.empty() && tap(pick(usable)->getTileButton())) {
        ++m_counts.powers;
        return true;
    }
    return false;
}
