/*
 * Draws one picture cut to a percentage of the widget's width. The percentage is stored clamped
 * and turned into a fraction at draw time, so changing it needs no reload and leaves the widget's
 * size alone.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

LoadingBar* LoadingBar::create() { return createHelper<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return create(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (bar != nullptr) {
        bar->loadTexture(file, type);
        bar->setPercent(percent);
    }
    return bar;
}

bool LoadingBar::init() { return Widget::init(); }

void LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    m_image.load(file, type);
    adaptSizeToRenderer();
}

// NaN is tested separately because std::clamp would let it through; it counts as 0.
void LoadingBar::setPercent(float percent) { m_percent = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f); }

Size LoadingBar::getVirtualRendererSize() const {
    return m_image.empty() ? getContentSize() : m_image.getOriginalSize();
}

void LoadingBar::draw(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    // At 25 percent the fraction is 0.25: a 200 wide bar fills x = 0 to 50, or 150 to 200 when it
    // grows from the right.
    m_image.draw(renderer, transform, Rect(0.f, 0.f, size.width, size.height), displayedColor4B(), m_percent / 100.f,
                 m_direction == Direction::RIGHT);
}

Widget* LoadingBar::createCloneInstance() const { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const LoadingBar*>(model);
    if (other == nullptr) return;
    m_image = other->m_image;
    m_percent = other->m_percent;
    m_direction = other->m_direction;
}

}  // namespace eng::ui
