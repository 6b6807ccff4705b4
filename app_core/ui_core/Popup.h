#pragma once
// The base of every modal dialog: a full-screen dimming layer that swallows touches, an optional
// background picture in the middle of the screen with a close button and a title, and a pop-in.
// Closing is deferred: close() marks the popup and on the next frame it asks the popup stack to
// take it off the screen, so a popup is never released while its own handler runs.
#include <functional>
#include <string>
#include <vector>

#include "app_core/ui_core/WzLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/Button.h"

class WzSprite;

// The dimming layer: a colour layer that claims every touch while it swallows.
class TouchEatingLayer : public eng::LayerColor {
public:
    static TouchEatingLayer* create(const eng::Color4B& color, float width, float height);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void setTouchEndCallback(std::function<void()> callback) { m_touchEndCallback = std::move(callback); }

private:
    std::function<void()> m_touchEndCallback;
};

class Popup : public WzLayer {
public:
    static constexpr const char* kDefaultBackground = "csd_resources/ui/popup/background_small.png";
    static constexpr const char* kTapSound = "sounds/tap.mp3";
    // The least room between the title and either side of the panel, in design units.
    static constexpr float kTitleMargin = 24.f;

    bool init() override;
    virtual bool initWithBG(const char* backgroundFile, bool withCloseButton, const std::string& title);

    void onEnter() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    bool canAdsBeShown() override { return true; }
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    // Takes the popup off the screen now, through the popup stack.
    virtual void stash();
    virtual eng::Vec2 getPopUpPosition();
    virtual eng::Size getPopUpSize();
    virtual void closeOnBackButton();
    virtual void setTitle(const std::string& title);
    // Marks the popup to leave on the next frame; with the sound, plays the tap sound first.
    virtual void close(bool playSound);
    virtual bool markedToClose();
    virtual void onBackGroundLayerTouchEnded();

    void setTitleFontSize(float size);
    void setBGLayerOpacity(uint8_t opacity);
    void setBGLayerColor3B(const eng::Color3B& color);
    void setColorForBGLayer(const eng::Color4B& color);
    void setBGLayerSwallowTouches(bool swallow);
    void addChildToBg(eng::Node* node);
    using WzLayer::addPopAnimation;
    // The popups' pop-in of any node: type 0 grows it, type 1 unfolds it vertically.
    void addPopAnimation(eng::Node* node, int type);
    void addChipSpreadAnim();
    void addDecorations(float scale, float inset, uint8_t opacity);

    TouchEatingLayer* getBGLayer() const { return m_bgLayer; }
    WzSprite* getBackgroundImage() const { return m_bgImage; }
    eng::Label* getTitleLabel() const { return m_titleLabel; }
    eng::ui::Button* getCloseButton() const { return m_closeButton; }

protected:
    TouchEatingLayer* m_bgLayer = nullptr;
    WzSprite* m_bgImage = nullptr;
    eng::Label* m_titleLabel = nullptr;
    bool m_markedToClose = false;
    bool m_localizedTitleFont = false;
    bool m_withCloseButton = true;
    bool m_withBackgroundImage = true;
    std::vector<eng::Node*> m_chips;
    eng::ui::Button* m_closeButton = nullptr;
};
