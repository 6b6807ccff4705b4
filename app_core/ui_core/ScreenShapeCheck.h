#pragma once
// A check of a screen's geometry over its node tree, in design units, for screens of every shape:
// what a player would find cut off at the screen's edge, a text spilling out of its button or panel,
// or two buttons lying over one another. It reads the tree as it stands (run it once the screen has
// settled); pictures are never looked at. A screen's own code adds the rules only it knows (the
// game table adds its board's) as extra rules.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

namespace wzui {

struct ShapeFault {
    std::string node;  // the node's path of names (or kinds) from the root
    std::string what;
};

using ShapeRule = std::function<void(eng::Node* root, std::vector<ShapeFault>& faults)>;

// Every visible node of the tree under root (its box in world space = design space) checked against
// a screen of that size:
// - each drawn node lies inside the screen; a node that spans the whole screen along an axis is a
//   ground along it, and what a clipping node or panel holds is cut by it, not checked further;
// - the drawn text of each label fits the width of the button or panel it sits in;
// - no two visible buttons that take touches overlap, within one popup or one screen under them,
//   and no text that is no button's own lies over one of them.
// Boxes may pass their bounds by `tolerance` units. With skipMoving, a node that an action moves
// (or one above it) is passed over with all it holds: it is on its way somewhere else.
struct ShapeCheckOptions {
    float tolerance = 2.f;
    bool skipMoving = false;
};
std::vector<ShapeFault> checkScreenShape(eng::Node* root, const eng::Size& screen,
                                         const ShapeCheckOptions& options = {},
                                         const std::vector<ShapeRule>& extraRules = {});

// Whether an action moves or sizes the node or one above it: what it shows is on its way (or never
// at rest), and a check with skipMoving passes over it.
bool isMoving(const eng::Node* node);

// The node's box in world space (design units).
eng::Rect worldBox(const eng::Node* node);
// A readable path to the node: names, or the node's kind where it has none.
std::string nodePath(const eng::Node* node, const eng::Node* root = nullptr);

}  // namespace wzui
