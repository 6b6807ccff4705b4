/*
 * Builds a popup from a layout file, moves its panel between an off-screen and an on-screen
 * position, and closes it when the outward slide ends. SlideInPopup::init drives the setup: it
 * loads the layout, lets the subclass collect its widgets and fill in its texts, then measures the
 * panel and starts the slide. The message popup plugs into those two hooks, so its texts and mode
 * must be stored before init runs. After that its setters change the stored state and refresh the
 * widgets from it.
 */
#include "app_core/ui_core/SlideInPopup.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"

bool SlideInPopup::init() {
    m_withBackgroundImage = false;
    // Reset on each init, so a subclass that wants outside touches to close the popup has to set
    // this later, for instance in extractElementsFromCSB.
    m_closesOnBackgroundTouch = false;
    m_slideInAction.reset();
    m_slideOutAction.reset();
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    const eng::Size screen = wzui::visibleSize();
    m_layoutRoot = wzui::loadLayoutOrPlaceholder(getCSBFilePath());
    m_layoutRoot->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    addChild(m_layoutRoot);
    m_panel = m_layoutRoot->getChildByName("bg");
    if (m_panel == nullptr) {
        eng::log("SlideInPopup: %s has no \"bg\"; showing a stand-in", getCSBFilePath().c_str());
        m_panel = wzui::makePlaceholder("no bg in " + getCSBFilePath(), eng::Size(600, 300));
        m_layoutRoot->addChild(m_panel);
    }
    // Only the height is forced to the middle of the screen; the horizontal place comes from the
    // layout.
    m_panel->setPosition(m_panel->getPositionX(), screen.height * 0.5f);
    m_panelFrame = m_panel->getChildByName("bg2");
    m_closeButton = m_panel->getChildByName<eng::ui::Button*>("close_button");
    if (m_closeButton != nullptr) {
        // clickBase forwards to the virtual click, so a subclass override also receives presses of
        // the close button.
        m_closeButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { clickBase(s, t); });
        m_closeButton->setPressedActionEnabled(true);
        m_closeButton->setZoomScale(-0.2f);
    }
    // Widgets are looked up before the refresh because the refresh writes into them. Both hooks
    // run before the positions are taken, so a subclass may still move or resize the panel in
    // them.
    extractElementsFromCSB();
    refreshUIAndTranslations();
    m_onScreenPosition = m_panel->getPosition();
    const float frameWidth =
            m_panelFrame != nullptr ? m_panelFrame->getContentSize().width : m_panel->getContentSize().width;
    // The hidden position is one frame width to the left at the same height: a panel at x 100 with
    // a 600 wide frame waits at x -500. Without "bg2" the panel's own width is used.
    m_offScreenPosition = eng::Vec2(m_onScreenPosition.x - frameWidth, m_onScreenPosition.y);
    slideIn();
    return true;
}

eng::Node* SlideInPopup::panelChild(const std::string& name) {
    eng::Node* child = m_panel != nullptr ? m_panel->getChildByName(name) : nullptr;
    if (child == nullptr) eng::log("SlideInPopup: %s has no \"%s\"", getCSBFilePath().c_str(), name.c_str());
    return child;
}

void SlideInPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    if (m_touchListener) {
        // Works on a copy, since the listener may remove or replace itself while it is running.
        auto listener = m_touchListener;
        listener(sender, eng::ui::TouchEventType::ENDED);
    }
    // The null test matters when the layout has no close button: a null sender would otherwise
    // equal the null m_closeButton and close the popup.
    if (sender != nullptr && sender == m_closeButton) slideOut();
}

void SlideInPopup::closeOnBackButton() {
    if (m_touchListener) {
        auto listener = m_touchListener;
        listener(nullptr, eng::ui::TouchEventType::ENDED);
    }
    slideOut();
}

void SlideInPopup::onBackGroundLayerTouchEnded() {
    // Takes the same route as the back key, so the listener hears a null sender here too.
    if (m_closesOnBackgroundTouch) closeOnBackButton();
}

void SlideInPopup::refreshUIAndTranslations() { LocalizationManager::getInstance()->translateNodeRecursive(this); }

void SlideInPopup::slideIn() {
    if (m_panel == nullptr) return;
    // Stops a slide in either direction, so that two moves never compete for the panel's position.
    if (m_slideInAction) m_panel->stopAction(m_slideInAction.get());
    if (m_slideOutAction) m_panel->stopAction(m_slideOutAction.get());
    m_slideOutAction.reset();
    m_panel->setPosition(m_offScreenPosition);
    auto* action = eng::Sequence::create(eng::EaseOut::create(eng::MoveTo::create(0.5f, m_onScreenPosition), 2.f),
                                         eng::CallFunc::create([this] {
                                             // The hook runs before the action is cleared, so
                                             // isSlidingIn() still returns true inside it.
                                             onSlideInComplete();
                                             m_slideInAction.reset();
                                         }));
    m_slideInAction = action;
    m_panel->runAction(action);
}

void SlideInPopup::slideOut() {
    if (m_panel == nullptr) {
        // With no panel to move there is no animation to wait for, so the popup closes at once.
        close(true);
        return;
    }
    if (m_slideInAction) m_panel->stopAction(m_slideInAction.get());
    if (m_slideOutAction) m_panel->stopAction(m_slideOutAction.get());
    m_slideInAction.reset();
    // From here on the listener hears nothing more, even if the popup is clicked during the slide.
    m_touchListener = nullptr;
    // An interrupted slide-in jumps to its end position first, so the way out has the same length
    // and speed each time.
    m_panel->setPosition(m_onScreenPosition);
    auto* action = eng::Sequence::create(eng::MoveTo::create(0.3f, m_offScreenPosition), eng::CallFunc::create([this] {
                                             // Cleared before close, so this callback touches no
                                             // member of the popup after close has run.
                                             m_slideOutAction.reset();
                                             close(true);
                                         }));
    m_slideOutAction = action;
    m_panel->runAction(action);
}

// ---------------------------------------------------------------- GenericTwoButtonPopupV2

namespace wzui {

GenericTwoButtonPopupV2* GenericTwoButtonPopupV2::show(const std::string& title, const std::string& message,
                                                       const std::string& leftText, const std::string& rightText) {
    // Title and message swap places here, because create takes the message first.
    GenericTwoButtonPopupV2* popup = create(message, title, leftText, rightText);
    if (PopupManager* manager = PopupManager::getInstance()) manager->addPopup(popup);
    return popup;
}

GenericTwoButtonPopupV2* GenericTwoButtonPopupV2::show(int tag, const std::string& title, const std::string& message,
                                                       const std::string& leftText, const std::string& rightText) {
    GenericTwoButtonPopupV2* popup = create(message, title, leftText, rightText);
    // Tagged before it is handed over, so the manager receives the popup with its tag already in
    // place.
    popup->setTag(tag);
    if (PopupManager* manager = PopupManager::getInstance()) manager->addPopup(popup);
    return popup;
}

GenericTwoButtonPopupV2* GenericTwoButtonPopupV2::create(const std::string& message, const std::string& title,
                                                         const std::string& leftText, const std::string& rightText) {
    auto* popup = new GenericTwoButtonPopupV2();
    // Texts and mode come before init, which already calls refreshUIAndTranslations and shows
    // whatever is stored by then.
    popup->store(message, title, leftText, rightText);
    popup->m_closeOnButtonPress = true;
    popup->m_mode = MODE_TWO_BUTTONS;
    popup->SlideInPopup::init();
    popup->autorelease();
    return popup;
}

GenericTwoButtonPopupV2::~GenericTwoButtonPopupV2() {
    // Balances the retain made in setCallbackTarget.
    if (m_callbackTarget != nullptr) m_callbackTarget->release();
}

void GenericTwoButtonPopupV2::store(const std::string& message, const std::string& title, const std::string& leftText,
                                    const std::string& rightText) {
    m_message = message;
    m_title = title;
    m_leftButtonText = leftText;
    m_rightButtonText = rightText;
}

bool GenericTwoButtonPopupV2::initWithText(const std::string& message, const std::string& title,
                                           const std::string& leftText, const std::string& rightText) {
    // Drops the old target together with its callback below, because the callback holds that
    // target only as a plain pointer.
    setCallbackTarget(nullptr);
    m_buttonCallback = nullptr;
    m_mode = MODE_TWO_BUTTONS;
    store(message, title, leftText, rightText);
    m_closeOnButtonPress = true;
    SlideInPopup::init();
    return true;
}

void GenericTwoButtonPopupV2::setCallbackTarget(eng::Ref* target) {
    // Retaining before releasing keeps the object alive when the same target is set again: a count
    // of 1 goes to 2 and back to 1, where the other order would reach 0.
    if (target != nullptr) target->retain();
    if (m_callbackTarget != nullptr) m_callbackTarget->release();
    m_callbackTarget = target;
}

void GenericTwoButtonPopupV2::extractElementsFromCSB() {
    // A missing child or one of another type yields null, so the later code tests each widget
    // before using it.
    m_titleText = dynamic_cast<eng::ui::Text*>(panelChild("title_label"));
    m_messageText = dynamic_cast<eng::ui::Text*>(panelChild("center_label"));
    // Wires up one button and hands its label back through the reference; if the button is
    // missing, the label pointer is left as it was. The tag set here is how click recognises the
    // button.
    auto button = [this](const char* name, int tag, eng::ui::Text*& text) {
        auto* b = dynamic_cast<eng::ui::Button*>(panelChild(name));
        if (b == nullptr) return b;
        b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        b->setPressedActionEnabled(true);
        b->setZoomScale(-0.2f);
        b->setTag(tag);
        text = b->getChildByName<eng::ui::Text*>("text");
        return b;
    };
    m_leftButton = button("left_button", TAG_LEFT, m_leftText);
    m_rightButton = button("right_button", TAG_RIGHT, m_rightText);
    m_centerButton = button("center_button", TAG_CENTER, m_centerText);
}

void GenericTwoButtonPopupV2::refreshUIAndTranslations() {
    const bool centre = m_mode != MODE_TWO_BUTTONS;
    if (m_leftButton != nullptr) m_leftButton->setVisible(!centre);
    if (m_rightButton != nullptr) m_rightButton->setVisible(!centre);
    if (m_centerButton != nullptr) m_centerButton->setVisible(centre);
    if (centre) {
        if (m_centerText != nullptr) m_centerText->setString(m_centerButtonText);
    } else {
        if (m_leftText != nullptr) m_leftText->setString(m_leftButtonText);
        if (m_rightText != nullptr) m_rightText->setString(m_rightButtonText);
    }
    // A text that nearly fills its button widens the button, whatever the mode.
    for (auto [b, t] : {std::pair{m_centerButton, m_centerText}, std::pair{m_leftButton, m_leftText},
                        std::pair{m_rightButton, m_rightText}}) {
        if (b == nullptr || t == nullptr) continue;
        const float textWidth = t->getContentSize().width;
        // A 200 wide button with a 180 wide text has a gap of 20 and grows to 230. The gap is then
        // 50, so another refresh with the same text leaves it alone. Buttons only grow; a shorter
        // text later does not shrink them.
        if (b->getContentSize().width - textWidth < 25.f) {
            // Turns off the automatic sizing, which would otherwise override the width set next.
            b->ignoreContentAdaptWithSize(false);
            b->setContentSize(eng::Size(textWidth + 50.f, b->getContentSize().height));
            t->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        }
    }
    if (m_titleText != nullptr) m_titleText->setString(m_title);
    if (m_messageText != nullptr) {
        m_messageText->setString(m_message);
        // Long messages wrap inside the box (a hair narrower, so a full line still counts as fitting).
        m_messageText->setTextAreaSize(eng::Size(698, 0));
        // The text area's height of 0 lets wrapped text grow freely, so the 250 here is the limit
        // on a long message's height.
        WzAnimationUtils::changeFontSizeToFitRecursive(m_messageText, eng::Size(700, 250));
    }
    SlideInPopup::refreshUIAndTranslations();
}

void GenericTwoButtonPopupV2::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    // The callback or close may drop the last outside reference to the popup, and members are
    // still used after both.
    eng::RefPtr<GenericTwoButtonPopupV2> keep(this);
    if (m_buttonCallback) {
        // Copied so that the callback may install another one while it runs. It hears each ended
        // click that arrives here, not just those of the three tagged buttons.
        auto callback = m_buttonCallback;
        callback(sender);
    }
    if (auto* node = dynamic_cast<eng::Node*>(sender)) {
        const int tag = node->getTag();
        // The flag is read after the callback, which can therefore keep the popup open by calling
        // setCloseOnButtonClick(false). This path closes directly, without the outward slide.
        if ((tag == TAG_LEFT || tag == TAG_RIGHT || tag == TAG_CENTER) && m_closeOnButtonPress) close(true);
    }
    Popup::click(sender, eng::ui::TouchEventType::ENDED);
}

void GenericTwoButtonPopupV2::setPopupMode(MODE mode) {
    m_mode = mode;
    // Swaps the visible buttons and fills in the texts that were stored while their buttons were
    // hidden.
    refreshUIAndTranslations();
}

void GenericTwoButtonPopupV2::setLeftButtonText(const std::string& text) {
    m_leftButtonText = text;
    refreshUIAndTranslations();
}

void GenericTwoButtonPopupV2::setRightButtonText(const std::string& text) {
    m_rightButtonText = text;
    refreshUIAndTranslations();
}

void GenericTwoButtonPopupV2::setCenterButtonText(const std::string& text) {
    // In two-button mode the text is only stored; it reaches the label once the mode changes to
    // the centre button.
    m_centerButtonText = text;
    refreshUIAndTranslations();
}

void GenericTwoButtonPopupV2::hideCloseButton() {
    if (m_closeButton != nullptr) m_closeButton->setVisible(false);
}

}  // namespace wzui
