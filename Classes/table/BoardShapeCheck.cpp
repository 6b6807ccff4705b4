#include "Classes/table/BoardShapeCheck.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/table/LudoCardLayer.h"
#include "Classes/table/TokenSprite.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/2d/Node.h"

namespace BoardShapeCheck {
namespace {

std::string box(const eng::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", static_cast<double>(r.getMinX()),
                  static_cast<double>(r.getMinY()), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return text;
}

void checkLayer(const LudoCardLayer* layer, const eng::Node* root, const eng::Size& screen,
                std::vector<wzui::ShapeFault>& faults) {
    const eng::Node* board = layer->getBoardNode();
    // A shaking board (a blast) or a piece on its way is looked at once it has come to rest.
    if (board == nullptr || !board->isVisibleInTree() || wzui::isMoving(board)) return;
    const std::string name = wzui::nodePath(board, root);
    const eng::AffineTransform t = board->getNodeToWorldTransform();
    // Lengths of the board's unit axes on the screen: equal when its cells are square (the board
    // may be turned half round, which flips both).
    const float alongX = std::hypot(t.a, t.b), alongY = std::hypot(t.c, t.d);
    if (alongX <= 0.f || std::fabs(alongX - alongY) > 0.005f * std::max(alongX, alongY)) {
        char text[96];
        std::snprintf(text, sizeof text, "cells are not square: %.3f across, %.3f up", static_cast<double>(alongX),
                      static_cast<double>(alongY));
        faults.push_back({name, text});
    }
    const eng::Rect area = wzui::worldBox(board);
    const float tolerance = 2.f;
    if (area.getMinX() < -tolerance || area.getMaxX() > screen.width + tolerance || area.getMinY() < -tolerance ||
        area.getMaxY() > screen.height + tolerance)
        faults.push_back({name, "the board is not whole on the screen: " + box(area)});
    if (std::fabs(area.getMidX() - screen.width / 2.f) > tolerance)
        faults.push_back({name, "the board is not centred across the screen: " + box(area)});
    for (const PieceSprite* piece : layer->getPieceSprites()) {
        if (piece == nullptr || !piece->isVisibleInTree() || wzui::isMoving(piece)) continue;
        const eng::Vec2 at = piece->convertToWorldSpaceAR(eng::Vec2::ZERO);
        const eng::Rect drawn = wzui::worldBox(piece);
        // A piece stands on its cell; on the outermost cells its picture may reach over the board's
        // edge by a little (it is wider than a cell), never by a quarter of itself.
        bool inside = area.containsPoint(at);
        if (drawn.size.width > 0.5f && drawn.size.height > 0.5f) {
            const float overX = drawn.size.width / 4.f, overY = drawn.size.height / 4.f;
            inside = inside && area.containsPoint(eng::Vec2(drawn.getMidX(), drawn.getMidY())) &&
                     drawn.getMinX() >= area.getMinX() - overX && drawn.getMaxX() <= area.getMaxX() + overX &&
                     drawn.getMinY() >= area.getMinY() - overY && drawn.getMaxY() <= area.getMaxY() + overY;
        }
        if (!inside)
            faults.push_back({wzui::nodePath(piece, root), "a piece lies off the board " + box(area) + ": " +
                                                                   box(drawn) + " at (" +
                                                                   std::to_string(static_cast<int>(at.x)) + "," +
                                                                   std::to_string(static_cast<int>(at.y)) + ")"});
    }
}

void walk(const eng::Node* node, const eng::Node* root, const eng::Size& screen,
          std::vector<wzui::ShapeFault>& faults) {
    if (const auto* layer = dynamic_cast<const LudoCardLayer*>(node)) {
        checkLayer(layer, root, screen, faults);
        return;
    }
    for (const eng::Node* child : node->getChildren()) walk(child, root, screen, faults);
}

}  // namespace

void check(eng::Node* root, const eng::Size& screen, std::vector<wzui::ShapeFault>& faults) {
    if (root != nullptr) walk(root, root, screen, faults);
}

}  // namespace BoardShapeCheck
