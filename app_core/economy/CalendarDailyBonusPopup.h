#pragma once
// The calendar daily bonus on screen: the month as a grid of 31 day tiles (earlier days greyed with
// or without their check mark, today lit with stars, later days in the later colour), scrolled to
// today, and a claim button that credits today's prize once and closes. A claim on a day already
// collected explains itself instead. Engine thread only.
#include <string>

#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/foundation/ECurrency.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// One day of the grid.
class CalendarDailyBonusScrollTile : public eng::ui::Widget {
public:
    static constexpr const char* kStarImage = "csd_resources/ui/particles/spade.png";

    static CalendarDailyBonusScrollTile* create(eng::ui::ImageView* templateView);
    using eng::ui::Widget::init;
    virtual bool init(eng::ui::ImageView* templateView);
    void refreshUI();

    void setDayPrize(const CalendarDailyBonus::DayPrize& prize) { m_dayPrize = prize; }
    const CalendarDailyBonus::DayPrize& getDayPrize() const { return m_dayPrize; }
    void setTileState(CalendarDailyBonus::ETileState state) { m_tileState = state; }
    CalendarDailyBonus::ETileState getTileState() const { return m_tileState; }
    // 0 for January to 11 for December.
    void setMonth(int month) { m_month = month; }

    eng::ui::ImageView* getTemplate() const { return m_template; }
    eng::ui::Text* getDayText() const { return m_dayText; }
    eng::ui::Text* getAmountText() const { return m_amountText; }
    eng::Node* getCheckMark() const { return m_checkMark; }
    eng::ui::ImageView* getCenterIcon() const { return m_centerIcon; }
    eng::Node* getHeader(const std::string& name) const;
    eng::ParticleSystem* getStarEmitter() const { return m_starEmitter; }

    // "Jan" to "Dec"; empty outside 0-11.
    static std::string monthAbbreviation(int month);

private:
    eng::ui::ImageView* m_template = nullptr;
    eng::ui::Text* m_dayText = nullptr;
    eng::Node* m_checkMark = nullptr;
    eng::ui::ImageView* m_centerIcon = nullptr;
    eng::ui::Text* m_amountText = nullptr;
    eng::Node* m_headerPink = nullptr;
    eng::Node* m_headerViolet = nullptr;
    eng::Node* m_headerSkyblue = nullptr;
    eng::ParticleSystem* m_starEmitter = nullptr;
    CalendarDailyBonus::DayPrize m_dayPrize{0, GenericPrize(GenericPrize::CURRENCY, COIN, 10)};
    CalendarDailyBonus::ETileState m_tileState = CalendarDailyBonus::ETileState::EARLIER_COLLECTED;
    int m_month = 0;
};

// The grid: all 31 tiles at once, three to a row.
class CalendarDailyBonusScrollView : public BaseScrollViewWithSpinner {
public:
    static CalendarDailyBonusScrollView* create(eng::ui::ScrollView* scrollView);

    void onExit() override;
    bool init(eng::ui::ScrollView* scrollView) override;
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override;
    void checkDataAndRefreshUI(bool force) override;
    bool isTile(eng::Node* node) override;
    virtual int numberOfColumns() { return 3; }
};

class CalendarDailyBonusPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/CalendarDailyBonusPopup.csb";
    static constexpr const char* kClaimSound = "sounds/positive2.mp3";
    // Told when the day's mark could not be saved and nothing was paid.
    static constexpr const char* kNotSavedText =
            "Today's reward could not be saved on this device.\n Please try again later.";

    // Creates the calendar and puts it on the popup stack. The menu's bonus button calls this when
    // CDBDataManager::canShowPopup() is true (else it shows its connect-to-collect toast).
    static CalendarDailyBonusPopup* show();
    static CalendarDailyBonusPopup* create();

    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;

    eng::ui::Button* getClaimButton() const { return m_claimButton; }
    CalendarDailyBonusScrollView* getGrid() const { return m_grid; }
    // The percentage of the grid's height the calendar scrolls to on opening, counted from the top.
    static float scrollPercentForDay(int dayOfMonth) { return static_cast<float>(dayOfMonth) * 100.f / 30.f; }

private:
    eng::ui::Button* m_claimButton = nullptr;
    CalendarDailyBonusScrollView* m_grid = nullptr;
};
