#include "app_core/ui_core/ScreenShapeCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app_core/ui_core/Popup.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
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

// What the player can read: the label's text, placed in its box as the label aligns it.
eng::Rect drawnText(const eng::Label* label) {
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
    const eng::Rect local(x, (box.height - text.height) / 2.f, text.width, text.height);
    return label->getNodeToWorldTransform().applyToRect(local);
}

// The button or panel a label is drawn on: the button whose title it is, or the picture or panel
// under it that holds the label's middle. Null for a free-standing label.
const eng::Node* holderOf(const eng::Label* label) {
    const eng::Node* own = label;
    // A text widget draws through its label; the widget is what its layout placed.
    if (dynamic_cast<const eng::ui::Text*>(label->getParent()) != nullptr) own = label->getParent();
    const eng::Node* parent = own->getParent();
    if (parent == nullptr) return nullptr;
    if (dynamic_cast<const eng::ui::Button*>(parent) != nullptr) return parent;
    const bool panel = dynamic_cast<const eng::Sprite*>(parent) != nullptr ||
                       dynamic_cast<const eng::ui::ImageView*>(parent) != nullptr ||
                       dynamic_cast<const eng::Scale9Sprite*>(parent) != nullptr;
    if (!panel) return nullptr;
    const eng::Rect box = worldBox(parent);
    if (!hasArea(box)) return nullptr;
    const eng::Rect text = drawnText(label);
    const eng::Vec2 middle(text.getMidX(), text.getMidY());
    return box.containsPoint(middle) ? parent : nullptr;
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
    std::vector<std::pair<const eng::Node*, const eng::Label*>> freeTexts;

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

    void checkLabel(const eng::Label* label) {
        if (label->getString().empty()) return;
        const eng::Node* holder = holderOf(label);
        if (holder == nullptr) return;
        const eng::Rect text = drawnText(label);
        const eng::Rect box = worldBox(holder);
        if (text.getMinX() < box.getMinX() - tolerance || text.getMaxX() > box.getMaxX() + tolerance)
            add(label, "\"" + label->getString() + "\" " + describe(text) + " is wider than its " +
                               (dynamic_cast<const eng::ui::Button*>(holder) ? "button " : "panel ") +
                               nodePath(holder, root) + " " + describe(box));
    }

    void visit(const eng::Node* node, const eng::Node* popup, bool clipped) {
        if (!shown(node)) return;
        if (skipMoving && node->getNumberOfRunningActions() > 0) return;
        const eng::Rect box = worldBox(node);
        const bool particles = dynamic_cast<const eng::ParticleSystem*>(node) != nullptr;
        if (!clipped && !particles && hasArea(box) && node != root) checkInside(node, box);
        if (const auto* label = dynamic_cast<const eng::Label*>(node)) {
            checkLabel(label);
            if (!clipped && !label->getString().empty() && !onButton(label)) freeTexts.push_back({popup, label});
        }
        if (const auto* p = dynamic_cast<const Popup*>(node)) popup = p;
        if (takesTouches(node) && hasArea(box)) groupFor(popup).push_back(node);
        const auto* panel = dynamic_cast<const eng::ui::Panel*>(node);
        const bool clips = dynamic_cast<const eng::ClippingNode*>(node) != nullptr ||
                           (panel != nullptr && panel->isClippingEnabled());
        for (const eng::Node* child : node->getProtectedChildren()) visit(child, popup, clipped || clips);
        for (const eng::Node* child : node->getChildren()) visit(child, popup, clipped || clips);
    }

    static bool onButton(const eng::Node* node) {
        for (const eng::Node* p = node->getParent(); p != nullptr; p = p->getParent())
            if (dynamic_cast<const eng::ui::Button*>(p) != nullptr) return true;
        return false;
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
        for (const auto& [owner, label] : freeTexts) {
            const eng::Rect text = drawnText(label);
            for (const auto& group : buttonGroups) {
                if (group.first != owner) continue;
                for (const eng::Node* button : group.second) {
                    float h = 0.f;
                    const float w = overlap(text, worldBox(button), h);
                    if (w > tolerance && h > tolerance)
                        add(label, "\"" + label->getString() + "\" " + describe(text) + " overlaps the button " +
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
