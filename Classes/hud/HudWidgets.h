#pragma once
// Finding and wiring the buttons of a HUD layout.
#include <functional>
#include <string>

#include "engine/ui/Button.h"

class Popup;

namespace hudui {

using TouchHandler = std::function<void(eng::Ref*, eng::ui::TouchEventType)>;

// The button of that name below parent (a child, or any descendant when deep), given the handler,
// the pressed action and the zoom; null, with a log line naming the layout, when it is missing.
eng::ui::Button* wireButton(eng::Node* parent, const std::string& name, const std::string& layout, TouchHandler handler,
                            float zoom, bool deep = false);

// Adds a popup's layout at the screen's bottom left and returns its panel "bg", moved to the middle
// of the screen across (its height stays the layout's); null when the layout has no panel.
eng::Node* addLayoutPanel(Popup* popup, const std::string& layout);

}  // namespace hudui
