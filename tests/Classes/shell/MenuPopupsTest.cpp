// The popups around the menus: settings that persist across a restart, the rate prompt's rule, the
// consent questions, the picture choice, the legal pages, and a picture of every menu and popup.
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/shell/ConsentPopups.h"
#include "Classes/shell/MenuTestSupport.h"
#include "Classes/shell/NumberOfPlayerSelectionPopup.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/ProfilePicSelectionPopup.h"
#include "Classes/shell/RateAppPopup.h"
#include "Classes/shell/SettingsPopup.h"
#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/CalendarDailyBonusPopup.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"

namespace shelltest {
namespace {

// Checks the popups around the menus from three sides. The fixture tests open a popup in the
// running app, tap its controls by name, and then look at what was stored, announced, paid or
// opened as a page. The rate prompt's rule is tested without the app, as a function of a plain set
// of inputs. The last fixture opens each menu and popup in turn and saves a picture of it. Popups
// stay on their layer until closed, so tests that open several clear it or wait for it to empty in
// between.
class MenuPopups : public MenuTest {};

TEST_F(MenuPopups, SettingsTogglesAreStoredAtOnceAndSurviveARestart) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    AppSettings* settings = AppSettings::getInstance();
    // The starting values are read, not assumed, and everything later is compared with their
    // opposites. The test therefore holds whatever the defaults are.
    const bool sound = settings->isGameSoundOn(), music = settings->isBGMusicOn(),
               notifications = settings->areNotificationsOn(), vibration = settings->isVibrationOn(),
               nearby = settings->areNearbyFeatureOn(), stats = settings->areStatsPublic();
    ASSERT_TRUE(tapWhenSettled("settings_button"));
    ASSERT_TRUE(runUntil([this] { return popup<SettingsPopup>() != nullptr; }, 1.f));
    auto* popupShown = popup<SettingsPopup>();
    EXPECT_FALSE(popupShown->getButton("reset_user")->isVisible());
    EXPECT_FALSE(popupShown->getButton("whatsapp_invite_button")->isVisible());
    EXPECT_FALSE(popupShown->getBox("personalized_ads_checkbox")->isSelected());  // answered no
    for (const char* box : {"game_sound_check_box", "music_sound_check_box", "notification_check_box",
                            "vibration_check_box", "nearby_checkbox", "stats_check_box", "personalized_ads_checkbox"})
        ASSERT_TRUE(tapWhenSettled(box)) << box;
    EXPECT_EQ(settings->isGameSoundOn(), !sound);
    // Public statistics are the backend's preference, sent from here.
    EXPECT_EQ(settings->areStatsPublic(), !stats);
    // MenuTest answered the question with no during set-up, so the single tap on the box has
    // turned it into a yes, stored as 1.
    EXPECT_EQ(GDPRHelper::getInstance()->getAdConsentStatus(), 1);

    restart();
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    // The pointer is fetched again after the restart instead of reusing the one from before it, so
    // the values below are those the new run loaded.
    settings = AppSettings::getInstance();
    EXPECT_EQ(settings->isGameSoundOn(), !sound);
    EXPECT_EQ(settings->isBGMusicOn(), !music);
    EXPECT_EQ(settings->areNotificationsOn(), !notifications);
    EXPECT_EQ(settings->isVibrationOn(), !vibration);
    EXPECT_EQ(settings->areNearbyFeatureOn(), !nearby);
    GDPRHelper::getInstance()->checkAndSetGDPRUserStatus();
    EXPECT_EQ(GDPRHelper::getInstance()->getAdConsentStatus(), 1);
    // Reopened, the boxes show what is stored.
    auto* again = SettingsPopup::show();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getBox("game_sound_check_box")->isSelected(), !sound);
    EXPECT_EQ(again->getBox("nearby_checkbox")->isSelected(), !nearby);
    // This box is compared with the current setting, not with the opposite of the first value. The
    // preference belongs to the backend, so the restart is not required to bring the tapped value
    // back.
    EXPECT_EQ(again->getBox("stats_check_box")->isSelected(), settings->areStatsPublic());
    EXPECT_TRUE(again->getBox("personalized_ads_checkbox")->isSelected());
    // The statistics box shows the stored value either way, whatever the layout ticks at first.
    for (bool isPublic : {true, false}) {
        SCOPED_TRACE(isPublic ? "public" : "hidden");
        // The old popup has to go first, and the new value has to be set before the next one is
        // shown, because the test is about what a freshly built popup reads. Running both values
        // catches a box that merely keeps the tick its layout starts with.
        PopupManager::getInstance()->removeAll();
        step(2);
        settings->setStatsPublic(isPublic);
        auto* shown = SettingsPopup::show();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getBox("stats_check_box")->isSelected(), isPublic);
    }
}

TEST_F(MenuPopups, TheSettingsLinksOpenOnlyTheConfiguredWebPagesAndTheCreditsAndTheMail) {
    auto* settings = SettingsPopup::show();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapWhenSettled("privacy_policy"));
    ASSERT_TRUE(tapWhenSettled("user_agreement"));
    EXPECT_EQ(m_openedPages,
              (std::vector<std::string>{PackagedFiles::privacyPolicyUrl(), PackagedFiles::userAgreementUrl()}));
    // Searching backwards from position 0 can match only at the start of the string, so this is a
    // test for the prefix "http", which https addresses pass too.
    for (const std::string& page : m_openedPages) EXPECT_EQ(page.rfind("http", 0), 0u) << page;
    ASSERT_TRUE(tapWhenSettled("faq_button"));
    ASSERT_TRUE(runUntil([this] { return popup<CreditsPopup>() != nullptr; }, 1.f));
    ASSERT_TRUE(tapWhenSettled("close_button2"));
    // The credits lie over the settings, so the test waits until they are gone before it taps a
    // settings button again.
    ASSERT_TRUE(runUntil([this] { return popup<CreditsPopup>() == nullptr; }, 2.f));
    EXPECT_EQ(SettingsPopup::supportEmailBody(42, "Asha", "1.2.3"),
              "Hello Support Team, \n\n\n userID:42\n Name:Asha\n App Version:1.2.3");
    // The rate button counts as rated.
    ASSERT_TRUE(tapWhenSettled("rate_app"));
    // The tap does two things: it stores the rating as done, which ends later prompts, and it
    // opens the store page. That page is the third one opened in this test, so only the last entry
    // is compared.
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PLAYSTORE_RATING_DONE, 0), 1);
    EXPECT_EQ(m_openedPages.back(), AppConfig::Ins()->google_playstore_url);
}

TEST_F(MenuPopups, TheFacebookButtonsFollowTheLoginState) {
    auto* settings = SettingsPopup::show();
    ASSERT_NE(settings, nullptr);
    const bool loggedIn = FacebookHelper::Ins()->isLoggedIn();
    EXPECT_EQ(settings->getButton("fblogin")->isVisible(), !loggedIn);
    EXPECT_EQ(settings->getButton("fblogout")->isVisible(), loggedIn);
    // Puts the button in a state that is wrong for a logged-out player, so that the signal has
    // something to correct. The check follows the signal without a frame in between, which means
    // the refresh happens inside the call.
    settings->getButton("fblogin")->setVisible(false);
    // Either signal refreshes the popup while it is on the screen.
    SignalManager::onFacebookLogout();
    EXPECT_EQ(settings->getButton("fblogin")->isVisible(), !loggedIn);
}

// A set of inputs for which the rule answers yes, with several values only just past their limits:
// 2 wins where 1 is too few, 21 XP where 20 is, and 43,201 seconds where exactly 12 hours, 43,200,
// is refused. Each row of the table can then change one or two fields and show that those alone
// decide the answer.
RateAppPopup::Inputs passing() {
    RateAppPopup::Inputs in;
    in.ratingDone = 0;
    in.previousScene = 5;
    in.wins = 2;
    in.xp = 21;
    in.elapsedSecs = 43'201;
    in.launches = 2;
    in.tableTimeMs = 481'000;
    in.sessionTimeMs = 0;
    in.wonLastGame = true;
    in.lastGameMode = 2;
    in.promptsShown = 3;
    return in;
}

TEST(RatePrompt, TheRuleAndItsBoundaries) {
    struct Case {
        const char* label;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(RateAppPopup::Inputs&);
        RateAppPopup::EPromptLocation location;
        bool answer;
    };
    // The limits on the gap are strict and grow with the prompts already shown: more than 12 hours
    // after three, more than 24 after four and more than 96 after six. The gap is counted in
    // seconds, so each limit is tested at the exact value or just above it.
    const Case cases[] = {
            {"all conditions hold", [](RateAppPopup::Inputs&) {}, RateAppPopup::MAIN_MENU, true},
            {"the spin wheel never prompts", [](RateAppPopup::Inputs&) {}, RateAppPopup::SPIN_WHEEL, false},
            {"already rated", [](RateAppPopup::Inputs& i) { i.ratingDone = 1; }, RateAppPopup::MAIN_MENU, false},
            {"not from the table", [](RateAppPopup::Inputs& i) { i.previousScene = 4; }, RateAppPopup::MAIN_MENU,
             false},
            {"one win", [](RateAppPopup::Inputs& i) { i.wins = 1; }, RateAppPopup::MAIN_MENU, false},
            {"20 XP", [](RateAppPopup::Inputs& i) { i.xp = 20; }, RateAppPopup::MAIN_MENU, false},
            {"table 480,999 ms", [](RateAppPopup::Inputs& i) { i.tableTimeMs = 480'999; }, RateAppPopup::MAIN_MENU,
             false},
            {"3 prompts, exactly 12 h", [](RateAppPopup::Inputs& i) { i.elapsedSecs = 43'200; },
             RateAppPopup::MAIN_MENU, false},
            {"4 prompts, 12 h and a second", [](RateAppPopup::Inputs& i) { i.promptsShown = 4; },
             RateAppPopup::MAIN_MENU, false},
            {"4 prompts, a day and a second",
             [](RateAppPopup::Inputs& i) {
                 i.promptsShown = 4;
                 // One day is 86,400 seconds, so this is the first whole second that passes after
                 // four prompts. The 43,201 seconds of the row before were enough for three
                 // prompts but not for four.
                 i.elapsedSecs = 86'401;
             },
             RateAppPopup::MAIN_MENU, true},
            {"6 prompts, four days",
             [](RateAppPopup::Inputs& i) {
                 i.promptsShown = 6;
                 // Four days are 4 × 86,400 = 345,600 seconds. Being exactly on the limit is still
                 // a no, and the next row adds the one second that turns it.
                 i.elapsedSecs = 345'600;
             },
             RateAppPopup::MAIN_MENU, false},
            {"6 prompts, four days and a second",
             [](RateAppPopup::Inputs& i) {
                 i.promptsShown = 6;
                 i.elapsedSecs = 345'601;
             },
             RateAppPopup::MAIN_MENU, true},
            {"first launch, session 14,400,999 ms",
             [](RateAppPopup::Inputs& i) {
                 i.launches = 1;
                 // Four hours are 14,400 seconds. The extra 999 ms do not help, while 14,401,000
                 // ms in the next row does, so the limit behaves as if the time were cut to whole
                 // seconds and had to exceed 14,400. The table time follows the same pattern, with
                 // 480,999 ms refused and 481,000 ms accepted.
                 i.sessionTimeMs = 14'400'999;
             },
             RateAppPopup::MAIN_MENU, false},
            {"first launch, session 14,401,000 ms",
             [](RateAppPopup::Inputs& i) {
                 i.launches = 1;
                 i.sessionTimeMs = 14'401'000;
             },
             RateAppPopup::MAIN_MENU, true},
            {"a lost online game", [](RateAppPopup::Inputs& i) { i.wonLastGame = false; }, RateAppPopup::MAIN_MENU,
             false},
            {"a lost game on one phone",
             [](RateAppPopup::Inputs& i) {
                 // A loss blocks the prompt after an online game, as the row before shows, but not
                 // after a game on one phone. Mode 1 is what makes the difference here.
                 i.wonLastGame = false;
                 i.lastGameMode = 1;
             },
             RateAppPopup::MAIN_MENU, true},
    };
    for (const Case& c : cases) {
        // Taken anew for every row, so a change made by one row cannot leak into the next.
        RateAppPopup::Inputs in = passing();
        c.change(in);
        EXPECT_EQ(RateAppPopup::rule(in, c.location), c.answer) << c.label;
    }
}

TEST_F(MenuPopups, EveryPromptRestartsTheGapOnTheClockAndLengthensIt) {
    // The clock is held at a fixed time for the whole test, so elapsed times can be compared
    // exactly.
    Utils::ScopedTestClock clock(kServerTimeMs);
    // Never prompted: the last prompt time is 0, so any moment passes the gap.
    EXPECT_GT(RateAppPopup::readInputs().elapsedSecs, 43'200);
    // Every call counts as a prompt, even though the earlier popups are still open and no time has
    // passed between them. Six of them bring the gap to 96 hours.
    for (int shown = 0; shown < 6; ++shown) ASSERT_NE(RateAppPopup::show(), nullptr);
    EXPECT_EQ(RateAppPopup::getNextMinTimeGapHrs(), 96);
    EXPECT_EQ(RateAppPopup::readInputs().promptsShown, 6);
    // Moves on by exactly 96 hours in milliseconds. Reading back 345,600 seconds shows that the
    // last prompt was stamped with the held time, and it is also the value at which the rule still
    // says no.
    clock.advance(345'600'000);
    EXPECT_EQ(RateAppPopup::readInputs().elapsedSecs, 345'600);
    // Yes stores the rating and opens the store page; the rule never answers true again.
    PopupManager::getInstance()->removeAll();
    step(2);
    // The six popups from above were removed first, so the tap on the yes button can reach only
    // this one.
    ASSERT_NE(RateAppPopup::show(), nullptr);
    ASSERT_TRUE(tapWhenSettled("yes_button"));
    EXPECT_EQ(RateAppPopup::readInputs().ratingDone, 1);
    EXPECT_EQ(m_openedPages.back(), AppConfig::Ins()->google_playstore_url);
}

TEST_F(MenuPopups, TheConsentQuestionsCloseOnlyByTheirButtons) {
    GDPRPopup1::show();
    // Showing the question is enough to mark it as asked, before any answer is given.
    EXPECT_FALSE(GDPRHelper::getInstance()->shouldShowGDPRPopup1());
    // Lets the popup settle before the back key is pressed, so that it staying open is the popup's
    // own choice and not a key pressed during its entrance.
    step(40);
    backKey();
    step(3);
    ASSERT_NE(popup<GDPRPopup1>(), nullptr);
    ASSERT_TRUE(tapWhenSettled("button_yes"));
    ASSERT_TRUE(runUntil([this] { return popup<GDPRPopup1>() == nullptr; }, 1.f));
    EXPECT_EQ(GDPRHelper::getInstance()->getAdConsentStatus(), 1);

    GDPRPopup2::show();
    step(40);
    backKey();
    step(3);
    ASSERT_NE(popup<GDPRPopup2>(), nullptr);
    // A read-more link opens its page and leaves the question open.
    auto* second = popup<GDPRPopup2>();
    // The handler is called with the button and the ENDED event, just as a finished tap would
    // deliver it, which avoids having to find the link on the screen.
    second->click(second->getReadMoreGoogleButton(), eng::ui::TouchEventType::ENDED);
    ASSERT_EQ(m_openedPages.size(), 1u);
    EXPECT_EQ(m_openedPages[0].rfind("https://", 0), 0u);
    ASSERT_NE(popup<GDPRPopup2>(), nullptr);
    // Back shows the personalised-ads question and closes this one in the same click.
    second->click(second->getBackButton(), eng::ui::TouchEventType::ENDED);
    step(2);
    EXPECT_EQ(popup<GDPRPopup2>(), nullptr);
    EXPECT_NE(popup<GDPRPopup1>(), nullptr);
}

TEST_F(MenuPopups, TheDailyBonusPaysOnlyOnceItsMarkIsKeptAndSaysSoOtherwise) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    auto* calendar = CalendarDailyBonus::CDBDataManager::getInstance();
    // The bonus may not be available on the first frames, so the test gives it up to five seconds.
    ASSERT_TRUE(runUntil([calendar] { return calendar->canShowPopup(); }, 5.f));
    // The prize and the balance are kept from before the claim, because both checks below compare
    // against them.
    const GenericPrize prize = calendar->getTodaysPrize().prize;
    const auto currency = static_cast<ECurrency>(prize.prizeID);
    const int64_t before = balance(currency);
    // Something that is no file where the calendar's record goes.
    const auto file = m_dir / CalendarDailyBonus::CDBDataManager::kFileName;
    std::filesystem::remove_all(file);
    // A directory under the record's own name makes writing that file fail. Whatever was there is
    // removed first, since a directory cannot be created over an existing file.
    std::filesystem::create_directories(file);
    ASSERT_TRUE(tapWhenSettled("daily_bonus_button"));
    ASSERT_TRUE(runUntil([] { return popup<CalendarDailyBonusPopup>() != nullptr; }, 2.f));
    ASSERT_TRUE(tapWhenSettled("day_claim_button"));
    ASSERT_TRUE(runUntil([] { return popup<wzui::GenericTwoButtonPopupV2>() != nullptr; }, 2.f));
    EXPECT_TRUE(showsText(popup<wzui::GenericTwoButtonPopupV2>(), CalendarDailyBonusPopup::kNotSavedText));
    // The record is written before the prize is paid. When the writing fails the player gets
    // nothing and the day stays open, so a prize can never be paid without its mark and then
    // claimed again.
    EXPECT_EQ(balance(currency), before);
    EXPECT_FALSE(calendar->isTodaysPrizeCollected());

    // With the record writable again, the claim pays once.
    std::filesystem::remove_all(file);
    ASSERT_TRUE(tapWhenSettled("center_button"));
    ASSERT_TRUE(runUntil([] { return popup<wzui::GenericTwoButtonPopupV2>() == nullptr; }, 2.f));
    ASSERT_TRUE(tapWhenSettled("day_claim_button"));
    ASSERT_TRUE(runUntil([] { return popup<CalendarDailyBonusPopup>() == nullptr; }, 2.f));
    // The failed attempt must leave no trace: after two claims the balance has grown by one prize.
    EXPECT_EQ(balance(currency), before + prize.amount);
    EXPECT_TRUE(calendar->isTodaysPrizeCollected());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(MenuPopups, ThePictureChoiceStoresItsNumberAndAnnouncesIt) {
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    int announced = 0;
    boost::signals2::scoped_connection heard = SignalManager::onProfilePicChanged.connect([&] { ++announced; });
    auto* choice = ProfilePicSelectionPopup::show();
    ASSERT_NE(choice, nullptr);
    const auto& avatars = choice->getAvatars();
    ASSERT_EQ(avatars.size(), 14u);
    auto ticked = [&](ProfilePicSprite* avatar) { return avatar->getChildByName("tick_mark")->isVisible(); };
    for (ProfilePicSprite* avatar : avatars) {
        EXPECT_FALSE(ticked(avatar));
        EXPECT_FLOAT_EQ(avatar->getScale(), 1.1f);
    }
    // Row k holds the pictures 3k + 1 to 3k + 3; the last row 13 and 14 only.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(avatars[i]->getTag(), i + 1);
        // Integer division finds the first picture of the same row, and the remainder finds the
        // one at the top of the same column. For i = 7, (7 / 3) * 3 = 6 and 7 % 3 = 1, so the
        // eighth picture must share its height with the seventh and its horizontal position with
        // the second.
        EXPECT_FLOAT_EQ(avatars[i]->getPositionY(), avatars[(i / 3) * 3]->getPositionY()) << i;
        EXPECT_FLOAT_EQ(avatars[i]->getPositionX(), avatars[i % 3]->getPositionX()) << i;
    }
    EXPECT_GT(avatars[0]->getPositionY(), avatars[12]->getPositionY());
    // Choosing the same picture again keeps it chosen and is announced a second time. The fifth
    // picture carries the number 5, and that number is what gets stored.
    for (int twice = 0; twice < 2; ++twice) choice->profilepicClicked(avatars[4]->getTouchButton());
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1), 5);
    EXPECT_EQ(announced, 2);
    for (ProfilePicSprite* avatar : avatars) {
        EXPECT_EQ(ticked(avatar), avatar->getTag() == 5) << avatar->getTag();
        // The chosen picture is enlarged by 5 percent, 1.1 × 1.05 = 1.155. After two clicks it is
        // still that size, so the enlargement does not build up.
        EXPECT_FLOAT_EQ(avatar->getScale(), avatar->getTag() == 5 ? 1.155f : 1.1f);
    }
    // A number chosen elsewhere ticks nothing.
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, 1500);
    choice->refreshUI();
    for (ProfilePicSprite* avatar : avatars) EXPECT_FALSE(ticked(avatar));
}

// Pictures for people to look at, written to <build>/menu_screenshots; none may be blank.
class MenuScreenshots : public MenuTest {
protected:
    // Waits a second for animations to finish before it saves. A failed save ends only this
    // helper, not the calling test, so the remaining pictures are still taken.
    void shoot(const std::string& name) {
        runFor(1.f);
        std::filesystem::create_directories(LUDO_MENU_SCREENSHOT_DIR);
        const std::string file = std::string(LUDO_MENU_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(director()->saveScreenshot(file)) << file;
        EXPECT_FALSE(wzui::pictureLooksBlank(file)) << file;
    }
    void closeAll() {
        PopupManager::getInstance()->removeAll();
        step(2);
    }
};

TEST_F(MenuScreenshots, EveryMenuAndPopup) {
    UserCurrencyManager::getInstance()->setUserBalance(GEMS, 40, UNKOWN);
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_1));
    shoot("main_menu_1");
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    shoot("main_menu_2");
    struct Shot {
        const char* name;
        std::function<void()> open;
    };
    // The rate prompt and the consent questions are created and put on the stack directly. Their
    // show() would do more than display them: the rate prompt would count as a prompt, and the
    // personalised-ads question would be marked as asked.
    const std::vector<Shot> shots = {
            {"pregame_vs_computer",
             [] { NumberOfPlayerSelectionPopup::show(NumberOfPlayerSelectionPopup::VS_COMPUTER, false); }},
            {"pregame_local",
             [] { NumberOfPlayerSelectionPopup::show(NumberOfPlayerSelectionPopup::LOCAL_MULTIPLAYER, false); }},
            {"pregame_with_powers", [] { NumberOfPlayerSelectionPopupWithPowers::show(); }},
            {"settings", [] { SettingsPopup::show(); }},
            {"rate_app", [] { economy::showOnPopupStack(RateAppPopup::create()); }},
            {"consent_personalised_ads", [] { economy::showOnPopupStack(GDPRPopup1::create()); }},
            {"consent_general", [] { economy::showOnPopupStack(GDPRPopup2::create()); }},
            {"credits", [] { CreditsPopup::show(); }},
            {"profile_picture_choice", [] { ProfilePicSelectionPopup::show(); }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Without this the popups would pile up, and each picture would also contain the ones
        // before it.
        closeAll();
        shot.open();
        shoot(shot.name);
    }
}

}  // namespace
}  // namespace shelltest
