/*
 * Declares the dialogs' interfaces and the wiring between their widgets and their owners. The
 * message popups are made through static create and show functions, while the slider popup is set
 * up by initWithRootNode and shaped by overriding its virtual steps. Callbacks are stored as
 * std::function and looked up at click time, so they can be set or replaced while a popup is on
 * screen. Widget pointers are plain and belong to the node tree; the fields marked as retained
 * hold references of their own.
 */
#pragma once
// Ready-made dialogs: a speech-bubble callout with a beak that lays given nodes out as buttons, a
// one-button message popup, a two-button question popup and a slider popup that snaps to one of a
// short list of amounts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app_core/ui_core/Popup.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace wzui {
// Turns and stretches a callout's beak so that it leaves the box at `fraction` of the box's width
// (0.5: the middle) while its tip stays put, and moves the callout's root aside by as much.
void placeCalloutBeak(eng::Node* root, const eng::Node* box, eng::Node* beak, float fraction);
}  // namespace wzui

// The getters return nodes held by the callout's own tree, so they must not be released by the
// caller and are of use only while the callout lives.
class GenericCallout : public eng::Node {
public:
    static constexpr const char* kLayout = "csd_resources/GenericCallout.csb";
    // t: the fraction of the box's width over which the callout's anchor lies (0.5: centred).
    static GenericCallout* create(float beakPosition, const std::vector<eng::Node*>& nodes);
    bool init(float beakPosition, const std::vector<eng::Node*>& nodes);
    void addChildNodes(const std::vector<eng::Node*>& nodes);
    // Uses the box's current width, and has to come after addChildNodes. init already calls both.
    void rotateBeak();

    eng::Node* getBox() const { return m_box; }
    eng::Node* getBeak() const { return m_beak; }
    eng::Node* getLayoutRoot() const { return m_root; }

private:
    // The default of 0.5 gives an offset of zero: an upright, unstretched beak and a root that
    // stays in place.
    float m_beakPosition = 0.5f;
    eng::Node* m_box = nullptr;
    eng::Node* m_root = nullptr;
    eng::Node* m_beak = nullptr;
};

// create takes the message before the title, the show overloads the title before the message.
class GenericTextPopup : public Popup {
public:
    static GenericTextPopup* create(const std::string& message, const std::string& title);
    static GenericTextPopup* show(const std::string& title, const std::string& message);
    static GenericTextPopup* show(int tag, const std::string& title, const std::string& message);
    static GenericTextPopup* show(int tag, const std::string& title, const std::string& message,
                                  std::function<void()> onOk);
    virtual bool initWithText(const std::string& message, const std::string& title);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    // The handler receives the popup, not the button. The target is held as a plain pointer and
    // not retained, so the caller must keep it alive for as long as the popup can be clicked.
    template <class T>
    void setOkCallback(T* target, void (T::*member)(eng::Ref*)) {
        m_targetOk = [target, member](eng::Ref* popup) { (target->*member)(popup); };
    }
    // Takes effect only if no handler was set with setOkCallback, which has priority.
    void setOkCallbackFunc(std::function<void()> callback) { m_okCallback = std::move(callback); }
    void addParticleEffect(const std::string& file, const eng::Vec2& normalizedPosition);
    eng::ui::Button* getOkButton() const { return m_okButton; }

private:
    std::function<void()> m_okCallback;
    eng::ui::Button* m_okButton = nullptr;
    std::function<void(eng::Ref*)> m_targetOk;
};

// Reports the pressed button to a single callback and closes itself after either choice; the
// button's tag, 1 for left and 2 for right, carries the answer.
class GenericTwoButtonPopup : public Popup {
public:
    static GenericTwoButtonPopup* create(const std::string& message, const std::string& title,
                                         const std::string& leftText, const std::string& rightText);
    static GenericTwoButtonPopup* show(const std::string& title, const std::string& message,
                                       const std::string& leftText, const std::string& rightText);
    static GenericTwoButtonPopup* show(int tag, const std::string& title, const std::string& message,
                                       const std::string& leftText, const std::string& rightText);
    virtual bool initWithText(const std::string& message, const std::string& title, const std::string& leftText,
                              const std::string& rightText);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    // Here the handler receives the button rather than the popup. As above, the target is not
    // retained. Both overloads fill the same slot, so the last one set wins.
    template <class T>
    void setButtonCallback(T* target, void (T::*member)(eng::Ref*)) {
        m_buttonCallback = [target, member](eng::Ref* button) { (target->*member)(button); };
    }
    void setButtonCallback(std::function<void(eng::Ref*)> callback) { m_buttonCallback = std::move(callback); }
    eng::ui::Button* getLeftButton() const { return m_leftButton; }
    eng::ui::Button* getRightButton() const { return m_rightButton; }

private:
    eng::ui::Button* m_leftButton = nullptr;
    eng::ui::Button* m_rightButton = nullptr;
    std::function<void(eng::Ref*)> m_buttonCallback;
};

// Base for popups that choose from a fixed list. The slider's position matters only until it
// snaps; after that m_selectedIndex holds the choice, and getSelectedAmount translates it into an
// amount.
class DiscreteSelectionPopup : public Popup {
public:
    ~DiscreteSelectionPopup() override;
    bool initWithRootNode(eng::Node* root);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onExit() override;
    // Runs once the standard widgets are bound and before any amounts exist, so a subclass can
    // look up its further nodes here.
    virtual void extractElementsFromCSB() {}
    virtual void refreshUIAndTranslations() {}
    // Overrides append to m_amounts in the order the stops should have from left to right.
    virtual void populateAmountsToShow();
    virtual void releaseCallbackTarget();
    virtual void snapToNearest();
    // Called after a released slider has snapped, when the index is already up to date; an
    // override that does not call the base must refresh the label itself.
    virtual void onAmountChanged();
    virtual void updateSelectedAmountLabel();
    virtual void updateAmountMarkers();
    virtual void removeAllMarkers();
    virtual std::string convertMarkerAmountToString(int64_t amount);
    // Both margins move the outermost markers inwards from the ends of the track, in the layout's
    // units.
    virtual float getMarkerStartMargin() { return 2.f; }
    virtual float getEndStartMargin() { return 3.f; }
    virtual void clickBase(eng::Ref* sender, eng::ui::TouchEventType type) { click(sender, type); }
    virtual void sliderEvent(eng::Ref* sender, eng::ui::Slider::EventType type);
    virtual void onOkClicked();
    void sliderEventBase(eng::Ref* sender, eng::ui::Slider::EventType type) { sliderEvent(sender, type); }
    int64_t getSelectedAmount() const;
    // Unlike the message popups, this one retains its target, which must therefore be non-null and
    // reference counted. The reference is given back when another target is set, when the popup
    // leaves the scene or when it is destroyed.
    template <class T>
    void setOKCallback(T* target, void (T::*member)(eng::Ref*)) {
        releaseCallbackTarget();
        target->retain();
        m_callbackTarget = target;
        m_okCallback = [target, member](eng::Ref* popup) { (target->*member)(popup); };
    }

    eng::ui::Slider* getSlider() const { return m_slider; }
    eng::ui::Text* getSelectedAmountLabel() const { return m_selectedAmountLabel; }
    const std::vector<int64_t>& getAmounts() const { return m_amounts; }
    int getSelectedIndex() const { return m_selectedIndex; }
    const eng::Vector<eng::Node*>& getMarkers() const { return m_markers; }
    const eng::Vector<eng::Node*>& getMarkerTexts() const { return m_markerTexts; }

protected:
    eng::Node* m_root = nullptr;
    eng::ui::Text* m_selectedAmountLabel = nullptr;
    eng::ui::Slider* m_slider = nullptr;
    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    eng::ui::Button* m_okButton = nullptr;
    std::vector<int64_t> m_amounts;
    // Index into m_amounts, written by snapToNearest.
    int m_selectedIndex = 0;
    eng::Node* m_sampleMarker = nullptr;      // retained
    eng::Node* m_sampleMarkerText = nullptr;  // retained
    // Runs parallel to m_markerTexts: entry i of both lists belongs to amount i.
    eng::Vector<eng::Node*> m_markers;
    eng::Vector<eng::Node*> m_markerTexts;
    std::function<void(eng::Ref*)> m_okCallback;
    eng::Ref* m_callbackTarget = nullptr;  // retained
};
