#pragma once
// What the economy's popups share in building themselves from their layouts.
#include <string>

#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/PopupManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace economy {

// Puts a built popup on the popup stack and hands it back; a popup that failed to build stays null.
template <class T>
T* showOnPopupStack(T* popup) {
    if (popup != nullptr) {
        if (PopupManager* manager = PopupManager::getInstance()) manager->addPopup(popup);
    }
    return popup;
}

// Loads a popup's layout at the popup's origin (translating its texts when asked) and returns its
// panel "bg" placed at `at`; a layout without one gets a visible stand-in and a log line.
eng::Node* addPopupLayout(Popup* popup, const std::string& layout, bool translate, const eng::Vec2& at);

// A layout button that reports its touches to the handler and shrinks by the zoom while pressed.
// Null stays null.
eng::ui::Button* listenToButton(eng::ui::Button* button, float zoomScale, eng::ui::Widget::TouchCallback handler);

// A tile takes a template image view as its content: the template's size, and the template held in
// its middle, where the tile is anchored.
void holdTemplate(eng::ui::Widget* tile, eng::ui::ImageView* templateView);

}  // namespace economy
