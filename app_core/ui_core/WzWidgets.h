#pragma once
// The toolkit's small building blocks: the app's button, a button with a countdown, a text on a
// nine-slice background that grows with its text, and two aligners that line up their children.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/Button.h"

class WzMenuItem : public eng::ui::Button {
public:
    static WzMenuItem* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                              eng::ui::TextureResType type = eng::ui::TextureResType::LOCAL);
    static WzMenuItem* create(const std::string& normal, eng::ui::TextureResType type = eng::ui::TextureResType::LOCAL);
    // Enabled and bright together, so a disabled button is greyed.
    void setEnabled(bool enabled) override;
    void releaseUpEvent() override;
};

class WzMenuItemWithTimer : public eng::ui::Button {
public:
    using Callback = std::function<void(WzMenuItemWithTimer*)>;
    static WzMenuItemWithTimer* create(const std::string& normal, int64_t seconds, Callback callback,
                                       bool useServerTime);
    int64_t getTimeRemainingInSeconds() const { return m_remainingSeconds; }
    void setTimerLabelHeight(float height);
    // Starts a new countdown once the previous one ran out.
    void setRemainingTime(int64_t seconds);
    eng::Label* getTimerLabel() const { return m_timerLabel; }

private:
    int64_t now() const;
    void tick();
    bool m_useServerTime = false;
    int64_t m_remainingSeconds = 0;
    int64_t m_endTime = 0;
    eng::Label* m_timerLabel = nullptr;
    Callback m_callback;
};

class WzLabelWithBackground : public eng::Node {
public:
    static WzLabelWithBackground* create(const std::string& background, const eng::Rect& capInsets, float fontSize);
    static WzLabelWithBackground* create(const std::string& background, const eng::Rect& capInsets,
                                         const std::string& fontFile, float fontSize, float marginX, float marginY);
    static WzLabelWithBackground* create(const std::string& background);

    void setString(const std::string& text);
    std::string getString() const;
    void setLabelColor(const eng::Color3B& color);
    void setBackgroundColor(const eng::Color3B& color);
    void setMargin(const std::pair<float, float>& margin);
    void setFixedSize(const eng::Size& size);
    void setFontSize(float size);
    void refreshSize();

    eng::Label* getLabel() const { return m_label; }
    eng::Scale9Sprite* getBackground() const { return m_background; }
    std::pair<float, float> getMargin() const { return m_margin; }

private:
    bool initWith(const std::string& background, const eng::Rect& capInsets, const std::string& fontFile,
                  float fontSize, float marginX, float marginY);
    eng::Label* m_label = nullptr;
    eng::Scale9Sprite* m_background = nullptr;
    eng::Size m_fixedSize;
    std::pair<float, float> m_margin{0.f, 0.f};
};

// Lines up its children vertically or horizontally with a pad, and takes their extent as its size.
class WzContainer : public eng::Node {
public:
    static WzContainer* create();
    void alignItemsVerticallyWithPadding(float pad);
    void alignItemsHorizontallyWithPadding(float pad);
};

// A row of its children centred on its origin; hidden children count, the size is not changed.
class HContainer : public eng::Node {
public:
    static HContainer* create() { return eng::createHelper<HContainer>(); }
    void alignItemsHorizontallyWithPadding(float pad);
    void alignItemsHorizontally();
};
