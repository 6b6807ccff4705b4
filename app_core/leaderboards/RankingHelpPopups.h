#pragma once
// The two explanation screens of the leaderboards: how ranking points are earned (with the point
// values of the configuration, over a looping animation) and the introduction shown over the
// rankings the first time the player opens them.
#include <string>

#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/Text.h"

class RankingHelpPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/RankingHelpPopup.csb";
    static constexpr const char* kAnimation = "anim0";

    static RankingHelpPopup* show();
    static RankingHelpPopup* create();
    bool init() override { return SlideInPopup::init(); }

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override { SlideInPopup::click(sender, type); }
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;

    eng::ui::Text* getCutPoints() const { return m_cutPoints; }
    eng::ui::Text* getReachHomePoints() const { return m_reachHomePoints; }
    eng::ui::Text* getWinBonusPoints() const { return m_winBonusPoints; }
    eng::Action* getTimeline() const { return m_timeline; }

private:
    eng::ui::Text* m_cutPoints = nullptr;
    eng::ui::Text* m_reachHomePoints = nullptr;
    eng::ui::Text* m_winBonusPoints = nullptr;
    eng::Action* m_timeline = nullptr;  // run by the layout's root, which owns it
};

class RankingIntroPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/RankingIntroPopup.csb";

    static RankingIntroPopup* show();
    static RankingIntroPopup* create();
    bool init() override;

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override { SlideInPopup::click(sender, type); }
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override {}
};
