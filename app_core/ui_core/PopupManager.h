#pragma once
// The process-wide stack of open popups: shown on the current scene's popup layer, announced to
// listeners, closed all at once on a change of scene. Engine thread only.
#include <vector>

#include "engine/base/Ref.h"

class BaseSceneManager;
class IAdsHelper;
class Popup;

class IPopupManagerEventListener {
public:
    virtual void onPopupOpen(Popup* popup) = 0;
    virtual void onPopupClose(Popup* popup) = 0;
    virtual ~IPopupManagerEventListener() = default;
};

class PopupManager {
public:
    // Makes a new stack the process-wide one (the launch calls it once).
    static void initSharedInstance(IAdsHelper* adsHelper, BaseSceneManager* sceneManager);
    static PopupManager* getInstance();
    // Forgets the stack (tests: each starts with a new scene manager).
    static void destroyInstanceForTests();

    void addPopup(Popup* popup);
    void removePopup(Popup* popup);
    void removeAll();
    int getNumOfActivePopups() const { return static_cast<int>(m_openPopups.size()); }
    void registerListener(IPopupManagerEventListener* listener);
    void unregisterListener(IPopupManagerEventListener* listener);
    const eng::Vector<Popup*>& getOpenPopups() const { return m_openPopups; }

private:
    PopupManager(IAdsHelper* adsHelper, BaseSceneManager* sceneManager);
    IAdsHelper* m_adsHelper;
    BaseSceneManager* m_sceneManager;
    std::vector<IPopupManagerEventListener*> m_listeners;
    eng::Vector<Popup*> m_openPopups;
};
