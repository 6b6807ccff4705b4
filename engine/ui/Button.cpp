/*
 * Draws a widget with up to three faces and an optional title, and changes its look by state. The
 * normal face, or failing that the title, gives the natural size, so loading that face or setting
 * the text calls adaptSizeToRenderer. The title label is made by ensureTitle when first needed and
 * set up from the font and colour fields. The press callbacks only store a scale; visit applies it
 * to the whole subtree, while draw picks the face and tint.
 */
#include "engine/ui/Button.h"

#include "engine/2d/Label.h"
#include "engine/ui/Text.h"

namespace eng::ui {

Button* Button::create() { return createHelper<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    if (button != nullptr) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

Button::~Button() {
    if (m_title != nullptr) m_title->release();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    m_normal.load(file, type);
    // Only the normal face feeds getVirtualRendererSize, so loading the other two does not adapt
    // the size.
    adaptSizeToRenderer();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) { m_pressed.load(file, type); }

void Button::loadTextureDisabled(const std::string& file, TextureResType type) { m_disabled.load(file, type); }

void Button::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    m_normal.setScale9Enabled(enabled);
    m_pressed.setScale9Enabled(enabled);
    m_disabled.setScale9Enabled(enabled);
}

void Button::setCapInsets(const Rect& insets) {
    m_normal.setCapInsets(insets);
    m_pressed.setCapInsets(insets);
    m_disabled.setCapInsets(insets);
}

// The current size is the last resort, so a button with neither face nor title keeps the size it
// has.
Size Button::getVirtualRendererSize() const {
    if (!m_normal.empty()) return m_normal.getOriginalSize();
    if (m_title != nullptr) return m_title->getContentSize();
    return getContentSize();
}

void Button::ensureTitle() {
    if (m_title != nullptr) return;
    m_title = Label::create();
    // The button holds its own reference, because the label is not added as a child here; the
    // destructor gives it back.
    m_title->retain();
    m_title->setTextColor(Color4B(m_titleColor, 255));
    applyTitleFont();
}

void Button::applyTitleFont() { applyFontToLabel(m_title, m_titleFontName, m_titleFontSize); }

void Button::setTitleText(const std::string& text) {
    // Empty text does not create a label, but it does clear an existing one.
    if (text.empty() && m_title == nullptr) return;
    ensureTitle();
    m_title->setString(text);
    adaptSizeToRenderer();
}

std::string Button::getTitleText() const { return m_title != nullptr ? m_title->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
    m_titleColor = color;
    if (m_title != nullptr) m_title->setTextColor(Color4B(color, 255));
}

void Button::setTitleFontSize(float size) {
    m_titleFontSize = size;
    applyTitleFont();
}

void Button::setTitleFontName(const std::string& fontName) {
    m_titleFontName = fontName;
    applyTitleFont();
}

void Button::onPressStateChangedToNormal() { m_pressScale = 1.f; }

// The zoom is an addition to 1: an m_zoomScale of 0.1 draws the pressed button at 1.1 times its
// size.
void Button::onPressStateChangedToPressed() { m_pressScale = m_pressedActionEnabled ? 1.f + m_zoomScale : 1.f; }

void Button::onPressStateChangedToDisabled() { m_pressScale = 1.f; }

void Button::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (m_pressScale == 1.f) {
        Widget::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // The pressed zoom scales the face, the title and the children about the button's centre.
    const Size size = getContentSize();
    const float cx = size.width / 2.f, cy = size.height / 2.f;
    // The offsets keep the centre in place. At width 100 and scale 1.1, cx is 50 and the offset 50
    // - 55 = -5, so x = 50 stays at 50 while the edges 0 and 100 move to -5 and 105.
    const AffineTransform zoom{m_pressScale, 0.f, 0.f, m_pressScale, cx - cx * m_pressScale, cy - cy * m_pressScale};
    const AffineTransform& local = getNodeToParentTransform();
    // The zoom is meant for the button's own coordinates, yet only the parent's transform can be
    // passed on. Wrapping it between local and its inverse lets the button's own transform,
    // applied after this, cancel the inverse and leave parent, local, zoom.
    Widget::visit(renderer, parentTransform.concat(local).concat(zoom).concat(local.inverse()), parentDirty);
}

void Button::draw(Renderer* renderer, const AffineTransform& t) {
    const Size size = getContentSize();
    const ImagePart* face = &m_normal;
    // A button that is not bright ignores the highlight, and a missing face falls back to the
    // normal one.
    if (!m_bright && !m_disabled.empty())
        face = &m_disabled;
    else if (m_bright && m_highlighted && !m_pressed.empty())
        face = &m_pressed;
    Color4B color = displayedColor4B();
    // With no disabled face to show, the normal one is drawn at half colour, 255 becoming 127,
    // with its alpha kept.
    if (!m_bright && m_disabled.empty()) color = Color4B(Color3B(color.r / 2, color.g / 2, color.b / 2), color.a);
    face->draw(renderer, t, Rect(0.f, 0.f, size.width, size.height), color);
    if (m_title != nullptr && !m_title->getString().empty()) {
        // Placed anew on each draw, so the title follows changes of the button's size.
        m_title->setPosition(size.width / 2.f, size.height / 2.f);
        drawPart(m_title, renderer, t);
    }
}

Widget* Button::createCloneInstance() const { return Button::create(); }

void Button::copySpecialProperties(const Widget* model) {
    // The cast gives null for a null model as well as for another kind of widget, and then nothing
    // is copied.
    auto* other = dynamic_cast<const Button*>(model);
    if (other == nullptr) return;
    m_normal = other->m_normal;
    m_pressed = other->m_pressed;
    m_disabled = other->m_disabled;
    m_scale9 = other->m_scale9;
    m_pressedActionEnabled = other->m_pressedActionEnabled;
    m_zoomScale = other->m_zoomScale;
    m_titleFontName = other->m_titleFontName;
    m_titleFontSize = other->m_titleFontSize;
    m_titleColor = other->m_titleColor;
    if (other->m_title != nullptr) {
        // The clone gets a label of its own, not a share of the model's. The font and colour
        // fields must be copied before this, as ensureTitle reads them. It returns early if a
        // title already exists, so both are applied again below.
        ensureTitle();
        applyTitleFont();
        m_title->setTextColor(Color4B(m_titleColor, 255));
        m_title->setString(other->m_title->getString());
    }
}

}  // namespace eng::ui
