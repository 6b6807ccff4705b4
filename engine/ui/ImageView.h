#pragma once
// A picture widget, plain or nine-slice. Layout templates ("sample_tile") are usually image views
// holding the tile's other nodes.
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
 public:
  ImageView() = default;
  static ImageView* create();
  static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
  bool init() override;

  void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
  const std::string& getTextureFile() const { return _image.getName(); }
  void setScale9Enabled(bool enabled) { _image.setScale9Enabled(enabled); }
  bool isScale9Enabled() const { return _image.isScale9Enabled(); }
  void setCapInsets(const Rect& insets) { _image.setCapInsets(insets); }
  const Rect& getCapInsets() const { return _image.getCapInsets(); }
  const ImagePart& getImage() const { return _image; }

  Size getVirtualRendererSize() const override;
  void draw(Renderer* renderer, const AffineTransform& transform) override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

  ImagePart _image;
};

}  // namespace eng::ui
