/*
 * Owns the running scene's three layers and rebuilds them for each scene change. A toast request
 * enters through any showToastMessage overload, gains one default per step, and reaches the toast
 * layer from the longest one. The layer pointers refer to the newest scene, so a pointer fetched
 * before changeScene is out of date afterwards.
 */
#include "app_core/ui_core/SimpleSceneManager.h"

#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/base/Director.h"

SimpleSceneManager::SimpleSceneManager() { buildLayers(); }

void SimpleSceneManager::buildLayers() {
    // m_currentScene must be set before this runs, as it is dereferenced below. The order of the
    // addChild calls sets the stacking: later layers lie over earlier ones.
    m_contentLayer = WzLayer::create();
    m_popupLayer = WzLayer::create();
    m_toastLayer = ToastLayer::create();
    m_currentScene->addChild(m_contentLayer);
    m_currentScene->addChild(m_popupLayer);
    m_currentScene->addChild(m_toastLayer);
}

void SimpleSceneManager::changeScene(int sceneId) {
    // Popups go first, while the layers they were shown over are still current.
    if (PopupManager* popups = PopupManager::getInstance()) popups->removeAll();
    m_sceneId = sceneId;
    m_currentScene = WzScene::create();
    // Has to follow the assignment above, or the new layers would be attached to the outgoing
    // scene.
    buildLayers();
    eng::Director::getInstance()->replaceScene(m_currentScene);
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                          bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position,
                                          EToastAnimType animType) {
    if (m_toastLayer != nullptr)
        m_toastLayer->showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position,
                                       animType);
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                          bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position) {
    showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position, TOAST_ANIM_NONE);
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                          bool selfRemoving, std::vector<uint16_t> values) {
    showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), eng::Vec2::ZERO);
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                          bool selfRemoving) {
    showToastMessage(text, duration, delay, style, selfRemoving, {});
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style) {
    showToastMessage(text, duration, delay, style, true);
}

void SimpleSceneManager::showToastMessage(const std::string& text, float duration, float delay) {
    // Passing through the whole chain, a three-argument call becomes a label box that removes
    // itself, with no values, position zero and no extra animation.
    showToastMessage(text, duration, delay, TOAST_STYLE_LABEL_BOX);
}
