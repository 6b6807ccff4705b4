/*
 * Gives popups their common building steps: a layout is attached and its panel found, a button
 * gets its touch handler and press effect, and a tile is sized around a template image.
 */
#include "app_core/economy/EconomyScreenParts.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"

namespace economy {

eng::Node* addPopupLayout(Popup* popup, const std::string& layout, bool translate, const eng::Vec2& at) {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(layout);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    popup->addChild(root);
    if (translate) LocalizationManager::getInstance()->translateNodeRecursive(root);
    eng::Node* panel = root->getChildByName("bg");
    if (panel == nullptr) {
        eng::log("%s has no \"bg\"; showing a stand-in", layout.c_str());
        panel = wzui::makePlaceholder("no bg in " + layout, eng::Size(600, 400));
        root->addChild(panel);
    }
    panel->setPosition(at);
    return panel;
}

eng::ui::Button* listenToButton(eng::ui::Button* button, float zoomScale, eng::ui::Widget::TouchCallback handler) {
    if (button == nullptr) return nullptr;
    button->addTouchEventListener(std::move(handler));
    button->setPressedActionEnabled(true);
    button->setZoomScale(zoomScale);
    return button;
}

void holdTemplate(eng::ui::Widget* tile, eng::ui::ImageView* templateView) {
    const eng::Size size = templateView->getContentSize();
    tile->setContentSize(size);
    // Half the size is the tile's own centre: a 200 by 100 template goes to (100, 50).
    templateView->setPosition(size.width / 2, size.height / 2);
    tile->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    tile->addChild(templateView);
}

}  // namespace economy
