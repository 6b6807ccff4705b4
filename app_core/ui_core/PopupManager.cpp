/*
 * Keeps the list of open popups in step with the scene's popup layer. Opening and closing both
 * tell the listeners and ask the ads helper, which may be absent. A popup comes back here by
 * itself, through its stash(), once its close mark is seen.
 */
#include "app_core/ui_core/PopupManager.h"

#include <algorithm>
#include <memory>

#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/IAdsHelper.h"
#include "app_core/ui_core/Popup.h"

namespace {
// The stack lives for the rest of the process; a later initSharedInstance keeps the earlier ones
// alive too, so no popup's pointer to them dangles.
std::vector<std::unique_ptr<PopupManager>>& managers() {
    static std::vector<std::unique_ptr<PopupManager>> all;
    return all;
}
PopupManager* g_instance = nullptr;
}  // namespace

PopupManager::PopupManager(IAdsHelper* adsHelper, BaseSceneManager* sceneManager)
    : m_adsHelper(adsHelper), m_sceneManager(sceneManager) {}

void PopupManager::initSharedInstance(IAdsHelper* adsHelper, BaseSceneManager* sceneManager) {
    managers().emplace_back(new PopupManager(adsHelper, sceneManager));
    g_instance = managers().back().get();
}

PopupManager* PopupManager::getInstance() { return g_instance; }

void PopupManager::destroyInstanceForTests() {
    g_instance = nullptr;
    managers().clear();
}

void PopupManager::addPopup(Popup* popup) {
    WzLayer* layer = m_sceneManager != nullptr ? m_sceneManager->getPopupLayer() : nullptr;
    if (layer != nullptr && popup != nullptr) {
        layer->addChild(popup);
        m_openPopups.pushBack(popup);
        // Loops over a copy, so a listener may register or unregister during the call without
        // upsetting the loop.
        for (IPopupManagerEventListener* l : std::vector(m_listeners)) l->onPopupOpen(popup);
    }
    if (m_adsHelper != nullptr) m_adsHelper->checkAndShowAds();
}

void PopupManager::removePopup(Popup* popup) {
    if (popup == nullptr) return;
    // The listeners and the popup's own frame step (which called us) must not see it freed.
    eng::RefPtr<Popup> keep(popup);
    // After removeAll() the popup is no longer in the list, yet the rest of this method still has
    // to run for it.
    m_openPopups.eraseObject(popup);
    popup->removeFromParentAndCleanup(false);
    if (m_adsHelper != nullptr) m_adsHelper->checkAndShowAds();
    for (IPopupManagerEventListener* l : std::vector(m_listeners)) l->onPopupClose(popup);
}

void PopupManager::removeAll() {
    eng::Vector<Popup*> open = m_openPopups;
    // close() marks a popup for its next update(), so the count drops to zero here while the
    // popups stay on the layer a moment longer. The copy keeps the loop steady should a close()
    // override alter the list.
    for (Popup* popup : open) popup->close(true);
    m_openPopups.clear();
    if (m_adsHelper != nullptr) m_adsHelper->checkAndShowAds();
}

void PopupManager::registerListener(IPopupManagerEventListener* listener) { m_listeners.push_back(listener); }

void PopupManager::unregisterListener(IPopupManagerEventListener* listener) {
    // Drops all entries of the listener; one registered twice is called twice until then.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}
