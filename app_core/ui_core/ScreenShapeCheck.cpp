#include "app_core/ui_core/ScreenShapeCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace wzui {
namespace {

std::string kindOf(const eng::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string kind = status == 0 && plain ? plain.get() : mangled;
    const size_t colon = kind.rfind("::");
    return colon == std::string::npos ? kind : kind.substr(colon + 2);
}

std::string describe(const eng::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", static_cast<double>(r.getMinX()),
                  static_cast<double>(r.getMinY()), static_cast<double>(r.size.width),
                  static_cast<double>(r.size.height));
    return text;
}

bool hasArea(const eng::Rect& r) { return r.size.width > 0.5f && r.size.height > 0.5f; }

bool shown(const eng::Node* node) { return node->isVisible() && node->getDisplayedOpacity() > 0; }

// What the player can read: the label's text, placed in its box as the label aligns it, in the
// label's own space.
eng::Rect textInLabel(const eng::Label* label) {
    const eng::Size box = label->getContentSize();
    const eng::Size text = label->getTextSize();
    float x = 0.f;
    if (label->getDimensions().width > 0.f) {
        switch (label->getHorizontalAlignment()) {
            case eng::TextHAlignment::CENTER:
                x = (box.width - text.width) / 2.f;
                break;
            case eng::TextHAlignment::RIGHT:
                x = box.width - text.width;
                break;
            default:
                break;
        }
    }
    return eng::Rect(x, (box.height - text.height) / 2.f, text.width, text.height);
}

// A text as the player sees it: the node that shows it (a label in the tree, a text widget, or a
// button by its title), the string, and where it is drawn in world space.
struct ShownText {
    const eng::Node* node = nullptr;
    std::string text;
    eng::Rect drawn;
};

// A label that a widget draws itself (a text widget's, a button's title) is no node of the tree:
// the widget draws it in its middle.
eng::Rect drawnInMiddleOf(const eng::Node* widget, const eng::Label* label) {
    const eng::Size outer = widget->getContentSize();
    const eng::Size box = label->getContentSize();
    eng::Rect local = textInLabel(label);
    local.origin.x += (outer.width - box.width) / 2.f;
    local.origin.y += (outer.height - box.height) / 2.f;
    return widget->getNodeToWorldTransform().applyToRect(local);
}

// The text a node shows, if it shows one.
bool shownText(const eng::Node* node, ShownText& out) {
    if (const auto* label = dynamic_cast<const eng::Label*>(node)) {
        out = {node, label->getString(), label->getNodeToWorldTransform().applyToRect(textInLabel(label))};
    } else if (const auto* widget = dynamic_cast<const eng::ui::Text*>(node)) {
        if (widget->getVirtualRenderer() == nullptr) return false;
        out = {node, widget->getString(), drawnInMiddleOf(widget, widget->getVirtualRenderer())};
    } else if (const auto* button = dynamic_cast<const eng::ui::Button*>(node)) {
        if (button->getTitleRenderer() == nullptr) return false;
        out = {node, button->getTitleText(), drawnInMiddleOf(button, button->getTitleRenderer())};
    } else {
        return false;
    }
    return !out.text.empty();
}

// The button or panel a text is drawn on: the button whose title it is, or the picture or panel
// under it that holds the text's middle. Null for a free-standing text.
const eng::Node* holderOf(const ShownText& text) {
    if (dynamic_cast<const eng::ui::Button*>(text.node) != nullptr) return text.node;
    const eng::Node* parent = text.node->getParent();
    if (parent == nullptr) return nullptr;
    if (dynamic_cast<const eng::ui::Button*>(parent) != nullptr) return parent;
    const bool panel = dynamic_cast<const eng::Sprite*>(parent) != nullptr ||
                       dynamic_cast<const eng::ui::ImageView*>(parent) != nullptr ||
                       dynamic_cast<const eng::Scale9Sprite*>(parent) != nullptr;
    if (!panel) return nullptr;
    const eng::Rect box = worldBox(parent);
    if (!hasArea(box)) return nullptr;
    const eng::Vec2 middle(text.drawn.getMidX(), text.drawn.getMidY());
    return box.containsPoint(middle) ? parent : nullptr;
}

// Whether an action changes where its node stands or how big it is: fading, tinting, waiting,
// frames of a picture and a progress ring leave the node where it is.
bool movesItsNode(const eng::Action* action) {
    if (action == nullptr) return false;
    if (const auto* sequence = dynamic_cast<const eng::Sequence*>(action)) {
        for (const eng::FiniteTimeAction* part : sequence->getActions())
            if (movesItsNode(part)) return true;
        return false;
    }
    if (const auto* spawn = dynamic_cast<const eng::Spawn*>(action)) {
        for (const eng::FiniteTimeAction* part : spawn->getActions())
            if (movesItsNode(part)) return true;
        return false;
    }
    if (const auto* repeat = dynamic_cast<const eng::Repeat*>(action)) return movesItsNode(repeat->getInnerAction());
    if (const auto* forever = dynamic_cast<const eng::RepeatForever*>(action))
        return movesItsNode(forever->getInnerAction());
    if (const auto* ease = dynamic_cast<const eng::ActionEase*>(action)) return movesItsNode(ease->getInnerAction());
    return dynamic_cast<const eng::FadeTo*>(action) == nullptr && dynamic_cast<const eng::TintTo*>(action) == nullptr &&
           dynamic_cast<const eng::TintBy*>(action) == nullptr &&
           dynamic_cast<const eng::DelayTime*>(action) == nullptr &&
           dynamic_cast<const eng::Animate*>(action) == nullptr &&
           dynamic_cast<const eng::ProgressFromTo*>(action) == nullptr &&
           (dynamic_cast<const eng::ActionInstant*>(action) == nullptr ||
            dynamic_cast<const eng::Place*>(action) != nullptr);
}

// On its way somewhere else, or never at rest: an action moves or sizes the node. A node that only
// fades, waits, turns frames or fills a progress ring stands where the player sees it.
bool moving(const eng::Node* node) {
    if (node->getNumberOfRunningActions() == 0) return false;
    for (const eng::Action* action : node->getRunningActions())
        if (movesItsNode(action)) return true;
    return false;
}

bool takesTouches(const eng::Node* node) {
    const auto* widget = dynamic_cast<const eng::ui::Widget*>(node);
    if (widget == nullptr) return false;
    if (dynamic_cast<const eng::ui::Button*>(node) == nullptr &&
        dynamic_cast<const eng::ui::CheckBox*>(node) == nullptr)
        return false;
    return widget->isTouchEnabled() && widget->isEnabled();
}

struct Walk {
    const eng::Node* root;
    eng::Size screen;
    float tolerance;
    bool skipMoving;
    std::vector<ShapeFault>& faults;
    // The buttons of each popup (or of the screen under the popups), in the order met.
    std::vector<std::pair<const eng::Node*, std::vector<const eng::Node*>>> buttonGroups;
    // The texts that are no button's own, with the popup (or screen) they belong to.
    std::vector<std::pair<const eng::Node*, ShownText>> freeTexts;

    void add(const eng::Node* node, std::string what) { faults.push_back({nodePath(node, root), std::move(what)}); }

    std::vector<const eng::Node*>& groupFor(const eng::Node* owner) {
        for (auto& group : buttonGroups)
            if (group.first == owner) return group.second;
        buttonGroups.push_back({owner, {}});
        return buttonGroups.back().second;
    }

    void checkInside(const eng::Node* node, const eng::Rect& box) {
        const float t = tolerance;
        const bool groundX = box.getMinX() <= 0.f && box.getMaxX() >= screen.width;
        const bool groundY = box.getMinY() <= 0.f && box.getMaxY() >= screen.height;
        const bool outX = !groundX && (box.getMinX() < -t || box.getMaxX() > screen.width + t);
        const bool outY = !groundY && (box.getMinY() < -t || box.getMaxY() > screen.height + t);
        if (outX || outY) add(node, "lies outside the screen: " + describe(box));
    }

    void checkText(const ShownText& text) {
        const eng::Node* holder = holderOf(text);
        if (holder == nullptr) return;
        const eng::Rect box = worldBox(holder);
        if (text.drawn.getMinX() < box.getMinX() - tolerance || text.drawn.getMaxX() > box.getMaxX() + tolerance)
            add(text.node, "\"" + text.text + "\" " + describe(text.drawn) + " is wider than its " +
                                   (dynamic_cast<const eng::ui::Button*>(holder) ? "button " : "panel ") +
                                   nodePath(holder, root) + " " + describe(box));
    }

    void visit(const eng::Node* node, const eng::Node* popup, bool clipped) {
        if (!shown(node)) return;
        if (skipMoving && moving(node)) return;
        const eng::Rect box = worldBox(node);
        const bool particles = dynamic_cast<const eng::ParticleSystem*>(node) != nullptr;
        if (!clipped && !particles && hasArea(box) && node != root) checkInside(node, box);
        ShownText text;
        if (shownText(node, text)) {
            checkText(text);
            if (!clipped && dynamic_cast<const eng::ui::Button*>(node) == nullptr) freeTexts.push_back({popup, text});
        }
        // A toast passes over whatever lies under it for a moment, as a popup of its own would.
        if (dynamic_cast<const Popup*>(node) != nullptr || dynamic_cast<const ToastLayer*>(node) != nullptr)
            popup = node;
        if (takesTouches(node) && hasArea(box)) groupFor(popup).push_back(node);
        const auto* panel = dynamic_cast<const eng::ui::Panel*>(node);
        const bool clips = dynamic_cast<const eng::ClippingNode*>(node) != nullptr ||
                           (panel != nullptr && panel->isClippingEnabled());
        for (const eng::Node* child : node->getProtectedChildren()) visit(child, popup, clipped || clips);
        for (const eng::Node* child : node->getChildren()) visit(child, popup, clipped || clips);
    }

    // The button's own text: one it holds (a title, a check box's label), or one on the panel that
    // the button covers whole (a tile made tappable by a button laid over all of it).
    bool ownsText(const eng::Node* button, const eng::Node* text) const {
        if (isAncestor(button, text)) return true;
        const eng::Node* panel = button->getParent();
        if (panel == nullptr || panel == root || !isAncestor(panel, text)) return false;
        const eng::Rect area = worldBox(panel);
        const eng::Rect over = worldBox(button);
        return hasArea(area) && over.getMinX() <= area.getMinX() + tolerance &&
               over.getMaxX() >= area.getMaxX() - tolerance && over.getMinY() <= area.getMinY() + tolerance &&
               over.getMaxY() >= area.getMaxY() - tolerance;
    }

    static bool isAncestor(const eng::Node* above, const eng::Node* below) {
        for (const eng::Node* p = below->getParent(); p != nullptr; p = p->getParent())
            if (p == above) return true;
        return false;
    }

    static float overlap(const eng::Rect& a, const eng::Rect& b, float& h) {
        h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    }

    // A text over (or under) a button of its own screen hides it or is hidden by it.
    void checkTextsOverButtons() {
        for (const auto& [owner, text] : freeTexts) {
            for (const auto& group : buttonGroups) {
                if (group.first != owner) continue;
                for (const eng::Node* button : group.second) {
                    if (ownsText(button, text.node)) continue;
                    float h = 0.f;
                    const float w = overlap(text.drawn, worldBox(button), h);
                    if (w > tolerance && h > tolerance)
                        add(text.node, "\"" + text.text + "\" " + describe(text.drawn) + " overlaps the button " +
                                               nodePath(button, root) + " " + describe(worldBox(button)));
                }
            }
        }
    }

    void checkButtons() {
        checkTextsOverButtons();
        for (const auto& group : buttonGroups) {
            const auto& buttons = group.second;
            for (size_t i = 0; i < buttons.size(); ++i) {
                const eng::Rect a = worldBox(buttons[i]);
                for (size_t j = i + 1; j < buttons.size(); ++j) {
                    if (isAncestor(buttons[i], buttons[j]) || isAncestor(buttons[j], buttons[i])) continue;
                    const eng::Rect b = worldBox(buttons[j]);
                    float h = 0.f;
                    const float w = overlap(a, b, h);
                    if (w > tolerance && h > tolerance)
                        add(buttons[j], "overlaps the button " + nodePath(buttons[i], root) + ": " + describe(b) +
                                                " over " + describe(a));
                }
            }
        }
    }
};

}  // namespace

bool isMoving(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent())
        if (moving(n)) return true;
    return false;
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(eng::Rect(0.f, 0.f, size.width, size.height));
}

std::string nodePath(const eng::Node* node, const eng::Node* root) {
    std::string path;
    for (const eng::Node* n = node; n != nullptr && n != root; n = n->getParent()) {
        const std::string part = n->getName().empty() ? kindOf(n) : n->getName();
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

std::vector<ShapeFault> checkScreenShape(eng::Node* root, const eng::Size& screen, const ShapeCheckOptions& options,
                                         const std::vector<ShapeRule>& extraRules) {
    std::vector<ShapeFault> faults;
    if (root == nullptr) return faults;
    Walk walk{root, screen, options.tolerance, options.skipMoving, faults, {}, {}};
    walk.visit(root, nullptr, false);
    walk.checkButtons();
    for (const ShapeRule& rule : extraRules)
        if (rule) rule(root, faults);
    return faults;
}

}  // namespace wzui
