/*
 * Builds a short menu and turns its three buttons into scene changes. The buttons are looked up by
 * name in the layout and share one click handler, which tells them apart by comparing the sender
 * with the stored pointers. Before a change of scene the handler leaves the game choices with the
 * scene manager, where the next scene can find them. The quit question reports back through its
 * own callback.
 */
#include "Classes/shell/MainMenuLayer1.h"

#include "Classes/shell/MenuGameChoices.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

MainMenuLayer1* MainMenuLayer1::create() { return eng::createHelper<MainMenuLayer1>(); }

bool MainMenuLayer1::init() {
    eng::log("MainMenuLayer1 :: Before INIT");
    return BaseMainMenuLayer::init();
}

void MainMenuLayer1::initializeUI() {
    BaseMainMenuLayer::initializeUI();
    eng::log("MainMenuLayer1 :: INIT COMPLETE");
}

void MainMenuLayer1::populateFromCSBFile() {
    eng::Node* root = loadMenuLayout(kLayoutFile);
    bindTopBarLabels();
    auto button = [this, root](const char* name) {
        return economy::listenToButton(root->getChildByName<eng::ui::Button*>(name), -0.2f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    m_powersButton = button("bomber_ludo");
    m_classicButton = button("classic_ludo");
    m_tutorialButton = button("tutorial_button");
}

void MainMenuLayer1::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    GameSoundManager::playEffect("sounds/tap.mp3");
    // The sound is played first, so a finished touch without a sender is still heard but changes
    // nothing.
    if (sender == nullptr) return;
    SceneManager* scenes = SceneManager::getInst();
    if (sender == m_powersButton || sender == m_classicButton) {
        const EGameId game = sender == m_powersButton ? EGameId::KESTREL : EGameId::LUDO;
        // Stored before changeScene, so the choices are in place when the next scene starts.
        scenes->setUserGameChoices(menus::defaultChoices(game, -1));
        scenes->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    } else if (sender == m_tutorialButton) {
        // The tutorial uses classic Ludo, and passes 1 for its first step where the game buttons
        // pass -1.
        scenes->setUserGameChoices(menus::defaultChoices(EGameId::LUDO, 1));
        scenes->changeScene(SceneManager::SCENE_TUTORIAL);
    }
}

void MainMenuLayer1::showQuitPopup() {
    auto* popup = ShellHelpers::showQuitPopup();
    // Without a popup there is no button to attach the callback to.
    if (popup != nullptr) popup->setButtonCallback(this, &MainMenuLayer1::quitButtonCallback);
}

void MainMenuLayer1::quitButtonCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // This menu sends the app to the background rather than ending it.
    if (button != nullptr && button->getTag() == wzui::GenericTwoButtonPopupV2::TAG_LEFT) PlatformUtilities::quitGame();
}
