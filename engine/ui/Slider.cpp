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
  _bar.load(file, type);
  adaptSizeToRenderer();
}

void Slider::loadProgressBarTexture(const std::string& file, TextureResType type) { _progress.load(file, type); }

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
  _ballNormal.load(normal, type);
  _ballPressed.load(pressed, type);
  _ballDisabled.load(disabled, type);
}

void Slider::setScale9Enabled(bool enabled) {
  _bar.setScale9Enabled(enabled);
  _progress.setScale9Enabled(enabled);
}

void Slider::setCapInsets(const Rect& insets) {
  _bar.setCapInsets(insets);
  _progress.setCapInsets(insets);
}

void Slider::setPercent(int percent) { _percent = std::clamp(percent, 0, _maxPercent); }

void Slider::setMaxPercent(int maxPercent) {
  _maxPercent = std::max(1, maxPercent);
  setPercent(_percent);
}

int Slider::percentForWorldPoint(const Vec2& worldPoint) const {
  const float width = getContentSize().width;
  if (width <= 0.f) return 0;
  const float x = convertToNodeSpace(worldPoint).x;
  const float fraction = std::clamp(x / width, 0.f, 1.f);
  return static_cast<int>(std::lround(fraction * static_cast<float>(_maxPercent)));
}

bool Slider::hitTestWidget(const Vec2& worldPoint) const {
  if (!isClippingParentContainsPoint(worldPoint)) return false;
  if (hitTest(worldPoint)) return true;
  // The ball may stand out of a thin bar; it takes touches too.
  const Size ball = _ballNormal.getOriginalSize();
  const Size size = getContentSize();
  const float bx = size.width * static_cast<float>(_percent) / static_cast<float>(_maxPercent);
  const Vec2 p = convertToNodeSpace(worldPoint);
  return std::fabs(p.x - bx) <= ball.width / 2.f && std::fabs(p.y - size.height / 2.f) <= ball.height / 2.f;
}

void Slider::fire(EventType type) {
  auto callback = _eventCallback;
  if (callback) callback(this, type);
}

void Slider::setPercentFromTouch(const Vec2& worldPoint) {
  const int percent = percentForWorldPoint(worldPoint);
  if (percent == _percent) return;
  _percent = percent;
  fire(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::pushDownEvent() {
  Widget::pushDownEvent();
  fire(EventType::ON_SLIDEBALL_DOWN);
  setPercentFromTouch(_touchBeganPosition);
}

void Slider::moveEvent() {
  Widget::moveEvent();
  setPercentFromTouch(_touchMovePosition);
}

void Slider::releaseUpEvent() {
  Widget::releaseUpEvent();
  fire(EventType::ON_SLIDEBALL_UP);
}

void Slider::cancelUpEvent() {
  Widget::cancelUpEvent();
  fire(EventType::ON_SLIDEBALL_CANCEL);
}

Size Slider::getVirtualRendererSize() const {
  return _bar.empty() ? getContentSize() : _bar.getOriginalSize();
}

void Slider::draw(Renderer* renderer, const AffineTransform& transform) {
  const Size size = getContentSize();
  const Color4B color = displayedColor4B();
  const Rect whole(0.f, 0.f, size.width, size.height);
  const float fraction = static_cast<float>(_percent) / static_cast<float>(_maxPercent);
  _bar.draw(renderer, transform, whole, color);
  _progress.draw(renderer, transform, whole, color, fraction);
  const ImagePart* ball = &_ballNormal;
  if (!_bright && !_ballDisabled.empty())
    ball = &_ballDisabled;
  else if (_highlighted && !_ballPressed.empty())
    ball = &_ballPressed;
  const Size b = ball->getOriginalSize();
  ball->draw(renderer, transform,
             Rect(size.width * fraction - b.width / 2.f, size.height / 2.f - b.height / 2.f, b.width, b.height), color);
}

Widget* Slider::createCloneInstance() const { return Slider::create(); }

void Slider::copySpecialProperties(const Widget* model) {
  auto* other = dynamic_cast<const Slider*>(model);
  if (other == nullptr) return;
  _bar = other->_bar;
  _progress = other->_progress;
  _ballNormal = other->_ballNormal;
  _ballPressed = other->_ballPressed;
  _ballDisabled = other->_ballDisabled;
  _maxPercent = other->_maxPercent;
  _percent = other->_percent;
  _eventCallback = other->_eventCallback;
}

}  // namespace eng::ui
