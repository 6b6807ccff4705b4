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
  enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
  using EventCallback = std::function<void(Ref* sender, EventType type)>;

  static TextField* create();
  static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
  bool init() override;
  ~TextField() override;

  // Setting the text from code is cut to the maximum length and tells no one.
  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  // The number of characters (not bytes).
  size_t getStringLength() const;
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return _placeholder; }
  void setPlaceHolderColor(const Color4B& color);
  void setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color, 255)); }
  const Color4B& getPlaceHolderColor() const { return _placeholderColor; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }

  void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
  bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
  void setMaxLength(int length) { _maxLength = length; }
  int getMaxLength() const { return _maxLength; }
  void setPasswordEnabled(bool enabled);
  bool isPasswordEnabled() const { return _password; }

  void setTextAreaSize(const Size& size);
  void setTextHorizontalAlignment(TextHAlignment alignment);
  void setTextVerticalAlignment(TextVAlignment alignment);

  // Takes the keyboard (shows the on-screen keyboard on a phone, starts text input on the desktop).
  void attachWithIME();
  // Gives the keyboard up.
  void detachWithIME();
  bool isAttachedWithIME() const { return TextInputDispatcher::instance().attachedClient() == this; }

  void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
  TextFieldDelegate* getDelegate() const { return _delegate; }
  void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

  // What the keyboard sends.
  void onTextInsert(std::string_view utf8) override;
  void onDeleteBackward() override;
  void onReturnPressed() override;

  Label* getVirtualRenderer() const { return _label; }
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

  Label* _label = nullptr;  // retained, drawn as part of the field
  std::string _text;
  std::string _placeholder;
  std::string _fontName;
  float _fontSize = 20.f;
  Color4B _textColor = Color4B::WHITE;
  Color4B _placeholderColor = Color4B(127, 127, 127, 255);
  bool _maxLengthEnabled = false;
  int _maxLength = 0;
  bool _password = false;
  Size _areaSize;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::CENTER;
  TextFieldDelegate* _delegate = nullptr;
  EventCallback _eventCallback;
};

}  // namespace eng::ui
