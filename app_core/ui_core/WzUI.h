#pragma once
// Static helpers for buttons with titles, equal sizes, a tint-and-fade action, a debug outline,
// the visibility of a node that may be missing, and the popup a node belongs to.
#include <string>

#include "app_core/foundation/AppConfig.h"
#include "engine/actions/Action.h"

class Popup;
class WzMenuItem;
namespace eng {
class Node;
}

class WzUI {
public:
    static WzMenuItem* getButton(const std::string& image);
    static WzMenuItem* getButtonWithText(const std::string& title, const std::string& image,
                                         const std::string& fontName, FontSize size);
    static WzMenuItem* getButtonWithText(const std::string& title, const std::string& fontName, FontSize size);
    // Every button of a null-terminated list takes the largest width and height among them.
    static void EqualizeSizes(WzMenuItem* first, ...);
    static eng::ActionInterval* getTintAndFadeoutAction(float tintSeconds, float fadeOutSeconds);
    static void addBoundary(eng::Node* node);
    static void setVisibleIfNotNull(eng::Node* node, bool visible);
    static Popup* getParentPopup(eng::Node* node);
};
