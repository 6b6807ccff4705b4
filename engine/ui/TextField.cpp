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
    field->m_placeholder = placeholder;
    field->m_fontName = fontName;
    field->m_fontSize = fontSize;
    applyFontToLabel(field->m_label, fontName, fontSize);
    field->refreshLabel();
    return field;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    m_label = Label::create();
    if (m_label == nullptr) return false;
    m_label->retain();
    applyFontToLabel(m_label, m_fontName, m_fontSize);
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

TextField::~TextField() {
    // The keyboard must never point at a field that is gone.
    TextInputDispatcher::instance().detach(this);
    if (m_label != nullptr) m_label->release();
}

void TextField::onExit() {
    TextInputDispatcher::instance().detach(this);
    Widget::onExit();
}

std::string TextField::clipToMaxLength(const std::string& text) const {
    if (!m_maxLengthEnabled || m_maxLength <= 0) return text;
    auto it = text.begin();
    for (int i = 0; i < m_maxLength && it != text.end(); ++i) utf8::next(it, text.end());
    return std::string(text.begin(), it);
}

size_t TextField::getStringLength() const { return countChars(m_text); }

void TextField::setString(const std::string& text) {
    m_text = clipToMaxLength(validUtf8(text));
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    m_placeholderColor = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    m_textColor = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    applyFontToLabel(m_label, m_fontName, m_fontSize);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    m_fontSize = size;
    applyFontToLabel(m_label, m_fontName, m_fontSize);
    refreshLabel();
}

void TextField::setPasswordEnabled(bool enabled) {
    m_password = enabled;
    refreshLabel();
}

void TextField::setTextAreaSize(const Size& size) {
    m_areaSize = size;
    m_label->setDimensions(size.width, size.height);
    // A box with a free side follows the text, so the field never ends up zero high and untouchable.
    if (size.width > 0.f && size.height > 0.f) Widget::setContentSize(size);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_hAlign = alignment;
    m_label->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    m_vAlign = alignment;
    m_label->setVerticalAlignment(alignment);
}

void TextField::refreshLabel() {
    if (m_label == nullptr) return;
    if (m_text.empty()) {
        m_label->setTextColor(m_placeholderColor);
        m_label->setString(m_placeholder);
    } else {
        m_label->setTextColor(m_textColor);
        m_label->setString(m_password ? std::string(countChars(m_text), '*') : m_text);
    }
    // The cursor stands after the typed text (before the placeholder when nothing is typed yet).
    if (m_cursorEnabled && m_cursorShown && isAttachedWithIME())
        m_label->setString(m_text.empty() ? std::string(1, m_cursorChar)
                                          : m_label->getString() + std::string(1, m_cursorChar));
    adaptSizeToRenderer();
}

Size TextField::getVirtualRendererSize() const { return m_label->getContentSize(); }

void TextField::fire(EventType type) {
    auto callback = m_eventCallback;
    if (callback) callback(this, type);
}

// The delegate and the listener may close the screen that holds the field (a chat popup sends and
// closes when the keyboard goes), so every entry point that calls them keeps the field alive.
void TextField::attachWithIME() {
    if (isAttachedWithIME()) return;
    RefPtr<TextField> self(this);
    if (m_delegate != nullptr && m_delegate->onTextFieldAttachWithIME(this)) return;
    TextInputDispatcher::instance().attach(this);
    if (m_cursorEnabled) startCursorBlink();
    fire(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!isAttachedWithIME()) return;
    RefPtr<TextField> self(this);
    if (m_delegate != nullptr && m_delegate->onTextFieldDetachWithIME(this)) return;
    TextInputDispatcher::instance().detach(this);
    unschedule("cursor_blink");
    m_cursorShown = false;
    refreshLabel();
    fire(EventType::DETACH_WITH_IME);
}

void TextField::setCursorEnabled(bool enabled) {
    m_cursorEnabled = enabled;
    if (enabled && isAttachedWithIME()) {
        startCursorBlink();
    } else {
        unschedule("cursor_blink");
        m_cursorShown = false;
        refreshLabel();
    }
}

void TextField::setCursorChar(char cursor) {
    m_cursorChar = cursor;
    refreshLabel();
}

void TextField::startCursorBlink() {
    m_cursorShown = true;
    refreshLabel();
    schedule(
            [this](float) {
                m_cursorShown = !m_cursorShown;
                refreshLabel();
            },
            kCursorBlinkSeconds, "cursor_blink");
}

void TextField::onTextInsert(std::string_view utf8Text) {
    RefPtr<TextField> self(this);
    std::string text = validUtf8(utf8Text);
    // A line break from the keyboard ends the input, as its return key does.
    const auto newline = text.find_first_of("\r\n");
    const bool endsInput = newline != std::string::npos;
    if (endsInput) text.erase(newline);
    if (!text.empty()) {
        if (m_delegate != nullptr && m_delegate->onTextFieldInsertText(this, text.c_str(), text.size())) return;
        const std::string joined = clipToMaxLength(m_text + text);
        if (joined != m_text) {
            m_text = joined;
            refreshLabel();
            fire(EventType::INSERT_TEXT);
        }
    }
    if (endsInput) detachWithIME();
}

void TextField::onDeleteBackward() {
    if (m_text.empty()) return;
    auto end = m_text.end();
    auto start = end;
    utf8::prior(start, m_text.begin());
    const std::string deleted(start, end);
    RefPtr<TextField> self(this);
    if (m_delegate != nullptr && m_delegate->onTextFieldDeleteBackward(this, deleted.c_str(), deleted.size())) return;
    m_text.erase(static_cast<size_t>(start - m_text.begin()));
    refreshLabel();
    fire(EventType::DELETE_BACKWARD);
}

void TextField::onReturnPressed() { detachWithIME(); }

void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

void TextField::draw(Renderer* renderer, const AffineTransform& transform) {
    if (m_label->getString().empty()) return;
    const Size size = getContentSize();
    const Size text = m_label->getContentSize();
    // Aligned within the field's box.
    float x = size.width / 2.f, y = size.height / 2.f;
    if (m_hAlign == TextHAlignment::LEFT) x = text.width / 2.f;
    if (m_hAlign == TextHAlignment::RIGHT) x = size.width - text.width / 2.f;
    if (m_vAlign == TextVAlignment::TOP) y = size.height - text.height / 2.f;
    if (m_vAlign == TextVAlignment::BOTTOM) y = text.height / 2.f;
    m_label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_label->setPosition(x, y);
    drawPart(m_label, renderer, transform);
}

Widget* TextField::createCloneInstance() const { return TextField::create(); }

void TextField::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const TextField*>(model);
    if (other == nullptr) return;
    m_text = other->m_text;
    m_placeholder = other->m_placeholder;
    m_fontName = other->m_fontName;
    m_fontSize = other->m_fontSize;
    m_textColor = other->m_textColor;
    m_placeholderColor = other->m_placeholderColor;
    m_maxLengthEnabled = other->m_maxLengthEnabled;
    m_maxLength = other->m_maxLength;
    m_password = other->m_password;
    m_delegate = other->m_delegate;
    m_eventCallback = other->m_eventCallback;
    m_cursorEnabled = other->m_cursorEnabled;
    m_cursorChar = other->m_cursorChar;
    applyFontToLabel(m_label, m_fontName, m_fontSize);
    setTextAreaSize(other->m_areaSize);
    setTextHorizontalAlignment(other->m_hAlign);
    setTextVerticalAlignment(other->m_vAlign);
    refreshLabel();
}

}  // namespace eng::ui
