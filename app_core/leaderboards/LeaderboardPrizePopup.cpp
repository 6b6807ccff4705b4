/*
 * Shows a player's leaderboard result with its prizes and pays them out once when the popup is
 * dismissed. The values stored by init feed refreshUIAndTranslations, which fills the panel, and
 * collectPrizes, which both the claim button and the back button reach. Payment for a board is
 * remembered in a server preference that holds the board's end timestamp.
 * isLeaderboardRewardCollected reads that marker to tell whether a prize is still open, and
 * collectPrizes checks it again before paying.
 */
#include "app_core/leaderboards/LeaderboardPrizePopup.h"

#include <algorithm>

#include "app_core/economy/Collectables.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCollectableManager.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzUI.h"

// Only daily and weekly boards have a marker. For any other period isLeaderboardRewardCollected
// answers true and collectPrizes pays without writing a mark.
std::string getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(EScoreDurationType period) {
    switch (period) {
        case DAILY:
            return ServerUserPreferenceKeys::DAILY_LB_PRIZE_COLLECTED_TIMESTAMP;
        case WEEKLY:
            return ServerUserPreferenceKeys::WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP;
        default:
            return "";
    }
}

// Answers true while the preferences have not arrived, so that no prize is offered on unknown
// state. The marker holds one end timestamp: if it is 1700000000, the board ending then counts as
// collected and a board with another end does not.
bool isLeaderboardRewardCollected(EScoreDurationType period, long endTimeStamp) {
    ServerUserPreferencesManager* prefs = ServerUserPreferencesManager::getInstance();
    if (!prefs->received) return true;
    const std::string key = getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(period);
    if (key.empty()) return true;
    // -1 stands for a marker never written, and the separate test below keeps it from matching an
    // endTimeStamp of -1.
    const long marker = prefs->getInt64ForKey(key, -1);
    return marker != -1 && marker == endTimeStamp;
}

ECurrencySource leaderboardPrizeSource(EScoreDurationType period) {
    switch (period) {
        case WEEKLY:
            return LEADERBOARD_REWARD_WEEKLY;
        case MONTHLY:
            return LEADERBOARD_REWARD_MONTHLY;
        default:
            return LEADERBOARD_REWARD_DAILY;
    }
}

namespace {

struct PeriodTexts {
    const char* title;
    const char* frameExpiry;
};

// Neither text is ever null, which refreshUIAndTranslations relies on when it reads the first
// character of frameExpiry.
PeriodTexts textsFor(EScoreDurationType period) {
    switch (period) {
        case DAILY:
            return {"Daily Tournament Results", "Profile Frame expires in 24 hrs"};
        case WEEKLY:
            return {"Global Weekly Results", "Profile Frame expires in 7 days"};
        case MONTHLY:
            return {"Global Monthly Results", "Profile Frame expires in 30 days"};
        default:
            return {"", ""};
    }
}

// A border's picture is drawn for an avatar, larger than a prize tile: it is shown shrunk to fit.
void fitIntoTile(XPLevelUpPopupTile* tile) {
    eng::ui::ImageView* picture = tile->getCenterImage();
    if (picture == nullptr || tile->getPrize().type != GenericPrize::COLLECTABLE) return;
    const eng::Size size = picture->getContentSize();
    const float room = tile->getContentSize().height * 0.6f;
    const float side = std::max(size.width, size.height);
    // Only shrinks, never enlarges: in a tile 100 high the room is 60, so a 120 by 90 picture is
    // scaled by 0.5 and a 50 by 50 one stays as it is.
    if (side > room) picture->setScale(room / side);
}

}  // namespace

LeaderboardPrizePopup* LeaderboardPrizePopup::show(EScoreDurationType period, int rank,
                                                   const std::vector<GenericPrize>& prizes, long boardEndTimeStamp) {
    return economy::showOnPopupStack(create(period, rank, prizes, boardEndTimeStamp));
}

LeaderboardPrizePopup* LeaderboardPrizePopup::create(EScoreDurationType period, int rank,
                                                     const std::vector<GenericPrize>& prizes, long boardEndTimeStamp) {
    return eng::createHelper<LeaderboardPrizePopup>(period, rank, prizes, boardEndTimeStamp);
}

// A popup already marked to close does not count as open, even while the manager still lists it.
bool LeaderboardPrizePopup::isOpenFor(EScoreDurationType period, long boardEndTimeStamp) {
    PopupManager* manager = PopupManager::getInstance();
    if (manager == nullptr) return false;
    for (Popup* popup : manager->getOpenPopups()) {
        auto* prize = dynamic_cast<LeaderboardPrizePopup*>(popup);
        if (prize != nullptr && prize->m_period == period && prize->m_boardEndTimeStamp == boardEndTimeStamp &&
            !prize->markedToClose())
            return true;
    }
    return false;
}

bool LeaderboardPrizePopup::init(EScoreDurationType period, int rank, const std::vector<GenericPrize>& prizes,
                                 long boardEndTimeStamp) {
    // The fields are set before the base init, so that any overridden method it calls already
    // finds the result to show.
    m_rank = rank;
    m_prizes = prizes;
    m_collected = false;
    m_period = period;
    m_boardEndTimeStamp = boardEndTimeStamp;
    if (!SlideInPopup::init()) return false;
    setBGLayerOpacity(255);
    return true;
}

LeaderboardPrizePopup::~LeaderboardPrizePopup() = default;

void LeaderboardPrizePopup::extractElementsFromCSB() {
    // A child that is absent or of another type gives a null member through dynamic_cast, which is
    // why the labels and the button are tested before use.
    m_tiles.attach(m_panel, dynamic_cast<eng::ui::ImageView*>(panelChild("tile_bg")));
    m_claimButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("claim_button")), -0.1f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    m_titleLabel = dynamic_cast<eng::ui::Text*>(panelChild("title_label"));
    m_congrats = panelChild("congrats");
    m_topRankLabel = dynamic_cast<eng::ui::Text*>(panelChild("top_rank_label"));
    m_youWonBg = panelChild("you_won_bg");
    m_betterLuckNextTime = panelChild("betterlucknexttime");
    m_profileFrameText = dynamic_cast<eng::ui::Text*>(panelChild("profile_frame_text"));
    WzUI::setVisibleIfNotNull(m_panelFrame, false);
}

void LeaderboardPrizePopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    bool won = false;
    bool wonFrame = false;
    std::vector<GenericPrize> shown;
    for (const GenericPrize& prize : m_prizes) {
        // Prizes without a positive amount are not shown and do not count as a win; if no others
        // exist, the panel shows the encouragement text.
        if (prize.amount <= 0) continue;
        won = true;
        if (prize.type == GenericPrize::COLLECTABLE &&
            ECollectable_fromString(prize.prizeIDString) != UNKNOWN_COLLECTABLE)
            wonFrame = true;
        shown.push_back(prize);
    }
    m_tiles.fill(shown, fitIntoTile);

    const int maxRewarded = ClientRankingsManager::getInstance()->getMaxRankWithRewards(m_period);
    // Ranks count from 0, so a last rewarded rank of 49 means 50 places. Both -1 (no prize table)
    // and 0 (no rewarding ranges) fall back to 10.
    const int places = maxRewarded >= 1 ? maxRewarded + 1 : 10;
    const std::string encouragement =
            "Earn a place in top\n" + Utils::intToString(places) + " rank to win\namazing rewards!";
    const PeriodTexts texts = textsFor(m_period);
    if (m_titleLabel != nullptr) m_titleLabel->setString(texts.title);
    WzUI::setVisibleIfNotNull(m_congrats, won);
    // The stored rank counts from 0 and the label from 1, so rank 0 is shown as 1.
    if (m_topRankLabel != nullptr) m_topRankLabel->setString(Utils::intToString(m_rank + 1));
    WzUI::setVisibleIfNotNull(m_betterLuckNextTime, !won);
    if (m_betterLuckNextTime != nullptr) {
        if (auto* earn = m_betterLuckNextTime->getChildByName<eng::ui::Text*>("earn_a_place"))
            earn->setString(encouragement);
    }
    WzUI::setVisibleIfNotNull(m_youWonBg, won);
    // Only the caption depends on winning; the button runs collectPrizes either way.
    if (m_claimButton != nullptr) {
        if (auto* text = m_claimButton->getChildByName<eng::ui::Text*>("text")) text->setString(won ? "Collect" : "OK");
    }
    if (m_profileFrameText != nullptr) {
        const bool showFrame = wonFrame && texts.frameExpiry[0] != '\0';
        m_profileFrameText->setVisible(showFrame);
        if (showFrame) m_profileFrameText->setString(texts.frameExpiry);
    }
}

// The tiles are filled earlier by refreshUIAndTranslations; their animation waits until the panel
// is in place.
void LeaderboardPrizePopup::onSlideInComplete() { m_tiles.stampIn(); }

void LeaderboardPrizePopup::collectPrizes() {
    if (m_collected) return;
    // Set before any payment, so a second call on this popup returns at once, even if it comes
    // while the first is still running.
    m_collected = true;
    const std::string mark = getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(m_period);
    // False for a popup not tied to a board or for a period without a marker; the already-paid
    // check is then skipped and the claim carries key 0 and no mark name.
    const bool marksBoard = m_boardEndTimeStamp != kNoBoard && !mark.empty();
    // Paid already, here or on another device: the marker follows the account.
    if (marksBoard && ServerUserPreferencesManager::getInstance()->received &&
        ServerUserPreferencesManager::getInstance()->getInt64ForKey(mark, -1) == m_boardEndTimeStamp)
        return;

    const ECurrencySource source = leaderboardPrizeSource(m_period);
    // Borders first: owning one twice is owning it once, so a crash before the mark only offers the
    // prize again.
    for (const GenericPrize& prize : m_prizes) {
        if (prize.type != GenericPrize::COLLECTABLE) continue;
        const ECollectable collectable = ECollectable_fromString(prize.prizeIDString);
        // An id this client does not know is skipped, and the remaining prizes are still granted.
        if (collectable == UNKNOWN_COLLECTABLE) continue;
        UserCollectableManager::getInstance()->addUserCollectableToServer(collectable, source);
    }
    // The currencies and the mark as one claim: written down before the first credit, finished by
    // the next run when a crash cuts it.
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::SERVER_PREFERENCE_MARK;
    claim.key = marksBoard ? m_boardEndTimeStamp : 0;
    claim.markName = marksBoard ? mark : "";
    for (const GenericPrize& prize : m_prizes) {
        if (prize.type != GenericPrize::CURRENCY) continue;
        if (prize.amount == 0) {
            // Reported all the same, as every balance write is.
            UserCurrencyManager::getInstance()->changeUserBalance(static_cast<ECurrency>(prize.prizeID), 0, source);
        } else {
            RewardClaimJournal::addCurrency(claim, static_cast<ECurrency>(prize.prizeID), prize.amount, source);
        }
    }
    // Runs even when no currency was added, so a board without a currency prize still submits its
    // mark.
    RewardClaimJournal::run(claim);
}

void LeaderboardPrizePopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // The null test matters because m_claimButton can be null too, and a null sender would then
    // match it.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_claimButton) {
        if (!m_collected) {
            wzui::playEffect(kClaimSound);
            collectPrizes();
        }
        close(true);
    }
    SlideInPopup::click(sender, type);
}

// Leaving with the back button collects as well, so the prizes are not lost; m_collected prevents
// a second sound and payout after the claim button.
void LeaderboardPrizePopup::closeOnBackButton() {
    if (!m_collected) {
        wzui::playEffect(kClaimSound);
        collectPrizes();
    }
    SlideInPopup::closeOnBackButton();
}
