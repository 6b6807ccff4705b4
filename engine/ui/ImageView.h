/*
 * Wraps one ImagePart as a widget: the nine-slice calls pass straight to the part, which owns the
 * settings, while loading goes through the widget so that its size can be adapted too.
 */
#pragma once
// A picture widget, plain or nine-slice. Layout templates ("sample_tile") are usually image views
// holding the tile's other nodes.
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView : public Widget {
public:
    ImageView() = default;
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // The name last asked for, which is kept even if that load failed.
    const std::string& getTextureFile() const { return m_image.getName(); }
    void setScale9Enabled(bool enabled) { m_image.setScale9Enabled(enabled); }
    bool isScale9Enabled() const { return m_image.isScale9Enabled(); }
    // Given in the picture's pixels, not in the widget's units, and used only while nine-slice is
    // on.
    void setCapInsets(const Rect& insets) { m_image.setCapInsets(insets); }
    const Rect& getCapInsets() const { return m_image.getCapInsets(); }
    const ImagePart& getImage() const { return m_image; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    ImagePart m_image;
};

}  // namespace eng::ui
