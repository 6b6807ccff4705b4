#include "engine/ui/TextField.h"

#include <utf8.h>

#include "engine/ui/Text.h"

namespace eng::ui {

namespace {

// Input from the platform is expected to be UTF-8; anything else is repaired, never stored raw.
std::string validUtf8(std::string_view text) {
  std::string s(text);
  if (utf8::is_valid(s.begin(), s.end())) return s;
  std::string fixed;
  utf8::replace_invalid(s.begin(), s.end(), std::back_inserter(fixed));
  return fixed;
}

size_t countChars(const std::string& s) { return static_cast<size_t>(utf8::distance(s.begin(), s.end())); }

}  // namespace

TextField* TextField::create() { return createHelper<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
  TextField* field = create();
  if (field == nullptr) return nullptr;
  field->_placeholder = placeholder;
  field->_fontName = fontName;
  field->_fontSize = fontSize;
  applyFontToLabel(field->_label, fontName, fontSize);
  field->refreshLabel();
  return field;
}

bool TextField::init() {
  if (!Widget::init()) return false;
  _label = Label::create();
  if (_label == nullptr) return false;
  _label->retain();
  applyFontToLabel(_label, _fontName, _fontSize);
  setTouchEnabled(true);
  refreshLabel();
  return true;
}

TextField::~TextField() {
  // The keyboard must never point at a field that is gone.
  TextInputDispatcher::instance().detach(this);
  if (_label != nullptr) _label->release();
}

void TextField::onExit() {
  TextInputDispatcher::instance().detach(this);
  Widget::onExit();
}

std::string TextField::clipToMaxLength(const std::string& text) const {
  if (!_maxLengthEnabled || _maxLength <= 0) return text;
  auto it = text.begin();
  for (int i = 0; i < _maxLength && it != text.end(); ++i) utf8::next(it, text.end());
  return std::string(text.begin(), it);
}

size_t TextField::getStringLength() const { return countChars(_text); }

void TextField::setString(const std::string& text) {
  _text = clipToMaxLength(validUtf8(text));
  refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
  _placeholder = text;
  refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
  _placeholderColor = color;
  refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
  _textColor = color;
  refreshLabel();
}

void TextField::setFontName(const std::string& fontName) {
  _fontName = fontName;
  applyFontToLabel(_label, _fontName, _fontSize);
  refreshLabel();
}

void TextField::setFontSize(float size) {
  _fontSize = size;
  applyFontToLabel(_label, _fontName, _fontSize);
  refreshLabel();
}

void TextField::setPasswordEnabled(bool enabled) {
  _password = enabled;
  refreshLabel();
}

void TextField::setTextAreaSize(const Size& size) {
  _areaSize = size;
  _label->setDimensions(size.width, size.height);
  // A box with a free side follows the text, so the field never ends up zero high and untouchable.
  if (size.width > 0.f && size.height > 0.f) Widget::setContentSize(size);
  refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
  _hAlign = alignment;
  _label->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
  _vAlign = alignment;
  _label->setVerticalAlignment(alignment);
}

void TextField::refreshLabel() {
  if (_label == nullptr) return;
  if (_text.empty()) {
    _label->setTextColor(_placeholderColor);
    _label->setString(_placeholder);
  } else {
    _label->setTextColor(_textColor);
    _label->setString(_password ? std::string(countChars(_text), '*') : _text);
  }
  adaptSizeToRenderer();
}

Size TextField::getVirtualRendererSize() const { return _label->getContentSize(); }

void TextField::fire(EventType type) {
  auto callback = _eventCallback;
  if (callback) callback(this, type);
}

// The delegate and the listener may close the screen that holds the field (a chat popup sends and
// closes when the keyboard goes), so every entry point that calls them keeps the field alive.
void TextField::attachWithIME() {
  if (isAttachedWithIME()) return;
  RefPtr<TextField> self(this);
  if (_delegate != nullptr && _delegate->onTextFieldAttachWithIME(this)) return;
  TextInputDispatcher::instance().attach(this);
  fire(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
  if (!isAttachedWithIME()) return;
  RefPtr<TextField> self(this);
  if (_delegate != nullptr && _delegate->onTextFieldDetachWithIME(this)) return;
  TextInputDispatcher::instance().detach(this);
  fire(EventType::DETACH_WITH_IME);
}

void TextField::onTextInsert(std::string_view utf8Text) {
  RefPtr<TextField> self(this);
  std::string text = validUtf8(utf8Text);
  // A line break from the keyboard ends the input, as its return key does.
  const auto newline = text.find_first_of("\r\n");
  const bool endsInput = newline != std::string::npos;
  if (endsInput) text.erase(newline);
  if (!text.empty()) {
    if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, text.c_str(), text.size())) return;
    const std::string joined = clipToMaxLength(_text + text);
    if (joined != _text) {
      _text = joined;
      refreshLabel();
      fire(EventType::INSERT_TEXT);
    }
  }
  if (endsInput) detachWithIME();
}

void TextField::onDeleteBackward() {
  if (_text.empty()) return;
  auto end = _text.end();
  auto start = end;
  utf8::prior(start, _text.begin());
  const std::string deleted(start, end);
  RefPtr<TextField> self(this);
  if (_delegate != nullptr && _delegate->onTextFieldDeleteBackward(this, deleted.c_str(), deleted.size())) return;
  _text.erase(static_cast<size_t>(start - _text.begin()));
  refreshLabel();
  fire(EventType::DELETE_BACKWARD);
}

void TextField::onReturnPressed() { detachWithIME(); }

void TextField::releaseUpEvent() {
  Widget::releaseUpEvent();
  attachWithIME();
}

void TextField::draw(Renderer* renderer, const AffineTransform& transform) {
  if (_label->getString().empty()) return;
  const Size size = getContentSize();
  const Size text = _label->getContentSize();
  // Aligned within the field's box.
  float x = size.width / 2.f, y = size.height / 2.f;
  if (_hAlign == TextHAlignment::LEFT) x = text.width / 2.f;
  if (_hAlign == TextHAlignment::RIGHT) x = size.width - text.width / 2.f;
  if (_vAlign == TextVAlignment::TOP) y = size.height - text.height / 2.f;
  if (_vAlign == TextVAlignment::BOTTOM) y = text.height / 2.f;
  _label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  _label->setPosition(x, y);
  drawPart(_label, renderer, transform);
}

Widget* TextField::createCloneInstance() const { return TextField::create(); }

void TextField::copySpecialProperties(const Widget* model) {
  auto* other = dynamic_cast<const TextField*>(model);
  if (other == nullptr) return;
  _text = other->_text;
  _placeholder = other->_placeholder;
  _fontName = other->_fontName;
  _fontSize = other->_fontSize;
  _textColor = other->_textColor;
  _placeholderColor = other->_placeholderColor;
  _maxLengthEnabled = other->_maxLengthEnabled;
  _maxLength = other->_maxLength;
  _password = other->_password;
  _delegate = other->_delegate;
  _eventCallback = other->_eventCallback;
  applyFontToLabel(_label, _fontName, _fontSize);
  setTextAreaSize(other->_areaSize);
  setTextHorizontalAlignment(other->_hAlign);
  setTextVerticalAlignment(other->_vAlign);
  refreshLabel();
}

}  // namespace eng::ui
