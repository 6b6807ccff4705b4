#pragma once
// The small popups around consent and information: the personalised-ads question, the general
// consent with its read-more links, the privacy-policy page in a web view, and the credits. The
// two consent popups stay open on the back key: only their buttons close them.
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/SlideInPopup.h"

namespace eng::ui {
class ScrollView;
class WebView;
}  // namespace eng::ui

class GDPRPopup1 : public Popup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/GDPRPopup1.csb";
    // Marks the question asked for this run, then opens it.
    static GDPRPopup1* show();
    static GDPRPopup1* create();
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override {}

    eng::ui::Button* getYesButton() const { return m_yesButton; }
    eng::ui::Button* getNoButton() const { return m_noButton; }

private:
    eng::ui::Button* m_yesButton = nullptr;
    eng::ui::Button* m_noButton = nullptr;
};

class GDPRPopup2 : public Popup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/GDPRPopup2.csb";
    static GDPRPopup2* show();
    static GDPRPopup2* create();
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override {}

    eng::ui::Button* getAgreeButton() const { return m_agreeButton; }
    eng::ui::Button* getBackButton() const { return m_backButton; }
    eng::ui::Button* getReadMoreGoogleButton() const { return m_readMoreGoogle; }

private:
    eng::ui::ScrollView* m_scrollView = nullptr;
    eng::ui::Button* m_readMoreGoogle = nullptr;
    eng::ui::Button* m_readMoreOneSignal = nullptr;
    eng::ui::Button* m_readMoreFacebook = nullptr;
    eng::ui::Button* m_agreeButton = nullptr;
    eng::ui::Button* m_backButton = nullptr;
};

class PrivacyPolicyPopup : public Popup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/PrivacyPolicyPopup.csb";
    static PrivacyPolicyPopup* show();
    static PrivacyPolicyPopup* create();
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override { Popup::click(sender, type); }
    eng::ui::WebView* getWebView() const { return m_webView; }

private:
    eng::Node* m_webViewFrame = nullptr;
    eng::ui::WebView* m_webView = nullptr;
};

class CreditsPopup : public SlideInPopup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/CreditsPopup.csb";
    static CreditsPopup* show();
    static CreditsPopup* create();
    std::string getCSBFilePath() override { return kLayoutFile; }
    void extractElementsFromCSB() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

private:
    eng::ui::Button* m_secondCloseButton = nullptr;
};
