#pragma once
// A button: a normal, a pressed and a disabled picture (plain or nine-slice), an optional title,
// and an optional zoom while pressed.
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

class Button : public Widget {
public:
    Button() = default;
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;
    ~Button() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "",
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const ImagePart& getNormalImage() const { return m_normal; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_normal.getCapInsets(); }

    // While pressed the button is drawn scaled by 1 + zoom scale (a negative zoom shrinks it).
    void setPressedActionEnabled(bool enabled) { m_pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return m_pressedActionEnabled; }
    void setZoomScale(float scale) { m_zoomScale = scale; }
    float getZoomScale() const { return m_zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return m_titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleFontSize; }
    // A TTF file, or a system font name when no such file exists.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return m_titleFontName; }
    // The title's label, made on first use; null before any title was set.
    Label* getTitleRenderer() const { return m_title; }
    Label* getTitleLabel() const { return m_title; }

    Size getVirtualRendererSize() const override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // The drawn scale, pressed zoom included.
    float getRendererScale() const { return m_pressScale; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void ensureTitle();
    void applyTitleFont();

    ImagePart m_normal, m_pressed, m_disabled;
    bool m_scale9 = false;
    bool m_pressedActionEnabled = false;
    float m_zoomScale = 0.1f;
    float m_pressScale = 1.f;
    Label* m_title = nullptr;  // retained, drawn as part of the button
    std::string m_titleFontName;
    float m_titleFontSize = 24.f;
    Color3B m_titleColor = Color3B::WHITE;
};

}  // namespace eng::ui
