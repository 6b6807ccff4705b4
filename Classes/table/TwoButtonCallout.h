#pragma once
// A small speech bubble with a left and a right button over a node of the board; the bubble may sit
// off-centre, its beak turning and stretching to keep pointing at the node. A tap on either button
// reports the choice; closing the callout is the caller's business.

#include <functional>

#include "engine/2d/Node.h"
#include "engine/ui/Widget.h"

namespace eng::ui {
class Button;
}

class TwoButtonCallout : public eng::Node {
public:
    enum Action : int {
        LEFT = 0,
        RIGHT = 1,
    };
    static constexpr const char* kLayout = "csd_resources/TwoButtonCallout.csb";

    // `beakFraction`: where along the bubble's width the beak leaves it (0.5: the middle).
    static TwoButtonCallout* create(float beakFraction, const std::function<void(Action)>& callback);
    virtual bool init(float beakFraction, const std::function<void(Action)>& callback);
    using eng::Node::init;
    void rotateBeak();

    eng::Node* getLayoutRoot() const { return m_root; }
    eng::Node* getBox() const { return m_box; }
    eng::Node* getBeak() const { return m_beak; }
    eng::ui::Button* getLeftButton() const { return m_left; }
    eng::ui::Button* getRightButton() const { return m_right; }

private:
    std::function<void(Action)> m_callback;
    float m_beakFraction = 0.5f;
    eng::Node* m_root = nullptr;
    eng::Node* m_box = nullptr;
    eng::Node* m_beak = nullptr;
    eng::ui::Button* m_left = nullptr;
    eng::ui::Button* m_right = nullptr;
};
