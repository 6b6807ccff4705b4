/*
 * Builds a small slide-in panel from a bet and a prize and hands it to the popup manager. The
 * amounts travel from show through create to init, and become text only once the layout's nodes
 * are looked up.
 */
#include "Classes/hud/InGameInfoPopup.h"

#include "Classes/hud/HudWidgets.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"

InGameInfoPopup* InGameInfoPopup::show(long betAmount, long winnerPrize) {
    InGameInfoPopup* popup = create(betAmount, winnerPrize);
    if (popup != nullptr) {
        if (PopupManager* popups = PopupManager::getInstance()) popups->addPopup(popup);
    }
    return popup;
}

InGameInfoPopup* InGameInfoPopup::create(long betAmount, long winnerPrize) {
    auto* popup = new InGameInfoPopup();
    if (!popup->init(betAmount, winnerPrize)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool InGameInfoPopup::init(long betAmount, long winnerPrize) {
    // Both amounts must be stored before extractElementsFromCSB runs, since it formats them into
    // the labels.
    m_betAmount = betAmount;
    m_winnerPrize = winnerPrize;
    return SlideInPopup::init();
}

void InGameInfoPopup::extractElementsFromCSB() {
    // A node that is missing or of another type gives null here, and its label is then left unset
    // below.
    m_winnerPrizeText = dynamic_cast<eng::ui::Text*>(panelChild("winner_prize"));
    m_betAmountText = dynamic_cast<eng::ui::Text*>(panelChild("bet_amount"));
    m_closeButton2 = hudui::wireButton(
            m_panel, "close_button2", kLayout, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); }, -0.05f);
    if (m_betAmountText) m_betAmountText->setString(Utils::getShortStringFromInt64(m_betAmount, 5, INTERNATIONAL));
    if (m_winnerPrizeText)
        m_winnerPrizeText->setString(Utils::getShortStringFromInt64(m_winnerPrize, 5, INTERNATIONAL));
}

void InGameInfoPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Only this second button is handled here; every event still goes on to the base class.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_closeButton2) close(true);
    SlideInPopup::click(sender, type);
}
