/*
 * Maps a touch along a bar to an integer between 0 and a maximum, and draws the bar, its filled
 * part and the ball from that number. Press and move events go through setPercentFromTouch, which
 * stores the value and then reports it, while the setters change it silently. Drawing and hit
 * testing divide by the maximum, which setMaxPercent keeps at 1 or more.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

Slider* Slider::create() { return createHelper<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball, TextureResType type) {
    Slider* slider = create();
    if (slider != nullptr) {
        slider->loadBarTexture(bar, type);
        slider->loadSlidBallTextures(ball, "", "", type);
    }
    return slider;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& file, TextureResType type) {
    m_bar.load(file, type);
    // Runs after the load, because getVirtualRendererSize takes its answer from the bar image.
    adaptSizeToRenderer();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) { m_progress.load(file, type); }

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    m_ballNormal.load(normal, type);
    m_ballPressed.load(pressed, type);
    m_ballDisabled.load(disabled, type);
}

void Slider::setScale9Enabled(bool enabled) {
    m_bar.setScale9Enabled(enabled);
    m_progress.setScale9Enabled(enabled);
}

void Slider::setCapInsets(const Rect& insets) {
    m_bar.setCapInsets(insets);
    m_progress.setCapInsets(insets);
}

void Slider::setPercent(int percent) { m_percent = std::clamp(percent, 0, m_maxPercent); }

void Slider::setMaxPercent(int maxPercent) {
    m_maxPercent = std::max(1, maxPercent);
    // Pulls the current value back under the new maximum: 80 with a maximum of 50 becomes 50,
    // without an event.
    setPercent(m_percent);
}

int Slider::percentForWorldPoint(const Vec2& worldPoint) const {
    const float width = getContentSize().width;
    // A slider without width has no scale to measure on and would divide by zero.
    if (width <= 0.f) return 0;
    const float x = convertToNodeSpace(worldPoint).x;
    const float fraction = std::clamp(x / width, 0.f, 1.f);
    // Rounds to the nearest step: on a 200 wide bar with a maximum of 4, x = 80 gives 1.6 and thus
    // 2. Points beyond the ends were clamped to 0 or the maximum.
    return static_cast<int>(std::lround(fraction * static_cast<float>(m_maxPercent)));
}

bool Slider::hitTestWidget(const Vec2& worldPoint) const {
    // Comes first, so neither the bar nor the ball takes touches where a clipping parent hides
    // them.
    if (!isClippingParentContainsPoint(worldPoint)) return false;
    if (hitTest(worldPoint)) return true;
    // The ball may stand out of a thin bar; it takes touches too.
    const Size ball = m_ballNormal.getOriginalSize();
    const Size size = getContentSize();
    const float bx = size.width * static_cast<float>(m_percent) / static_cast<float>(m_maxPercent);
    const Vec2 p = convertToNodeSpace(worldPoint);
    // With a 200 by 10 bar at half and a 30 by 30 ball, x from 85 to 115 and y from -10 to 20
    // count as hits. The normal ball's size is used whichever ball is drawn.
    return std::fabs(p.x - bx) <= ball.width / 2.f && std::fabs(p.y - size.height / 2.f) <= ball.height / 2.f;
}

void Slider::fire(EventType type) {
    auto callback = m_eventCallback;
    if (callback) callback(this, type);
}

void Slider::setPercentFromTouch(const Vec2& worldPoint) {
    const int percent = percentForWorldPoint(worldPoint);
    // Moves within the same step raise no event.
    if (percent == m_percent) return;
    // Stored before the event, so a listener reading getPercent sees the new value. No clamp is
    // needed, as percentForWorldPoint stays in range.
    m_percent = percent;
    fire(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::pushDownEvent() {
    Widget::pushDownEvent();
    // Listeners hear of the press before the change it causes. A press on the bar away from the
    // ball moves the ball there at once.
    fire(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromTouch(m_touchBeganPosition);
}

void Slider::moveEvent() {
    Widget::moveEvent();
    setPercentFromTouch(m_touchMovePosition);
}

void Slider::releaseUpEvent() {
    Widget::releaseUpEvent();
    // The value is not read again on release; it stays as the last press or move left it.
    fire(EventType::ON_SLIDEBALL_UP);
}

void Slider::cancelUpEvent() {
    Widget::cancelUpEvent();
    fire(EventType::ON_SLIDEBALL_CANCEL);
}

// Without a bar image the current size is returned, so there is no image size to impose on the
// slider.
Size Slider::getVirtualRendererSize() const { return m_bar.empty() ? getContentSize() : m_bar.getOriginalSize(); }

void Slider::draw(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    const Color4B color = displayedColor4B();
    const Rect whole(0.f, 0.f, size.width, size.height);
    const float fraction = static_cast<float>(m_percent) / static_cast<float>(m_maxPercent);
    m_bar.draw(renderer, transform, whole, color);
    m_progress.draw(renderer, transform, whole, color, fraction);
    const ImagePart* ball = &m_ballNormal;
    // Disabled wins over pressed, and a state without an image of its own falls back to the normal
    // ball.
    if (!m_bright && !m_ballDisabled.empty())
        ball = &m_ballDisabled;
    else if (m_highlighted && !m_ballPressed.empty())
        ball = &m_ballPressed;
    const Size b = ball->getOriginalSize();
    ball->draw(renderer, transform,
               Rect(size.width * fraction - b.width / 2.f, size.height / 2.f - b.height / 2.f, b.width, b.height),
               color);
}

Widget* Slider::createCloneInstance() const { return Slider::create(); }

void Slider::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const Slider*>(model);
    if (other == nullptr) return;
    m_bar = other->m_bar;
    m_progress = other->m_progress;
    m_ballNormal = other->m_ballNormal;
    m_ballPressed = other->m_ballPressed;
    m_ballDisabled = other->m_ballDisabled;
    m_maxPercent = other->m_maxPercent;
    // Maximum and value are copied as a pair that already fits together, so no clamp or event is
    // needed.
    m_percent = other->m_percent;
    m_eventCallback = other->m_eventCallback;
}

}  // namespace eng::ui
