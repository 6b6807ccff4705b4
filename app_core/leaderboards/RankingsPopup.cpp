/*
 * Builds a leaderboard popup from a loaded layout and keeps it in step with the shared rankings
 * cache, with helpers that turn a layout's scroll view into a filled ranking list. Opening it asks
 * the cache for data, collects the layout's nodes, draws once from what is already cached and then
 * connects to the signals. After that, a tab tap or an arriving reply leads to a redraw that reads
 * the cache again; the reply passed with a signal is not used. The current tab number picks the
 * list, the check box and the period together. The countdown runs separately, from the frame
 * update.
 */
#include "app_core/leaderboards/RankingsPopup.h"

#include <algorithm>

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/leaderboards/PreviousWeekRankingPopup.h"
#include "app_core/leaderboards/RankingHelpPopups.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace {

ClientRankingsManager* manager() { return ClientRankingsManager::getInstance(); }

// Indexed by prize place. These are the borders the prize nodes start with; updatePrizeSpecs()
// replaces them with the ids from the prize table once that is loaded.
const char* const kBorderPreviews[4] = {"PROFILE_BORDER_LEADERBOARD_RANK_1", "PROFILE_BORDER_LEADERBOARD_RANK_2",
                                        "PROFILE_BORDER_LEADERBOARD_RANK_3", "PROFILE_BORDER_LEADERBOARD_RANK_1"};
constexpr int kDayInSeconds = 86400;

}  // namespace

namespace rankings {

RankingScrollView* takeOverLayoutList(eng::Node* panel, int tag) {
    auto* view = panel != nullptr ? panel->getChildByName<eng::ui::ScrollView*>("scroll_view") : nullptr;
    if (view == nullptr) {
        eng::log("leaderboards: the layout has no scroll view \"scroll_view\"");
        return nullptr;
    }
    // The original stays in the panel under its name, so a further call finds it again and can
    // make another list from it. That is how init() gets one list per tab.
    view->setTag(tag);
    auto* copy = dynamic_cast<eng::ui::ScrollView*>(view->clone());
    // From the second call on, the source has already been hidden by the first, so the copy is
    // made visible explicitly.
    if (copy != nullptr) copy->setVisible(true);
    RankingScrollView* list = copy != nullptr ? RankingScrollView::create(copy) : nullptr;
    // Hidden even when no list could be made, so the layout's bare scroll view does not show in
    // its place.
    view->setVisible(false);
    if (list == nullptr) return nullptr;
    panel->addChild(list);
    list->getInnerScrollView()->setScrollBarEnabled(false);
    return list;
}

std::vector<eng::Node*> spinForever(eng::Node* panel, std::initializer_list<const char*> names) {
    std::vector<eng::Node*> spinners;
    for (const char* name : names) {
        eng::Node* spinner = panel != nullptr ? panel->getChildByName(name) : nullptr;
        // A missing name is skipped, so the result may be shorter than the list of names and an
        // index in it need not match the place of the name.
        if (spinner == nullptr) continue;
        // RotateBy is relative: each turn of 360 degrees ends at the angle it started from, so the
        // repeats join without a jump.
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.f, 360.f)));
        spinners.push_back(spinner);
    }
    return spinners;
}

void collectRowData(const RankingRows& rows, const RankingResponse& reply, EScoreDurationType period, Users& users,
                    Stats& stats) {
    // The maps are keyed by user id, so all separator and filler rows share the single entry for
    // -1.
    for (long id : rows.userIds) {
        users[id] = reply.getUserDetails(id);
        stats[id] = reply.getUserPeriodicStats(id, period);
    }
}

void fillList(RankingScrollView* list, const RankingRows& rows, const RankingResponse& reply,
              EScoreDurationType period) {
    // takeOverLayoutList() may have returned null; its result can be passed on here unchecked.
    if (list == nullptr) return;
    Users users;
    Stats stats;
    collectRowData(rows, reply, period, users, stats);
    list->setData(rows.ranks, rows.userIds, std::move(users), std::move(stats));
    list->repopulateTiles();
}

}  // namespace rankings

// ---------------------------------------------------------------- building

RankingsPopup* RankingsPopup::show() { return economy::showOnPopupStack(create()); }

RankingsPopup* RankingsPopup::create() { return eng::createHelper<RankingsPopup>(); }

// The count is read before it is raised, so the very first tap still sees 0. The introduction is
// opened after the rankings popup so that it lies over it.
RankingsPopup* RankingsPopup::showFromMenu() {
    const int taps = GameSpecificUserPreferences::getNumOfTimesLBClicked();
    GameSpecificUserPreferences::incrementNumOfTimesLBClicked();
    RankingsPopup* popup = show();
    if (taps == 0) RankingIntroPopup::show();
    return popup;
}

// Gives back the reference that init() took on the detached tile template; it is null when the
// layout had no such tile.
RankingsPopup::~RankingsPopup() {
    if (m_topRankTileTemplate != nullptr) m_topRankTileTemplate->release();
}

bool RankingsPopup::init() {
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    // The requests go out before any node exists. Connecting to the signals can wait until the end
    // of init(), because the boards and the prize table are read from the cache on the way there.
    ClientRankingsManager* data = manager();
    data->useTestData = false;
    data->refreshDataIfNeeded();
    data->refreshPrizeSpecsIfNeeded();
    data->refreshPreviousLeaderboardIfNeeded();
    if (!initWithBG(kDefaultBackground, false, "")) return false;

    m_panel = economy::addPopupLayout(this, kLayout, true, getPopUpPosition());
    setBGLayerOpacity(230);
    auto button = [this](const char* name) {
        return economy::listenToButton(m_panel->getChildByName<eng::ui::Button*>(name), -0.2f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    m_closeButton = button("close_button");
    m_helpButton = button("help_button");
    m_lastWeekResultsButton = button("last_week_results");
    WzUI::setVisibleIfNotNull(m_lastWeekResultsButton, false);

    // The tab number is the key of the list here, the tag of the check box below and the index
    // into kPeriodOfTab: 1 gives DAILY, 2 gives WEEKLY. A new tab needs the same number in all
    // three.
    for (int tab : {1, 2}) {
        RankingScrollView* list = rankings::takeOverLayoutList(m_panel);
        if (list != nullptr) m_rankingLists[tab] = list;
    }
    for (auto [name, tag] : {std::pair{"world_tab", 1}, std::pair{"friends_tab", 2}}) {
        auto* box = m_panel->getChildByName<eng::ui::CheckBox*>(name);
        if (box == nullptr) {
            eng::log("RankingsPopup: %s has no check box \"%s\"", kLayout, name);
            continue;
        }
        box->setTag(tag);
        box->addEventListener([this](eng::Ref* s, eng::ui::CheckBox::EventType t) { onTabClick(s, t); });
        box->setSelected(false);
        m_tabButtons.push_back(box);
    }
    // The layout counts its tiles from 1 and the arrays from 0, so n = 0 looks up "prize_tile_1".
    // Whatever is missing leaves a null entry, which updatePrizeSpecs() checks for.
    for (int n = 0; n < 4; ++n) {
        eng::Node* tile = m_panel->getChildByName("prize_tile_" + std::to_string(n + 1));
        if (tile == nullptr) continue;
        m_gemAmountLabels[n] = tile->getChildByName<eng::ui::Text*>("gem_amount");
        if (eng::Node* holder = tile->getChildByName("collectable_node")) {
            m_prizeBorderNodes[n] = ProfilePicBorderNode::create(std::string(kBorderPreviews[n]));
            if (m_prizeBorderNodes[n] != nullptr) {
                m_prizeBorderNodes[n]->setScale(0.35f);
                holder->addChild(m_prizeBorderNodes[n]);
            }
        }
    }
    m_prizeSpinners = rankings::spinForever(m_panel, {"spinner1", "spinner2", "spinner3", "spinner4"});
    m_topRankTileTemplate = m_panel->getChildByName<eng::ui::ImageView*>("top_rank_tile");
    if (m_topRankTileTemplate != nullptr) {
        // Retained before it is detached, because the panel's reference goes with the removal. The
        // tile then serves as a source of copies, and its position still anchors the top three
        // rows.
        m_topRankTileTemplate->retain();
        m_topRankTileTemplate->removeFromParentAndCleanup(false);
    }
    m_timerLabel = m_panel->getChildByName<eng::ui::Text*>("timer_label");

    m_currentTab = 1;
    refreshUIOnTabChange();
    // refreshUIOnTabChange() returns before the prizes when the board is still loading or absent,
    // so they are brought up to date here in any case.
    updatePrizeSpecs();
    initSignalConnections();
    // Starts above kTimerPeriod, so the first update() refreshes the countdown at once.
    m_timerAccumulator = 10.f;
    return true;
}

void RankingsPopup::onExit() {
    // The handlers capture this. Clearing the scoped connections disconnects them, so no later
    // signal reaches a popup that has left the screen.
    m_connections.clear();
    Popup::onExit();
}

// Uses find() so that asking for a tab without a list gives null and adds no empty entry to the
// map.
RankingScrollView* RankingsPopup::getList(int tab) const {
    auto it = m_rankingLists.find(tab);
    return it == m_rankingLists.end() ? nullptr : it->second;
}

RankingTile* RankingsPopup::getTopRankTile(int n) const {
    return m_panel != nullptr
                   ? dynamic_cast<RankingTile*>(m_panel->getChildByName("top_rank_tile_" + std::to_string(n)))
                   : nullptr;
}

// The range check guards the table of ten periods; a tab number outside 0 to 9 counts as DAILY.
EScoreDurationType RankingsPopup::getCurrentDurationType() const {
    return m_currentTab >= 0 && m_currentTab <= 9 ? kPeriodOfTab[m_currentTab] : DAILY;
}

// ---------------------------------------------------------------- taps

void RankingsPopup::onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
    if (type != eng::ui::CheckBox::EventType::SELECTED && type != eng::ui::CheckBox::EventType::UNSELECTED) return;
    auto* box = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (box == nullptr) return;
    box->setSelected(true);  // a tab cannot be switched off by tapping it
    // Compared before m_currentTab changes, so tapping the open tab again is silent. It still
    // refreshes the board.
    if (box->getTag() != m_currentTab) wzui::playEffect(kTabSound);
    m_currentTab = box->getTag();
    refreshUIOnTabChange();
}

void RankingsPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // A button missing from the layout is a null member, and a null sender would compare equal to
    // it and open its popup; hence the check.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_helpButton) RankingHelpPopup::show();
        if (sender == m_lastWeekResultsButton) PreviousWeekRankingPopup::show(DAILY);
    }
    // Every touch event is passed on, not just ENDED. The close button has no branch here and is
    // left to the base class.
    Popup::click(sender, type);
}

// ---------------------------------------------------------------- filling

void RankingsPopup::refreshUIOnTabChange() {
    // Draws the current tab from the cache; it runs at start, on tab taps and on data signals, so
    // it must stand being repeated. The request comes first, so that the board below is drawn from
    // the state it leaves behind.
    manager()->refreshDataIfNeeded();
    updateTimer();
    for (eng::ui::CheckBox* box : m_tabButtons) {
        const bool selected = box->getTag() == m_currentTab;
        box->setSelected(selected);
        box->setContentSize(eng::Size(390.f, selected ? 78.f : 61.75f));
        if (eng::Node* label = box->getChildByName("tab_label")) {
            label->setScale(selected ? 1.05f : 0.95f);
            // The box has just changed its size, so the label is put back in its middle.
            label->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        }
    }
    for (auto& [tab, list] : m_rankingLists) list->setVisible(tab == m_currentTab);
    RankingScrollView* list = getList(m_currentTab);
    if (list == nullptr) return;
    if (isFriendTab()) {
        refreshFriendsBoard(list);
    } else {
        refreshWorldBoard(list);
    }
}

void RankingsPopup::refreshWorldBoard(RankingScrollView* list) {
    ClientRankingsManager* data = manager();
    data->refreshDataIfNeeded();
    // A running fetch wins over an older reply: the spinner shows even if rankingResponse still
    // holds one.
    if (data->isFetchingAllRankings) {
        list->showSpinner("");
        return;
    }
    if (data->rankingResponse == nullptr) {
        list->showError("");
        return;
    }
    list->hideSpinner();
    const EScoreDurationType period = getCurrentDurationType();
    const std::shared_ptr<RankingResponse> reply = data->rankingResponse;
    const std::shared_ptr<Rankings> board = reply->getRankings(period);
    if (board == nullptr) {
        list->showError("");
        return;
    }
    // There is no return here. With no ranks, buildRankingRows() gives no rows, and going on with
    // them takes away the top tiles of the board shown before and empties the list.
    if (board->getRanklist().empty()) list->showError(kNoRanksText);
    RankingRows rows = buildRankingRows(board->getRanklist(), board->getUseridlist(), false);
    rankings::Users users;
    rankings::Stats stats;
    rankings::collectRowData(rows, *reply, period, users, stats);
    // Must come before setData(), which moves the two maps away, and before the first three rows
    // are erased.
    refreshTopRankers(rows.ranks, rows.userIds, users, stats);
    // The first three rows now stand above the list. Five players with consecutive ranks and two
    // fillers make 7 rows; 3 are erased and the list keeps two players and the fillers. Both lists
    // are cut alike to stay parallel.
    if (rows.ranks.size() >= 4 && rows.userIds.size() >= 4) {
        rows.ranks.erase(rows.ranks.begin(), rows.ranks.begin() + 3);
        rows.userIds.erase(rows.userIds.begin(), rows.userIds.begin() + 3);
    }
    list->setData(rows.ranks, rows.userIds, std::move(users), std::move(stats));
    list->repopulateTiles();
    updatePrizeSpecs();
}

void RankingsPopup::refreshFriendsBoard(RankingScrollView* list) {
    ClientSocialDataManager* social = ClientSocialDataManager::getInstance();
    ClientRankingsManager* data = manager();
    const EScoreDurationType period = getCurrentDurationType();
    const int64_t now = Utils::getTimeInMillis();
    const RestAPIDataState_& friends = social->friendListDS;
    const RestAPIDataState_& statsState = data->friendsLBStatsDS;
    const bool friendsFresh = friends.isSettled() && friends.isFresh(now);
    const bool statsFresh = statsState.isSettled() && statsState.isFresh(now);
    if (!friendsFresh || !statsFresh) {
        list->showSpinner("");
        // One request at a time, the friend list before the statistics. When either arrives, its
        // signal handler draws the tab again, which gets here for the next step or passes the
        // check.
        if (friends.isRefreshDue(now)) {
            social->refreshFriendListIfNeeded();
        } else if (statsState.isRefreshDue(now)) {
            data->refreshFriendsLBStatsIfNeeded(period);
        }
        return;
    }
    list->hideSpinner();
    const std::shared_ptr<UserLeaderboardStatsResponse> reply = data->getFriendsLeaderboardStatsResponse(period);
    rankings::Stats stats;
    if (reply != nullptr) {
        for (const auto& [id, entry] : reply->getUserPeriodicStats()) stats[static_cast<long>(id)] = entry;
    }
    rankings::Users users;
    std::vector<long> ids;
    if (social->friendList != nullptr) {
        for (const auto& user : *social->friendList) {
            if (user == nullptr) continue;
            const long id = static_cast<long>(user->getUserId());
            users[id] = user;
            ids.push_back(id);
        }
    }
    // Highest points first; friends without statistics of the period after all who have them.
    auto points = [&stats](long id) -> int64_t {
        auto it = stats.find(id);
        // No statistics count as -1, which sorts below a real 0: points of 0, none and 50 come out
        // as 50, 0, none.
        return it != stats.end() && it->second != nullptr ? it->second->getPoints() : -1;
    };
    // The stable sort keeps friends with equal points in the order of the friend list.
    std::stable_sort(ids.begin(), ids.end(), [&points](long a, long b) { return points(a) > points(b); });
    std::vector<long> ranks(ids.size());
    // Ranks count from 0 and are plain positions, so friends with equal points still get different
    // ranks.
    for (size_t i = 0; i < ranks.size(); ++i) ranks[i] = static_cast<long>(i);
    list->setData(ranks, ids, std::move(users), std::move(stats));
    list->repopulateTiles();
    updatePrizeSpecs();
}

void RankingsPopup::refreshTopRankers(const std::vector<long>& ranks, const std::vector<long>& userIds,
                                      const rankings::Users& users, const rankings::Stats& stats) {
    if (m_panel == nullptr) return;
    static const eng::Vec2 kOffsets[3] = {eng::Vec2(0.f, 0.f), eng::Vec2(-250.f, -10.f), eng::Vec2(250.f, -10.f)};
    for (int n = 0; n < 3; ++n) {
        const std::string name = "top_rank_tile_" + std::to_string(n);
        // Tiles are found again by name, so a refresh reuses the existing ones and does not stack
        // new ones over them.
        auto* tile = dynamic_cast<RankingTile*>(m_panel->getChildByName(name));
        const auto at = static_cast<size_t>(n);
        if (at < ranks.size() && at < userIds.size()) {
            if (tile == nullptr) {
                if (m_topRankTileTemplate == nullptr) continue;
                auto* copy = dynamic_cast<eng::ui::ImageView*>(m_topRankTileTemplate->clone());
                tile = copy != nullptr ? RankingTile::create(copy) : nullptr;
                if (tile == nullptr) continue;
                tile->setName(name);
                m_panel->addChild(tile);
            }
            // The rank shown is the position n; from `ranks` just the length is used.
            tile->show(userIds[at], n, users, stats);
            tile->setProfilePicScale(0.75f);
            // The offsets are from the template's place: with it at (400, 500), tile 1 stands at
            // (150, 490) and tile 2 at (650, 490).
            tile->setPosition(m_topRankTileTemplate->getPosition() + kOffsets[n]);
            tile->setRankLabelVisible(true);
            if (n > 0) tile->setScale(0.9f);
        } else if (tile != nullptr) {
            // The board now has fewer rows than the one before, so the leftover tile has to go.
            tile->removeFromParent();
        }
    }
}

void RankingsPopup::updatePrizeSpecs() {
    const std::shared_ptr<LeaderboardPrizeSpecs> specs = manager()->prizeSpecs;
    // Labels and spinners are shown in turn: spinners until the prize table is there, amounts
    // after that.
    for (eng::ui::Text* label : m_gemAmountLabels) WzUI::setVisibleIfNotNull(label, specs != nullptr);
    for (eng::Node* spinner : m_prizeSpinners) spinner->setVisible(specs == nullptr);
    if (specs == nullptr) return;
    const EScoreDurationType period = getCurrentDurationType();
    // Prize places count from 0 here, as the rows' ranks do.
    for (int n = 0; n < 4; ++n) {
        if (m_gemAmountLabels[n] != nullptr)
            m_gemAmountLabels[n]->setString(
                    Utils::int64ToString(static_cast<long>(specs->getCurrencyForRank(period, n, GEMS))));
        if (m_prizeBorderNodes[n] != nullptr)
            m_prizeBorderNodes[n]->setCollectableId(specs->getCollectableIdForRank(period, n));
    }
}

// ---------------------------------------------------------------- the reset timer

void RankingsPopup::update(float dt) {
    // Checked before dt is added. With frames of 0.2 s the sums seen after a refresh are 0.2, 0.4
    // and 0.6, so the third frame refreshes again.
    if (m_timerAccumulator > kTimerPeriod) {
        updateTimer();
        m_timerAccumulator = 0.f;
    }
    m_timerAccumulator += dt;
    Popup::update(dt);
}

void RankingsPopup::updateTimer() {
    ClientRankingsManager* data = manager();
    // Leaves the label's text as it was while there is nothing to compute it from.
    if (m_timerLabel == nullptr || data->isFetchingAllRankings || data->rankingResponse == nullptr) return;
    const std::shared_ptr<Rankings> board = data->rankingResponse->getRankings(getCurrentDurationType());
    if (board == nullptr) return;
    const AppConfig* config = AppConfig::Ins();
    const int64_t serverNowMs = config != nullptr ? config->getCurrentServerTimeMs() : -1;
    // Before the server time is known there is nothing to count down from.
    if (serverNowMs < 0) {
        m_timerLabel->setString("");
        return;
    }
    // The end is in seconds and the server clock in milliseconds: an end of 4600 at 1000500 ms
    // leaves 4600 - 1000 = 3600 s. A period already over shows as 0, not as a negative time.
    const int64_t left = std::max<int64_t>(0, board->getEndTimeStamp() - serverNowMs / 1000);
    // Capped before the cast, since a 64-bit difference may not fit an int.
    const int seconds = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    m_timerLabel->setString("Resets In:" + Utils::intSecondsToTimerString(seconds, seconds >= kDayInSeconds));
}

// ---------------------------------------------------------------- signals

void RankingsPopup::initSignalConnections() {
    // Dropping the old connections first keeps a second call from running each handler twice.
    m_connections.clear();
    m_connections.emplace_back(
            SignalManager::onRankingDataFromServer.connect([this](std::shared_ptr<RankingResponse>, bool ok) {
                if (ok) {
                    refreshUIOnTabChange();
                } else if (RankingScrollView* list = getList(m_currentTab)) {
                    list->showError("");
                }
            }));
    m_connections.emplace_back(SignalManager::onLeaderboardPrizeSpecsFromServer.connect([this](bool ok) {
        if (ok) updatePrizeSpecs();
    }));
    m_connections.emplace_back(SignalManager::onFriendsLeaderboardStatsFromServer.connect([this](bool ok) {
        if (ok) refreshUIOnTabChange();
    }));
    // Only this screen's own datasets: another cache's record of the same id is no news here.
    m_connections.emplace_back(SignalManager::onRestServerDataChange.connect([this](RestAPIDataState_ record) {
        if (record.lastFetchFailed) return;
        const bool prizeTable = record.isSameDataset(manager()->prizeSpecsDS);
        const bool friendList =
                isFriendTab() && record.isSameDataset(ClientSocialDataManager::getInstance()->friendListDS);
        if (prizeTable || friendList) refreshUIOnTabChange();
    }));
    // Captures nothing, because the check is static and works from the cache alone.
    m_connections.emplace_back(SignalManager::onPreviousLeaderboardFromServer.connect([](bool ok) {
        if (ok) RankingsPopup::checkAndGivePreviousReward();
    }));
}

// ---------------------------------------------------------------- prizes of finished periods

void RankingsPopup::checkAndGivePreviousReward() {
    const long userId = UserDetailManager::inst() != nullptr ? UserDetailManager::inst()->getUserId() : -1;
    if (userId < 1) return;
    ClientRankingsManager* data = manager();
    // Both are needed: the finished boards for the player's rank, and the prize table for what
    // that rank wins.
    if (data->previousLeaderboard == nullptr || data->prizeSpecs == nullptr) return;
    for (const auto& [period, board] : data->previousLeaderboard->getRankingsMap()) {
        if (board == nullptr) continue;
        const int64_t rank = board->getRankForUserID(userId);
        // A negative rank means that the board does not list the player.
        if (rank < 0) continue;
        const long end = static_cast<long>(board->getEndTimeStamp());
        // The board stays unmarked until its prize is collected; one offer of it at a time.
        if (isLeaderboardRewardCollected(period, end) || LeaderboardPrizePopup::isOpenFor(period, end)) continue;
        LeaderboardPrizePopup::show(period, static_cast<int>(rank),
                                    data->prizeSpecs->getPrizesForRank(period, static_cast<int>(rank)), end);
    }
}
