// The calendar daily bonus on screen: 31 day tiles with their states and labels, the scroll to
// today, the claim paid once per day, and a new month starting afresh.
#include <filesystem>

#include "ScreenTestSupport.h"
#include "app_core/economy/CalendarDailyBonusPopup.h"

namespace {

using namespace CalendarDailyBonus;

// These tests open the calendar popup at a chosen server date and check what its tiles, claim
// button and messages show. The date is set first, because the popup takes its tile states from
// the calendar manager when it is shown. A tap on the claim button then goes through the manager
// to the wallet, and the tests compare the recorded balance changes, the sounds and the popups
// left open. The zone is fixed to UTC and the wallet starts with 1000 coins, so dates and sums can
// be written out exactly.
class CalendarScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setTimeZone("UTC0");
        setBalances(1000, 0, 0);
    }
    void at(int year, int month, int day) { setServerTimeMs(localTimeMs(year, month, day, 12)); }
    static CDBDataManager* calendar() { return CDBDataManager::getInstance(); }
    // The position in the result is the day's index from zero, so tile 6 is the 7th. A widget of
    // another type would leave a null entry instead of shifting the days after it.
    static std::vector<CalendarDailyBonusScrollTile*> tiles(CalendarDailyBonusPopup* popup) {
        std::vector<CalendarDailyBonusScrollTile*> out;
        for (eng::ui::Widget* w : popup->getGrid()->getTiles())
            out.push_back(dynamic_cast<CalendarDailyBonusScrollTile*>(w));
        return out;
    }
    // The names of the visible headers are joined, so a tile showing two at once gives a text that
    // equals no single name and fails the comparison.
    static std::string visibleHeader(CalendarDailyBonusScrollTile* tile) {
        std::string names;
        for (const char* name : {"header_pink", "header_violet", "header_skyblue"})
            if (tile->getHeader(name)->isVisible()) names += name;
        return names;
    }
};

TEST_F(CalendarScreen, ThirtyOneTilesShowTheirDayPrizeAndState) {
    at(2024, 3, 7);
    calendar()->getTileState(0);  // the record takes this month
    // Days are marked by index from zero: 0 and 2 are the 1st and 3rd of March.
    calendar()->markDayCollected(202403, 0);
    calendar()->markDayCollected(202403, 2);
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    ASSERT_NE(popup, nullptr);
    const auto all = tiles(popup);
    ASSERT_EQ(all.size(), 31u);
    // Today is the 7th, index 6. Lower indexes are earlier days, collected or missed by their
    // mark, and are dimmed to 100. Later days have 230 and the pink header. Today alone has full
    // opacity and the star emitter. The label is the month name with the index plus one.
    const struct {
        int index;
        ETileState state;
        const char* label;
        const char* amount;
        bool check;
        const char* header;
        uint8_t opacity;
        bool stars;
    } rows[] = {{0, ETileState::EARLIER_COLLECTED, "Mar1", "1000", true, "header_skyblue", 100, false},
                {1, ETileState::EARLIER_MISSED, "Mar2", "5000", false, "header_skyblue", 100, false},
                {2, ETileState::EARLIER_COLLECTED, "Mar3", "1", true, "header_skyblue", 100, false},
                {6, ETileState::TODAY_OPEN, "Mar7", "3000", false, "header_skyblue", 255, true},
                {7, ETileState::LATER, "Mar8", "1000", false, "header_pink", 230, false},
                {30, ETileState::LATER, "Mar31", "1", false, "header_pink", 230, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        CalendarDailyBonusScrollTile* tile = all[static_cast<size_t>(row.index)];
        EXPECT_EQ(tile->getTileState(), row.state);
        EXPECT_EQ(textOf(tile->getDayText()), row.label);
        EXPECT_EQ(textOf(tile->getAmountText()), row.amount);
        EXPECT_EQ(tile->getCheckMark()->isVisible(), row.check);
        EXPECT_EQ(visibleHeader(tile), row.header);
        EXPECT_EQ(tile->getTemplate()->getOpacity(), row.opacity);
        EXPECT_EQ(tile->getStarEmitter() != nullptr, row.stars);
    }
    // Full opacity means the prize can still be claimed; once it is taken the button drops to 150.
    EXPECT_EQ(popup->getClaimButton()->getOpacity(), 255);
}

TEST_F(CalendarScreen, OnTheFirstOfAShortMonthOnlyTodayAndLaterDaysShowAndAllThirtyOneTilesStay) {
    at(2024, 4, 1);
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    const auto all = tiles(popup);
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all[0]->getTileState(), ETileState::TODAY_OPEN);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]->getTileState(), ETileState::LATER) << i;
    // April has 30 days, yet the grid keeps its 31 tiles and labels the last one from its index:
    // 30 + 1 gives Apr31.
    EXPECT_EQ(textOf(all[30]->getDayText()), "Apr31");
}

TEST_F(CalendarScreen, TheGridScrollsToTodayInOneSecond) {
    // The percentage is the day divided by 30, times 100. Day 7 gives 23.333, and day 31 gives
    // 103.333, as the result is not capped at 100.
    const struct {
        int day;
        float percent;
    } rows[] = {{1, 3.333f}, {7, 23.333f}, {30, 100.f}, {31, 103.333f}};
    for (const auto& row : rows) EXPECT_NEAR(CalendarDailyBonusPopup::scrollPercentForDay(row.day), row.percent, 0.01f);

    for (int day : {1, 15, 30}) {
        SCOPED_TRACE(day);
        at(2024, 3, day);
        CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
        eng::ui::ScrollView* view = popup->getGrid()->getInnerScrollView();
        const eng::Vec2 start = view->getInnerContainerPosition();
        // Slightly longer than the one second of scrolling, so the view has come to rest.
        run(1.1f);
        const eng::Vec2 reached = view->getInnerContainerPosition();
        // A direct jump to the same percentage supplies the expected position, which saves the
        // test from knowing the size of the grid.
        view->jumpToPercentVertical(CalendarDailyBonusPopup::scrollPercentForDay(day));
        EXPECT_NEAR(reached.y, view->getInnerContainerPosition().y, 0.5f);
        if (day == 30) {
            EXPECT_GT(reached.y, start.y);  // moved down the month
        }
        popup->close(false);
        // Lets the closed popup go before the next day opens a fresh one.
        step(2);
    }
}

TEST_F(CalendarScreen, TheClaimPaysTodaysPrizeOnceAndASecondClaimExplainsItself) {
    at(2024, 3, 7);
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    run(0.6f);
    tap(popup->getClaimButton());
    // The prize of the 7th is 3000 coins, so the balance goes from 1000 to 4000.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000 + 3000);
    ASSERT_EQ(changesOf(COIN).size(), 1u);
    EXPECT_EQ(changesOf(COIN)[0].source, CALENDAR_DAILYBONUS);
    EXPECT_EQ(soundCount(CalendarDailyBonusPopup::kClaimSound), 1u);
    EXPECT_TRUE(popup->markedToClose());
    // The popup is marked to close but still there, so this tap reaches the button. It must end in
    // the message and not in a second payment.
    tap(popup->getClaimButton());  // a second tap before it has gone
    step(2);
    EXPECT_EQ(openCount<CalendarDailyBonusPopup>(), 0u);
    auto* message = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitleText()->getString(), "Daily Bonus");
    EXPECT_EQ(message->getMode(), wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);

    // The message is cleared away so that the open counts below start from nothing.
    popups()->removeAll();
    step(2);
    popup = CalendarDailyBonusPopup::show();  // opened again the same day
    EXPECT_EQ(popup->getClaimButton()->getOpacity(), 150);
    EXPECT_EQ(tiles(popup)[6]->getTileState(), ETileState::TODAY_COLLECTED);
    run(0.6f);
    tap(popup->getClaimButton());
    step(2);
    EXPECT_EQ(openCount<CalendarDailyBonusPopup>(), 1u);  // the calendar stays open behind the message
    EXPECT_EQ(openCount<wzui::GenericTwoButtonPopupV2>(), 1u);
    // Still the one change from the first claim, so reopening the popup paid nothing more.
    EXPECT_EQ(changesOf(COIN).size(), 1u);
}

TEST_F(CalendarScreen, ANewMonthStartsAfresh) {
    at(2024, 1, 31);
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    run(0.6f);
    tap(popup->getClaimButton());  // day 31: one gem
    step(2);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);

    at(2024, 2, 1);
    popup = CalendarDailyBonusPopup::show();
    const auto all = tiles(popup);
    EXPECT_EQ(all[0]->getTileState(), ETileState::TODAY_OPEN);
    // Index 30 was collected in January. It shows as a later day again, which proves that the old
    // month's marks are gone.
    EXPECT_EQ(all[30]->getTileState(), ETileState::LATER);
    EXPECT_EQ(textOf(all[0]->getDayText()), "Feb1");
    run(0.6f);
    tap(popup->getClaimButton());
    // The first of the month pays 1000 coins. January's gem left the coins at their starting 1000.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000 + 1000);
}

TEST_F(CalendarScreen, AClaimWhoseMarkCannotBeSavedPaysNothingAndSaysSo) {
    at(2024, 3, 7);
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    // Something that is no file where the record goes: the day's mark cannot be written.
    std::filesystem::remove(m_dir / CDBDataManager::kFileName);
    // A directory at the record's path makes the write fail. It is put there after the popup has
    // opened, so the failure falls on the claim and not on the loading.
    std::filesystem::create_directories(m_dir / CDBDataManager::kFileName);
    run(0.6f);
    tap(popup->getClaimButton());
    step(2);
    // The mark has to be saved before the prize is paid, so a failed save means no coins and no
    // claim sound.
    EXPECT_TRUE(changesOf(COIN).empty());
    EXPECT_EQ(soundCount(CalendarDailyBonusPopup::kClaimSound), 0u);
    EXPECT_EQ(openCount<CalendarDailyBonusPopup>(), 1u);
    auto* message = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitleText()->getString(), "Daily Bonus");
    EXPECT_EQ(message->getMessageText()->getString(), CalendarDailyBonusPopup::kNotSavedText);
    // The day remains open, so the player can try again.
    EXPECT_FALSE(calendar()->isTodaysPrizeCollected());
}

TEST_F(CalendarScreen, WithoutServerTimeTheClaimCreditsNothing) {
    clearServerTime();
    CalendarDailyBonusPopup* popup = CalendarDailyBonusPopup::show();
    run(0.6f);
    tap(popup->getClaimButton());
    step(2);
    // No balance change of any currency was seen, although the button could be tapped; the player
    // gets a message instead.
    EXPECT_TRUE(m_seen.empty());
    EXPECT_NE(topPopup<wzui::GenericTwoButtonPopupV2>(), nullptr);
}

}  // namespace
