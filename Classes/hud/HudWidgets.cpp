/*
 * Wires named layout buttons and places popup layouts; both helpers return null for a missing
 * node, so callers check the result before using it.
 */
#include "Classes/hud/HudWidgets.h"

#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"

namespace hudui {

eng::ui::Button* wireButton(eng::Node* parent, const std::string& name, const std::string& layout, TouchHandler handler,
                            float zoom, bool deep) {
    eng::Node* node = parent == nullptr ? nullptr : deep ? parent->findChildByName(name) : parent->getChildByName(name);
    // A dynamic_cast of null is null, so a missing parent, a missing child and a child that is no
    // button all end in the log branch below.
    auto* button = dynamic_cast<eng::ui::Button*>(node);
    if (button == nullptr) {
        eng::log("%s has no button \"%s\"", layout.c_str(), name.c_str());
        return nullptr;
    }
    button->addTouchEventListener(std::move(handler));
    button->setPressedActionEnabled(true);
    button->setZoomScale(zoom);
    return button;
}

eng::Node* addLayoutPanel(Popup* popup, const std::string& layout) {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(layout);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    popup->addChild(root);
    // The root is already attached at this point, so the popup shows the layout or its placeholder
    // even when null is returned.
    eng::Node* panel = root->getChildByName("bg");
    if (panel != nullptr) panel->setPositionX(popup->getPopUpPosition().x);
    return panel;
}

}  // namespace hudui
