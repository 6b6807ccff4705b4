// Every layout the build compiles loads, and holds every node name the code looks up in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/ScrollView.h"

namespace {

// Checks the compiled layouts against a table kept by hand, in both directions. Each row gives a
// layout file, the node paths looked up in it and the animations played from it. The first test
// loads every row's file, walks each path with resolve, which takes one step at a time through
// child, and then asks the file's timeline for the animations. The second test walks the folder of
// generated assets and wants a row for every layout there. A renamed node fails the first test, a
// new layout without a row the second.
struct LayoutNames {
    // Used in two ways: as the name the loader finds through the search paths, and as a plain
    // string compared with the path relative to the generated folder. Another spelling of the same
    // file, such as one starting with "./", would not match in the second test.
    std::string file;
    // Paths begin below the root, whose own name is not written. A path also checks every node on
    // its way, so "bg/left_button/text" covers left_button without an entry of its own. An empty
    // list checks only that the file loads.
    std::vector<std::string> paths;  // "a/b": child b of child a; scroll views are looked into
    // Names inside the timeline of the same file. When empty, no timeline is created, so a layout
    // without animations can pass.
    std::vector<std::string> animations;
};

// One row per layout of the app, with the names its code finds.
const std::vector<LayoutNames> kLayouts = {
        {"csd_resources/GenericTwoButtonPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/title_label", "bg/center_label", "bg/left_button/text",
          "bg/right_button/text", "bg/center_button/text"},
         {}},
        {"csd_resources/GenericCallout.csb", {"layer_node", "bg", "beak", "bg/sample_button"}, {}},
        {"csd_resources/ClickEffectNode.csb", {}, {"anim0"}},
        {"csd_resources/PointGainAnim.csb", {"parent_node", "parent_node/label"}, {"anim0"}},
        {"csd_resources/TileWithTexts.csb",
         {"bg", "bg/bg2", "bg/tile_button", "bg/text1", "bg/text2", "bg/text3", "bg/overlay1", "bg/overlay2"},
         {}},
        {"csd_resources/CurrencyTile.csb", {"bg", "bg/icon", "bg/amount_label"}, {}},
        {"csd_resources/DiscreteSelectionPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/slider", "bg/selected_amount", "bg/sample_marker",
          "bg/sample_marker_text", "bg/ok_button"},
         {}},
        {"csd_resources/LoadingLayer.csb", {"bg", "center_ui_node", "center_ui_node/progress_bar"}, {}},
        {"csd_resources/LoginLayer.csb",
         {"bg_sprite", "center_ui_node", "center_ui_node/fb_login", "center_ui_node/as_guest",
          "center_ui_node/fb_login/policy_node", "center_ui_node/fb_login/policy_node/privacy_policy_button",
          "center_ui_node/fb_login/policy_node/user_agreement_button"},
         {}},
        {"csd_resources/ui_gallery/TileGrid.csb",
         {"list", "list/sample_tile", "list/sample_tile/text1", "list/sample_tile/text2", "list/sample_tile/overlay1",
          "list/spinner", "list/spinner_text"},
         {}},
        {"csd_resources/PurchasePopup.csb",
         {"bg",
          "bg/close_button",
          "bg/title_coins",
          "bg/title_gems",
          "bg/top_red",
          "bg/top_blue",
          "bg/coin_tab",
          "bg/gems_tab",
          "bg/scroll_view_coins",
          "bg/scroll_view_gems",
          "bg/scroll_view_coins/sample_tile",
          "bg/scroll_view_coins/spinner",
          "bg/scroll_view_coins/spinner_text",
          "bg/scroll_view_coins/sample_tile/chip_group_1",
          "bg/scroll_view_coins/sample_tile/chip_group_2",
          "bg/scroll_view_coins/sample_tile/chip_group_3",
          "bg/scroll_view_coins/sample_tile/chip_group_4",
          "bg/scroll_view_coins/sample_tile/chip_group_5",
          "bg/scroll_view_coins/sample_tile/chip_group_6",
          "bg/scroll_view_coins/sample_tile/chips_label",
          "bg/scroll_view_coins/sample_tile/buy_button/text",
          "bg/scroll_view_coins/sample_tile/previous_price_label",
          "bg/scroll_view_coins/sample_tile/previous_price_bg",
          "bg/scroll_view_gems/sample_tile",
          "bg/scroll_view_gems/spinner",
          "bg/scroll_view_gems/spinner_text",
          "bg/scroll_view_gems/sample_tile/chip_group_1",
          "bg/scroll_view_gems/sample_tile/chip_group_2",
          "bg/scroll_view_gems/sample_tile/chip_group_3",
          "bg/scroll_view_gems/sample_tile/chip_group_4",
          "bg/scroll_view_gems/sample_tile/chip_group_5",
          "bg/scroll_view_gems/sample_tile/chip_group_6",
          "bg/scroll_view_gems/sample_tile/chips_label",
          "bg/scroll_view_gems/sample_tile/buy_button/text",
          "bg/scroll_view_gems/sample_tile/previous_price_label",
          "bg/scroll_view_gems/sample_tile/previous_price_bg"},
         {}},
        {"csd_resources/RewardedVideoOfferPopup.csb",
         {"bg", "bg/close_button", "bg/bottom_text", "bg/watch_video_button", "bg/flare1"},
         {}},
        {"csd_resources/CrossPromoPopup.csb",
         {"bg", "bg/close_button", "bg/download", "bg/cancel", "bg/game_name_label", "bg/prize_label", "bg/shine",
          "bg/icon"},
         {"animation0"}},
        {"csd_resources/CrossPromoPrizePopup.csb",
         {"bg", "bg/close_button", "bg/download", "bg/game_name_label", "bg/prize_label", "bg/shine", "bg/icon"},
         {}},
        {"csd_resources/CalendarDailyBonusPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/day_claim_button", "bg/scroll_view", "bg/scroll_view/sample_tile",
          "bg/scroll_view/spinner", "bg/scroll_view/spinner_text", "bg/scroll_view/sample_tile/day_text",
          "bg/scroll_view/sample_tile/check_mark", "bg/scroll_view/sample_tile/center_icon",
          "bg/scroll_view/sample_tile/amount_text", "bg/scroll_view/sample_tile/header_pink",
          "bg/scroll_view/sample_tile/header_violet", "bg/scroll_view/sample_tile/header_skyblue"},
         {}},
        {"csd_resources/SpinWheelPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/reward_label_clone", "bg/wait_text", "bg/spin_button", "bg/buy_button",
          "bg/watch_ad"},
         {}},
        {"csd_resources/LeaderboardPrizePopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/tile_bg", "bg/tile_bg/center_image", "bg/tile_bg/amount_text",
          "bg/claim_button", "bg/claim_button/text", "bg/title_label", "bg/congrats", "bg/top_rank_label",
          "bg/you_won_bg", "bg/betterlucknexttime", "bg/betterlucknexttime/earn_a_place", "bg/profile_frame_text"},
         {}},
        {"csd_resources/PreviousRankingPopup.csb",
         {"bg",
          "bg/close_button",
          "bg/diamond_prize1",
          "bg/diamond_prize2",
          "bg/diamond_prize3_to_10",
          "bg/diamond_prize11_to_50",
          "bg/spinner1",
          "bg/spinner2",
          "bg/spinner3",
          "bg/spinner4",
          "bg/scroll_view",
          "bg/scroll_view/sample_tile",
          "bg/scroll_view/spinner",
          "bg/scroll_view/spinner_text",
          "bg/scroll_view/sample_tile/badge_0",
          "bg/scroll_view/sample_tile/badge_1",
          "bg/scroll_view/sample_tile/badge_2",
          "bg/scroll_view/sample_tile/badge_3",
          "bg/scroll_view/sample_tile/profile_pic_node",
          "bg/scroll_view/sample_tile/rank_label",
          "bg/scroll_view/sample_tile/points_label",
          "bg/scroll_view/sample_tile/name_label",
          "bg/scroll_view/sample_tile/win_rate_label",
          "bg/scroll_view/sample_tile/self_overlay",
          "bg/scroll_view/sample_tile/num_win_label",
          "bg/scroll_view/sample_tile/tile_button",
          "bg/scroll_view/sample_tile/points_icon"},
         {}},
        {"csd_resources/ProfileWaveAnimation.csb", {"wave"}, {"anim0"}},
        {"csd_resources/RankingHelpPopup.csb",
         {"bg", "bg/close_button", "bg/cut_points", "bg/reach_home_points", "bg/win_bonus_points"},
         {"anim0"}},
        {"csd_resources/RankingIntroPopup.csb", {"bg", "bg/close_button"}, {}},
        {"csd_resources/RankingPopup.csb",
         {"bg",
          "bg/close_button",
          "bg/help_button",
          "bg/last_week_results",
          "bg/world_tab",
          "bg/world_tab/tab_label",
          "bg/friends_tab",
          "bg/friends_tab/tab_label",
          "bg/timer_label",
          "bg/top_rank_tile",
          "bg/top_rank_tile/badge_0",
          "bg/top_rank_tile/badge_1",
          "bg/top_rank_tile/badge_2",
          "bg/top_rank_tile/badge_3",
          "bg/top_rank_tile/profile_pic_node",
          "bg/top_rank_tile/rank_label",
          "bg/top_rank_tile/points_label",
          "bg/top_rank_tile/name_label",
          "bg/top_rank_tile/self_overlay",
          "bg/top_rank_tile/tile_button",
          "bg/top_rank_tile/points_icon",
          "bg/prize_tile_1",
          "bg/prize_tile_1/gem_amount",
          "bg/prize_tile_1/collectable_node",
          "bg/spinner1",
          "bg/prize_tile_2",
          "bg/prize_tile_2/gem_amount",
          "bg/prize_tile_2/collectable_node",
          "bg/spinner2",
          "bg/prize_tile_3",
          "bg/prize_tile_3/gem_amount",
          "bg/prize_tile_3/collectable_node",
          "bg/spinner3",
          "bg/prize_tile_4",
          "bg/prize_tile_4/gem_amount",
          "bg/prize_tile_4/collectable_node",
          "bg/spinner4",
          "bg/scroll_view",
          "bg/scroll_view/sample_tile",
          "bg/scroll_view/spinner",
          "bg/scroll_view/spinner_text",
          "bg/scroll_view/sample_tile/badge_0",
          "bg/scroll_view/sample_tile/badge_1",
          "bg/scroll_view/sample_tile/badge_2",
          "bg/scroll_view/sample_tile/badge_3",
          "bg/scroll_view/sample_tile/profile_pic_node",
          "bg/scroll_view/sample_tile/rank_label",
          "bg/scroll_view/sample_tile/points_label",
          "bg/scroll_view/sample_tile/name_label",
          "bg/scroll_view/sample_tile/win_rate_label",
          "bg/scroll_view/sample_tile/self_overlay",
          "bg/scroll_view/sample_tile/num_win_label",
          "bg/scroll_view/sample_tile/tile_button",
          "bg/scroll_view/sample_tile/points_icon"},
         {}},
        {"csd_resources/XPLevelUpPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/tile_bg", "bg/tile_bg/center_image", "bg/tile_bg/amount_text",
          "bg/claim_button", "bg/current_level_text", "bg/top_current_level_text"},
         {}},
        {"csd_resources/LudoGameOverPopup.csb",
         {"bg", "bg/bg2", "bg/title_label", "bg/bottom_cntnr_node/home_button", "bg/bottom_cntnr_node/stay_button",
          "bg/flare1", "bg/flare2", "win_particle", "rank_tile", "rank_tile/color_tile", "rank_tile/rank_badge_1",
          "rank_tile/rank_badge_2", "rank_tile/rank_badge_3", "rank_tile/rank_badge_4",
          "rank_tile/profile_pic_placeholder", "rank_tile/name_label", "rank_tile/reward_tile",
          "rank_tile/reward_tile/icon", "rank_tile/reward_tile/amount_label"},
         {}},
        {"csd_resources/InGameInfoPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/bet_amount", "bg/winner_prize", "bg/close_button2"},
         {}},
        {"csd_resources/InGameGiftPopup.csb",
         {"bg", "bg/close_button", "bg/send", "bg/send_to_all", "bg/scroll_view", "bg/scroll_view/gift_button"},
         {}},
        {"csd_resources/ChatListPopup.csb",
         {"bg", "bg/close_button", "bg/send_chat", "bg/text_field_bg_button", "bg/chat_list_bg",
          "bg/default_list_1/sample_button", "bg/emoji_list/sample_button"},
         {}},
        {"csd_resources/ChatListPopupWithEmojis.csb",
         {"bg", "bg/close_button", "bg/english", "bg/hinglish", "bg/gujarati", "bg/scroll_1/sample_tile/tile_button",
          "bg/scroll_2/sample_tile/tile_button", "bg/scroll_2/sample_tile/text"},
         {}},
        {"csd_resources/ui/emojicsd/emoji_0.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_1.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_2.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_3.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_4.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_5.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_6.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_7.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_8.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_9.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_10.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/emoji_11.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/gift_2.csb", {"face"}, {"anim"}},
        {"csd_resources/ui/emojicsd/gift_3.csb", {"face"}, {"anim"}},
        {"csd_resources/PointGainAnimNode.csb", {"parent_node", "parent_node/label"}, {"anim0"}},
        {"csd_resources/PocketPowerPanel.csb", {"bg", "bg/bg2", "bg/skip_button"}, {}},
        {"csd_resources/PowerInGameTile.csb",
         {"bg", "bg/tile_button", "bg/power_image", "bg/check_mark", "bg/highlight", "bg/number_bg", "bg/number_text"},
         {}},
        {"csd_resources/TwoButtonCallout.csb", {"bg", "beak", "left_button", "right_button"}, {}},
        {"csd_resources/anim_reach_home.csb", {}, {"anim"}},
        {"csd_resources/anim_power_apply_gohome.csb", {}, {"anim"}},
        {"csd_resources/anim_power_apply_freezer.csb", {}, {"anim"}},
        {"demo/sample.csb",
         {"panel/title", "panel/play_button", "panel/volume_slider", "panel/sound_checkbox"},
         {"anim0"}},
        {"test/widgets.csb", {}, {}},
        {"test/nested.csb", {"ripple/ring", "missing"}, {}},
        {"test/self_nested.csb", {"again/again"}, {}},
};

// Takes one step of a path: the direct child of that name or, in a scroll view, the child of its
// inner container. Gives null when neither has it. The node itself must not be null; resolve sees
// to that.
eng::Node* child(eng::Node* node, const std::string& name) {
    // Direct children come first, so they win over a node of the same name in a scroll view's
    // inner container.
    if (eng::Node* c = node->getChildByName(name)) return c;
    // What a layout puts into a scroll view is found in its inner container, a node the paths do
    // not mention. This lets "list/spinner" be written as the layout shows it. The cast gives null
    // for other node types, which then fall through to the null below.
    if (auto* view = dynamic_cast<eng::ui::ScrollView*>(node)) return view->getInnerContainer()->getChildByName(name);
    return nullptr;
}

// Follows a path from the root and gives its last node, or null as soon as a part is not found.
// For "bg/left_button/text", start is 0 and the slash at 2, giving "bg"; then start is 3 and the
// slash at 14, giving "left_button"; then start is 15 with no slash left, and "text" is the last
// part.
eng::Node* resolve(eng::Node* root, const std::string& path) {
    eng::Node* node = root;
    // The null test ends the walk before child is called on a node that was not found. Since start
    // may equal the length, a path ending in a slash still has its empty last part looked up as a
    // name, instead of passing as if the slash were not there.
    for (size_t start = 0; node != nullptr && start <= path.size();) {
        const size_t slash = path.find('/', start);
        // The last part has no slash after it, so npos as the count takes the rest of the text;
        // otherwise slash - start letters are taken, without the slash.
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        node = child(node, part);
        // Must come before the next line: npos + 1 wraps round to 0, and the walk would start
        // again at the first part, this time from the last node.
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Null if any step failed; which part it was is not told, so the caller prints the whole path.
    return node;
}

// Stands on the plain engine fixture, not on the toolkit stage: loading layouts and reading names
// needs no scenes, popups or sounds.
class Layouts : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Gives the whole list of folders at once, generated assets first, so a file found in both
        // is taken from there. It follows the base SetUp, which prepares the engine it talks to.
        eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    }
};

TEST_F(Layouts, EveryLayoutLoadsWithTheNamesItsCodeLooksUp) {
    for (const LayoutNames& layout : kLayouts) {
        // Adds the file name to every failure in this pass, so a message that holds only a node
        // path can be placed.
        SCOPED_TRACE(layout.file);
        std::string error;
        // The RefPtr keeps the tree alive while its paths are looked up and lets go of it at the
        // end of the pass, so the layouts are not all held together.
        eng::RefPtr<eng::Node> root(eng::LayoutLoader::createNode(layout.file, &error));
        // A layout that does not load ends the whole test with the loader's own message, and the
        // rows after it are not tried. Without this stop, resolve would begin from a null root and
        // report every path as missing.
        ASSERT_TRUE(root) << error;
        // EXPECT goes on after a failure, so one run lists all the missing names of a layout, each
        // with its path.
        for (const std::string& path : layout.paths) EXPECT_NE(resolve(root.get(), path), nullptr) << path;
        if (!layout.animations.empty()) {
            // The timeline is made from the file on its own, apart from the node tree above.
            eng::RefPtr<eng::Timeline> timeline(eng::LayoutLoader::createTimeline(layout.file));
            // Fatal, because the next line calls through the pointer.
            ASSERT_TRUE(timeline);
            // Only the presence of the name is checked; nothing is played.
            for (const std::string& a : layout.animations) EXPECT_TRUE(timeline->hasAnimation(a)) << a;
        }
    }
}

TEST_F(Layouts, TheTableNamesEveryCompiledLayout) {
    // A set gives quick lookups and takes a file listed in two rows as one.
    std::set<std::string> listed;
    for (const LayoutNames& layout : kLayouts) listed.insert(layout.file);
    // Only the generated folder is searched; layouts that lie in the source assets are not asked
    // for here.
    const std::filesystem::path root(LUDO_GENERATED_ASSETS_DIR);
    // Goes into subfolders too, which is how the layouts in "csd_resources/ui/emojicsd" are
    // reached. If the folder does not exist, the iterator throws and the test fails instead of
    // passing with nothing checked.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The extension includes its dot and is compared exactly, so pictures, fonts and sheets
        // are passed over.
        if (entry.path().extension() != ".csb") continue;
        // Cuts off the root so that the text has the form of the table's entries, for example
        // "csd_resources/ui/emojicsd/gift_2.csb". string() keeps the platform's own separator, and
        // the match needs the forward slashes the table uses.
        const std::string rel = std::filesystem::relative(entry.path(), root).string();
        // Looks one way only, from folder to table; a row whose file is gone fails in the other
        // test, when it is loaded. Since this is EXPECT, all unlisted files are named in one run.
        EXPECT_TRUE(listed.count(rel)) << rel << " is compiled but not in the table";
    }
}

}  // namespace
