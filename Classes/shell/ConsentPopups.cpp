/*
 * Builds the consent and information popups from their layouts and turns taps into answers, page
 * openings or a close. Each show() puts a newly created popup on the popup stack. While a popup is
 * set up, its buttons are looked up by name and routed into click(), which tells them apart by
 * comparing the sender with the stored button pointers. Answers go to GDPRHelper, which the two
 * consent popups also inform when they are shown. The general consent can lead back to the ads
 * question.
 */
#include "Classes/shell/ConsentPopups.h"

#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/ShellHelpers.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/online/ServerRestAPI.h"
#include "engine/actions/Actions.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WebView.h"

namespace {
// A consent popup's own layout over the dimmed screen, its panel "bg" in the popup's place.
eng::Node* buildPlainPopup(Popup* popup, const char* layout) {
    return economy::addPopupLayout(popup, layout, true, popup->getPopUpPosition());
}

// A null parent gives a null button, so a caller may pass a container that its layout lacks. The
// callback keeps a plain pointer to the popup, so the button must not deliver touches after the
// popup is gone.
eng::ui::Button* listenOn(Popup* popup, eng::Node* parent, const char* name) {
    auto* button = parent != nullptr ? parent->getChildByName<eng::ui::Button*>(name) : nullptr;
    return economy::listenToButton(button, -0.2f,
                                   [popup](eng::Ref* s, eng::ui::TouchEventType t) { popup->click(s, t); });
}
}  // namespace

// ---- personalised ads ----

GDPRPopup1* GDPRPopup1::create() { return eng::createHelper<GDPRPopup1>(); }

GDPRPopup1* GDPRPopup1::show() {
    GDPRHelper::getInstance()->setPopupShown();
    return economy::showOnPopupStack(create());
}

bool GDPRPopup1::init() {
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    eng::Node* panel = buildPlainPopup(this, kLayoutFile);
    m_yesButton = listenOn(this, panel, "button_yes");
    m_noButton = listenOn(this, panel, "button_no");
    // There is no close button here: the question has to be answered with yes or no.
    m_closeButton = nullptr;
    addPopAnimation(panel, 0);
    return true;
}

void GDPRPopup1::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // A popup already marked to close takes no further answer. The null check matters because a
    // button member may be null: a null sender would then equal it and could count as a yes.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && !markedToClose()) {
        if (sender == m_yesButton || sender == m_noButton) {
            // One comparison carries both answers: the yes button passes true and the no button
            // false.
            GDPRHelper::getInstance()->onPersonalizedAdsResponse(sender == m_yesButton);
            close(true);
        }
    }
    // The base class sees every touch, also the one that has just closed the popup, so the popup
    // must still exist after close(true).
    Popup::click(sender, type);
}

// ---- general consent ----

GDPRPopup2* GDPRPopup2::create() { return eng::createHelper<GDPRPopup2>(); }

GDPRPopup2* GDPRPopup2::show() {
    // Sets the same mark as GDPRPopup1::show(), so going back from here to the ads question sets
    // it again.
    GDPRHelper::getInstance()->setPopupShown();
    return economy::showOnPopupStack(create());
}

bool GDPRPopup2::init() {
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    eng::Node* panel = buildPlainPopup(this, kLayoutFile);
    m_scrollView = panel->getChildByName<eng::ui::ScrollView*>("scroll_view");
    // The read-more buttons are looked up in the scroll view's inner container, agree and back on
    // the panel itself. Moving a button between the two in the layout needs the matching change
    // here.
    eng::Node* inner = m_scrollView != nullptr ? m_scrollView->getInnerContainer() : nullptr;
    m_readMoreGoogle = listenOn(this, inner, "button_readmore_google");
    m_readMoreOneSignal = listenOn(this, inner, "button_readmore_onesignal");
    m_readMoreFacebook = listenOn(this, inner, "button_readmore_facebook");
    m_agreeButton = listenOn(this, panel, "button_agree");
    m_backButton = listenOn(this, panel, "button_back");
    m_closeButton = nullptr;
    addPopAnimation(panel, 0);
    if (m_scrollView != nullptr) {
        // Shown at its end, then scrolled back up, so the player sees that the text scrolls.
        m_scrollView->jumpToBottom();
        // The delayed callback holds its own reference, so the view still exists when the scroll
        // back to the top starts.
        eng::RefPtr<eng::ui::ScrollView> view(m_scrollView);
        m_scrollView->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f),
                                                      eng::CallFunc::create([view] { view->scrollToTop(2.f, true); })));
    }
    return true;
}

void GDPRPopup2::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && !markedToClose()) {
        // The three read-more branches leave the popup open, so the player can read a page and
        // then still decide.
        if (sender == m_readMoreGoogle) {
            ShellHelpers::openWebPage(PackagedFiles::setting("consent_google_url"));
        } else if (sender == m_readMoreOneSignal) {
            ShellHelpers::openWebPage(PackagedFiles::setting("consent_onesignal_url"));
        } else if (sender == m_readMoreFacebook) {
            ShellHelpers::openWebPage(PackagedFiles::setting("consent_facebook_url"));
        } else if (sender == m_agreeButton) {
            // Agreeing is the only answer this popup records; going back reports nothing to
            // GDPRHelper.
            GDPRHelper::getInstance()->onGeneralConsentResponse(true);
            close(true);
        } else if (sender == m_backButton) {
            // The ads question is opened first and this popup closes after it.
            GDPRPopup1::show();
            close(true);
        }
    }
    Popup::click(sender, type);
}

// ---- privacy policy ----

PrivacyPolicyPopup* PrivacyPolicyPopup::create() { return eng::createHelper<PrivacyPolicyPopup>(); }

PrivacyPolicyPopup* PrivacyPolicyPopup::show() { return economy::showOnPopupStack(create()); }

bool PrivacyPolicyPopup::init() {
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    eng::Node* panel = buildPlainPopup(this, kLayoutFile);
    m_closeButton = listenOn(this, panel, "close_button");
    m_webViewFrame = panel->getChildByName("webviewbg");
    // Without the frame in the layout no web view is made, no page is opened and getWebView()
    // stays null.
    if (m_webViewFrame != nullptr) {
        m_webView = eng::ui::WebView::create();
        m_webView->setContentSize(m_webViewFrame->getContentSize());
        // Anchor and position can be copied unchanged because the web view is added to the panel
        // on which the frame was looked up.
        m_webView->setAnchorPoint(m_webViewFrame->getAnchorPoint());
        m_webView->setPosition(m_webViewFrame->getPosition());
        m_webView->setScalesPageToFit(true);
        panel->addChild(m_webView);
        // The desktop's web view is the browser: the page goes through the shell's opener, which
        // opens http and https addresses only.
        ShellHelpers::openWebPage(ServerRestAPI::getInstance()->getPrivacyPolicyURL());
    }
    return true;
}

// ---- credits ----

CreditsPopup* CreditsPopup::create() { return eng::createHelper<CreditsPopup>(); }

CreditsPopup* CreditsPopup::show() { return economy::showOnPopupStack(create()); }

void CreditsPopup::extractElementsFromCSB() {
    // The cast gives null when the child is missing or is not a button.
    m_secondCloseButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("close_button2")), -0.05f,
                                                  [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
}

void CreditsPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_secondCloseButton) close(true);
    SlideInPopup::click(sender, type);
}
