#include "engine/ui/CheckBox.h"

namespace eng::ui {

CheckBox* CheckBox::create() { return createHelper<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
  return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
  CheckBox* box = create();
  if (box != nullptr) box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
  return box;
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
  loadTextureBackGround(background, type);
  _backgroundSelected.load(backgroundSelected, type);
  loadTextureFrontCross(cross, type);
  _backgroundDisabled.load(backgroundDisabled, type);
  _crossDisabled.load(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
  _background.load(file, type);
  adaptSizeToRenderer();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) { _cross.load(file, type); }

Size CheckBox::getVirtualRendererSize() const {
  if (!_background.empty()) return _background.getOriginalSize();
  if (!_cross.empty()) return _cross.getOriginalSize();
  return getContentSize();
}

void CheckBox::releaseUpEvent() {
  Widget::releaseUpEvent();
  _selected = !_selected;
  auto callback = _eventCallback;
  if (callback) callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer* renderer, const AffineTransform& transform) {
  const Size size = getContentSize();
  const Color4B color = displayedColor4B();
  // Pictures keep their own size, centred in the box, so a box sized by a layout does not stretch them.
  auto place = [&](const ImagePart& part) {
    const Size s = part.getOriginalSize();
    part.draw(renderer, transform, Rect((size.width - s.width) / 2.f, (size.height - s.height) / 2.f, s.width, s.height),
              color);
  };
  const ImagePart* back = &_background;
  if (!_bright && !_backgroundDisabled.empty())
    back = &_backgroundDisabled;
  else if (_selected && !_backgroundSelected.empty())
    back = &_backgroundSelected;
  place(*back);
  if (_selected) place(!_bright && !_crossDisabled.empty() ? _crossDisabled : _cross);
}

Widget* CheckBox::createCloneInstance() const { return CheckBox::create(); }

void CheckBox::copySpecialProperties(const Widget* model) {
  auto* other = dynamic_cast<const CheckBox*>(model);
  if (other == nullptr) return;
  _background = other->_background;
  _backgroundSelected = other->_backgroundSelected;
  _cross = other->_cross;
  _backgroundDisabled = other->_backgroundDisabled;
  _crossDisabled = other->_crossDisabled;
  _selected = other->_selected;
  _eventCallback = other->_eventCallback;
}

}  // namespace eng::ui
