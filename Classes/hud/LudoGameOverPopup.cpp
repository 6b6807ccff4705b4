/*
 * Turns the final statistics of a table into a results panel and records whether the local player
 * won. Creation stores the statistics and works out the local rank first; loading the layout then
 * clones one model tile per place and gives each copy an avatar and a row of rewards. A refresh
 * fills the tiles in two passes, first with what each place pays and then with the players whose
 * rank is known. Child nodes are found again by name, so the names given while building must match
 * those used while filling.
 */
#include "Classes/hud/LudoGameOverPopup.h"

#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudWidgets.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/GameManager.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

namespace {

// The order is shared by addAllRewardTiles, which names the tiles, and rewardsOf, which finds
// them: coins, gems, XP, points. Changing it in one place only would put amounts on the wrong
// tiles.
const char* const kRewardNames[] = {"coin_reward_tile", "gem_reward_tile", "xp_reward_tile", "points_reward_tile"};

CurrencyIconAndAmountTile* rewardTile(eng::ui::ImageView* model, ECurrency currency, const char* name) {
    // Each reward tile gets its own copy of the model picture, so the model can serve for all
    // four.
    auto* copy = dynamic_cast<eng::ui::ImageView*>(model->clone());
    CurrencyIconAndAmountTile* tile = CurrencyIconAndAmountTile::create(copy, currency, 0);
    if (tile == nullptr) return nullptr;
    tile->setName(name);
    tile->showPlusSign = true;
    tile->useShortForm = true;
    tile->shortFormDigits = 4;
    return tile;
}

// Writing the amount alone does not change the picture; refreshUI has to follow. A null tile is
// accepted because rewardsOf leaves missing tiles null.
void setAmount(CurrencyIconAndAmountTile* tile, int64_t amount) {
    if (tile == nullptr) return;
    tile->m_amount = amount;
    tile->refreshUI();
}

}  // namespace

LudoGameOverPopup* LudoGameOverPopup::show(std::shared_ptr<LudoRoomStats> stats) {
    LudoGameOverPopup* popup = create(std::move(stats));
    if (popup != nullptr) {
        if (PopupManager* popups = PopupManager::getInstance()) popups->addPopup(popup);
    }
    return popup;
}

LudoGameOverPopup* LudoGameOverPopup::create(std::shared_ptr<LudoRoomStats> stats) {
    auto* popup = new LudoGameOverPopup();
    if (!popup->init(std::move(stats))) {
        delete popup;
        return nullptr;
    }
    // From here the popup lives only as long as something retains it, so a caller that keeps the
    // pointer without adding the popup to the scene must retain it.
    popup->autorelease();
    return popup;
}

// Each call with a winning rank adds one win to the preferences, so a table's results must be
// opened once. LudoHUDLayer keeps to this with m_gameOverShown.
bool LudoGameOverPopup::init(std::shared_ptr<LudoRoomStats> stats) {
    // Has to come before getMyRank, which reads m_stats and would return -1 without it.
    m_stats = std::move(stats);
    const int myRank = getMyRank();
    if (myRank == 1) GameSpecificUserPreferences::incrementNumLudoWin();
    HudServices::get()->setDidWinLastLudoGame(myRank == 1);
    if (!SlideInPopup::init()) return false;
    setBGLayerOpacity(255);
    wzui::playEffect("sounds/game_over_popup.mp3");
    return true;
}

bool LudoGameOverPopup::isMine(int64_t sid, long userId) const {
    // Every guest has the same user id, so at a table of guests the seat this device plays is
    // known only by its session id; with no session to ask, the account's id decides.
    if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) {
        // When this list is empty the account's id below decides, just as it does without a
        // session.
        const std::vector<std::shared_ptr<ClientInfo>> mine = session->getMyClientInfos();
        if (!mine.empty()) return ClientInfo::doesListIncludeSID(mine, static_cast<long>(sid));
    }
    const long me = UserDetailManager::inst() ? UserDetailManager::inst()->getUserId() : -1;
    return userId == me;
}

int LudoGameOverPopup::getMyRank() const {
    if (!m_stats) return -1;
    // The first entry that belongs to this device decides, so with several local seats the map's
    // order picks the rank. Null entries are passed over.
    for (const auto& [sid, entry] : m_stats->getUsersRoomStatsMap()) {
        if (entry && isMine(sid, static_cast<long>(entry->userId))) return static_cast<int>(entry->rank);
    }
    return -1;
}

eng::Node* LudoGameOverPopup::getRankTile(int rank) const {
    // Ranks start at 1 and the array at 0: rank 1 reads index 0 and rank 4 index 3, while -1, 0
    // and 5 give null. A valid rank also gives null when the layout had no model tile.
    return rank >= 1 && rank <= kTiles ? m_rankTiles[static_cast<size_t>(rank - 1)] : nullptr;
}

void LudoGameOverPopup::extractElementsFromCSB() {
    eng::Node* root = m_layoutRoot;
    // Logs a missing node and returns null, so a layout lacking one part still opens; the uses
    // below check for null.
    auto find = [root](const char* name) {
        eng::Node* node = root->findChildByName(name);
        if (node == nullptr) eng::log("LudoGameOverPopup: %s has no \"%s\"", kLayout, name);
        return node;
    };
    m_titleLabel = dynamic_cast<eng::ui::Text*>(find("title_label"));
    auto button = [this, root](const char* name) {
        return hudui::wireButton(
                root, name, kLayout, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); }, -0.1f, true);
    };
    m_stayButton = button("stay_button");
    if (m_stayButton) m_stayButton->setVisible(false);
    m_homeButton = button("home_button");
    m_bottomContainer = find("bottom_cntnr_node");
    m_flare1 = find("flare1");
    // One flare makes a full turn in 15 seconds and the other turns the opposite way in 45, both
    // without end.
    if (m_flare1) m_flare1->runAction(eng::RepeatForever::create(eng::RotateBy::create(15.f, 360.f)));
    m_flare2 = find("flare2");
    if (m_flare2) m_flare2->runAction(eng::RepeatForever::create(eng::RotateBy::create(45.f, -360.f)));
    m_winParticle = dynamic_cast<eng::ParticleSystem*>(find("win_particle"));
    // Held back until onSlideInComplete, which starts the sparks for a win only.
    if (m_winParticle) m_winParticle->pauseEmissions();

    eng::Node* model = find("rank_tile");
    m_tileContainer = WzContainer::create();
    m_tileContainer->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // In the middle of the panel, which keeps the middle of every screen: on a screen taller than the
    // layout the layout's middle lies lower, over the home button.
    eng::Node* panel = find("bg");
    (panel != nullptr ? panel : root)->addChild(m_tileContainer);
    // Without the model the rank tiles stay null, and the code that fills them skips each one.
    if (model == nullptr) return;
    model->setVisible(false);
    for (int i = 0; i < kTiles; ++i) {
        eng::Node* tile = eng::ui::cloneNode(model);
        // The model was hidden just above, and its copies must be shown whatever state they take
        // over from it.
        tile->setVisible(true);
        addProfilePicToTile(tile);
        addAllRewardTiles(tile);
        m_tileContainer->addChild(tile);
        m_rankTiles[static_cast<size_t>(i)] = tile;
    }
}

void LudoGameOverPopup::addProfilePicToTile(eng::Node* tile) {
    ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profile_pic0.jpg", -1, false, 0.98f);
    if (avatar == nullptr) return;
    // The results only display players, so the avatar's gift button is both disabled and hidden.
    avatar->m_giftButtonEnabled = false;
    if (avatar->getGiftButton()) avatar->getGiftButton()->setVisible(false);
    avatar->setNameVisible(false);
    avatar->setScale(0.45f);
    // refreshUIAndTranslations looks the avatar up by this name to set its picture.
    avatar->setName("profile_pic_sprite");
    if (eng::Node* place = tile->getChildByName("profile_pic_placeholder")) avatar->setPosition(place->getPosition());
    tile->addChild(avatar);
}

void LudoGameOverPopup::addAllRewardTiles(eng::Node* tile) {
    auto* model = tile->getChildByName<eng::ui::ImageView*>("reward_tile");
    if (model == nullptr) return;
    // Taking the model out of the tile drops the tile's hold on it. This reference keeps it alive
    // while the loop clones it, and lets it go when the method returns.
    eng::RefPtr<eng::ui::ImageView> keep(model);
    model->removeFromParentAndCleanup(false);
    WzContainer* row = WzContainer::create();
    row->setName("reward_container");
    // Runs parallel to kRewardNames. The last entry has no currency of its own: it marks the
    // leaderboard points, which get their icon separately.
    const ECurrency currencies[] = {COIN, GEMS, XP, INVALID_CURRENCY};
    for (int i = 0; i < 4; ++i) {
        CurrencyIconAndAmountTile* reward = rewardTile(model, currencies[i], kRewardNames[i]);
        if (reward == nullptr) continue;
        // Gems stay hidden until a player's statistics show that some were won.
        reward->setVisible(currencies[i] != GEMS);
        reward->refreshUI();
        // Set after refreshUI, the order refreshUIAndTranslations keeps too when it updates the
        // points.
        if (currencies[i] == INVALID_CURRENCY) reward->setIconTexture(AssetPathHelper::getIconPathForPoints());
        row->addChild(reward);
    }
    row->alignItemsHorizontallyWithPadding(25.f);
    // Anchored at its right edge, so a wider row grows to the left. On a tile 400 wide that edge
    // sits at x = 405.
    row->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    row->setPosition(tile->getContentSize().width + 5.f, model->getPositionY());
    tile->addChild(row);
}

LudoGameOverPopup::RewardTiles LudoGameOverPopup::rewardsOf(eng::Node* tile) const {
    RewardTiles tiles;
    eng::Node* row = tile ? tile->getChildByName("reward_container") : nullptr;
    // The members are null by default, so a tile without a reward row yields four nulls and
    // callers check each one.
    if (row == nullptr) return tiles;
    tiles.coins = row->getChildByName<CurrencyIconAndAmountTile*>(kRewardNames[0]);
    tiles.gems = row->getChildByName<CurrencyIconAndAmountTile*>(kRewardNames[1]);
    tiles.xp = row->getChildByName<CurrencyIconAndAmountTile*>(kRewardNames[2]);
    tiles.points = row->getChildByName<CurrencyIconAndAmountTile*>(kRewardNames[3]);
    return tiles;
}

void LudoGameOverPopup::showBadgeOnly(eng::Node* tile, int rank) {
    if (tile == nullptr) return;
    // Ranks 1 to 3 have their own badge and any other value shares the fourth: rank 2 shows badge
    // 2, while 4 and -1 both show badge 4.
    const int shown = rank >= 1 && rank <= 3 ? rank : 4;
    for (int i = 1; i <= 4; ++i) {
        if (eng::Node* badge = tile->getChildByName("rank_badge_" + std::to_string(i))) badge->setVisible(i == shown);
    }
}

void LudoGameOverPopup::showCorrectRankBadge(eng::Node* tile, int rank) {
    if (tile == nullptr) return;
    showBadgeOnly(tile, rank);
    // getMyRank gives -1 when the local player is not listed. The refresh passes only ranks from 1
    // to 4, so no tile is tinted in that case.
    if (rank == getMyRank()) {
        if (eng::Node* colour = tile->getChildByName("color_tile")) colour->setColor(eng::Color3B(204, 255, 252));
    }
}

void LudoGameOverPopup::updateProfilePic(ProfilePicSprite* avatar, long userId, const std::string& facebookId,
                                         const std::string& cdnPictureId, long pictureNumber, const std::string&) {
    if (avatar == nullptr) return;
    avatar->showPlayerPicture(cdnPictureId, facebookId, pictureNumber);
    ProfilePicBorderNode::checkAndAddBorderOn(avatar, userId);
}

void LudoGameOverPopup::refreshUIAndTranslations() {
    // Hidden on each refresh, which leaves the home button as the visible way out.
    if (m_closeButton) m_closeButton->setVisible(false);
    SlideInPopup::refreshUIAndTranslations();
    std::shared_ptr<GameManager> session = HudServices::get()->getGameManager();
    if (!session || !m_stats) return;
    const int mode = HudServices::tableGameMode();
    const bool earnsXP = mode == TABLE_MODE_VS_COMPUTER || mode == TABLE_MODE_ONLINE || mode == TABLE_MODE_PRIVATE_ROOM;
    const auto entries = m_stats->getUsersRoomStatsMap();
    // Counts all entries, ranked or not, and so sets both the prize table and how many tiles show.
    const int n = static_cast<int>(entries.size());
    const EGameId gameId = m_stats->gameId;
    const long minBuyIn = static_cast<long>(m_stats->minBuyIn);

    for (int rank = 1; rank <= kTiles; ++rank) {
        eng::Node* tile = getRankTile(rank);
        if (tile == nullptr) continue;
        // Placeholder for a place nobody has taken yet; the second loop overwrites it once a
        // player holds this rank.
        if (auto* name = tile->getChildByName<eng::ui::Text*>("name_label")) name->setString("??Not Declared??");
        if (auto* avatar = tile->getChildByName<ProfilePicSprite*>("profile_pic_sprite"))
            avatar->setBundledProfilePicID("1501");
        showBadgeOnly(tile, rank);
        RewardTiles rewards = rewardsOf(tile);
        // Shows what the place pays at this table size and buy-in, so a tile without a player
        // still has an amount.
        setAmount(rewards.coins, LudoPrizeDataProvider::getPrizeForRank(gameId, n, minBuyIn, 0, rank, COIN));
        setAmount(rewards.xp, earnsXP ? LudoPrizeDataProvider::getPrizeForRank(gameId, n, minBuyIn, 0, rank, XP) : 0);
        if (rewards.coins) rewards.coins->setVisible(true);
        if (rewards.xp) rewards.xp->setVisible(true);
        if (rewards.gems) rewards.gems->setVisible(false);
        // Two players leave tiles 3 and 4 hidden, three hide only tile 4, and four show them all.
        if (rank == 3) tile->setVisible(n > 2);
        if (rank == 4) tile->setVisible(n > 3);
    }
    // Runs after the visibility of the tiles has been settled for this table size.
    if (m_tileContainer) m_tileContainer->alignItemsVerticallyWithPadding(10.f);

    AppConfig& config = wzui::config();
    for (const auto& [sid, entry] : entries) {
        auto ludo = std::dynamic_pointer_cast<LudoUserRoomStats>(entry);
        if (!ludo) continue;
        const int64_t rank = ludo->rank;
        std::shared_ptr<ClientInfo> client = session->getClientList().getClient(static_cast<long>(sid));
        // A player no longer in the current list may still be among the earlier clients, and then
        // keeps a name and picture here.
        if (!client) client = session->getEarlierClients().getClient(static_cast<long>(sid));
        // An entry without a rank from 1 to 4, or without a known client, leaves its tile as the
        // first loop filled it.
        if (rank < 1 || rank > kTiles || !client) continue;
        eng::Node* tile = getRankTile(static_cast<int>(rank));
        if (tile == nullptr) continue;
        showCorrectRankBadge(tile, static_cast<int>(rank));
        updateProfilePic(tile->getChildByName<ProfilePicSprite*>("profile_pic_sprite"), static_cast<long>(ludo->userId),
                         client->fbId, client->getCDNProfilePicID(), static_cast<long>(client->profilePicId),
                         client->shownName());
        if (isMine(sid, static_cast<long>(ludo->userId)) && m_titleLabel)
            m_titleLabel->setString("Your Rank : " + std::to_string(rank));
        if (auto* name = tile->getChildByName<eng::ui::Text*>("name_label")) {
            // The name is cut to kNameMaxBytes first, then the font is fitted to a 160 by 70 area;
            // fitting must follow because it depends on the final text.
            LocalizationManager::getInstance()->setFontAndStringForUIText(
                    name, Utils::truncateStringToMaxLength(client->shownName(), kNameMaxBytes, false));
            WzAnimationUtils::changeFontSizeToFitRecursive(name, eng::Size(160, 70));
        }
        RewardTiles rewards = rewardsOf(tile);
        // The amount in the statistics replaces the one calculated from the prize table.
        setAmount(rewards.coins, ludo->num1);
        if (rewards.gems) {
            rewards.gems->setVisible(ludo->num2 > 0);
            setAmount(rewards.gems, ludo->num2);
        }
        // XP keeps the amount from the first loop and is only redrawn.
        if (rewards.xp) rewards.xp->refreshUI();
        int64_t points = 0;
        if (mode == TABLE_MODE_ONLINE) {
            // With a multiplier of 2, num4 = 3 weighted by 10, num3 = 1 weighted by 5 and a
            // first-place bonus of 20, rank 1 gets 2 * (30 + 5 + 20) = 110 points and another rank
            // 70. Modes other than online keep 0.
            points = config.lbPointsMultiplier(minBuyIn) *
                     (ludo->num4 * config.app_specific_num2 + ludo->num3 * config.app_specific_num1 +
                      (rank == 1 ? config.app_specific_num6 : 0));
        }
        if (rewards.points) {
            setAmount(rewards.points, points);
            rewards.points->setIconTexture(AssetPathHelper::getIconPathForPoints());
        }
    }
}

void LudoGameOverPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED) {
        if (sender != nullptr && sender == m_homeButton) {
            if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->clearConnectionContext();
            IHudServices* services = HudServices::get();
            // The connection is dropped before the scene changes, the same order as
            // LudoHUDLayer::leaveTable.
            services->disconnectBeforeSceneChange();
            services->changeScene(HudServices::kMainMenuScene);
            close(true);
        } else if (sender != nullptr && sender == m_stayButton) {
            // Staying only slides the panel away; the connection and the scene are left alone.
            slideOut();
        }
    }
    SlideInPopup::click(sender, type);
}

void LudoGameOverPopup::onSlideInComplete() {
    if (getMyRank() == 1 && m_winParticle) {
        // The system is restarted and then released from the pause set while the layout was read.
        // Doing it only now keeps the sparks from playing while the panel is still moving.
        m_winParticle->resetSystem();
        m_winParticle->resumeEmissions();
    }
}
