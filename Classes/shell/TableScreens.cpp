#include "Classes/shell/TableScreens.h"

#include "Classes/hud/ChatListPopup.h"
#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudTableServices.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ScreenFactories.h"
#include "Classes/shell/SettingsPopup.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoTutorialLayer.h"
#include "Classes/table/TableServices.h"
#include "app_core/foundation/Log.h"

namespace {

class ShellHudServices : public IHudServices {
public:
    std::shared_ptr<GameManager> getGameManager() override { return SceneManager::getInst()->getGameManager(); }
    std::shared_ptr<UserGameChoices> getUserGameChoices() override {
        return SceneManager::getInst()->getUserGameChoices();
    }
    void disconnectBeforeSceneChange() override { SceneManager::getInst()->disconnectBeforeSceneChage(); }
    void changeScene(int sceneId) override { SceneManager::getInst()->changeScene(sceneId); }
    void showSettingsPopup() override { SettingsPopup::show(); }
    void setDidWinLastLudoGame(bool won) override {
        AppSpecificSessionStats::getInstance()->setDidWinLastLudoGame(won);
    }
};

ShellHudServices g_hudServices;
HudTableServices g_tableServices;

template <class Interface, class Layer>
TableLayer<Interface> tableLayer(Layer* layer) {
    return {layer, layer};
}

}  // namespace

void TableScreens::install() {
    ScreenFactories& slots = ScreenFactories::get();
    slots.board = [](int tutorialStep) -> TableLayer<ICardLayer> {
        if (tutorialStep >= 1) return tableLayer<ICardLayer>(LudoTutorialLayer::create(tutorialStep));
        return tableLayer<ICardLayer>(LudoCardLayerWithDices::create());
    };
    slots.playerList = [] { return tableLayer<IConnectionStatusLayer>(ConnectionStatusLayer::create()); };
    slots.commonHUD = [] { return tableLayer<ICommonHUDLayer>(CommonHUDLayer::create()); };
    slots.gameHUD = [] { return tableLayer<IBaseHUDLayer>(LudoHUDLayer::create()); };
    slots.clearChat = [] { ChatListPopup::clearChat(); };
    HudServices::install(&g_hudServices);
    TableServices::install(&g_tableServices);
}

void TableScreens::uninstall() {
    ScreenFactories& slots = ScreenFactories::get();
    slots.board = nullptr;
    slots.playerList = nullptr;
    slots.commonHUD = nullptr;
    slots.gameHUD = nullptr;
    slots.clearChat = nullptr;
    if (HudServices::get() == &g_hudServices) HudServices::install(nullptr);
    TableServices::install(nullptr);
}
