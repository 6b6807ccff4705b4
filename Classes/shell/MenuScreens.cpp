/*
 * Connects the menu screens to the scene manager's factory slots and the rate popup to the spin
 * wheel, by way of callbacks that create a screen only when called.
 */
#include "Classes/shell/MenuScreens.h"

#include "Classes/shell/MainMenuLayer1.h"
#include "Classes/shell/MainMenuLayer2.h"
#include "Classes/shell/RateAppPopup.h"
#include "Classes/shell/ScreenFactories.h"
#include "Classes/shell/TutorialLayer1.h"
#include "app_core/economy/SpinWheelPopup.h"

namespace MenuScreens {

void install() {
    ScreenFactories& factories = ScreenFactories::get();
    factories.mainMenu1 = []() -> eng::Node* { return MainMenuLayer1::create(); };
    factories.mainMenu2 = [](EGameId id) -> eng::Node* { return MainMenuLayer2::create(id); };
    factories.tutorial = [](int step) -> eng::Node* { return TutorialLayer1::create(step); };
    // The wheel passes a plain int, so its numbers must agree with EPromptLocation.
    SpinWheelPopup::setRatePrompt(
            [](int location) {
                return RateAppPopup::shouldPromptUserToRate(static_cast<RateAppPopup::EPromptLocation>(location));
            },
            [] { RateAppPopup::show(); });
}

// Clears what install() fills; a slot added there needs its line here.
void uninstall() {
    ScreenFactories& factories = ScreenFactories::get();
    factories.mainMenu1 = nullptr;
    factories.mainMenu2 = nullptr;
    factories.tutorial = nullptr;
    SpinWheelPopup::setRatePrompt(nullptr, nullptr);
}

}  // namespace MenuScreens
