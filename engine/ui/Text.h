#pragma once
// A text widget: one label, in a TTF file or a system font, with colour, outline and shadow, on
// one line or wrapped in a text area. Its content size follows the text unless an area is set.
#include <string>

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// Sets a label's font: a TTF when `fontName` names an existing file, else the system font of that
// name (an empty name: the default system font).
void applyFontToLabel(Label* label, const std::string& fontName, float fontSize);

class Text : public Widget {
public:
    Text() = default;
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void enableOutline(const Color4B& color, int size);
    void enableShadow(const Color4B& color, const Size& offset = Size(2.f, -2.f), int blurRadius = 0);
    void disableEffect();
    // A fixed box the text wraps in; Size::ZERO goes back to one line as wide as the text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return m_areaSize; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return m_hAlign; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const { return m_vAlign; }

    // The label that draws the text.
    Label* getVirtualRenderer() const { return m_label; }
    // The size the text takes as drawn.
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override { return getAutoRenderSize(); }
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void rebuildLabel();

    Label* m_label = nullptr;  // retained, drawn as part of the widget
    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 10.f;
    Color4B m_textColor = Color4B::WHITE;
    bool m_outline = false;
    Color4B m_outlineColor;
    int m_outlineSize = 0;
    bool m_shadow = false;
    Color4B m_shadowColor;
    Size m_shadowOffset;
    int m_shadowBlur = 0;
    Size m_areaSize;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;
};

}  // namespace eng::ui
