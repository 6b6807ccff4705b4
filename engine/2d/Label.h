#pragma once
// Text drawn with a TrueType font file or a system font, with optional outline and shadow. The
// content size is the exact size of the rendered text (or the fixed dimensions when set).
#include <string>

#include "engine/2d/Node.h"

namespace eng {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };
enum class LabelEffect { OUTLINE, SHADOW, ALL };

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12.f;
  int outlineSize = 0;
  TTFConfig() = default;
  TTFConfig(std::string path, float size, int outline = 0)
      : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
 public:
  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                     TextVAlignment vAlign = TextVAlignment::TOP);
  // The file a system font name stands for here (DejaVu fonts stand in for the platform's).
  static std::string systemFontFile(const std::string& fontName);

  Label();
  ~Label() override;
  bool init() override;

  virtual void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  int getStringLength() const;  // in characters
  int getStringNumLines() const { return _numLines; }

  // The font file is searched like any packaged file. False when it cannot be opened.
  bool setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return _ttf; }
  void setSystemFontName(const std::string& name);
  const std::string& getSystemFontName() const { return _systemFontName; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return _ttf.fontSize; }
  bool isSystemFont() const { return _isSystemFont; }
  float getFontSize() const { return _ttf.fontSize; }
  void setFontSize(float size);  // for either kind of font
  float getLineHeight() const;

  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }
  void enableOutline(const Color4B& color, int size = -1);
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
  void disableEffect();
  void disableEffect(LabelEffect effect);
  bool isOutlineEnabled() const { return _outlineSize > 0; }
  const Color4B& getOutlineColor() const { return _outlineColor; }
  int getOutlineSize() const { return _outlineSize; }
  bool isShadowEnabled() const { return _shadowEnabled; }
  const Color4B& getShadowColor() const { return _shadowColor; }
  const Size& getShadowOffset() const { return _shadowOffset; }
  int getShadowBlurRadius() const { return _shadowBlur; }

  // A fixed box: text wraps at its width (when > 0) and is aligned in it.
  void setDimensions(float width, float height);
  Size getDimensions() const { return _dimensions; }
  void setWidth(float width) { setDimensions(width, _dimensions.height); }
  void setHeight(float height) { setDimensions(_dimensions.width, height); }
  float getWidth() const { return _dimensions.width; }
  float getHeight() const { return _dimensions.height; }
  // Wraps at this width without fixing the box (0: no wrapping).
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return _maxLineWidth; }
  void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
  void setAlignment(TextHAlignment h, TextVAlignment v) {
    setHorizontalAlignment(h);
    setVerticalAlignment(v);
  }
  void setHorizontalAlignment(TextHAlignment h);
  void setVerticalAlignment(TextVAlignment v);
  TextHAlignment getHorizontalAlignment() const { return _hAlign; }
  TextVAlignment getVerticalAlignment() const { return _vAlign; }

  // The size of the rendered text alone (without the fixed box).
  Size getTextSize() const { return _textSize; }
  // Lays out and renders the text again. Every setter does it at once, so the content size is
  // always exact; batch changes with a BatchUpdate to render once.
  void updateContent();
  class BatchUpdate {
   public:
    explicit BatchUpdate(Label* l) : _l(l) { ++_l->_batchDepth; }
    ~BatchUpdate() { if (--_l->_batchDepth == 0 && _l->_dirty) _l->updateContent(); }
    BatchUpdate(const BatchUpdate&) = delete;
    BatchUpdate& operator=(const BatchUpdate&) = delete;
   private:
    Label* _l;
  };

  virtual Label* clone() const;
  void copyPropertiesTo(Label* other) const;

  void draw(Renderer* renderer, const AffineTransform& transform) override;

 protected:
  void markDirty() {
    _dirty = true;
    if (_batchDepth == 0) updateContent();
  }

  std::string _text;
  TTFConfig _ttf;
  std::string _systemFontName;
  bool _isSystemFont = true;
  Color4B _textColor = Color4B::WHITE;
  Color4B _outlineColor = Color4B::BLACK;
  int _outlineSize = 0;
  bool _shadowEnabled = false;
  Color4B _shadowColor{0, 0, 0, 128};
  Size _shadowOffset{2, -2};
  int _shadowBlur = 0;
  Size _dimensions;
  float _maxLineWidth = 0.f;
  TextHAlignment _hAlign = TextHAlignment::LEFT;
  TextVAlignment _vAlign = TextVAlignment::TOP;

  bool _dirty = true;
  int _batchDepth = 0;
  Texture2D* _rendered = nullptr;
  Size _textSize;
  Vec2 _shadowOrigin;  // where the text's box starts in the rendered picture (pixels, y down)
  int _numLines = 0;
};

}  // namespace eng
