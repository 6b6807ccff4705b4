/*
 * Creates styled buttons and applies small operations to nodes passed in. The functions keep no
 * state between calls, so they need no order among themselves. The titled-button functions lean on
 * the plain one, which turns a missing picture into a drawn box and a log line instead of a null
 * pointer.
 */
#include "app_core/ui_core/WzUI.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/DrawNode.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

WzMenuItem* WzUI::getButton(const std::string& image) {
    WzMenuItem* button = WzMenuItem::create(image);
    if (button == nullptr) {
        eng::log("WzUI: button picture %s is missing; showing a stand-in", image.c_str());
        button = eng::createHelper<WzMenuItem>();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(eng::Size(80, 80));
        eng::Node* box = wzui::makePlaceholder("", eng::Size(80, 80));
        box->setPosition(40, 40);
        button->addChild(box);
    }
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.2f);
    return button;
}

WzMenuItem* WzUI::getButtonWithText(const std::string& title, const std::string& image, const std::string& fontName,
                                    FontSize size) {
    WzMenuItem* button = getButton(image);
    button->setTitleFontName(fontName);
    button->setTitleFontSize(wzui::config().getAbsoluteFontSize(size));
    button->setTitleText(title);
    button->setTitleColor(eng::Color3B::YELLOW);
    return button;
}

WzMenuItem* WzUI::getButtonWithText(const std::string& title, const std::string& fontName, FontSize size) {
    WzMenuItem* button =
            WzMenuItem::create("ui/backtotopnormal.png", "ui/backtotoppressed.png", "ui/backtotopdisabled.png");
    if (button == nullptr) button = getButton("ui/backtotopnormal.png");
    button->setTitleFontName(fontName);
    button->setTitleFontSize(wzui::config().getAbsoluteFontSize(size));
    button->setTitleText(title);
    button->setTitleColor(eng::Color3B::YELLOW);
    if (button->getTitleColor() != eng::Color3B::YELLOW) eng::log("Button setTitleColotr & getTitleColor not match!");
    button->setScale9Enabled(true);
    button->ignoreContentAdaptWithSize(false);
    // The title is measured after its font, size and text are set, since each of them changes its
    // extent. A title of 100 by 30 gives a button of 130 by 36.
    const eng::Size t =
            button->getTitleRenderer() != nullptr ? button->getTitleRenderer()->getContentSize() : eng::Size::ZERO;
    button->setContentSize(eng::Size(t.width * 1.3f, t.height * 1.2f));
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.2f);
    return button;
}

// The list must end in a null pointer, or va_arg reads past the arguments; a null first argument
// is an empty list and changes nothing. Sizes are applied in a second pass because the maximum is
// known only after the first. Fractions are cut: 120.7 by 40 and 90 by 42.5 both become 120 by 42.
void WzUI::EqualizeSizes(WzMenuItem* first, ...) {
    std::vector<WzMenuItem*> buttons;
    va_list args;
    va_start(args, first);
    for (WzMenuItem* b = first; b != nullptr; b = va_arg(args, WzMenuItem*)) buttons.push_back(b);
    va_end(args);
    float w = 0.f, h = 0.f;
    for (WzMenuItem* b : buttons) {
        w = std::max(w, b->getContentSize().width);
        h = std::max(h, b->getContentSize().height);
    }
    for (WzMenuItem* b : buttons) {
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(eng::Size(std::trunc(w), std::trunc(h)));
    }
}

// The zero-length fade-in brings back a node that an earlier run faded out. With 0.25 and 0.5 the
// sequence lasts 4 * 0.25 + 0.5 = 1.5 seconds.
eng::ActionInterval* WzUI::getTintAndFadeoutAction(float tintSeconds, float fadeOutSeconds) {
    return eng::Sequence::create(eng::FadeIn::create(0.f), eng::TintTo::create(tintSeconds, 255, 0, 0),
                                 eng::TintTo::create(tintSeconds, 255, 255, 255),
                                 eng::TintTo::create(tintSeconds, 255, 0, 0),
                                 eng::TintTo::create(tintSeconds, 255, 255, 255), eng::FadeOut::create(fadeOutSeconds));
}

void WzUI::addBoundary(eng::Node* node) {
    if (node == nullptr) return;
    const float w = node->getContentSize().width, h = node->getContentSize().height;
    auto* outline = eng::DrawNode::create();
    outline->setLineWidth(2.f);
    // The corners are relative to the node's middle, where the outline is placed below. For a 100
    // by 40 node they run from (-51, -21) to (51, 21), one unit outside each side.
    const eng::Vec2 corners[4] = {
            {-1 - w / 2, -1 - h / 2}, {w / 2 + 1, -1 - h / 2}, {w / 2 + 1, h / 2 + 1}, {-1 - w / 2, h / 2 + 1}};
    outline->drawPolygon(corners, 4, eng::Color4F(0, 0, 0, 0.3f), 1.f, eng::Color4F(0, 0, 0, 1));
    outline->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    outline->setPosition(w / 2, h / 2);
    node->addChild(outline);
}

void WzUI::setVisibleIfNotNull(eng::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}

// The search starts at the node itself, so a popup passed in is its own answer. A null node gives
// null.
Popup* WzUI::getParentPopup(eng::Node* node) {
    for (eng::Node* n = node; n != nullptr; n = n->getParent())
        if (auto* popup = dynamic_cast<Popup*>(n)) return popup;
    return nullptr;
}
