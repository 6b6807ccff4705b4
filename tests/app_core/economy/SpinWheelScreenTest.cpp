// The spin wheel on screen: labels and icons by slice under the pointer, a scripted spin of 9 s paid
// with one gem and credited once, closing refused while it turns, the balance read at the press, the
// free gem's countdown and the store for a player without gems.
#include <cmath>
#include <functional>

#include "ScreenTestSupport.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/economy/SpinWheelPopup.h"

namespace {

// Plays the spin wheel popup the way a player would: a test sets the balances, opens the popup,
// taps its buttons and steps the frames by hand. Where the result matters, the random draw is
// fixed before the popup opens; the draw gives the stop point, the stop point the slice, and the
// slice the prize that reaches the wallet. Outcomes are read from the wallet, the announced
// balance changes, the popup stack and the counts of sounds, toasts and music checks. Balances and
// a stored wait must be in place before the popup opens, because opening it can already credit a
// free gem.
class SpinWheelScreen : public ScreenTest {
protected:
    // The base runs first because it empties the singletons; a catalogue or server time set before
    // it could be lost.
    void SetUp() override {
        ScreenTest::SetUp();
        setTimeZone("UTC0");
        setServerTimeMs(kServerNow);
        InAppItemsManager::getInstance()->registerLiveCatalogue();
    }
    // The rate prompt can hold a callback that counts into a local variable of the test body. That
    // variable is gone by now, so the callback is dropped before the base takes the popups and the
    // director down.
    void TearDown() override {
        SpinWheelPopup::setRatePrompt(nullptr, nullptr);
        ScreenTest::TearDown();
    }
    // Every draw gives the same value, so the stop is known in advance: 100 stops at 100 degrees,
    // which is slice 6.
    static void alwaysDraw(int value) {
        SpinWheelRules::setRandomSource([value] { return value; });
    }
    // The slice whose label stands nearest the pointer the player sees.
    static int sliceUnderThePointer(SpinWheelPopup* popup) {
        // Measured from positions in world space and not from the wheel's rotation, so it can be
        // held against getCurrentSliceIndex() as an independent answer. Without labels it gives
        // -1; on a tie the lower index stays, as only a strictly smaller distance replaces it.
        const eng::Vec2 tip = world(popup->getVisiblePointer());
        const auto& labels = popup->getWheel()->getLabels();
        int best = -1;
        float bestDistance = 1e9f;
        for (size_t i = 0; i < labels.size(); ++i) {
            const eng::Vec2 at = world(labels[i]);
            const float d = std::hypot(at.x - tip.x, at.y - tip.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    }
    static constexpr int64_t kServerNow = 1709800000000LL;
};

TEST_F(SpinWheelScreen, EachSliceShowsItsPrizeAndTheSliceUnderThePointerIsTheOneThatPays) {
    setBalances(0, 5, 0);
    SpinWheelPopup* popup = SpinWheelPopup::show();
    ASSERT_NE(popup, nullptr);
    SpinWheelWidgetV2* wheel = popup->getWheel();
    const char* amounts[] = {"1,000", "2,000", "1,000", "5,000", "2,000", "2,000", "1,000", "5,000"};
    // The sizes are asserted, not just expected, so the loop below can't index past the end.
    ASSERT_EQ(wheel->getLabels().size(), 8u);
    ASSERT_EQ(wheel->getIcons().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(wheel->getLabels()[i]->getString(), amounts[i]) << i;
        EXPECT_TRUE(wheel->getLabels()[i]->isVisible());
    }
    EXPECT_FALSE(popup->getPanel()->getChildByName("reward_label_clone")->isVisible());
    // The wheel's own pointer is hidden; the one the player sees comes from getVisiblePointer(),
    // and that is the one sliceUnderThePointer() measures from.
    EXPECT_FALSE(wheel->getPointer()->isVisible());
    EXPECT_EQ(SpinWheelPopup::getIconFile(SpinWheelPrize{0, COIN, 1000}),
              "csd_resources/ui/non_packed/coin_bunch1.png");
    EXPECT_EQ(SpinWheelPopup::getIconFile(SpinWheelPrize{0, COIN, 100}), "csd_resources/ui/non_packed/coin.png");
    EXPECT_EQ(SpinWheelPopup::getIconFile(SpinWheelPrize{0, GEMS, 2}), "csd_resources/ui/non_packed/gem_bunch1.png");
    EXPECT_EQ(SpinWheelPopup::getIconFile(SpinWheelPrize{0, GEMS, 1}), "csd_resources/ui/non_packed/gem.png");
    // With type 1 the picture is the single coin, although the currency is gems and the amount 5:
    // the type counts before the currency does.
    EXPECT_EQ(SpinWheelPopup::getIconFile(SpinWheelPrize{1, GEMS, 5}), "csd_resources/ui/non_packed/coin.png");

    // Wherever the wheel stops, the label nearest the pointer is the slice whose prize is paid.
    for (int stop = 10; stop < 360 * 2; stop += 15) {
        // The stops run 10, 25, 40, 55 and so on, with remainders 10, 25 and 40 in turn, so every
        // third one is skipped and each slice is tried at two places. The second turn checks that
        // rotations above 360 degrees are reduced.
        if (stop % 45 < 10 || stop % 45 > 35) continue;  // spins never stop near an edge
        wheel->getContainer()->setRotation(static_cast<float>(stop));
        EXPECT_EQ(sliceUnderThePointer(popup), wheel->getCurrentSliceIndex()) << stop;
    }
}

TEST_F(SpinWheelScreen, AScriptedSpinTakesOneGemTurnsNineSecondsAndPaysItsSliceOnce) {
    setBalances(0, 5, 0);
    alwaysDraw(100);  // stop point 100 degrees: slice 6, 1,000 coins
    int prompts = 0;
    // The condition says yes for one location only, so the count also shows that the popup asks
    // with that location.
    SpinWheelPopup::setRatePrompt([](int location) { return location == SpinWheelPopup::kRatePromptLocation; },
                                  [&prompts] { ++prompts; });
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    ASSERT_TRUE(shown(popup->getSpinButton()));
    tap(popup->getSpinButton());
    // The gem goes at the press, long before the prize is known to the player: 5 becomes 4 while
    // the wheel has just begun to turn.
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 4);
    ASSERT_EQ(changesOf(GEMS).size(), 1u);
    EXPECT_EQ(changesOf(GEMS)[0].source, SPIN_WHEEL_TICKET);
    EXPECT_TRUE(popup->getWheel()->isSpinning());
    EXPECT_FALSE(popup->getSpinButton()->isEnabled());
    EXPECT_EQ(popup->getSpinButton()->getOpacity(), 155);
    EXPECT_EQ(soundCount(SpinWheelWidgetV2::kStartSound), 1u);

    run(3.f);
    tap(popup->getSpinButton());  // taps while it turns take nothing and start nothing
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse a
    // second spin.
    popup->click(popup->getSpinButton(), eng::ui::TouchEventType::ENDED);
    EXPECT_EQ(changesOf(GEMS).size(), 1u);
    // 3 s and 5.7 s make 8.7 s, just short of the 9 s turn, so no coins may have come yet. The
    // next 0.5 s carries it past the end.
    run(5.7f);
    EXPECT_TRUE(popup->getWheel()->isSpinning());
    EXPECT_TRUE(changesOf(COIN).empty());
    run(0.5f);
    EXPECT_EQ(popup->getWheel()->getCurrentSliceIndex(), 6);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000);
    ASSERT_EQ(changesOf(COIN).size(), 1u);
    EXPECT_EQ(changesOf(COIN)[0].source, SPIN_WHEEL);
    EXPECT_EQ(soundCount(SpinWheelPopup::kWinSound), 1u);
    EXPECT_EQ(GameUserPreferences::getInstance()->getIntegerForKey("NUM_WHEEL_ROTATED", 0), 1);

    EXPECT_EQ(openCount<SpinWheelPopup>(), 0u);  // the wheel went; the result stays
    auto* result = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getTitleText()->getString(), "Congratulations!");
    EXPECT_EQ(result->getMessageText()->getString(), "You won : 1,000 COINS");
    run(0.6f);
    tap(result->getCenterButton());
    EXPECT_EQ(prompts, 1);
    // One more second after the result is dismissed shows that neither the dismissal nor a late
    // frame credits the prize again.
    run(1.f);
    EXPECT_EQ(changesOf(COIN).size(), 1u);
}

TEST_F(SpinWheelScreen, ClosingWhileItTurnsIsRefusedWithOneToast) {
    setBalances(0, 3, 0);
    alwaysDraw(200);
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    tap(popup->getSpinButton());
    tap(popup->getPanel()->getChildByName("close_button"));
    tap(popup->getPanel()->getChildByName("close_button"));
    backKey();
    // A close that had been accepted would take the popup off the stack within these frames, as
    // the test of the two ways out shows.
    step(2);
    EXPECT_TRUE(popup->isQuitWarningShown());
    EXPECT_EQ(toastCount(SpinWheelPopup::kQuitWarning), 1u);
    EXPECT_EQ(openCount<SpinWheelPopup>(), 1u);
    EXPECT_FALSE(popup->markedToClose());
    EXPECT_EQ(m_scenes->musicChecks, 3) << "every attempt, refused or not, asks about the music";
    // Runs past the end of the turn: the refused attempts must not cost the player the prize, nor
    // double it.
    run(9.5f);
    EXPECT_EQ(changesOf(COIN).size(), 1u);
}

TEST_F(SpinWheelScreen, LeavingByTheCloseButtonOrTheBackKeyGivesTheSceneItsMusicBack) {
    setBalances(0, 3, 0);
    const struct {
        const char* name;
        std::function<void(SpinWheelPopup*)> leave;
    } ways[] = {
            {"the close button", [](SpinWheelPopup* p) { tap(p->getPanel()->getChildByName("close_button")); }},
            {"the back key", [](SpinWheelPopup*) { backKey(); }},
    };
    for (const auto& way : ways) {
        // The same scene manager serves both rounds, so its counter starts again for each way out.
        m_scenes->musicChecks = 0;
        SpinWheelPopup* popup = SpinWheelPopup::show();
        run(0.5f);
        way.leave(popup);
        step(2);
        EXPECT_EQ(openCount<SpinWheelPopup>(), 0u) << way.name;
        EXPECT_EQ(m_scenes->musicChecks, 1) << way.name;
    }
}

TEST_F(SpinWheelScreen, ASpinIsNeverFreeTheBalanceIsReadWhenTheButtonIsPressed) {
    setBalances(0, 1, 0);
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    ASSERT_TRUE(shown(popup->getSpinButton()));
    // The balance changes under an open popup, so the spin button is still visible and the tap
    // reaches it. The press must then find 0 gems, take nothing, and swap the spin button for the
    // buy button.
    setBalances(0, 0, 0);  // spent elsewhere; the buttons have not caught up yet
    tap(popup->getSpinButton());
    EXPECT_FALSE(popup->getWheel()->isSpinning());
    EXPECT_TRUE(changesOf(GEMS).empty());
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);
    EXPECT_FALSE(popup->getSpinButton()->isVisible());
    EXPECT_TRUE(popup->getBuyButton()->isVisible());
}

TEST_F(SpinWheelScreen, TheLastGemSpinsAndTheTwelveHourWaitForAFreeOneStartsWithinASecond) {
    setBalances(0, 1, 0);
    alwaysDraw(5);
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    tap(popup->getSpinButton());
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);
    EXPECT_FALSE(popup->getSpinButton()->isVisible());
    EXPECT_TRUE(popup->getBuyButton()->isVisible());
    EXPECT_TRUE(popup->getWaitText()->isVisible());
    EXPECT_FALSE(popup->getWatchAdButton()->isVisible());
    // The wait begins at a check made after the press, not at the press itself, so a little over a
    // second is run. The wheel is still turning at this point; the countdown doesn't wait for it
    // to stop.
    run(1.1f);
    EXPECT_NE(SpinWheelPrizeManager::getInstance()->getPrizes()->getFreeSpinTimeStartMillis(), -1);
    EXPECT_EQ(popup->getWaitText()->getString(), std::string(SpinWheelPopup::kWaitPrefix) + "12:00:00");
    run(1.05f);  // and counts down
    // rfind from position 0 tests for a prefix: 11:59:50 to 11:59:59 all pass, so the test doesn't
    // hang on the exact second of the last refresh.
    EXPECT_EQ(popup->getWaitText()->getString().rfind(std::string(SpinWheelPopup::kWaitPrefix) + "11:59:5", 0), 0u);
}

TEST_F(SpinWheelScreen, AWaitThatEndedWhileTheAppWasClosedGivesTheGemAndTheSpinButton) {
    setBalances(0, 0, 0);
    // The start lies 12 hours and one second back, so the wait is over by a second. It is stored
    // before the popup opens because show() itself pays the gem, with no frame stepped.
    GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START,
                                                       static_cast<long>(kServerNow - 43200000 - 1000));
    SpinWheelPopup* popup = SpinWheelPopup::show();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    ASSERT_EQ(changesOf(GEMS).size(), 1u);
    EXPECT_EQ(changesOf(GEMS)[0].source, FREE_SPIN_WHEEL);
    // Long enough for the repeated check to come round: with a gem in hand it must not start a new
    // wait, so the start stays -1.
    run(1.2f);
    EXPECT_TRUE(shown(popup->getSpinButton()));
    EXPECT_FALSE(popup->getBuyButton()->isVisible());
    EXPECT_EQ(SpinWheelPrizeManager::getInstance()->getPrizes()->getFreeSpinTimeStartMillis(), -1);
}

TEST_F(SpinWheelScreen, WithoutGemsTheBuyButtonOpensTheStoreOnItsGemsTab) {
    setBalances(0, 0, 0);
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    tap(popup->getBuyButton());
    auto* store = topPopup<PurchasePopup>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getCurrentTab(), PurchasePopup::GEMS_TAB);
}

TEST_F(SpinWheelScreen, TakenAwayMidSpinThePaidSpinStillPaysItsSliceOnce) {
    setBalances(0, 2, 0);
    alwaysDraw(350);  // slice 1: 2,000 coins
    SpinWheelPopup* popup = SpinWheelPopup::show();
    run(0.5f);
    tap(popup->getSpinButton());
    run(3.f);
    m_scenes->changeScene(SECOND_MAIN_MENU_SCENE);  // a change of scene removes every popup
    // The popup left with the old scene, so its pointer isn't used from here on. With the 3 s
    // before, this runs well past the 9 s turn, so both a lost prize and a second one would show
    // in the wallet.
    run(10.f);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 2000);
    EXPECT_EQ(changesOf(COIN).size(), 1u);
}

}  // namespace
