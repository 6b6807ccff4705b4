/*
 * Turns ranks and user ids into list rows and draws them. buildRankingRows() makes two parallel
 * arrays in which user id -1 marks a row without a player. RankingScrollView keeps them with the
 * users and statistics, and createNewTile() clones the row template for an index and hands the
 * data to RankingTile::show(). setData() only stores, so a rebuild through checkDataAndRefreshUI()
 * has to follow before new data is visible. The local player's row index goes to floatingTiles()
 * during that rebuild.
 */
#include "app_core/leaderboards/RankingList.h"

#include <cstdlib>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzUI.h"

namespace {

// Without a user manager this returns -1, the same value that marks rows without a player, so a
// caller has to rule out -1 before taking a match for the local player.
long localUserId() {
    UserDetailManager* user = UserDetailManager::inst();
    return user != nullptr ? user->getUserId() : -1;
}

// A separator goes before a rank this far or further above the previous one.
constexpr int64_t kSeparatorGap = 4;
// Stored only to keep the arrays parallel: a filler's user id is -1, and refreshUI() hides the
// rank label of such rows.
constexpr long kFillerRank = 100;

}  // namespace

// Expects ranks in ascending order, counted from 0. Ranks 0, 1, 2, 7 become 0, 1, 2, 6, 7, 100,
// 100: the step from 2 to 7 is 5, so a blank row with rank 6 goes in between, and two fillers
// close the list. A step from 2 to 5 is only 3 and gets no separator.
RankingRows buildRankingRows(const std::vector<int64_t>& ranks, const std::vector<int64_t>& userIds,
                             bool fillersEvenWhenEmpty) {
    RankingRows rows;
    for (size_t i = 0; i < ranks.size(); ++i) {
        const int64_t rank = ranks[i];
        // The first row has no predecessor, so a board that starts at a high rank opens without a
        // separator.
        if (i > 0 && rank - ranks[i - 1] >= kSeparatorGap) {
            rows.ranks.push_back(static_cast<long>(rank - 1));
            rows.userIds.push_back(-1);
        }
        rows.ranks.push_back(static_cast<long>(rank));
        // A rank without a matching user id gets -1 and is drawn as a blank row, which keeps both
        // arrays the same length.
        rows.userIds.push_back(i < userIds.size() ? static_cast<long>(userIds[i]) : -1);
    }
    if (!rows.ranks.empty() || fillersEvenWhenEmpty) {
        for (int n = 0; n < 2; ++n) {
            rows.ranks.push_back(kFillerRank);
            rows.userIds.push_back(-1);
        }
    }
    return rows;
}

// ---------------------------------------------------------------- RankingTile

RankingTile* RankingTile::create(eng::ui::ImageView* rowTemplate) {
    return eng::createHelper<RankingTile>(rowTemplate);
}

RankingTile::~RankingTile() = default;

// Takes over a cloned row image: the tile copies its size, centres it and finds its parts by name.
// Parts the layout lacks stay null, and the later code checks for that; only a missing row image
// makes init fail.
bool RankingTile::init(eng::ui::ImageView* rowTemplate) {
    if (!eng::ui::Widget::init() || rowTemplate == nullptr) return false;
    m_profilePicScale = kDefaultPictureScale;
    m_rowTemplate = rowTemplate;
    const eng::Size size = rowTemplate->getContentSize();
    setContentSize(size);
    rowTemplate->setPosition(size.width / 2, size.height / 2);
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);

    for (int n = 0; n < 4; ++n) m_badges[n] = rowTemplate->getChildByName("badge_" + std::to_string(n));
    eng::Node* pictureNode = rowTemplate->getChildByName("profile_pic_node");
    m_rankLabel = rowTemplate->getChildByName<eng::ui::Text*>("rank_label");
    m_pointsLabel = rowTemplate->getChildByName<eng::ui::Text*>("points_label");
    m_nameLabel = rowTemplate->getChildByName<eng::ui::Text*>("name_label");
    m_matchesLabel = rowTemplate->getChildByName<eng::ui::Text*>("win_rate_label");
    m_selfOverlay = rowTemplate->getChildByName("self_overlay");
    m_winsLabel = rowTemplate->getChildByName<eng::ui::Text*>("num_win_label");
    m_rowButton = rowTemplate->getChildByName<eng::ui::Button*>("tile_button");
    m_pointsIcon = rowTemplate->getChildByName("points_icon");

    WzUI::setVisibleIfNotNull(m_pointsIcon, false);
    WzUI::setVisibleIfNotNull(m_selfOverlay, false);
    if (m_rowButton != nullptr) {
        // The list scrolls under a finger that starts on a row.
        m_rowButton->setPropagateTouchEvents(true);
        m_rowButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    }
    if (pictureNode != nullptr) {
        // The layout's picture node only marks a place. Its position is read before it is removed,
        // since removal may destroy it, and the real picture then goes to the same spot.
        m_picturePosition = pictureNode->getPosition();
        pictureNode->removeFromParent();
        m_profilePic = ProfilePicSprite::create("profile_pics/profile_pic3.jpg", 3, false, 0.98f);
        if (m_profilePic != nullptr) {
            m_profilePic->m_giftButtonEnabled = false;
            WzUI::setVisibleIfNotNull(m_profilePic->getGiftButton(), false);
            m_profilePic->setMoneyInHandVisible(false);
            m_profilePic->setNameVisible(false);
            m_profilePic->setPosition(m_picturePosition);
            m_profilePic->setScale(m_profilePicScale);
            rowTemplate->addChild(m_profilePic);
        }
    }
    // The picture is added after the layout's own children, so the badges are raised above it, and
    // the rank number above the badges.
    for (eng::Node* badge : m_badges)
        if (badge != nullptr) badge->setLocalZOrder(10);
    if (m_rankLabel != nullptr) m_rankLabel->setLocalZOrder(11);
    addChild(rowTemplate);
    return true;
}

// Draws the row from the fields set before it. All parts are first switched on or off together,
// and only then are the badges and the rank number narrowed down by rank, so that narrowing has to
// stay after the loop.
void RankingTile::refreshUI() {
    const bool emptyRow = m_userid == -1;
    for (eng::Node* node : {static_cast<eng::Node*>(m_nameLabel), static_cast<eng::Node*>(m_rankLabel), m_badges[0],
                            m_badges[1], m_badges[2], m_badges[3], m_pointsIcon, static_cast<eng::Node*>(m_profilePic),
                            static_cast<eng::Node*>(m_pointsLabel)})
        WzUI::setVisibleIfNotNull(node, !emptyRow);
    m_rowTemplate->setOpacity(emptyRow ? 50 : 255);
    if (emptyRow) {
        WzUI::setVisibleIfNotNull(m_selfOverlay, false);
        return;
    }

    if (m_rankLabel != nullptr) {
        const std::string number = Utils::int64ToString(m_rank + 1);
        m_rankLabel->setString(number);
        WzAnimationUtils::changeFontSizeToFitRecursive(m_rankLabel, eng::Size(72, 70));
        // Ranks 0 to 8 show one digit at full scale; rank 9 shows "10" and, like all longer
        // numbers, is drawn at 0.85.
        m_rankLabel->setScale(number.size() == 1 ? 1.0f : 0.85f);
    }
    updateProfilePic(m_profilePic, m_userDetails, m_userid, static_cast<int>(m_rank));
    if (m_periodicStats != nullptr) {
        if (m_pointsLabel != nullptr) m_pointsLabel->setString(Utils::int64ToString(m_periodicStats->getPoints()));
        if (m_winsLabel != nullptr) m_winsLabel->setString(Utils::int64ToString(m_periodicStats->getNumwins()));
        if (m_matchesLabel != nullptr) {
            const AppConfig* config = AppConfig::Ins();
            if (config != nullptr && config->app_id == 9) {
                // That app shows the win rate in place of the matches.
                const int64_t matches = m_periodicStats->getNummatches();
                // Guards the division: with no matches the label keeps its text. The wins are
                // turned into a float first, so 3 wins in 4 matches give 75 and uneven rates keep
                // their fraction.
                if (matches != 0) {
                    const float rate =
                            static_cast<float>(m_periodicStats->getNumwins()) * 100.f / static_cast<float>(matches);
                    m_matchesLabel->setString(Utils::floatToString(rate) + "%");
                }
            } else {
                m_matchesLabel->setString(Utils::int64ToString(m_periodicStats->getNummatches()));
            }
        }
    }
    setUserNameOnLabel(m_nameLabel, m_userDetails, m_userid);
    WzUI::setVisibleIfNotNull(m_selfOverlay, m_userid == localUserId());
    // The first three places have a badge each and show no number; from rank 3 on, badge 3 is
    // shared and the number tells the rows apart.
    for (int n = 0; n < 3; ++n) WzUI::setVisibleIfNotNull(m_badges[n], m_rank == n);
    WzUI::setVisibleIfNotNull(m_badges[3], m_rank > 2);
    WzUI::setVisibleIfNotNull(m_rankLabel, m_rank > 2);
}

// Users and statistics that are not in the maps are passed on as null, which refreshUI() accepts:
// the name then falls back to a guest name. The setters come first because refreshUI() reads only
// the fields.
void RankingTile::show(long userId, long rank, const rankings::Users& users, const rankings::Stats& stats) {
    auto user = users.find(userId);
    auto stat = stats.find(userId);
    setUserid(userId);
    setRank(rank);
    setUserDetails(user != users.end() ? user->second : nullptr);
    setUserPeriodicStats(stat != stats.end() ? stat->second : nullptr);
    refreshUI();
}

// Lasts until the next refreshUI(), which sets the label's visibility from the rank again.
void RankingTile::setRankLabelVisible(bool visible) { WzUI::setVisibleIfNotNull(m_rankLabel, visible); }

void RankingTile::setProfilePicScale(float scale) {
    m_profilePicScale = scale;
    if (m_profilePic != nullptr) m_profilePic->setScale(scale);
}

void RankingTile::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED) wzui::playEffect(kTapSound);
}

// The local player's name comes from the user manager instead of the board's record, so the row
// follows the name held on this device. Without a record or a name, a guest name is made from the
// last three digits of the id: 123456 gives "Guest456", 5007 gives "Guest7", and the sign of a
// negative id is dropped.
std::string RankingTile::getUserName(const std::shared_ptr<User>& user, long userId) {
    if (user != nullptr && !user->getName().empty()) {
        if (user->getUserId() == localUserId()) return UserDetailManager::inst()->getName();
        return user->getName();
    }
    const long id = user != nullptr ? static_cast<long>(user->getUserId()) : userId;
    return "Guest" + std::to_string(std::labs(id) % 1000);
}

void RankingTile::setUserNameOnLabel(eng::ui::Text* label, const std::shared_ptr<User>& user, long userId) {
    if (label == nullptr) return;
    LocalizationManager::getInstance()->setFontAndStringForUIText(
            label, Utils::truncateStringToMaxLength(getUserName(user, userId), 15, true));
}

// Leaves the picture as it is when there is no user record. The local player's picture ids are
// read from the device preferences, those of others from their record.
void RankingTile::updateProfilePic(ProfilePicSprite* avatar, const std::shared_ptr<User>& user, long userId, int rank) {
    if (avatar == nullptr || user == nullptr) return;
    const bool local = userId == localUserId();
    std::string facebookId;
    long pictureId = -1;
    if (local) {
        GameUserPreferences* prefs = GameUserPreferences::getInstance();
        facebookId = prefs->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
        pictureId = prefs->getInt64ForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    } else {
        // A tile's picture may have shown the local player before, so the wave is taken off for
        // anyone else.
        if (eng::Node* wave = avatar->getChildByName(kWaveNodeName)) wave->removeFromParent();
        facebookId = user->getFacebookId();
        pictureId = static_cast<long>(user->getProfilePicId());
    }
    // An id shorter than four characters counts as no Facebook account, and the bundled picture is
    // used instead.
    if (facebookId.size() < 4) {
        avatar->setFacebookProfilePicID("");
        avatar->setBundledProfilePicID(Utils::int64ToString(pictureId));
    } else {
        avatar->m_defaultPictureNumber = 1500;
        avatar->setFacebookProfilePicID(facebookId);
    }
    // Only the local player in the first three places gets the wave. The search by name keeps
    // repeated refreshes from stacking a second one on the picture.
    if (local && rank <= 2 && avatar->getChildByName(kWaveNodeName) == nullptr) {
        const eng::Size size = avatar->getContentSize();
        eng::Node* wave = WzAnimationUtils::addCsbAnimationOnNode(avatar, kWaveAnimation, true,
                                                                  eng::Vec2(size.width / 2, size.height / 2));
        if (wave != nullptr) wave->setName(kWaveNodeName);
    }
}

// ---------------------------------------------------------------- RankingScrollView

RankingScrollView* RankingScrollView::create(eng::ui::ScrollView* layoutList) {
    return eng::createHelper<RankingScrollView>(layoutList);
}

RankingScrollView::~RankingScrollView() = default;

void RankingScrollView::onExit() { BaseScrollViewWithSpinner::onExit(); }

// Builds the list once straight away, although no rows have been set yet.
bool RankingScrollView::init(eng::ui::ScrollView* layoutList) {
    if (!BaseScrollViewWithSpinner::init(layoutList)) return false;
    checkDataAndRefreshUI(true);
    return true;
}

// Entry i of the ranks belongs to entry i of the user ids, so both must be in the same order. The
// users and statistics are looked up by user id instead.
void RankingScrollView::setData(std::vector<long> ranks, std::vector<long> userIds, rankings::Users users,
                                rankings::Stats stats) {
    m_rowRanks = std::move(ranks);
    m_rowUserIds = std::move(userIds);
    m_rowUsers = std::move(users);
    m_rowUserStats = std::move(stats);
}

// The flag is ignored: each call rebuilds the tiles, whether or not the data changed.
void RankingScrollView::checkDataAndRefreshUI(bool) { repopulateTiles(); }

void RankingScrollView::repopulateTiles() {
    // An index left from the last build would make another player's row float.
    floatingTiles().clear();
    BaseScrollViewWithSpinner::repopulateTiles();
}

eng::ui::Widget* RankingScrollView::createNewTile(int index) {
    if (getTileTemplate() == nullptr) return nullptr;
    // Each tile gets its own clone, since the tile takes the image as its child and the template
    // is needed for the next row.
    auto* copy = dynamic_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
    RankingTile* tile = copy != nullptr ? RankingTile::create(copy) : nullptr;
    if (tile == nullptr) return nullptr;
    const auto at = static_cast<size_t>(index);
    // An index past the end of the data gives user id -1 and so a blank row.
    const long userId = at < m_rowUserIds.size() ? m_rowUserIds[at] : -1;
    const long rank = at < m_rowRanks.size() ? static_cast<int32_t>(m_rowRanks[at]) : 0;
    tile->show(userId, rank, m_rowUsers, m_rowUserStats);
    // Assigning replaces the whole set, so at most one row floats. The test against -1 keeps blank
    // rows out when no local user is known.
    if (userId != -1 && userId == localUserId()) floatingTiles() = {index};
    return tile;
}

// Gives null for an index outside the built tiles and for a tile that is not a RankingTile, so
// callers need to check the result.
RankingTile* RankingScrollView::getRow(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= getTiles().size()) return nullptr;
    return dynamic_cast<RankingTile*>(getTiles().at(static_cast<size_t>(index)));
}
