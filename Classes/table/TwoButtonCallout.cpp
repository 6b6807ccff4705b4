/*
 * Builds a speech bubble with two buttons from a layout file and turns a finished tap into a LEFT
 * or RIGHT call of the stored callback. Init checks the callback and the needed layout nodes
 * before it wires anything, so the touch and beak code can use them without null checks. The beak
 * is placed last, from the fraction stored earlier.
 */
#include "Classes/table/TwoButtonCallout.h"

#include "app_core/ui_core/GenericPopups.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"

TwoButtonCallout* TwoButtonCallout::create(float beakFraction, const std::function<void(Action)>& callback) {
    return eng::createHelper<TwoButtonCallout>(beakFraction, callback);
}

bool TwoButtonCallout::init(float beakFraction, const std::function<void(Action)>& callback) {
    // An empty callback is refused here because the touch listener calls it unchecked.
    if (!eng::Node::init() || !callback) return false;
    m_callback = callback;
    m_root = wzui::loadLayoutOrPlaceholder(kLayout);
    m_root->setNormalizedPosition(eng::Vec2(0, 0));
    m_box = m_root->getChildByName("bg");
    m_left = m_root->getChildByName<eng::ui::Button*>("left_button");
    m_right = m_root->getChildByName<eng::ui::Button*>("right_button");
    m_beakFraction = beakFraction;
    m_beak = m_root->getChildByName("beak");
    if (m_box == nullptr || m_beak == nullptr || m_left == nullptr || m_right == nullptr) {
        eng::log("TwoButtonCallout: %s lacks \"bg\", \"beak\" or a button", kLayout);
        return false;
    }
    // One setup serves both buttons; the listener copies the action because it runs after init has
    // returned.
    auto answer = [this](eng::ui::Button* button, Action action) {
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.2f);
        button->addTouchEventListener([this, action](eng::Ref*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::ENDED) return;
            // The answer may close the callout: keep it until the call returns.
            eng::RefPtr<TwoButtonCallout> keep(this);
            m_callback(action);
        });
    };
    answer(m_left, LEFT);
    answer(m_right, RIGHT);
    addChild(m_root);
    rotateBeak();
    return true;
}

void TwoButtonCallout::rotateBeak() { wzui::placeCalloutBeak(m_root, m_box, m_beak, m_beakFraction); }
