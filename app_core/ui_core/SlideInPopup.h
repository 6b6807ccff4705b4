#pragma once
// Popups whose look is a layout file: a panel ("bg", with its frame "bg2" and a "close_button")
// slides in from the left over the dimmed screen and slides out again before the popup closes. An
// outside touch listener hears every click of the popup, and (null, ended) when the popup leaves
// by the back key.
#include <functional>
#include <string>

#include "app_core/ui_core/Popup.h"
#include "engine/actions/Action.h"
#include "engine/ui/Text.h"

class SlideInPopup : public Popup {
public:
    using TouchListener = std::function<void(eng::Ref* sender, eng::ui::TouchEventType type)>;

    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override;
    void onBackGroundLayerTouchEnded() override;
    virtual std::string getCSBFilePath() = 0;
    virtual void extractElementsFromCSB() = 0;
    // Translates every text of the popup; subclasses set their texts first and call this last.
    virtual void refreshUIAndTranslations();
    virtual void onSlideInComplete() {}

    void slideIn();
    void slideOut();
    void clickBase(eng::Ref* sender, eng::ui::TouchEventType type) { click(sender, type); }
    void addTouchEventListener(TouchListener listener) { m_touchListener = std::move(listener); }
    void removeTouchEventListener() { m_touchListener = nullptr; }

    eng::Node* getLayoutRoot() const { return m_layoutRoot; }
    eng::Node* getPanel() const { return m_panel; }
    eng::Node* getPanelFrame() const { return m_panelFrame; }
    const eng::Vec2& getOffScreenPosition() const { return m_offScreenPosition; }
    const eng::Vec2& getOnScreenPosition() const { return m_onScreenPosition; }
    bool isSlidingIn() const { return static_cast<bool>(m_slideInAction); }
    bool isSlidingOut() const { return static_cast<bool>(m_slideOutAction); }

protected:
    // A child of the panel by name, or null (and a log line naming the layout).
    eng::Node* panelChild(const std::string& name);

    eng::Node* m_layoutRoot = nullptr;
    eng::Node* m_panel = nullptr;
    eng::Node* m_panelFrame = nullptr;
    eng::RefPtr<eng::Action> m_slideInAction;
    eng::RefPtr<eng::Action> m_slideOutAction;
    bool m_closesOnBackgroundTouch = false;
    eng::Vec2 m_offScreenPosition;
    eng::Vec2 m_onScreenPosition;
    TouchListener m_touchListener;
};

namespace wzui {

// The app's general message popup: a title, a message and two buttons (left, tag 1; right, tag 2)
// or one centre button (tag 3); its callback hears the pressed button.
class GenericTwoButtonPopupV2 : public SlideInPopup {
public:
    enum MODE : int {
        MODE_TWO_BUTTONS = 0,
        MODE_CENTER_BUTTON = 1,
    };
    enum ButtonTag : int {
        TAG_LEFT = 1,
        TAG_RIGHT = 2,
        TAG_CENTER = 3,
    };

    static GenericTwoButtonPopupV2* show(const std::string& title, const std::string& message,
                                         const std::string& leftText, const std::string& rightText);
    static GenericTwoButtonPopupV2* show(int tag, const std::string& title, const std::string& message,
                                         const std::string& leftText, const std::string& rightText);
    // Note the order: the message comes first here.
    static GenericTwoButtonPopupV2* create(const std::string& message, const std::string& title,
                                           const std::string& leftText, const std::string& rightText);
    ~GenericTwoButtonPopupV2() override;

    virtual bool initWithText(const std::string& message, const std::string& title, const std::string& leftText,
                              const std::string& rightText);
    std::string getCSBFilePath() override { return "csd_resources/GenericTwoButtonPopup.csb"; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    void setPopupMode(MODE mode);
    void setLeftButtonText(const std::string& text);
    void setRightButtonText(const std::string& text);
    void setCenterButtonText(const std::string& text);
    void hideCloseButton();
    void setCloseOnButtonClick(bool close) { m_closeOnButtonPress = close; }
    // Calls target->member(pressed button); the target is retained until replaced or the popup goes.
    template <class T>
    void setButtonCallback(T* target, void (T::*member)(eng::Ref*)) {
        setCallbackTarget(target);
        m_buttonCallback = [target, member](eng::Ref* sender) { (target->*member)(sender); };
    }
    void setButtonCallback(std::function<void(eng::Ref*)> callback) {
        setCallbackTarget(nullptr);
        m_buttonCallback = std::move(callback);
    }

    eng::ui::Text* getTitleText() const { return m_titleText; }
    eng::ui::Text* getMessageText() const { return m_messageText; }
    eng::ui::Button* getLeftButton() const { return m_leftButton; }
    eng::ui::Button* getRightButton() const { return m_rightButton; }
    eng::ui::Button* getCenterButton() const { return m_centerButton; }
    MODE getMode() const { return m_mode; }

private:
    void setCallbackTarget(eng::Ref* target);
    void store(const std::string& message, const std::string& title, const std::string& leftText,
               const std::string& rightText);

    eng::ui::Text* m_titleText = nullptr;
    eng::ui::Text* m_messageText = nullptr;
    eng::ui::Button* m_leftButton = nullptr;
    eng::ui::Button* m_rightButton = nullptr;
    eng::ui::Button* m_centerButton = nullptr;
    eng::ui::Text* m_leftText = nullptr;
    eng::ui::Text* m_rightText = nullptr;
    eng::ui::Text* m_centerText = nullptr;
    eng::Ref* m_callbackTarget = nullptr;  // retained
    std::function<void(eng::Ref*)> m_buttonCallback;
    std::string m_title, m_message, m_leftButtonText, m_rightButtonText, m_centerButtonText;
    bool m_closeOnButtonPress = true;
    MODE m_mode = MODE_TWO_BUTTONS;
};

}  // namespace wzui
