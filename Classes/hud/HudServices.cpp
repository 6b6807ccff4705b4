/*
 * Holds one global pointer to the app shell's services and answers with a built-in default while
 * it is null, so callers need no null check on get(). The join request and game mode lookups go
 * through whichever of the two is active.
 */
#include "Classes/hud/HudServices.h"

#include "Classes/table/GameManager.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/ui_core/BaseSceneManager.h"

namespace {

class DefaultHudServices : public IHudServices {
public:
    std::shared_ptr<GameManager> getGameManager() override { return nullptr; }
    std::shared_ptr<UserGameChoices> getUserGameChoices() override { return nullptr; }
    void disconnectBeforeSceneChange() override {}
    void changeScene(int sceneId) override {
        if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->changeScene(sceneId);
    }
    void showSettingsPopup() override {}
    void setDidWinLastLudoGame(bool) override {}
};

DefaultHudServices g_default;
// Must outlive its use here: the installer keeps the object alive until it installs another one or
// null.
IHudServices* g_installed = nullptr;

}  // namespace

IHudServices* HudServices::get() { return g_installed != nullptr ? g_installed : &g_default; }

void HudServices::install(IHudServices* services) { g_installed = services; }

std::shared_ptr<UserGameChoices> HudServices::tableChoices() {
    IHudServices* services = get();
    // Both steps can come back empty, as there may be no session or a session without choices;
    // either way the lookup falls through to the services' own request.
    if (std::shared_ptr<GameManager> session = services->getGameManager()) {
        if (std::shared_ptr<UserGameChoices> choices = session->getGameChoices()) return choices;
    }
    return services->getUserGameChoices();
}

int HudServices::tableGameMode() {
    std::shared_ptr<UserGameChoices> choices = tableChoices();
    return choices ? static_cast<int>(choices->getGameMode()) : -1;
}
