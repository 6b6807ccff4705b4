/*
 * Builds two slide-in screens, each made by create() and placed on the popup stack by show(). The
 * first loops a timeline on its layout and writes three point values into labels; the second
 * differs from its base only in its layout and background opacity.
 */
#include "app_core/leaderboards/RankingHelpPopups.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "engine/layout/LayoutLoader.h"

// ---------------------------------------------------------------- RankingHelpPopup

RankingHelpPopup* RankingHelpPopup::show() { return economy::showOnPopupStack(create()); }

RankingHelpPopup* RankingHelpPopup::create() { return eng::createHelper<RankingHelpPopup>(); }

void RankingHelpPopup::extractElementsFromCSB() {
    if (m_layoutRoot == nullptr) return;
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(kLayout)) {
        m_layoutRoot->runAction(timeline);
        timeline->play(kAnimation, true);
        m_timeline = timeline;
    }
}

void RankingHelpPopup::refreshUIAndTranslations() {
    const AppConfig* config = AppConfig::Ins();
    // Each entry ties a label's name to its value and to the member that keeps it, so one loop
    // finds and fills all three. Without a configuration the labels read +1, +5 and +5.
    const struct {
        const char* name;
        int64_t points;
        eng::ui::Text** field;
    } labels[] = {{"cut_points", config ? config->app_specific_num1 : 1, &m_cutPoints},
                  {"reach_home_points", config ? config->app_specific_num2 : 5, &m_reachHomePoints},
                  {"win_bonus_points", config ? config->app_specific_num6 : 5, &m_winBonusPoints}};
    // The members are looked up again on each refresh and become null when the panel or a label is
    // absent.
    for (const auto& label : labels) {
        *label.field = m_panel != nullptr ? m_panel->getChildByName<eng::ui::Text*>(label.name) : nullptr;
        if (*label.field != nullptr)
            (*label.field)->setString("+" + Utils::int64ToString(static_cast<long>(label.points)));
    }
    SlideInPopup::refreshUIAndTranslations();
}

// ---------------------------------------------------------------- RankingIntroPopup

RankingIntroPopup* RankingIntroPopup::show() { return economy::showOnPopupStack(create()); }

RankingIntroPopup* RankingIntroPopup::create() { return eng::createHelper<RankingIntroPopup>(); }

bool RankingIntroPopup::init() {
    if (!SlideInPopup::init()) return false;
    setBGLayerOpacity(245);
    return true;
}
