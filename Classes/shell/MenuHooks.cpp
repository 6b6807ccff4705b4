/*
 * Holds one process-wide set of callbacks that other parts fill and the menus call, with a
 * fallback for each empty one. The toasts are translated first, then put on the layer the scene
 * manager supplies.
 */
#include "Classes/shell/MenuHooks.h"

#include "Classes/shell/SceneManager.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"

MenuHooks& MenuHooks::get() {
    static MenuHooks hooks;
    return hooks;
}

// Assigns into the same object, so references obtained from get() stay valid.
void MenuHooks::reset() { get() = MenuHooks{}; }

void MenuHooks::callOrComingSoon(const std::function<void()>& hook) {
    if (hook)
        hook();
    else
        showComingSoon();
}

int MenuHooks::dailyRank() { return get().myDailyRank ? get().myDailyRank() : -1; }

int MenuHooks::friendRequestCount() { return get().pendingFriendRequests ? get().pendingFriendRequests() : 0; }

void MenuHooks::showComingSoon() { showDefaultToast("Coming Soon!"); }

void MenuHooks::showDefaultToast(const std::string& text) {
    ToastLayer* toasts = SceneManager::getInst()->getToastLayer();
    // Without a toast layer the message is dropped, not queued.
    if (toasts == nullptr) return;
    const std::string translated = LocalizationManager::getInstance()->getTranslationFor(text);
    wzui::ToastUtils::addToastToLayer(toasts, wzui::ToastUtils::getDefaultToastConfig(translated));
}
