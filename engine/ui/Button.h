#pragma once
// A button: a normal, a pressed and a disabled picture (plain or nine-slice), an optional title,
// and an optional zoom while pressed.
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

class Button : public Widget {
 public:
  Button() = default;
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                        TextureResType type = TextureResType::LOCAL);
  bool init() override;
  ~Button() override;

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
  const ImagePart& getNormalImage() const { return _normal; }

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9; }
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return _normal.getCapInsets(); }

  // While pressed the button is drawn scaled by 1 + zoom scale (a negative zoom shrinks it).
  void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
  bool isPressedActionEnabled() const { return _pressedActionEnabled; }
  void setZoomScale(float scale) { _zoomScale = scale; }
  float getZoomScale() const { return _zoomScale; }

  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const { return _titleColor; }
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return _titleFontSize; }
  // A TTF file, or a system font name when no such file exists.
  void setTitleFontName(const std::string& fontName);
  const std::string& getTitleFontName() const { return _titleFontName; }
  // The title's label, made on first use; null before any title was set.
  Label* getTitleRenderer() const { return _title; }
  Label* getTitleLabel() const { return _title; }

  Size getVirtualRendererSize() const override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
  void draw(Renderer* renderer, const AffineTransform& transform) override;
  // The drawn scale, pressed zoom included.
  float getRendererScale() const { return _pressScale; }

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  void ensureTitle();
  void applyTitleFont();

  ImagePart _normal, _pressed, _disabled;
  bool _scale9 = false;
  bool _pressedActionEnabled = false;
  float _zoomScale = 0.1f;
  float _pressScale = 1.f;
  Label* _title = nullptr;  // retained, drawn as part of the button
  std::string _titleFontName;
  float _titleFontSize = 24.f;
  Color3B _titleColor = Color3B::WHITE;
};

}  // namespace eng::ui
