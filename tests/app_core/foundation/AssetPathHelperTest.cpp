/*
 * Checks the file paths built for icons, pieces, badges and animations, and the list of images
 * loaded ahead of play. The first test compares a table of computed paths with literal ones, so
 * moving or renaming an asset means changing both sides. The second pins the preload list by its
 * size, three positions and the absence of repeats, so adding, dropping or reordering entries can
 * fail it.
 */
#include <set>

#include "app_core/foundation/AssetPathHelper.h"
#include "gtest/gtest.h"

TEST(AssetPathHelper, PathsByRule) {
    struct Case {
        std::string got, want;
    };
    const std::string ui = "csd_resources/ui/";
    for (const Case& c : {
                 // The amount picks the picture: 1 and -3 give the single coin, 2 gives the bunch.
                 // XP keeps its single icon even at 900, and an invalid currency falls back to the
                 // gem.
                 Case{AssetPathHelper::getIconPathForCurrency(COIN, 1), ui + "single_currency_icons/coin.png"},
                 Case{AssetPathHelper::getIconPathForCurrency(COIN, 2), ui + "non_packed/coin_bunch1.png"},
                 Case{AssetPathHelper::getIconPathForCurrency(COIN, -3), ui + "single_currency_icons/coin.png"},
                 Case{AssetPathHelper::getIconPathForCurrency(XP, 900), ui + "single_currency_icons/xp.png"},
                 Case{AssetPathHelper::getIconPathForCurrency(GEMS, 5), ui + "non_packed/gem_bunch1.png"},
                 Case{AssetPathHelper::getIconPathForCurrency(INVALID_CURRENCY, 1),
                      ui + "single_currency_icons/gem.png"},
                 Case{AssetPathHelper::pathForPieceWithPower(2, 9), ui + "pieces/ludo_piece_with_power_2_9.png"},
                 Case{AssetPathHelper::pathForPiece(3), ui + "pieces/ludo_piece_3.png"},
                 Case{AssetPathHelper::getPathForRankBadgeOnBoard(0), ui + "game_over_popup/badge_rank_1.png"},
                 Case{AssetPathHelper::pathForPowerApplyAnimCsb(7), "csd_resources/anim_power_apply_gohome.csb"},
                 Case{AssetPathHelper::pathForPowerApplyAnimCsb(3), "csd_resources/anim_power_apply_freezer.csb"},
                 Case{AssetPathHelper::pathForHUDIconChat2(), ui + "non_packed/hud_chat3.png"},
                 Case{AssetPathHelper::getPathForCollectableStore("frame1"),
                      "downloadable/collectable/store_frame1.png"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(AssetPathHelper, PreloadListHas103DistinctPathsInFolderOrder) {
    auto list = AssetPathHelper::getFilesToCacheOnGameLoad();
    // ASSERT stops the test here on a wrong size, before list[27] could read past the end.
    ASSERT_EQ(list.size(), 103u);
    EXPECT_EQ(list.front(), "csd_resources/ui/common/after_blast_spot.png");
    EXPECT_EQ(list[27], "csd_resources/ui/non_packed/circular_highlight_3d.png");
    EXPECT_EQ(list.back(), "csd_resources/ui/single_currency_icons/xp.png");
    // A set drops duplicates, so an equal size proves that no path is listed twice.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 103u);
}
