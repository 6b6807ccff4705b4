#pragma once
// A check box: a background, a mark shown while selected, and disabled variants of both. A tap
// toggles it and tells the listener SELECTED or UNSELECTED.
#include <functional>
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class CheckBox : public Widget {
public:
    CheckBox() = default;
    // The values are what selection handlers compare against; keep them.
    enum class EventType {
        SELECTED = 0,
        UNSELECTED = 1
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);

    // Setting the state from code tells no listener.
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void releaseUpEvent() override;

    ImagePart m_background, m_backgroundSelected, m_cross, m_backgroundDisabled, m_crossDisabled;
    bool m_selected = false;
    EventCallback m_eventCallback;
};

}  // namespace eng::ui
