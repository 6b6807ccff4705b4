#pragma once
// A slider: a bar, its filled part up to the ball, and the ball the finger drags. The percentage
// is an integer from 0 to the maximum (100 unless set).
#include <functional>
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Slider : public Widget {
public:
    Slider() = default;
    enum class EventType {
        ON_PERCENTAGE_CHANGED = 0,
        ON_SLIDEBALL_DOWN = 1,
        ON_SLIDEBALL_UP = 2,
        ON_SLIDEBALL_CANCEL = 3
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const Rect& insets);

    // Setting the percentage from code tells no listener. Kept within 0 to the maximum.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return m_maxPercent; }
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    // The percentage a world point along the bar stands for.
    int percentForWorldPoint(const Vec2& worldPoint) const;
    bool hitTestWidget(const Vec2& worldPoint) const override;
    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void pushDownEvent() override;
    void moveEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;
    void fire(EventType type);
    void setPercentFromTouch(const Vec2& worldPoint);

    ImagePart m_bar, m_progress, m_ballNormal, m_ballPressed, m_ballDisabled;
    int m_percent = 0;
    int m_maxPercent = 100;
    EventCallback m_eventCallback;
};

}  // namespace eng::ui
