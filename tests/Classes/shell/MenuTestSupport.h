#pragma once
// The app launched to its login screen with the consent question answered, then a menu on the
// screen; popups and toasts are looked up in the running scene.
#include <string>

#include "Classes/shell/MainMenuLayer1.h"
#include "Classes/shell/MainMenuLayer2.h"
#include "Classes/shell/MenuHooks.h"
#include "Classes/shell/ShellTestSupport.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/Label.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

namespace shelltest {

// Any text of the subtree that reads exactly so.
inline bool showsText(eng::Node* node, const std::string& text) {
    if (node == nullptr || !node->isVisible()) return false;
    if (auto* label = dynamic_cast<eng::Label*>(node); label != nullptr && label->getString() == text) return true;
    if (auto* widget = dynamic_cast<eng::ui::Text*>(node); widget != nullptr && widget->getString() == text)
        return true;
    for (eng::Node* child : node->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

class MenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MenuHooks::reset();
        ASSERT_TRUE(launch());
        // The player has answered the personalised-ads question before.
        GDPRHelper::getInstance()->onPersonalizedAdsResponse(false);
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    }
    void TearDown() override {
        MenuHooks::reset();
        ShellTest::TearDown();
    }

    bool openScene(int id) {
        scenes()->changeScene(id);
        return runUntilScene(id, 2.f);
    }
    template <class T>
    static T* screen() {
        for (eng::Node* child : scenes()->getCurrentScene()->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // The topmost open popup of that kind, or null.
    template <class T>
    static T* popup() {
        eng::Node* layer = scenes()->getPopupLayer();
        if (layer == nullptr) return nullptr;
        T* found = nullptr;
        for (eng::Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) found = p;
        return found;
    }
    static bool toastShows(const std::string& text) { return showsText(scenes()->getToastLayer(), text); }
    // A tap on a check box of the open popups by name.
    bool tapBox(const std::string& name) { return tapWhenSettled(name); }
};

}  // namespace shelltest
