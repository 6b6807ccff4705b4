/*
 * Shows a single ImagePart stretched over the widget's whole content size. Loading a picture
 * adapts the widget to that picture's own size.
 */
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
    m_image.load(file, type);
    adaptSizeToRenderer();
}

// An empty view reports its present size, so a failed load does not offer a zero size.
Size ImageView::getVirtualRendererSize() const {
    return m_image.empty() ? getContentSize() : m_image.getOriginalSize();
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    m_image.draw(renderer, transform, Rect(0.f, 0.f, size.width, size.height), displayedColor4B());
}

Widget* ImageView::createCloneInstance() const { return ImageView::create(); }

void ImageView::copySpecialProperties(const Widget* model) {
    // Copying the part carries the nine-slice settings along with the picture.
    if (auto* other = dynamic_cast<const ImageView*>(model)) m_image = other->m_image;
}

}  // namespace eng::ui
