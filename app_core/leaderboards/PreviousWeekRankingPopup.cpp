/*
 * Shows the last finished standings for one period in a popup, and separately pays out a prize for
 * them. init() lays out the panel, requests the previous leaderboard, draws what is there already
 * and then listens for the server signal, which redraws the list on success. The list and the
 * prize labels wait on different data: the list on the previous leaderboard, the labels on the
 * prize table. checkAndGivePreviousReward() is static and needs no popup, only the two data sets
 * and a known user.
 */
#include "app_core/leaderboards/PreviousWeekRankingPopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/leaderboards/RankingsPopup.h"
#include "app_core/ui_core/WzUI.h"

namespace {

ClientRankingsManager* manager() { return ClientRankingsManager::getInstance(); }

}  // namespace

PreviousWeekRankingPopup* PreviousWeekRankingPopup::show(EScoreDurationType period) {
    return economy::showOnPopupStack(create(period));
}

PreviousWeekRankingPopup* PreviousWeekRankingPopup::create(EScoreDurationType period) {
    return eng::createHelper<PreviousWeekRankingPopup>(period);
}

bool PreviousWeekRankingPopup::init(EScoreDurationType period) {
    m_period = period;
    manager()->refreshPreviousLeaderboardIfNeeded();
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    m_panel = economy::addPopupLayout(this, kLayout, true, getPopUpPosition());
    setBGLayerOpacity(230);
    m_closeButton = economy::listenToButton(m_panel->getChildByName<eng::ui::Button*>("close_button"), -0.2f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    // The list may be null when the layout has none; refreshUIOnTabChange() then returns early and
    // the rest of the popup still works.
    m_list = rankings::takeOverLayoutList(m_panel);
    const char* labels[4] = {"diamond_prize1", "diamond_prize2", "diamond_prize3_to_10", "diamond_prize11_to_50"};
    for (int n = 0; n < 4; ++n) m_prizeLabels[n] = m_panel->getChildByName<eng::ui::Text*>(labels[n]);
    m_spinners = rankings::spinForever(m_panel, {"spinner1", "spinner2", "spinner3", "spinner4"});
    refreshUIOnTabChange();
    updatePrizeSpecs();
    initSignalConnections();
    return true;
}

// The signal handler captures this popup, so it is cut off as soon as the popup leaves the stage
// rather than when it is finally destroyed.
void PreviousWeekRankingPopup::onExit() {
    m_previousLeaderboardConnection.disconnect();
    Popup::onExit();
}

// Asks for newer data first, then draws the current state: a spinner while the data is unsettled
// or stale, an error when it is settled and fresh but has no board for the period, otherwise the
// rows. It can be called repeatedly, since each call picks the state anew.
void PreviousWeekRankingPopup::refreshUIOnTabChange() {
    ClientRankingsManager* data = manager();
    data->refreshPreviousLeaderboardIfNeeded();
    if (m_list == nullptr) return;
    if (!data->previousLeaderboardDS.isSettled() || !data->previousLeaderboardDS.isFresh(Utils::getTimeInMillis())) {
        m_list->showSpinner("");
        return;
    }
    m_list->hideSpinner();
    std::shared_ptr<Rankings> board =
            data->previousLeaderboard ? data->previousLeaderboard->getRankings(m_period) : nullptr;
    if (board == nullptr) {
        m_list->showError("");
        return;
    }
    // The last argument adds the blank closing rows even for a board that ranks nobody, so such a
    // list is not left bare.
    const RankingRows rows = buildRankingRows(board->getRanklist(), board->getUseridlist(), true);
    rankings::fillList(m_list, rows, *data->previousLeaderboard, m_period);
}

void PreviousWeekRankingPopup::updatePrizeSpecs() {
    const std::shared_ptr<LeaderboardPrizeSpecs> specs = manager()->prizeSpecs;
    // One rank stands for its whole band: for n = 3 the table is read at rank 10, which is place
    // 11, and that amount labels places 11 to 50.
    for (int n = 0; n < 4; ++n) {
        WzUI::setVisibleIfNotNull(m_prizeLabels[n], specs != nullptr);
        // The bands name places counted from one; the table counts ranks from 0.
        if (specs != nullptr && m_prizeLabels[n] != nullptr)
            m_prizeLabels[n]->setString(
                    Utils::int64ToString(static_cast<long>(specs->getCurrencyForRank(m_period, kBandRanks[n], GEMS))));
    }
    // Spinners and labels are opposites: without the prize table the labels are hidden and the
    // spinners turn in their place.
    for (eng::Node* spinner : m_spinners) spinner->setVisible(specs == nullptr);
}

void PreviousWeekRankingPopup::initSignalConnections() {
    // A failed answer changes nothing, so the list keeps the state it last drew.
    m_previousLeaderboardConnection = SignalManager::onPreviousLeaderboardFromServer.connect([this](bool ok) {
        if (ok) refreshUIOnTabChange();
    });
}

void PreviousWeekRankingPopup::checkAndGivePreviousReward() {
    const long userId = UserDetailManager::inst() != nullptr ? UserDetailManager::inst()->getUserId() : -1;
    ClientRankingsManager* data = manager();
    // Leaving here sets no flag, so a later call can still pay once the user id and both data sets
    // are known.
    if (userId < 1 || data->previousLeaderboard == nullptr || data->prizeSpecs == nullptr) return;
    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    for (const auto& [period, board] : data->previousLeaderboard->getRankingsMap()) {
        if (board == nullptr) continue;
        const int64_t rank = board->getRankForUserID(userId);
        // A negative rank means the board does not list the player; it is passed over without
        // using up the grant.
        if (rank < 0) continue;
        // Read inside the loop on purpose of the rule of one grant: the flag set for the first
        // board that ranks the player makes every later board skip.
        if (prefs->getBoolForKey(GameUserPreferencesKeys::LAST_WEEK_LB_PRIZE_COLLECTED, false)) continue;
        // Priced in the board's own period; shown as the place, counted from one.
        const int at = static_cast<int>(rank);
        const int64_t gems = data->prizeSpecs->getCurrencyForRank(period, at, GEMS);
        const int64_t coins = data->prizeSpecs->getCurrencyForRank(period, at, COIN);
        // One currency is paid, gems before coins: a rank worth 5 gems and 200 coins pays the 5
        // gems, and coins count only when there are no gems.
        const ECurrency currency = gems > 0 ? GEMS : COIN;
        const int64_t amount = gems > 0 ? gems : coins;
        if (amount > 0) {
            UserCurrencyManager::getInstance()->changeUserBalance(currency, amount, UNKOWN);
            auto* popup = wzui::GenericTwoButtonPopupV2::show(
                    LocalizationManager::getInstance()->getTranslationFor("Last Weeks Prize"),
                    "Last Week Rank:" + Utils::int64ToString(static_cast<long>(rank + 1)) + "\n Prize: " +
                            Utils::int64ToString(static_cast<long>(amount)) + (gems > 0 ? " Gems!" : " Coins!"),
                    "", "");
            // The balance has already changed here, so a popup that could not be made costs the
            // player the message but not the prize.
            if (popup != nullptr) {
                popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
                popup->setCenterButtonText("OK");
                popup->refreshUIAndTranslations();
            }
        }
        // Set once the prize is in the balance, so an interruption before never loses it.
        prefs->setBoolForKey(GameUserPreferencesKeys::LAST_WEEK_LB_PRIZE_COLLECTED, true);
    }
}
