/*
 * Combines an ImagePart with a percentage and a growing side, all three read again at each draw.
 * The setters only store values, so they can be called in any order, before or after a picture is
 * loaded.
 */
#pragma once
// A progress bar: its picture drawn over the given percentage of its width.
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class LoadingBar : public Widget {
public:
    LoadingBar() = default;
    enum class Direction {
        LEFT,
        RIGHT
    };  // the side the bar grows from

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0.f);
    // The percentage defaults to 0 here, so a bar made with a picture starts out empty unless told
    // otherwise.
    static LoadingBar* create(const std::string& file, TextureResType type, float percent = 0.f);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    // Kept within 0 to 100.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setScale9Enabled(bool enabled) { m_image.setScale9Enabled(enabled); }
    bool isScale9Enabled() const { return m_image.isScale9Enabled(); }
    void setCapInsets(const Rect& insets) { m_image.setCapInsets(insets); }

    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

    ImagePart m_image;
    // A bar made by the create() without arguments starts full and stays so until setPercent is
    // called.
    float m_percent = 100.f;
    Direction m_direction = Direction::LEFT;
};

}  // namespace eng::ui
