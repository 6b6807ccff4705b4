#pragma once
// The game table's own rule for the screen-shape check: on a screen of any shape the board is drawn
// whole, at one scale on both axes (its cells square), centred across the screen, and every piece
// on it lies within the board's picture.
#include <vector>

#include "app_core/ui_core/ScreenShapeCheck.h"

namespace eng {
class Node;
}

namespace BoardShapeCheck {

// Checks every board of the tree under root; nothing when it holds none.
void check(eng::Node* root, const eng::Size& screen, std::vector<wzui::ShapeFault>& faults);

}  // namespace BoardShapeCheck
