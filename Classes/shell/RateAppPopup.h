#pragma once
// The question whether the player will rate the app on the store, and the rule of when the app may
// ask it unasked: after the player comes back from a long, won game table visit, with prompts spaced
// further apart the more often they were shown. Yes opens the store page and never asks again.
#include <cstdint>
#include <string>

#include "app_core/ui_core/SlideInPopup.h"

class RateAppPopup : public SlideInPopup {
public:
    enum EPromptLocation : int {
        MAIN_MENU = 0,
        SPIN_WHEEL = 1,
    };
    static constexpr const char* kLayoutFile = "csd_resources/RateAppPopup.csb";

    // What the rule reads.
    struct Inputs {
        int ratingDone = 0;
        int previousScene = 6;
        int wins = 0;
        int64_t xp = 0;
        int64_t elapsedSecs = 0;  // since the last prompt
        int launches = 0;
        int64_t tableTimeMs = 0;
        int64_t sessionTimeMs = 0;
        bool wonLastGame = false;
        int lastGameMode = 1;
        int64_t promptsShown = 0;
    };
    static Inputs readInputs();
    static bool rule(const Inputs& inputs, EPromptLocation location);

    static bool shouldPromptUserToRate(EPromptLocation location);
    static int getNextMinTimeGapHrs();
    static RateAppPopup* show();
    static RateAppPopup* create();
    static void openPlayStoreForRating();

    std::string getCSBFilePath() override { return kLayoutFile; }
    void extractElementsFromCSB() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    eng::ui::Button* getYesButton() const { return m_yesButton; }
    eng::ui::Button* getNoButton() const { return m_noButton; }

private:
    static int64_t gapSecs(int64_t promptsShown);

    eng::ui::Text* m_titleLabel = nullptr;
    eng::ui::Text* m_questionText = nullptr;
    eng::ui::Button* m_yesButton = nullptr;
    eng::ui::Button* m_noButton = nullptr;
};
