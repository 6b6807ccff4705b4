/*
 * Draws a two-state box from up to five pictures and flips its state when a tap is released on it.
 * Loading a background also fits the widget's size to it through getVirtualRendererSize, while
 * draw picks a background and a mark from the selected and bright flags each time it runs. Nothing
 * is cached between the two, so a changed state shows at the next draw.
 */
#include "engine/ui/CheckBox.h"

namespace eng::ui {

CheckBox* CheckBox::create() { return createHelper<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType type) {
    // The three pictures left out are passed as empty names, which load as empty parts; draw then
    // falls back to the plain background and mark.
    return create(background, "", cross, "", "", type);
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box != nullptr)
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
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
    m_backgroundSelected.load(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    m_backgroundDisabled.load(backgroundDisabled, type);
    m_crossDisabled.load(crossDisabled, type);
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    m_background.load(file, type);
    adaptSizeToRenderer();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) { m_cross.load(file, type); }

// With no picture loaded the current size is returned, so there is always a size to adapt to.
Size CheckBox::getVirtualRendererSize() const {
    if (!m_background.empty()) return m_background.getOriginalSize();
    if (!m_cross.empty()) return m_cross.getOriginalSize();
    return getContentSize();
}

void CheckBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    m_selected = !m_selected;
    // The flag is flipped before the call, so a handler that asks isSelected sees the new state.
    // The callback is copied first because a handler may call addEventListener, which would
    // otherwise replace the function while it is running.
    auto callback = m_eventCallback;
    if (callback) callback(this, m_selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    const Color4B color = displayedColor4B();
    // Pictures keep their own size, centred in the box, so a box sized by a layout does not stretch them.
    auto place = [&](const ImagePart& part) {
        // A 40 wide picture in a 60 wide box starts at x = 10; a 60 wide one in a 40 wide box
        // starts at -10 and overhangs both sides.
        const Size s = part.getOriginalSize();
        part.draw(renderer, transform,
                  Rect((size.width - s.width) / 2.f, (size.height - s.height) / 2.f, s.width, s.height), color);
    };
    const ImagePart* back = &m_background;
    // The disabled background wins over the selected one, and a variant that is not loaded leaves
    // the normal background in place.
    if (!m_bright && !m_backgroundDisabled.empty())
        back = &m_backgroundDisabled;
    else if (m_selected && !m_backgroundSelected.empty())
        back = &m_backgroundSelected;
    place(*back);
    if (m_selected) place(!m_bright && !m_crossDisabled.empty() ? m_crossDisabled : m_cross);
}

Widget* CheckBox::createCloneInstance() const { return CheckBox::create(); }

void CheckBox::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const CheckBox*>(model);
    if (other == nullptr) return;
    m_background = other->m_background;
    m_backgroundSelected = other->m_backgroundSelected;
    m_cross = other->m_cross;
    m_backgroundDisabled = other->m_backgroundDisabled;
    m_crossDisabled = other->m_crossDisabled;
    m_selected = other->m_selected;
    // The clone calls the same listener but passes itself as sender, so a shared handler can tell
    // the two apart.
    m_eventCallback = other->m_eventCallback;
}

}  // namespace eng::ui
