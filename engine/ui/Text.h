#pragma once
// A text widget: one label, in a TTF file or a system font, with colour, outline and shadow, on
// one line or wrapped in a text area. Its content size follows the text unless an area is set.
#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// Sets a label's font: a TTF when `fontName` names an existing file, else the system font of that
// name (an empty name: the default system font).
void applyFontToLabel(Label* label, const std::string& fontName, float fontSize);

class Text : public Widget {
 public:
  Text() = default;
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontName, float fontSize);
  bool init() override;
  ~Text() override;

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return _fontName; }
  void setFontSize(float size);
  float getFontSize() const { return _fontSize; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }
  void enableOutline(const Color4B& color, int size);
  void enableShadow(const Color4B& color, const Size& offset = Size(2.f, -2.f), int blurRadius = 0);
  void disableEffect();
  // A fixed box the text wraps in; Size::ZERO goes back to one line as wide as the text.
  void setTextAreaSize(const Size& size);
  const Size& getTextAreaSize() const { return _areaSize; }
  void setTextHorizontalAlignment(TextHAlignment alignment);
  TextHAlignment getTextHorizontalAlignment() const { return _hAlign; }
  void setTextVerticalAlignment(TextVAlignment alignment);
  TextVAlignment getTextVerticalAlignment() const { return _vAlign; }

  // The label that draws the text.
  Label* getVirtualRenderer() const { return _label; }
  // The size the text takes as drawn.
  Size getAutoRenderSize() const;
  Size getVirtualRendererSize() const override { return getAutoRenderSize(); }
  void draw(Renderer* renderer, const AffineTransform& transform) override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void rebuildLabel();

  Label* _label = nullptr;  // retained, drawn as part of the widget
  std::string _text;
  std::string _fontName;
  float _fontSize = 10.f;
  Color4B _textColor = Color4B::WHITE;
  bool _outline = false;
  Color4B _outlineColor;
  int _outlineSize = 0;
  bool _shadow = false;
  Color4B _shadowColor;
  Size _shadowOffset;
  int _shadowBlur = 0;
  Size _areaSize;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::TOP;
};

}  // namespace eng::ui
