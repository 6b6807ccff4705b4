// The level-up popup: the level and its prize tiles stamped in after the slide, the claim by button
// or back key, and every queued level paid in turn.
#include "ScreenTestSupport.h"
#include "app_core/economy/XPLevelUpPopup.h"

namespace {

// The wallet starts with 100 coins and 1 gem, and prizes come from the standard table. Tests queue
// levels by calling onXPLevelUP themselves, so no XP balance has to change.
class XPLevelUpScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setBalances(100, 1, 0);
        XPPrizeManager::getInstance()->initialize(std::make_unique<XPDataProvider>());
    }
    static XPPrizeManager* prizes() { return XPPrizeManager::getInstance(); }
    static std::vector<int> queuedLevels() {
        std::vector<int> levels;
        for (const auto& p : prizes()->getToBeClaimedPrizes()) levels.push_back(p.level);
        return levels;
    }
    // A child that is not a tile comes back as a null entry and is not skipped, so the size of the
    // result also counts stray nodes in the row.
    static std::vector<XPLevelUpPopupTile*> tiles(XPLevelUpPopup* popup) {
        std::vector<XPLevelUpPopupTile*> out;
        for (eng::Node* n : popup->getTileRow()->getChildren()) out.push_back(dynamic_cast<XPLevelUpPopupTile*>(n));
        return out;
    }
};

TEST_F(XPLevelUpScreen, TheLevelAndItsPrizeTilesStampInOnceThePanelHasSlidIn) {
    // The first argument is the level already held and is not queued, so only level 12 waits,
    // worth 12000 coins and 3 gems.
    prizes()->onXPLevelUP(11, 12);
    XPLevelUpPopup* popup = XPLevelUpPopup::showForFirstQueuedLevel();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textOf(popup->getTopLevelText()), "12");
    const auto all = tiles(popup);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(textOf(all[0]->getAmountText()), "12000");
    EXPECT_EQ(textOf(all[1]->getAmountText()), "3");
    // The tiles are laid out and filled in while still hidden, which lets their positions be
    // measured before the stamping changes their scale.
    for (auto* tile : all) EXPECT_FALSE(tile->isVisible());
    // Side by side, 10 apart, centred across the panel where the template stood.
    const eng::Vec2 panel = world(popup->getPanel());
    // Tiles of equal width w with a gap of 10 have their centres w + 10 apart.
    EXPECT_NEAR(world(all[1]).x - world(all[0]).x, all[0]->getContentSize().width + 10.f, 0.5f);
    // Two tiles, the gap and the right margin make the row 2w + 20 wide with its middle at w + 10.
    // The tiles' own midpoint is w + 5, so it sits 5 left of the panel's centre, within the
    // tolerance of 6.
    EXPECT_NEAR((world(all[0]).x + world(all[1]).x) / 2, panel.x, 6.f);  // the row keeps a margin of 10 on its right
    EXPECT_LT(world(all[0]).y, panel.y);
    // At 0.55 s the slide is over and the stamping still runs. By 1.15 s it must have ended at a
    // scale of exactly 1.
    run(0.55f);
    for (auto* tile : all) {
        EXPECT_TRUE(tile->isVisible());
        EXPECT_GT(tile->getScale(), 1.f);  // stamping down from three times its size
    }
    run(0.6f);
    for (auto* tile : all) EXPECT_FLOAT_EQ(tile->getScale(), 1.f);
}

TEST_F(XPLevelUpScreen, TilesShowTheAmountAndAPictureByKind) {
    prizes()->onXPLevelUP(1, 2);
    XPLevelUpPopup* popup = XPLevelUpPopup::showForFirstQueuedLevel();
    // The popup is opened only to borrow the picture its tiles are built from; the tiles under
    // test are created apart from it.
    eng::ui::ImageView* model = dynamic_cast<eng::ui::ImageView*>(tiles(popup)[0]->getTemplate());
    ASSERT_NE(model, nullptr);
    // A prize of kind NONE has no picture, so its image is fully transparent, yet its amount is
    // still written.
    const struct {
        GenericPrize prize;
        const char* amount;
        uint8_t opacity;
    } rows[] = {{GenericPrize(GenericPrize::CURRENCY, COIN, 50000), "50000", 255},
                {GenericPrize(GenericPrize::COLLECTABLE, 5, 2), "2", 255},
                {GenericPrize(GenericPrize::NONE, 0, 7), "7", 0}};
    for (const auto& row : rows) {
        XPLevelUpPopupTile* tile = XPLevelUpPopupTile::create(model);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->getTemplate()->isVisible());
        tile->setPrize(row.prize);
        tile->refreshUI();
        EXPECT_EQ(textOf(tile->getAmountText()), row.amount);
        EXPECT_EQ(tile->getCenterImage()->getOpacity(), row.opacity);
    }
}

TEST_F(XPLevelUpScreen, TheClaimCreditsTheLevelsPrizesOnceAndCloses) {
    prizes()->onXPLevelUP(11, 12);
    XPLevelUpPopup* popup = XPLevelUpPopup::showForFirstQueuedLevel();
    run(0.6f);
    tap(popup->getClaimButton());
    // The second tap arrives while the popup is closing and must neither pay nor play the sound
    // again.
    tap(popup->getClaimButton());
    step(2);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 100 + 12000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1 + 3);
    // This loop would also pass on an empty list. The count after it makes sure there was one
    // change for coins and one for gems.
    for (const auto& change : m_seen) EXPECT_EQ(change.source, XP_LEVELUP_PRIZE);
    EXPECT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(soundCount(XPLevelUpPopup::kClaimSound), 1u);
    EXPECT_EQ(openPopups(), 0);
    EXPECT_TRUE(queuedLevels().empty());
}

TEST_F(XPLevelUpScreen, EveryQueuedLevelIsPaidOneAfterTheOther) {
    prizes()->onXPLevelUP(1, 4);  // levels 2, 3 and 4 at once
    ASSERT_EQ(queuedLevels(), (std::vector<int>{2, 3, 4}));
    XPLevelUpPopup* popup = XPLevelUpPopup::showForFirstQueuedLevel();
    std::vector<int> shownLevels;
    // The bound stops a popup that never advances from looping for ever, and the null check ends
    // the loop if none follows. Either case then fails the comparison of levels.
    for (int round = 0; round < 3 && popup != nullptr; ++round) {
        shownLevels.push_back(popup->getPrize().level);
        run(0.6f);
        if (round == 1) {
            backKey();  // the back key claims too
        } else {
            tap(popup->getClaimButton());
        }
        // The next level's popup has to open by itself in this time, as the test does not ask for
        // it again.
        run(0.5f);
        popup = topPopup<XPLevelUpPopup>();
    }
    EXPECT_EQ(shownLevels, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(openPopups(), 0);
    // Level 2 gives 1000 coins and levels 3 and 4 give 3000 each, so 100 becomes 7100. One gem per
    // level turns 1 into 4.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 100 + 1000 + 3000 + 3000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1 + 1 + 1 + 1);
    EXPECT_TRUE(queuedLevels().empty());
    // With an empty queue the result is null and no popup opens, so callers have to check it.
    EXPECT_EQ(XPLevelUpPopup::showForFirstQueuedLevel(), nullptr);
}

TEST_F(XPLevelUpScreen, TheCloseButtonLeavesTheLevelQueuedForTheNextMenu) {
    prizes()->onXPLevelUP(4, 5);
    XPLevelUpPopup* popup = XPLevelUpPopup::showForFirstQueuedLevel();
    run(0.6f);
    tap(popup->getPanel()->getChildByName("close_button"));
    run(0.5f);
    EXPECT_EQ(openPopups(), 0);
    // Unlike a claim, closing credits nothing and does not move on to another popup. Level 5 stays
    // at the head of the queue.
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(queuedLevels(), std::vector<int>{5});
}

}  // namespace
