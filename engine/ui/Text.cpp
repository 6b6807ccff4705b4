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
  widget->_fontName = fontName;
  widget->_fontSize = fontSize;
  widget->_text = text;
  widget->rebuildLabel();
  return widget;
}

bool Text::init() {
  if (!Widget::init()) return false;
  _label = Label::create();
  if (_label == nullptr) return false;
  _label->retain();
  rebuildLabel();
  return true;
}

Text::~Text() {
  if (_label != nullptr) _label->release();
}

void Text::rebuildLabel() {
  if (_label == nullptr) return;
  applyFontToLabel(_label, _fontName, _fontSize);
  _label->setTextColor(_textColor);
  if (_outline)
    _label->enableOutline(_outlineColor, _outlineSize);
  if (_shadow) _label->enableShadow(_shadowColor, _shadowOffset, _shadowBlur);
  if (!_outline && !_shadow) _label->disableEffect();
  _label->setDimensions(_areaSize.width, _areaSize.height);
  _label->setHorizontalAlignment(_hAlign);
  _label->setVerticalAlignment(_vAlign);
  _label->setString(_text);
  adaptSizeToRenderer();
}

void Text::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  _label->setString(text);
  adaptSizeToRenderer();
}

void Text::setFontName(const std::string& fontName) {
  _fontName = fontName;
  rebuildLabel();
}

void Text::setFontSize(float size) {
  _fontSize = size;
  rebuildLabel();
}

void Text::setTextColor(const Color4B& color) {
  _textColor = color;
  _label->setTextColor(color);
}

void Text::enableOutline(const Color4B& color, int size) {
  _outline = true;
  _outlineColor = color;
  _outlineSize = size;
  rebuildLabel();
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  _shadow = true;
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowBlur = blurRadius;
  rebuildLabel();
}

void Text::disableEffect() {
  _outline = false;
  _shadow = false;
  rebuildLabel();
}

void Text::setTextAreaSize(const Size& size) {
  _areaSize = size;
  _label->setDimensions(std::max(0.f, size.width), std::max(0.f, size.height));
  if (size.width > 0.f && size.height > 0.f) {
    Node::setContentSize(size);
    _ignoreSize = false;
  } else {
    // A free side (a wrapping width with a free height, or no box at all) follows the text.
    _ignoreSize = true;
  }
  adaptSizeToRenderer();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
  _hAlign = alignment;
  _label->setHorizontalAlignment(alignment);
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
  _vAlign = alignment;
  _label->setVerticalAlignment(alignment);
}

Size Text::getAutoRenderSize() const { return _label != nullptr ? _label->getContentSize() : Size::ZERO; }

void Text::draw(Renderer* renderer, const AffineTransform& transform) {
  if (_text.empty()) return;
  const Size size = getContentSize();
  _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  _label->setPosition(size.width / 2.f, size.height / 2.f);
  drawPart(_label, renderer, transform);
}

Widget* Text::createCloneInstance() const { return Text::create(); }

void Text::copySpecialProperties(const Widget* model) {
  auto* other = dynamic_cast<const Text*>(model);
  if (other == nullptr) return;
  _text = other->_text;
  _fontName = other->_fontName;
  _fontSize = other->_fontSize;
  _textColor = other->_textColor;
  _outline = other->_outline;
  _outlineColor = other->_outlineColor;
  _outlineSize = other->_outlineSize;
  _shadow = other->_shadow;
  _shadowColor = other->_shadowColor;
  _shadowOffset = other->_shadowOffset;
  _shadowBlur = other->_shadowBlur;
  _areaSize = other->_areaSize;
  _hAlign = other->_hAlign;
  _vAlign = other->_vAlign;
  rebuildLabel();
}

}  // namespace eng::ui
