#pragma once
// The busy indicator: a popup that dims and blocks the screen and shows a dice spinning above a
// status text. At most one is shown; the back key leaves it open.
#include <string>

#include "app_core/ui_core/Popup.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Action.h"

class ActivityIndicator : public Popup {
public:
    static constexpr const char* kSpinnerFrame = "dice1.png";
    static constexpr const char* kSpinFrames = "diceroll%01d.png";

    // Shows a new indicator in place of the one shown (if any) and answers it.
    static ActivityIndicator* show(const std::string& text);
    static void hide();
    static ActivityIndicator* create(const std::string& text);
    // The indicator shown now, or null.
    static ActivityIndicator* getShown();

    ~ActivityIndicator() override;
    virtual bool initWithText(const std::string& text);
    void startSpin();
    void stopSpin();
    void setStatusText(const std::string& text) { (void)text; }
    void closeOnBackButton() override {}
    void close(bool playSound) override;

    eng::Sprite* getSpinner() const { return m_spinner; }
    eng::Label* getStatusLabel() const { return m_statusLabel; }

private:
    eng::RefPtr<eng::Action> m_spinAction;
    eng::Sprite* m_spinner = nullptr;
    eng::Label* m_statusLabel = nullptr;
};
