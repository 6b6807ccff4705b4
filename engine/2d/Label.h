#pragma once
// Text drawn with a TrueType font file or a system font, with optional outline and shadow. The
// content size is the exact size of the rendered text (or the fixed dimensions when set).
#include <string>
#include <vector>

#include "engine/2d/Node.h"

namespace eng {

class Texture2D;

enum class TextHAlignment {
    LEFT,
    CENTER,
    RIGHT
};
enum class TextVAlignment {
    TOP,
    CENTER,
    BOTTOM
};
enum class LabelEffect {
    OUTLINE,
    SHADOW,
    ALL
};

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    int outlineSize = 0;
    TTFConfig() = default;
    TTFConfig(std::string path, float size, int outline = 0)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // The file a system font name stands for here (DejaVu fonts stand in for the platform's).
    static std::string systemFontFile(const std::string& fontName);
    // Fonts tried in order for a text its own font cannot show whole (Devanagari, say): the first
    // that has every character draws it, else the one that has the most. Files are searched like
    // any packaged file; the system font is always tried last.
    static void setFontFallbackChain(std::vector<std::string> fontFiles);
    static const std::vector<std::string>& getFontFallbackChain();
    // Labels are rendered at the screen's pixel density (frame pixels per design unit), so text
    // stays sharp when the design resolution is stretched over a larger frame.
    static float rasterScale();

    Label();
    ~Label() override;
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    int getStringLength() const;  // in characters
    int getStringNumLines() const { return m_numLines; }

    // The font file is searched like any packaged file. False when it cannot be opened.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return m_ttf; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return m_systemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return m_ttf.fontSize; }
    bool isSystemFont() const { return m_isSystemFont; }
    float getFontSize() const { return m_ttf.fontSize; }
    void setFontSize(float size);  // for either kind of font
    float getLineHeight() const;

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isOutlineEnabled() const { return m_outlineSize > 0; }
    const Color4B& getOutlineColor() const { return m_outlineColor; }
    int getOutlineSize() const { return m_outlineSize; }
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Color4B& getShadowColor() const { return m_shadowColor; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    int getShadowBlurRadius() const { return m_shadowBlur; }

    // A fixed box: text wraps at its width (when > 0) and is aligned in it.
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setHeight(float height) { setDimensions(m_dimensions.width, height); }
    float getWidth() const { return m_dimensions.width; }
    float getHeight() const { return m_dimensions.height; }
    // Wraps at this width without fixing the box (0: no wrapping).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return m_maxLineWidth; }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }

    // The size of the rendered text alone (without the fixed box).
    Size getTextSize() const { return m_textSize; }
    // The font file the text was last rendered with: its own, or one of the fallback chain.
    const std::string& getRenderedFontFile() const { return m_renderedFont; }
    float getRenderedScale() const { return m_renderedScale; }
    // The picture of the text, kept until the text, its style or the screen's density changes
    // (colour and opacity are applied when drawing).
    const Texture2D* getRenderedTexture() const { return m_rendered; }
    // Lays out and renders the text again. Every setter does it at once, so the content size is
    // always exact; batch changes with a BatchUpdate to render once.
    void updateContent();
    class BatchUpdate {
    public:
        explicit BatchUpdate(Label* l) : m_l(l) { ++m_l->m_batchDepth; }
        ~BatchUpdate() {
            if (--m_l->m_batchDepth == 0 && m_l->m_dirty) m_l->updateContent();
        }
        BatchUpdate(const BatchUpdate&) = delete;
        BatchUpdate& operator=(const BatchUpdate&) = delete;

    private:
        Label* m_l;
    };

    virtual Label* clone() const;
    void copyPropertiesTo(Label* other) const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    void markDirty() {
        m_dirty = true;
        if (m_batchDepth == 0) updateContent();
    }

    std::string m_text;
    TTFConfig m_ttf;
    std::string m_systemFontName;
    bool m_isSystemFont = true;
    Color4B m_textColor = Color4B::WHITE;
    Color4B m_outlineColor = Color4B::BLACK;
    int m_outlineSize = 0;
    bool m_shadowEnabled = false;
    Color4B m_shadowColor{0, 0, 0, 128};
    Size m_shadowOffset{2, -2};
    int m_shadowBlur = 0;
    Size m_dimensions;
    float m_maxLineWidth = 0.f;
    TextHAlignment m_hAlign = TextHAlignment::LEFT;
    TextVAlignment m_vAlign = TextVAlignment::TOP;

    bool m_dirty = true;
    int m_batchDepth = 0;
    Texture2D* m_rendered = nullptr;
    Size m_textSize;
    Vec2 m_shadowOrigin;  // where the text's box starts in the rendered picture (design units, y down)
    std::string m_renderedFont;
    float m_renderedScale = 1.f;
    int m_numLines = 0;
};

}  // namespace eng
