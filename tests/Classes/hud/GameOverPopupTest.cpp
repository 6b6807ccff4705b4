// The results of a table: the rank tiles filled from the room statistics and the session's players,
// the local player's tile, the win counted, the rewards and points, and the way home.
#include <algorithm>
#include <cmath>

#include "Classes/hud/LudoGameOverPopup.h"
#include "HudTestSupport.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

using namespace hudtest;

namespace {

// Checks the results popup by building a session, showing the popup over it and reading back its
// tiles, title and sounds, the saved win count and the calls recorded by the services. Ranked
// entries carry ids, places and amounts but no names, so table() must set up the clients before
// show() for the tiles to find whom to name. The static helpers look children up by name in a rank
// tile, so the names used here must match those the popup gives its nodes.
class GameOver : public HudTest {
protected:
    // A session whose client list holds the players; the game mode is the table's.
    std::shared_ptr<LudoGameManager> table(int mode, const std::vector<std::shared_ptr<ClientInfo>>& others) {
        auto session = makeSession(choices(mode));
        // The session's own client has to stay in the list, because giveClients puts the given
        // list in place of the old one and does not add to it.
        auto clients = listed(*session);
        clients.insert(clients.end(), others.begin(), others.end());
        giveClients(*session, clients);
        step();
        return session;
    }
    // Returns only after the slide has ended, since tests look at the win particle and tap buttons
    // that need the popup in place. The entry of 1000 sets the default prizes, so tests that
    // expect default amounts depend on it.
    LudoGameOverPopup* show(const std::vector<Ranked>& entries, long entry = 1000) {
        LudoGameOverPopup* popup = LudoGameOverPopup::show(std::make_shared<LudoRoomStats>(roomStats(entries, entry)));
        run(0.7f);  // slid in
        return popup;
    }
    static eng::ui::Text* nameOf(eng::Node* tile) { return tile->getChildByName<eng::ui::Text*>("name_label"); }
    // Reads the amount whether or not the reward is visible; pair it with rewardShown() where that
    // matters. An absent row or reward gives "missing", so a comparison fails with a readable
    // text.
    static std::string amount(eng::Node* tile, const char* reward) {
        auto* row = tile->getChildByName("reward_container");
        auto* r = row ? row->getChildByName<CurrencyIconAndAmountTile*>(reward) : nullptr;
        return r ? r->amountText() : "missing";
    }
    static bool rewardShown(eng::Node* tile, const char* reward) {
        auto* row = tile->getChildByName("reward_container");
        auto* r = row ? row->getChildByName(reward) : nullptr;
        return r != nullptr && r->isVisible();
    }
    // Gives the lowest visible badge, or 0 for none. A result of 2 therefore also proves that
    // badge 1 is hidden, but says nothing about badges 3 and 4.
    static int badgeShown(eng::Node* tile) {
        for (int i = 1; i <= 4; ++i) {
            eng::Node* b = tile->getChildByName("rank_badge_" + std::to_string(i));
            if (b != nullptr && b->isVisible()) return i;
        }
        return 0;
    }
    // The local player's tile is known by this exact colour. If the popup's tint changes, change
    // it here too, or the checks that a tile is not tinted would pass for every tile.
    static bool tinted(eng::Node* tile) {
        return tile->getChildByName("color_tile")->getColor() == eng::Color3B(204, 255, 252);
    }
    // The count lives in the preferences and outlasts a popup, so a test that shows several popups
    // has to compare with the value read before.
    static int wins() {
        return GameUserPreferences::getInstance()->getIntegerForKey(GameUserPreferencesKeys::NUM_TIMES_LUDO_WIN, 0);
    }
};

TEST_F(GameOver, TwoPlayersFillTwoTilesAndTheWinnersIsTintedAndCounted) {
    auto session = table(TABLE_MODE_VS_COMPUTER, {tabletest::player(900, 31, "Kabir the Magnificent")});
    const long me = sidOf(*session);
    // An entry reads session id, user id, rank, coins, then pieces home, kills and gems, with the
    // trailing ones optional.
    LudoGameOverPopup* popup = show({{me, tabletest::kLocalUserId, 1, 2000}, {900, 31, 2, 0, 3}});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(soundCount("sounds/game_over_popup.mp3"), 1u);
    EXPECT_EQ(wins(), 1);
    // One element means the result was reported exactly once, and true means it was a win.
    EXPECT_EQ(m_services.wins, std::vector<bool>{true});
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Your Rank : 1");
    EXPECT_FALSE(popup->getStayButton()->isVisible());
    EXPECT_FALSE(popup->getWinParticle()->isPaused());  // a win sparkles once the popup is in

    eng::Node* first = popup->getRankTile(1);
    eng::Node* second = popup->getRankTile(2);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(popup->getRankTile(3)->isVisible());
    EXPECT_FALSE(popup->getRankTile(4)->isVisible());
    EXPECT_EQ(nameOf(first)->getString(), tabletest::kLocalUserName);
    EXPECT_EQ(nameOf(second)->getString(), "Kabir the Ma");  // twelve characters
    EXPECT_EQ(badgeShown(first), 1);
    EXPECT_EQ(badgeShown(second), 2);
    EXPECT_TRUE(tinted(first));
    EXPECT_FALSE(tinted(second));
    EXPECT_EQ(amount(first, "coin_reward_tile"), "+2,000");
    EXPECT_EQ(amount(first, "xp_reward_tile"), "+10");
    EXPECT_EQ(amount(first, "points_reward_tile"), "+0");  // points only online
    EXPECT_FALSE(rewardShown(first, "gem_reward_tile"));
    EXPECT_EQ(amount(second, "coin_reward_tile"), "+0");
    // Tiles stand in rank order, top to bottom.
    EXPECT_GT(first->getPositionY(), second->getPositionY());
}

// The contrast ratio of two colours as readability guidelines define it: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter over the darker; 4.5 is the least for normal text.
double luminance(const eng::Color4B& c) {
    // Undoes the sRGB curve, so that 0 stays 0 and 255 becomes 1, while a middle grey of 119 gives
    // only about 0.18.
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black is 0 and white is 1. Alpha is ignored.
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
// The order of the arguments does not matter. Results run from 1 for equal luminances to 1.05 /
// 0.05 = 21 for black and white; grey 119 on white gives about 4.48, just under the limit of 4.5.
double contrast(const eng::Color4B& a, const eng::Color4B& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(GameOver, TheTitleReadsAgainstEverythingDrawnBehindIt) {
    auto session = table(TABLE_MODE_VS_COMPUTER, {tabletest::player(900, 31, "Asha")});
    LudoGameOverPopup* popup = show({{sidOf(*session), tabletest::kLocalUserId, 2, 0}, {900, 31, 1, 2000}});
    ASSERT_NE(popup, nullptr);
    eng::ui::Text* title = popup->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Your Rank : 2");
    const eng::Color4B ink = title->getTextColor();
    // What lies behind the title, drawn without it, as the sunburst turns through a whole turn.
    title->setVisible(false);
    // Starts above the highest possible ratio of 21, so the first pixel read replaces it and sets
    // worstGround too.
    double worst = 100.0;
    eng::Color4B worstGround;
    for (int turn = 0; turn < 8; ++turn) {
        // Eight steps of 1.875 seconds make up the 15 seconds of one turn, so the ground is
        // sampled at eight angles.
        run(15.f / 8.f);
        director()->drawScene();
        // The bounding box is in the parent's space, hence the parent's transform and not the
        // title's own.
        const eng::Rect box = title->getParent()->getNodeToWorldTransform().applyToRect(title->getBoundingBox());
        // UI coordinates count downwards from the top, so the box's highest world y becomes the
        // smallest row. That makes a the top left corner and b the bottom right, and both loops
        // can count up.
        const eng::Vec2 a = director()->convertToUI(eng::Vec2(box.getMinX(), box.getMaxY()));
        const eng::Vec2 b = director()->convertToUI(eng::Vec2(box.getMaxX(), box.getMinY()));
        for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
                const eng::Color4B ground = director()->getRenderer()->readPixel(x, y);
                if (contrast(ink, ground) < worst) {
                    worst = contrast(ink, ground);
                    worstGround = ground;
                }
            }
    }
    // The channels are cast to int because a stream would print a uint8_t as a character.
    EXPECT_GE(worst, 4.5) << "against (" << int(worstGround.r) << ", " << int(worstGround.g) << ", "
                          << int(worstGround.b) << ")";
}

TEST_F(GameOver, ALocalUserOutsideTheStatisticsIsNeitherTintedNorCounted) {
    table(TABLE_MODE_VS_COMPUTER, {tabletest::player(900, 31, "Asha"), tabletest::player(901, 32, "Ravi")});
    LudoGameOverPopup* popup = show({{900, 31, 1, 2000}, {901, 32, 2, 0}});
    EXPECT_EQ(popup->getMyRank(), -1);
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Game Over");
    EXPECT_FALSE(tinted(popup->getRankTile(1)));
    EXPECT_FALSE(tinted(popup->getRankTile(2)));
    EXPECT_EQ(wins(), 0);
    // The result is still reported once, as not won, even though the local user has no rank.
    EXPECT_EQ(m_services.wins, std::vector<bool>{false});
    EXPECT_TRUE(popup->getWinParticle()->isPaused());
}

// Guests share one user id, so two of them at a table are told apart by their seats' session ids:
// the other guest's win is neither this device's title, tint nor win, wherever its sid sorts.
TEST_F(GameOver, AtATableOfGuestsOnlyThisDevicesSeatIsMine) {
    // One pass puts the other guest's session id just below this device's and the next just above,
    // so a lookup that took the first or last entry with the shared user id would fail in one of
    // them.
    for (const long offset : {-1L, +1L}) {
        SCOPED_TRACE(offset);
        auto session = makeSession(choices(TABLE_MODE_ONLINE));
        const long me = sidOf(*session);
        auto clients = listed(*session);
        clients.push_back(tabletest::player(me + offset, tabletest::kLocalUserId, "Asha"));
        giveClients(*session, clients);
        step();
        const int winsBefore = wins();
        LudoGameOverPopup* popup =
                show({{me + offset, tabletest::kLocalUserId, 1, 2000}, {me, tabletest::kLocalUserId, 2, 0}});
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getMyRank(), 2);
        EXPECT_EQ(popup->getTitleLabel()->getString(), "Your Rank : 2");
        EXPECT_FALSE(tinted(popup->getRankTile(1)));
        EXPECT_TRUE(tinted(popup->getRankTile(2)));
        EXPECT_EQ(wins(), winsBefore);
        // Takes the popup away so that the second pass starts without it.
        popup->removeFromParent();
    }
}

TEST_F(GameOver, EntriesOutsideRanksOneToFourLeaveTheirTilesWithTheDefaults) {
    auto session = table(TABLE_MODE_ONLINE, {tabletest::player(900, 31, "Asha"), tabletest::player(901, 32, "Ravi"),
                                             tabletest::player(902, 33, "Meera")});
    const long me = sidOf(*session);
    // Ranks 5 and 0 have no tile, which leaves 2 and 4 unfilled. The number of entries, not their
    // ranks, decides how many tiles show.
    LudoGameOverPopup* popup = show(
            {{me, tabletest::kLocalUserId, 1, 3000, 4, 1, 4}, {900, 31, 5, 0}, {901, 32, 0, 0}, {902, 33, 3, 250}});
    for (int rank : {2, 4}) {
        SCOPED_TRACE(rank);
        eng::Node* tile = popup->getRankTile(rank);
        EXPECT_TRUE(tile->isVisible());  // four entries: four tiles
        EXPECT_EQ(nameOf(tile)->getString(), "??Not Declared??");
        EXPECT_EQ(badgeShown(tile), rank);
    }
    // The defaults are the prize table's amounts for the rank.
    EXPECT_EQ(amount(popup->getRankTile(2), "coin_reward_tile"), "+750");
    EXPECT_EQ(amount(popup->getRankTile(4), "coin_reward_tile"), "+0");
    EXPECT_EQ(nameOf(popup->getRankTile(3))->getString(), "Meera");
    EXPECT_EQ(amount(popup->getRankTile(3), "coin_reward_tile"), "+250");
    // The winner's gems show, and online points: (4 home x 5 + 1 kill x 1 + 5 for the win) x 1.
    EXPECT_TRUE(rewardShown(popup->getRankTile(1), "gem_reward_tile"));
    EXPECT_EQ(amount(popup->getRankTile(1), "gem_reward_tile"), "+4");
    EXPECT_EQ(amount(popup->getRankTile(1), "points_reward_tile"), "+26");
}

TEST_F(GameOver, APlayerWhoLeftBeforeTheEndIsFoundAmongTheEarlierClients) {
    auto session = table(TABLE_MODE_ONLINE, {tabletest::player(900, 31, "Asha")});
    // The step inside table() has already let the session see Asha, so this shorter list counts as
    // her leaving. The check below proves that her name can no longer come from the current
    // clients.
    giveClients(*session, listed(*session));  // Asha left
    step();
    ASSERT_EQ(session->getClientList().getClient(900), nullptr);
    LudoGameOverPopup* popup = show({{sidOf(*session), tabletest::kLocalUserId, 1, 2000}, {900, 31, 2, 0}});
    EXPECT_EQ(nameOf(popup->getRankTile(2))->getString(), "Asha");
}

TEST_F(GameOver, TheAvatarTakesTheFirstPictureSourceThatIsSet) {
    struct Row {
        const char* label;
        std::string facebookId;
        std::string cdnId;
        long picture;
        std::string path;
    };
    // The first row sets all three sources, which proves the order: uploaded picture, then
    // Facebook, then the built-in picture by number. A Facebook id of three characters counts as
    // not set.
    const Row rows[] = {
            {"an uploaded picture first", "1234567", "abc.jpg", 4, "tolba_profilepic_cdn/abc.jpg"},
            {"a Facebook id of three characters: the built-in picture", "123", "", 4, "profile_pics/profile_pic4.jpg"},
            {"no Facebook id: the built-in picture", "", "", 7, "profile_pics/profile_pic7.jpg"},
            {"a Facebook picture", "1234567", "", 4, "facebook/1234567/picture?type=normal&redirect=false"},
    };
    ownNoBorders(std::vector<int64_t>{31});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets a fresh avatar on picture 0, a path no row expects, so an update that did
        // nothing cannot pass.
        ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profile_pic0.jpg", -1, false, 0.98f);
        content()->addChild(avatar);
        LudoGameOverPopup::updateProfilePic(avatar, 31, row.facebookId, row.cdnId, row.picture, "Asha");
        EXPECT_EQ(avatar->currentPicturePath(), row.path);
    }
}

TEST_F(GameOver, HomeLeavesForTheMenuAndTheBackKeyDoesNot) {
    auto session = table(TABLE_MODE_ONLINE, {tabletest::player(900, 31, "Asha")});
    // Set to a mode other than the default, so that the check at the end can see leaving put it
    // back.
    m_scenes->setCurrentConnectionMode(CONNECTION_MODE_REMOTE);
    LudoGameOverPopup* popup = show({{sidOf(*session), tabletest::kLocalUserId, 2, 0}, {900, 31, 1, 2000}});
    // The back key is tried first, while the popup is still open, and the frames after it give a
    // wrongly accepted key time to close the popup.
    backKey();
    step(2);
    EXPECT_EQ(countPopups<LudoGameOverPopup>(), 1);
    tap(popup->getHomeButton());
    step(2);
    EXPECT_EQ(countPopups<LudoGameOverPopup>(), 0);
    EXPECT_EQ(m_services.disconnects, 1);
    EXPECT_EQ(m_services.scenes, std::vector<int>{HudServices::kMainMenuScene});
    EXPECT_EQ(m_scenes->getCurrentConnectionMode(), ClientConnectionContext{}.connectionMode);
    EXPECT_TRUE(session->areEventsUnregistered());
}

}  // namespace
