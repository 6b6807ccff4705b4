#pragma once
// The older TTF label: a font name (a TTF file, or a system font name), a size, a fixed box and an
// alignment, over one Label drawn as part of it. Screens that translate themselves change its font
// name and text as a whole, which is why it is a kind of its own and not a Label.
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"

namespace eng {

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::CENTER,
                            TextVAlignment vAlign = TextVAlignment::TOP);
    LabelTTF() = default;
    ~LabelTTF() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_label->getString(); }
    // A TTF file when one of that name exists, else the system font of that name.
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    Size getDimensions() const { return m_label->getDimensions(); }
    void setHorizontalAlignment(TextHAlignment h) { m_label->setHorizontalAlignment(h); }
    void setVerticalAlignment(TextVAlignment v) { m_label->setVerticalAlignment(v); }
    void setFontFillColor(const Color3B& color) { m_label->setTextColor(Color4B(color, 255)); }

    Label* getLabel() const { return m_label; }

private:
    void applyFont();
    void follow();
    Label* m_label = nullptr;  // a protected child
    std::string m_fontName;
    float m_fontSize = 12.f;
};

}  // namespace eng
