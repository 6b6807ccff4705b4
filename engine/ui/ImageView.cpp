#include "engine/ui/ImageView.h"

namespace eng::ui {

ImageView* ImageView::create() { return createHelper<ImageView>(); }

ImageView* ImageView::create(const std::string& file, TextureResType type) {
  ImageView* view = create();
  if (view != nullptr) view->loadTexture(file, type);
  return view;
}

bool ImageView::init() { return Widget::init(); }

void ImageView::loadTexture(const std::string& file, TextureResType type) {
  _image.load(file, type);
  adaptSizeToRenderer();
}

Size ImageView::getVirtualRendererSize() const {
  return _image.empty() ? getContentSize() : _image.getOriginalSize();
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform) {
  const Size size = getContentSize();
  _image.draw(renderer, transform, Rect(0.f, 0.f, size.width, size.height), displayedColor4B());
}

Widget* ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget* model) {
  if (auto* other = dynamic_cast<const ImageView*>(model)) _image = other->_image;
}

}  // namespace eng::ui
