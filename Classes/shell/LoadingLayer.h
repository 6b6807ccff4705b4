#pragma once
// Scene 0, the first screen after launch: a background and a progress bar, and from its per-frame
// update the app's start-up in ten steps, 0 to 9: local state, the first REST requests and the
// store catalogue; a wait for the server time; first-run balances, server-side data and the
// app-version check; a wait on the update prompt; clean-ups and managers; sounds; the in-app game
// server; sprite sheets and textures; a wait for the relay token, consent and a user id; and the
// session start with the move to the second main menu or the login screen. The bar advances by a
// fixed share per step and a step that waits is retried every frame.
#include <cstdint>

#include "app_core/online/IFacebookHelper.h"
#include "app_core/ui_core/WzLayer.h"

namespace eng::ui {
class LoadingBar;
}
namespace wzui {
class GenericTwoButtonPopupV2;
}

// How fast the steps go. The real pacing is the default; a shorter one serves tests and the
// measurement of the start-up.
struct LoadingPacing {
    float stepSeconds = 2.0f;              // a step's share of the bar while the consent status is unknown
    float stepSecondsConsentKnown = 0.3f;  // once it is known
    float waitLimitSeconds = 5.0f;         // steps 1 and 8 stop waiting this long after the screen appeared
    float consentCheckSeconds = 1.0f;      // how often the consent status is asked for

    // Every duration times the factor (0.1: ten times faster).
    static LoadingPacing scaled(float factor);
};

class LoadingLayer : public WzLayer, public IFacebookResponseHandler {
public:
    static constexpr const char* kLayoutFile = "csd_resources/LoadingLayer.csb";
    static constexpr int kStepCount = 9;

    static LoadingLayer* create();
    static void setPacing(const LoadingPacing& pacing);
    static const LoadingPacing& getPacing();

    bool init() override;
    void initializeUI();
    void populateFromCSBFile();
    void update(float dt) override;
    // Runs one step; true when it is done and the next may start.
    bool takeActionOnStep(int step);
    // int((step + 1) * 100 / step count), the target that update computes before its -2.
    int getTargetPercentage(int step) const;

    void initializeInAppItems();
    void preloadSoundEffects();
    void startServers();
    void loadSpriteFrameCache();
    void cacheTextures();
    // Both update popups: "Update" (tags 1 and 3) opens the store page and leaves the popup up;
    // "Later" (tag 2) lets the loading go on.
    void updateAPKCallback(eng::Ref* sender);
    void showQuitPopup();

    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void onExit() override;

    // What tests and tools read.
    int getCurrentStep() const { return m_currentStep; }
    bool isBlocked() const { return m_blocked; }
    float getElapsed() const { return m_elapsed; }
    float getStepDuration() const { return m_stepDuration; }
    int64_t getStartUserId() const { return m_startUserId; }
    eng::ui::LoadingBar* getProgressBar() const { return m_progressBar; }
    wzui::GenericTwoButtonPopupV2* getUpdatePopup() const { return m_updatePopup.get(); }

private:
    void logStepComplete(int step) const;
    void showUpdatePopup(bool forced);

    eng::Node* m_background = nullptr;
    eng::Node* m_centerNode = nullptr;
    eng::ui::LoadingBar* m_progressBar = nullptr;
    eng::RefPtr<wzui::GenericTwoButtonPopupV2> m_updatePopup;
    int64_t m_startUserId = -1;
    int m_currentStep = 0;
    int m_stepCount = kStepCount;
    float m_consentCheckTimer = 3.0f;
    float m_elapsed = 0.f;
    float m_stepTimer = 0.f;
    float m_stepDuration = 2.0f;
    bool m_startupDataRerequested = false;
    bool m_blocked = false;
    bool m_updatePromptShown = false;
    bool m_updatePromptDismissed = false;
};
