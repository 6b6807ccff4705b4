/*
 * Decides when to ask the player for a store rating, shows the question and handles the answer.
 * readInputs collects the state from preferences, balances and session statistics into one struct,
 * and rule judges that struct alone, so the decision can be tried with made-up values. show
 * records the time and count of each prompt, which feed the waiting time of the next decision. A
 * yes sets a stored flag that makes rule refuse from then on.
 */
#include "Classes/shell/RateAppPopup.h"

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/Utils.h"
#include "engine/ui/Text.h"

namespace {
GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }
}  // namespace

int64_t RateAppPopup::gapSecs(int64_t promptsShown) {
    // The wait is 12 hours for counts 0 to 3, 24 hours for 4 and 5, and 96 hours from 6 on.
    if (promptsShown < 4) return 43'200;
    if (promptsShown < 6) return 86'400;
    return 345'600;
}

int RateAppPopup::getNextMinTimeGapHrs() {
    return static_cast<int>(gapSecs(prefs()->getNumberOfTimesRateAppShown()) / 3600);
}

RateAppPopup::Inputs RateAppPopup::readInputs() {
    Inputs in;
    in.ratingDone = prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PLAYSTORE_RATING_DONE, 0);
    in.previousScene = SceneManager::getInst()->getPreviousSceneId();
    in.wins = GameSpecificUserPreferences::getNumberOfMainGameWins();
    in.xp = UserCurrencyManager::getInstance()->getUserBalance(XP);
    in.elapsedSecs = Utils::getTimeInSecs() - prefs()->getLastRatingPromptTime();
    in.launches = prefs()->getNumberOfAppLaunch();
    in.tableTimeMs = SessionStats::getInstance()->getLastInTableDurationMs();
    in.sessionTimeMs = SessionStats::getInstance()->getSessionDurationMs();
    in.wonLastGame = AppSpecificSessionStats::getInstance()->getDidWinLastLudoGame();
    in.lastGameMode = SessionStats::getInstance()->getLastGameMode();
    in.promptsShown = prefs()->getNumberOfTimesRateAppShown();
    return in;
}

bool RateAppPopup::rule(const Inputs& in, EPromptLocation location) {
    // The comparison is strict: with no prompts shown, 43,200 seconds are not enough but 43,201
    // are.
    const bool durationPassed = in.elapsedSecs > gapSecs(in.promptsShown);
    const std::string text =
            "RateAppPopup::shouldPromptUserToRate: playStoreRatingDone : " + std::to_string(in.ratingDone) +
            " previousSceneCard : " + std::to_string(in.previousScene == 5) +
            " previousSceneLoading : " + std::to_string(in.previousScene == 0) +
            " previousSceneLogin: " + std::to_string(in.previousScene == 1) +
            " appLaunchNumber: " + std::to_string(in.launches) + " numberOfWins: " + std::to_string(in.wins) +
            " promptDurationPassed: " + std::to_string(durationPassed) +
            " lastOnTableTimeSecs: " + std::to_string(in.tableTimeMs / 1000) +
            " timeSinceSessionStartSecs: " + std::to_string(in.sessionTimeMs / 1000) +
            " didWinLastGame :" + std::to_string(in.wonLastGame) +
            " previousSceneLogin :" + std::to_string(in.previousScene == 1) + " xp: " + std::to_string(in.xp);
    // Logged before the decision, so refusals leave their values in the log as well.
    Log::outf("Rateapp: %s", text.c_str());
    // The time limits act on whole seconds: 14'400'999 ms still counts as 14,400 s, so a first
    // launch needs a session of at least 14,401 s, just over four hours. The table visit needs 481
    // s, just over eight minutes. A last game mode of 1 stands in for a won game.
    return in.ratingDone == 0 && location == MAIN_MENU && in.previousScene == 5 && in.wins >= 2 &&
           (in.launches > 1 || in.sessionTimeMs > 14'400'999) && (in.wonLastGame || in.lastGameMode == 1) &&
           in.tableTimeMs >= 481'000 && in.xp >= 21 && durationPassed;
}

bool RateAppPopup::shouldPromptUserToRate(EPromptLocation location) { return rule(readInputs(), location); }

RateAppPopup* RateAppPopup::create() { return eng::createHelper<RateAppPopup>(); }

RateAppPopup* RateAppPopup::show() {
    RateAppPopup* popup = economy::showOnPopupStack(create());
    // Every prompt counts, whoever asked for it.
    prefs()->setLastRatingPromptTime();
    // The count picks the next wait: the fourth prompt raises it to 4, which moves the gap from 12
    // to 24 hours.
    prefs()->incrementNumberOfTimesRateAppShown();
    return popup;
}

void RateAppPopup::openPlayStoreForRating() {
    // The flag is set before the page opens and records only the yes, not whether a rating was
    // given.
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PLAYSTORE_RATING_DONE, 1);
    ShellHelpers::openWebPage(AppConfig::Ins()->google_playstore_url);
}

void RateAppPopup::extractElementsFromCSB() {
    // The casts give null when a child is missing or of another type, so these members have to be
    // tested before use.
    m_titleLabel = dynamic_cast<eng::ui::Text*>(panelChild("title_label"));
    m_questionText = dynamic_cast<eng::ui::Text*>(panelChild("hindi_text"));
    if (m_questionText != nullptr)
        LocalizationManager::getInstance()->setFontAndStringForUIText(m_questionText, m_questionText->getString());
    auto handler = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_yesButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("yes_button")), -0.05f, handler);
    m_noButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("no_button")), -0.2f, handler);
}

void RateAppPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Only a finished touch counts as an answer. The null test matters because a null sender would
    // equal a button member that is null.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_yesButton) {
            openPlayStoreForRating();
            close(true);
        } else if (sender == m_noButton) {
            close(true);
        }
    }
    // The base receives every event, including those answered above, so this still runs on the
    // popup after close(true).
    SlideInPopup::click(sender, type);
}
