#pragma once
// Scene 3: the short first menu. Classic Ludo and the powers variant store default choices and
// open the second main menu; the tutorial button opens the intro tutorial at its first step. Its
// coin label keeps the balance it was built with (it runs no per-frame count-up).
#include "Classes/shell/BaseMainMenuLayer.h"

namespace eng::ui {
class Button;
}

class MainMenuLayer1 : public BaseMainMenuLayer {
public:
    static constexpr const char* kLayoutFile = "csd_resources/MainMenuLayer1.csb";

    static MainMenuLayer1* create();
    bool init() override;
    void initializeUI() override;
    void updateUIElements() override { BaseMainMenuLayer::updateUIElements(); }
    void populateFromCSBFile() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void showQuitPopup() override;
    void quitButtonCallback(eng::Ref* sender);

    eng::ui::Button* getPowersButton() const { return m_powersButton; }
    eng::ui::Button* getClassicButton() const { return m_classicButton; }
    eng::ui::Button* getTutorialButton() const { return m_tutorialButton; }

private:
    eng::ui::Button* m_powersButton = nullptr;
    eng::ui::Button* m_classicButton = nullptr;
    eng::ui::Button* m_tutorialButton = nullptr;
};
