/*
 * Turns a toast configuration into a background with centred text on the given layer, then leaves
 * the rest of the toast's life to one action sequence. The text is styled and shrunk first,
 * because the background takes its size from the measured text. The one shared value is the
 * default font size, which getDefaultToastConfig copies into each record it makes, so a later
 * change does not reach records already made.
 */
#include "app_core/ui_core/ToastUtils.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Text.h"

namespace wzui {

namespace {
int32_t g_defaultFontSize = 40;
}

void ToastUtils::setDefaultFontSize(int32_t size) { g_defaultFontSize = size; }
int32_t ToastUtils::getDefaultFontSize() { return g_defaultFontSize; }

_toastConfig ToastUtils::getDefaultToastConfig(const std::string& text) {
    _toastConfig config;
    config.text = text;
    config.fontSize = static_cast<float>(g_defaultFontSize);
    return config;
}

eng::Node* ToastUtils::addToastToLayer(eng::Node* layer, const _toastConfig& c) {
    if (layer == nullptr) return nullptr;
    auto* text = eng::ui::Text::create(c.text, c.fontFile, c.fontSize);
    LocalizationManager::getInstance()->setFontAndStringForUIText(text, c.text);
    text->setTextHorizontalAlignment(eng::TextHAlignment::CENTER);
    text->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    text->setTextColor(eng::Color4B(c.textColor, 255));
    text->enableShadow(c.shadowColor, c.shadowOffset, c.shadowBlurRadius);
    text->enableOutline(c.outlineColor, c.outlineSize);
    // With the default record the text may take 579.6 by 150, which is 729.6 by 200 less the
    // margin of 150 by 50. The margin is added back below to size the background.
    const eng::Size box(c.maximumSize.width - c.textMargin.width, c.maximumSize.height - c.textMargin.height);
    WzAnimationUtils::changeFontSizeToFitRecursive(text, box);

    eng::Scale9Sprite* bg = eng::Scale9Sprite::create(c.backgroundFile, c.capInsets);
    if (bg == nullptr) bg = eng::Scale9Sprite::create();
    bg->setAnchorPoint(c.anchorPoint);
    bg->addChild(text);
    bg->setCascadeOpacityEnabled(true);
    if (c.position.x != 0 || c.position.y != 0)
        bg->setPosition(c.position);
    else
        bg->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    const eng::Size t = text->getVirtualRenderer()->getTextSize();
    bg->setContentSize(eng::Size(t.width + c.textMargin.width, t.height + c.textMargin.height));
    text->setContentSize(t);
    layer->addChild(bg);
    bg->setOpacity(0);
    bg->setScale(c.startScale);
    // The defaults give 0.1 s of fading in, 2 s of moving and scaling together and 0.5 s of fading
    // out, 2.6 s after the delay. When the toast is to stay, a zero-length delay fills the last
    // slot and the node remains attached but transparent.
    bg->runAction(eng::Sequence::create(eng::DelayTime::create(c.delay), eng::FadeIn::create(c.fadeInDuration),
                                        eng::Spawn::create(eng::MoveBy::create(c.showDuration, c.moveBy),
                                                           eng::ScaleTo::create(c.showDuration, c.endScale)),
                                        eng::FadeOut::create(c.fadeOutDuration),
                                        c.removeWhenDone
                                                ? static_cast<eng::FiniteTimeAction*>(eng::RemoveSelf::create())
                                                : eng::DelayTime::create(0.f)));
    return bg;
}

}  // namespace wzui
