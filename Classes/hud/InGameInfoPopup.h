/*
 * Declares a slide-in panel whose two amounts are fixed when it is made and which offers a second
 * close button beside what its base class handles.
 */
#pragma once
// The small panel the info button opens during a game: the table's bet and the winner's prize.
#include <cstdint>

#include "app_core/ui_core/SlideInPopup.h"

class InGameInfoPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/InGameInfoPopup.csb";

    // Returns null when init fails; otherwise the popup is autoreleased, so a caller should not
    // delete it.
    static InGameInfoPopup* show(long betAmount, long winnerPrize);
    static InGameInfoPopup* create(long betAmount, long winnerPrize);
    bool init(long betAmount, long winnerPrize);

    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    eng::ui::Text* getBetAmountText() const { return m_betAmountText; }
    eng::ui::Text* getWinnerPrizeText() const { return m_winnerPrizeText; }
    eng::ui::Button* getCloseButton2() const { return m_closeButton2; }

private:
    // Read when the labels are filled; changing it afterwards would not alter the text shown.
    long m_betAmount = 0;
    long m_winnerPrize = 0;
    eng::ui::Text* m_betAmountText = nullptr;
    eng::ui::Text* m_winnerPrizeText = nullptr;
    eng::ui::Button* m_closeButton2 = nullptr;
};
