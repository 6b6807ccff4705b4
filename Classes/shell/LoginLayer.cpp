/*
 * Offers the ways into the app, Facebook or guest, and leads each of them to the second main menu.
 * A guest moves on at once, while a Facebook login goes through the helper and comes back in two
 * answers, of which the second changes the scene. Meanwhile the per-frame update looks at the
 * consent status every few seconds and shows the consent popup when it is due. The buttons share
 * one touch handler, which tells them apart by pointer.
 */
#include "Classes/shell/LoginLayer.h"

#include <cstdlib>
#include <string>

#include "Classes/shell/MenuHooks.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"

LoginLayer* LoginLayer::create() { return eng::createHelper<LoginLayer>(); }

// The layout is loaded before the animations, which need the button pointers, and update is
// scheduled last.
bool LoginLayer::init() {
    eng::log("LoginLayer :: Before INIT");
    if (!WzLayer::init()) return false;
    // Above the check interval, so the first check runs on the first frame.
    m_consentCheckTimer = 3.0f;
    populateFromCSBFile();
    addAnimations();
    eng::log("LoginLayer :: INIT COMPLETE");
    scheduleUpdate();
    setKeyboardEnabled(true);
    return true;
}

// Repeats the layout part of init, which does not call it. On a layer that is already set up it
// would add a second layout and point the button fields at the new one.
void LoginLayer::initializeUI() {
    populateFromCSBFile();
    addAnimations();
    eng::log("LoginLayer :: INIT COMPLETE");
}

void LoginLayer::addAnimations() {
    if (m_facebookButton != nullptr) addAnimationToNode(m_facebookButton, SLIDE_UP);
    if (m_guestButton != nullptr) addAnimationToNode(m_guestButton, SLIDE_UP);
}

// Accepts null, so that populateFromCSBFile can pass all four buttons without checking which of
// them the layout has.
void LoginLayer::prepareButton(eng::ui::Button* button) {
    if (button == nullptr) return;
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.05f);
    button->addTouchEventListener([this](eng::Ref* sender, eng::ui::TouchEventType type) { click(sender, type); });
}

void LoginLayer::populateFromCSBFile() {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayoutFile);
    addChild(root);
    const eng::Size screen = wzui::visibleSize();
    wzui::stretchOverScreen(root->findChildByName("bg_sprite"));
    eng::Node* center = root->findChildByName("center_ui_node");
    // The screen stays usable without its buttons: the pointers remain null, and the consent check
    // and the back key still work.
    if (center == nullptr) {
        eng::log("LoginLayer: %s has no center_ui_node; the buttons are missing", kLayoutFile);
        return;
    }
    center->setPosition(screen.width / 2, screen.height / 2);
    m_facebookButton = center->findChildByName<eng::ui::Button*>("fb_login");
    m_guestButton = center->findChildByName<eng::ui::Button*>("as_guest");
    // The two policy links sit inside the Facebook button in the layout, so without that button
    // they are not found either.
    if (m_facebookButton != nullptr) {
        if (eng::Node* policy = m_facebookButton->findChildByName("policy_node")) {
            m_privacyPolicyButton = policy->findChildByName<eng::ui::Button*>("privacy_policy_button");
            m_userAgreementButton = policy->findChildByName<eng::ui::Button*>("user_agreement_button");
        }
    }
    for (eng::ui::Button* button : {m_facebookButton, m_guestButton, m_privacyPolicyButton, m_userAgreementButton})
        prepareButton(button);
}

// Adds up frame times and does its work about every 3 s. The popup is asked for again at each
// check for as long as the helper says it should show.
void LoginLayer::update(float dt) {
    m_consentCheckTimer += dt;
    if (m_consentCheckTimer <= 3.0f) return;
    GDPRHelper* consent = GDPRHelper::getInstance();
    consent->checkAndSetGDPRUserStatus();
    if (consent->shouldShowGDPRPopup1()) ShellServices::consent().showGDPRPopup1();
    m_consentCheckTimer = 0.f;
}

void LoginLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    WzLayer::click(sender, type);
    // Acts only when the touch ends on the button. The null test matters for the comparisons
    // below: a button missing from the layout is a null pointer too, and a null sender would match
    // it.
    if (type != eng::ui::TouchEventType::ENDED || sender == nullptr) return;
    if (sender == m_facebookButton) {
        FacebookHelper::getInstance()->doLoginAndFetchUserInfo(this);
    } else if (sender == m_guestButton) {
        GameUserPreferences* prefs = GameSpecificUserPreferences::getInstance();
        // A name from an earlier visit is kept. A new one takes a number from 0 to 9999 without
        // padding, such as "guest42", so two guests can get the same name.
        if (prefs->getStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "").empty())
            prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME,
                                   "guest" + std::to_string(std::rand() % 10000));
        SceneManager::getInst()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    } else if (sender == m_privacyPolicyButton) {
        ShellHelpers::openWebPage(PackagedFiles::privacyPolicyUrl());
    } else if (sender == m_userAgreementButton) {
        ShellHelpers::openWebPage(PackagedFiles::userAgreementUrl());
    }
}

void LoginLayer::handleFacebookLoginResponse(bool success, std::string) {
    // On success the user-info answer follows.
    if (!success) MenuHooks::showDefaultToast(MenuHooks::kFacebookErrorText);
}

// Second and last answer of the Facebook login. After a failure the screen stays, and the user can
// try again or go on as a guest.
void LoginLayer::handleFacebookUserInfoResponse(bool success, std::string) {
    if (success)
        SceneManager::getInst()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    else
        MenuHooks::showDefaultToast(MenuHooks::kFacebookErrorText);
}

void LoginLayer::onEnter() {
    // A user who is still logged in to Facebook passes straight on to the menu without a tap.
    if (FacebookHelper::getInstance()->isLoggedIn(this))
        SceneManager::getInst()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    WzLayer::onEnter();
}

void LoginLayer::onExit() {
    // Undoes the registration of this layer as the receiver of login answers, so that none is
    // delivered to a screen that has gone.
    FacebookHelper::getInstance()->unregisterListeners();
    WzLayer::onExit();
}

void LoginLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key == eng::KeyCode::KEY_BACK) {
        showQuitPopup();
        return;
    }
    WzLayer::onKeyReleased(key, event);
}

void LoginLayer::showQuitPopup() { ShellHelpers::showQuitPopup(); }

// The shared helper applies the reply and reports back through the flag; the scene changes only
// when it is true. The callback captures nothing, so it does not depend on this layer still being
// alive.
void LoginLayer::onUserDataHttpResponse(const rapidjson::Document& document) {
    ShellHelpers::applyUserDataReply(document, [](bool silver) {
        if (silver) SceneManager::getInst()->changeScene(SceneManager::SCENE_MAIN_MENU_2);
    });
}
