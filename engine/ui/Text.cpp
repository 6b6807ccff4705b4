#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"

namespace eng::ui {

void applyFontToLabel(Label* label, const std::string& fontName, float fontSize) {
    if (label == nullptr) return;
    if (!fontName.empty() && FileUtils::getInstance()->isFileExist(fontName)) {
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = fontName;
        config.fontSize = fontSize;
        if (label->setTTFConfig(config)) return;
    }
    label->setSystemFontName(fontName);
    label->setSystemFontSize(fontSize);
}

Text* Text::create() { return createHelper<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (widget == nullptr) return nullptr;
    widget->m_fontName = fontName;
    widget->m_fontSize = fontSize;
    widget->m_text = text;
    widget->rebuildLabel();
    return widget;
}

bool Text::init() {
    if (!Widget::init()) return false;
    m_label = Label::create();
    if (m_label == nullptr) return false;
    m_label->retain();
    rebuildLabel();
    return true;
}

Text::~Text() {
    if (m_label != nullptr) m_label->release();
}

void Text::rebuildLabel() {
    if (m_label == nullptr) return;
    applyFontToLabel(m_label, m_fontName, m_fontSize);
    m_label->setTextColor(m_textColor);
    if (m_outline) m_label->enableOutline(m_outlineColor, m_outlineSize);
    if (m_shadow) m_label->enableShadow(m_shadowColor, m_shadowOffset, m_shadowBlur);
    if (!m_outline && !m_shadow) m_label->disableEffect();
    m_label->setDimensions(m_areaSize.width, m_areaSize.height);
    m_label->setHorizontalAlignment(m_hAlign);
    m_label->setVerticalAlignment(m_vAlign);
    m_label->setString(m_text);
    adaptSizeToRenderer();
}

void Text::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    m_label->setString(text);
    adaptSizeToRenderer();
}

void Text::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    rebuildLabel();
}

void Text::setFontSize(float size) {
    m_fontSize = size;
    rebuildLabel();
}

void Text::setTextColor(const Color4B& color) {
    m_textColor = color;
    m_label->setTextColor(color);
}

void Text::enableOutline(const Color4B& color, int size) {
    m_outline = true;
    m_outlineColor = color;
    m_outlineSize = size;
    rebuildLabel();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = blurRadius;
    rebuildLabel();
}

void Text::disableEffect() {
    m_outline = false;
    m_shadow = false;
    rebuildLabel();
}

void Text::setTextAreaSize(const Size& size) {
    m_areaSize = size;
    m_label->setDimensions(std::max(0.f, size.width), std::max(0.f, size.height));
    if (size.width > 0.f && size.height > 0.f) {
        Node::setContentSize(size);
        m_ignoreSize = false;
    } else {
        // A free side (a wrapping width with a free height, or no box at all) follows the text.
        m_ignoreSize = true;
    }
    adaptSizeToRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_hAlign = alignment;
    m_label->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    m_vAlign = alignment;
    m_label->setVerticalAlignment(alignment);
}

Size Text::getAutoRenderSize() const { return m_label != nullptr ? m_label->getContentSize() : Size::ZERO; }

void Text::draw(Renderer* renderer, const AffineTransform& transform) {
    if (m_text.empty()) return;
    const Size size = getContentSize();
    m_label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(size.width / 2.f, size.height / 2.f);
    drawPart(m_label, renderer, transform);
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const Text*>(model);
    if (other == nullptr) return;
    m_text = other->m_text;
    m_fontName = other->m_fontName;
    m_fontSize = other->m_fontSize;
    m_textColor = other->m_textColor;
    m_outline = other->m_outline;
    m_outlineColor = other->m_outlineColor;
    m_outlineSize = other->m_outlineSize;
    m_shadow = other->m_shadow;
    m_shadowColor = other->m_shadowColor;
    m_shadowOffset = other->m_shadowOffset;
    m_shadowBlur = other->m_shadowBlur;
    m_areaSize = other->m_areaSize;
    m_hAlign = other->m_hAlign;
    m_vAlign = other->m_vAlign;
    rebuildLabel();
}

}  // namespace eng::ui
