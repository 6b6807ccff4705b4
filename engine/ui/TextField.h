#pragma once
// A single-line text field. A tap on it (or attachWithIME) gives it the keyboard; typed text is
// appended up to the maximum length, Backspace deletes the last character, Return gives the
// keyboard up again (detachWithIME). A delegate may refuse any of these; an event listener hears
// them afterwards.
#include <functional>
#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/TextInputDispatcher.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class TextField;

// Each call may answer true to refuse what is about to happen.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(TextField* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldInsertText(TextField* sender, const char* text, size_t length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextField* sender, const char* deleted, size_t length) {
        (void)sender;
        (void)deleted;
        (void)length;
        return false;
    }
};

class TextField : public Widget, public TextInputClient {
public:
    TextField() = default;
    enum class EventType {
        ATTACH_WITH_IME = 0,
        DETACH_WITH_IME = 1,
        INSERT_TEXT = 2,
        DELETE_BACKWARD = 3
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    ~TextField() override;

    // Setting the text from code is cut to the maximum length and tells no one.
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // The number of characters (not bytes).
    size_t getStringLength() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceHolderColor(const Color4B& color);
    void setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color, 255)); }
    const Color4B& getPlaceHolderColor() const { return m_placeholderColor; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }

    void setMaxLengthEnabled(bool enabled) { m_maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return m_password; }

    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    // Takes the keyboard (shows the on-screen keyboard on a phone, starts text input on the desktop).
    void attachWithIME();
    // Gives the keyboard up.
    void detachWithIME();
    bool isAttachedWithIME() const { return TextInputDispatcher::instance().attachedClient() == this; }

    // A blinking cursor after the text while the field has the keyboard (off by default).
    static constexpr float kCursorBlinkSeconds = 0.5f;
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return m_cursorEnabled; }
    void setCursorChar(char cursor);
    char getCursorChar() const { return m_cursorChar; }
    bool isCursorShown() const { return m_cursorEnabled && m_cursorShown && isAttachedWithIME(); }

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    // What the keyboard sends.
    void onTextInsert(std::string_view utf8) override;
    void onDeleteBackward() override;
    void onReturnPressed() override;

    Label* getVirtualRenderer() const { return m_label; }
    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    void onExit() override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void releaseUpEvent() override;
    void refreshLabel();
    void fire(EventType type);
    std::string clipToMaxLength(const std::string& text) const;
    void startCursorBlink();

    Label* m_label = nullptr;  // retained, drawn as part of the field
    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize = 20.f;
    Color4B m_textColor = Color4B::WHITE;
    Color4B m_placeholderColor = Color4B(127, 127, 127, 255);
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_password = false;
    Size m_areaSize;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::CENTER;
    TextFieldDelegate* m_delegate = nullptr;
    EventCallback m_eventCallback;
    bool m_cursorEnabled = false;
    bool m_cursorShown = false;
    char m_cursorChar = '|';
};

}  // namespace eng::ui
