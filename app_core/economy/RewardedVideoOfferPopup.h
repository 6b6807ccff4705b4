#pragma once
// The offer to watch a rewarded video: it says how many coins a video pays and enables its watch
// button once a video is ready, says that the video is loading until then, and that there is no
// video now when every rewarded source has failed. It asks the ads helper twice a second. A tap on
// the enabled watch button closes the offer and starts the video.
#include <cstdint>

#include "app_core/ui_core/Popup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class RewardedVideoOfferPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/RewardedVideoOfferPopup.csb";
    static constexpr const char* kLoadingText = "Video is loading...";
    static constexpr const char* kNoVideoText = "No videos to show right now\n Please come back later";
    static constexpr int64_t kPollIntervalMs = 500;

    // Creates the offer and puts it on the popup stack (the menu's watch-video button calls this).
    static RewardedVideoOfferPopup* show();
    static RewardedVideoOfferPopup* create();

    bool init() override;
    void update(float dt) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void enableWatchButtion(bool enable);

    eng::Node* getPanel() const { return m_panel; }
    eng::ui::Button* getWatchButton() const { return m_watchButton; }
    eng::ui::Text* getMessageText() const { return m_bottomText; }

private:
    void poll();

    eng::Node* m_panel = nullptr;
    eng::ui::Button* m_watchButton = nullptr;
    eng::ui::Text* m_bottomText = nullptr;
    int64_t m_lastPollMs = 0;
};
