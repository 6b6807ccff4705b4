/*
 * Forwards in-range scene ids to the scene manager when one has been set up.
 */
#include "app_core/ui_core/IAdsHelper.h"

#include "app_core/ui_core/BaseSceneManager.h"

void IAdsHelper::changeSceneNow(int scene) {
    if (scene < 0 || scene >= kNoScene) return;
    if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->changeScene(scene);
}
