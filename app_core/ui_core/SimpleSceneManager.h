#pragma once
// A scene manager for the toolkit's own programs and tests: one scene holding a content layer, the
// popup layer and, topmost, the toast layer, with toasts forwarded to it. The app's own scene
// manager builds its scenes the same way.
#include "app_core/ui_core/BaseSceneManager.h"

class SimpleSceneManager : public BaseSceneManager {
public:
    SimpleSceneManager();
    // Builds a fresh scene (content, popups, toasts) and runs it.
    void changeScene(int sceneId) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values, eng::Vec2 position, EToastAnimType animType) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values, eng::Vec2 position) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          std::vector<uint16_t> values) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                          bool selfRemoving) override;
    void showToastMessage(const std::string& text, float duration, float delay, EToastStyle style) override;
    void showToastMessage(const std::string& text, float duration, float delay) override;
    void applicationWillEnterForeground() override {}
    void applicationDidEnterBackground() override {}

    WzLayer* getContentLayer() const { return m_contentLayer; }
    int getCurrentSceneId() const { return m_sceneId; }

private:
    void buildLayers();
    WzLayer* m_contentLayer = nullptr;
    int m_sceneId = 0;
};
