#include "engine/ui/Button.h"

#include "engine/2d/Label.h"
#include "engine/ui/Text.h"

namespace eng::ui {

Button* Button::create() { return createHelper<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  Button* button = create();
  if (button != nullptr) button->loadTextures(normal, pressed, disabled, type);
  return button;
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

Button::~Button() {
  if (_title != nullptr) _title->release();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
  _normal.load(file, type);
  adaptSizeToRenderer();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) { _pressed.load(file, type); }

void Button::loadTextureDisabled(const std::string& file, TextureResType type) { _disabled.load(file, type); }

void Button::setScale9Enabled(bool enabled) {
  _scale9 = enabled;
  _normal.setScale9Enabled(enabled);
  _pressed.setScale9Enabled(enabled);
  _disabled.setScale9Enabled(enabled);
}

void Button::setCapInsets(const Rect& insets) {
  _normal.setCapInsets(insets);
  _pressed.setCapInsets(insets);
  _disabled.setCapInsets(insets);
}

Size Button::getVirtualRendererSize() const {
  if (!_normal.empty()) return _normal.getOriginalSize();
  if (_title != nullptr) return _title->getContentSize();
  return getContentSize();
}

void Button::ensureTitle() {
  if (_title != nullptr) return;
  _title = Label::create();
  _title->retain();
  _title->setTextColor(Color4B(_titleColor, 255));
  applyTitleFont();
}

void Button::applyTitleFont() {
  applyFontToLabel(_title, _titleFontName, _titleFontSize);
}

void Button::setTitleText(const std::string& text) {
  if (text.empty() && _title == nullptr) return;
  ensureTitle();
  _title->setString(text);
  adaptSizeToRenderer();
}

std::string Button::getTitleText() const { return _title != nullptr ? _title->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
  _titleColor = color;
  if (_title != nullptr) _title->setTextColor(Color4B(color, 255));
}

void Button::setTitleFontSize(float size) {
  _titleFontSize = size;
  applyTitleFont();
}

void Button::setTitleFontName(const std::string& fontName) {
  _titleFontName = fontName;
  applyTitleFont();
}

void Button::onPressStateChangedToNormal() { _pressScale = 1.f; }

void Button::onPressStateChangedToPressed() {
  _pressScale = _pressedActionEnabled ? 1.f + _zoomScale : 1.f;
}

void Button::onPressStateChangedToDisabled() { _pressScale = 1.f; }

void Button::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
  if (_pressScale == 1.f) {
    Widget::visit(renderer, parentTransform, parentDirty);
    return;
  }
  // The pressed zoom scales the face, the title and the children about the button's centre.
  const Size size = getContentSize();
  const float cx = size.width / 2.f, cy = size.height / 2.f;
  const AffineTransform zoom{_pressScale, 0.f, 0.f, _pressScale, cx - cx * _pressScale, cy - cy * _pressScale};
  const AffineTransform& local = getNodeToParentTransform();
  Widget::visit(renderer, parentTransform.concat(local).concat(zoom).concat(local.inverse()), parentDirty);
}

void Button::draw(Renderer* renderer, const AffineTransform& t) {
  const Size size = getContentSize();
  const ImagePart* face = &_normal;
  if (!_bright && !_disabled.empty())
    face = &_disabled;
  else if (_bright && _highlighted && !_pressed.empty())
    face = &_pressed;
  Color4B color = displayedColor4B();
  if (!_bright && _disabled.empty()) color = Color4B(Color3B(color.r / 2, color.g / 2, color.b / 2), color.a);
  face->draw(renderer, t, Rect(0.f, 0.f, size.width, size.height), color);
  if (_title != nullptr && !_title->getString().empty()) {
    _title->setPosition(size.width / 2.f, size.height / 2.f);
    drawPart(_title, renderer, t);
  }
}

Widget* Button::createCloneInstance() const { return Button::create(); }

void Button::copySpecialProperties(const Widget* model) {
  auto* other = dynamic_cast<const Button*>(model);
  if (other == nullptr) return;
  _normal = other->_normal;
  _pressed = other->_pressed;
  _disabled = other->_disabled;
  _scale9 = other->_scale9;
  _pressedActionEnabled = other->_pressedActionEnabled;
  _zoomScale = other->_zoomScale;
  _titleFontName = other->_titleFontName;
  _titleFontSize = other->_titleFontSize;
  _titleColor = other->_titleColor;
  if (other->_title != nullptr) {
    ensureTitle();
    applyTitleFont();
    _title->setTextColor(Color4B(_titleColor, 255));
    _title->setString(other->_title->getString());
  }
}

}  // namespace eng::ui
