/*
 * Wraps one Label and keeps the node's content size equal to the label's: the setters for text,
 * font and box pass the change on, then call follow().
 */
#include "engine/2d/LabelTTF.h"

#include "engine/platform/FileUtils.h"

namespace eng {

LabelTTF* LabelTTF::create() { return createHelper<LabelTTF>(); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlign, TextVAlignment vAlign) {
    LabelTTF* l = create();
    if (l == nullptr) return nullptr;
    {
        // This scope must close before follow() below, so that the label's size is read once the
        // batch has ended.
        Label::BatchUpdate batch(l->m_label);
        l->m_fontName = fontName;
        l->m_fontSize = fontSize;
        l->applyFont();
        l->m_label->setDimensions(dimensions.width, dimensions.height);
        l->m_label->setAlignment(hAlign, vAlign);
        l->m_label->setString(text);
    }
    l->follow();
    return l;
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::init() {
    m_anchorPoint = Vec2::ANCHOR_MIDDLE;
    m_label = Label::create();
    // Anchored at its bottom-left corner, the label starts at this node's origin and fills the
    // same content size.
    m_label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    addProtectedChild(m_label);
    return true;
}

void LabelTTF::applyFont() {
    const bool isFile = !m_fontName.empty() && FileUtils::getInstance()->isFileExist(m_fontName);
    // A file that exists but is refused by setTTFConfig also falls through to the system font,
    // under the same name.
    if (!isFile || !m_label->setTTFConfig(TTFConfig(m_fontName, m_fontSize))) {
        m_label->setSystemFontName(m_fontName.empty() ? "Helvetica" : m_fontName);
        m_label->setSystemFontSize(m_fontSize);
    }
}

void LabelTTF::follow() { setContentSize(m_label->getContentSize()); }

void LabelTTF::setString(const std::string& text) {
    m_label->setString(text);
    follow();
}

void LabelTTF::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    applyFont();
    follow();
}

void LabelTTF::setFontSize(float size) {
    m_fontSize = size;
    applyFont();
    follow();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    m_label->setDimensions(dimensions.width, dimensions.height);
    follow();
}

}  // namespace eng
