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

struct LayoutNames {
    std::string file;
    std::vector<std::string> paths;  // "a/b": child b of child a; scroll views are looked into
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
        {"csd_resources/XPLevelUpPopup.csb",
         {"bg", "bg/bg2", "bg/close_button", "bg/tile_bg", "bg/tile_bg/center_image", "bg/tile_bg/amount_text",
          "bg/claim_button", "bg/current_level_text", "bg/top_current_level_text"},
         {}},
        {"csd_resources/MainMenuLayer1.csb",
         {"bg_sprite", "top_hud_node", "classic_ludo", "bomber_ludo", "tutorial_button", "top_hud_node/name_label",
          "top_hud_node/profile_pic_node", "top_hud_node/coin_label", "top_hud_node/gems_label",
          "top_hud_node/xp_label"},
         {}},
        {"csd_resources/MainMenuLayer2.csb",
         {"snow_particle",
          "anim_plants",
          "bg_sprite",
          "wheel_button",
          "wheel_button/notif_bg",
          "wheel_button/notif_label",
          "share_button",
          "rate_us",
          "dailychallenge_button",
          "leaderboard_button",
          "leaderboard_button/your_rank_bg",
          "leaderboard_button/your_rank_lbl",
          "daily_bonus_button",
          "top_hud_node",
          "center_button_node",
          "top_hud_node/name_label",
          "top_hud_node/profile_pic_node",
          "top_hud_node/coin_label",
          "top_hud_node/gems_label",
          "top_hud_node/xp_label",
          "top_hud_node/settings_button",
          "top_hud_node/friends_button",
          "top_hud_node/watch_ad_button",
          "top_hud_node/purchase_button",
          "top_hud_node/coin_plus_button",
          "top_hud_node/gem_plus_button",
          "top_hud_node/xp_level_label",
          "top_hud_node/xp_progress",
          "top_hud_node/nearby_button",
          "top_hud_node/nearby_notif_bg",
          "top_hud_node/nearby_notif_label",
          "top_hud_node/friend_req_notif_bg",
          "top_hud_node/friend_req_notif_label",
          "center_button_node/kestrel",
          "center_button_node/vs_computer",
          "center_button_node/local_multiplayer",
          "center_button_node/online_multiplayer",
          "center_button_node/with_friends",
          "center_button_node/with_friends/room_invite_notif_bg",
          "center_button_node/with_friends/room_invite_notif_label",
          "center_button_node/online_multiplayer/online_counter1",
          "center_button_node/online_multiplayer/online_counter2",
          "center_button_node/online_multiplayer/online_counter_bg"},
         {}},
        {"csd_resources/spotlight.csb", {"glow"}, {"anim"}},
        {"csd_resources/NumberOfPlayerSelectionPopup.csb",
         {"bg", "bg/close_button", "bg/sub_title_label", "bg/sub_title_label2", "bg/2player_checkbox",
          "bg/3player_checkbox", "bg/4player_checkbox", "bg/play_button", "bg/plus", "bg/minus", "bg/buy",
          "bg/watch_ad", "bg/buy_in_amount", "bg/reward_amount", "bg/or_text"},
         {}},
        {"csd_resources/NumberOfPlayerSelectionPopupWithPowers.csb",
         {"bg",
          "bg/close_button",
          "bg/sub_title_label",
          "bg/sub_title_label2",
          "bg/2player_checkbox",
          "bg/3player_checkbox",
          "bg/4player_checkbox",
          "bg/play_button",
          "bg/plus",
          "bg/minus",
          "bg/buy",
          "bg/watch_ad",
          "bg/buy_in_amount",
          "bg/reward_amount",
          "bg/or_text",
          "bg/remaining_gems",
          "bg/power_tile_bg",
          "bg/power_tile_bg/tile_button",
          "bg/power_tile_bg/button_red",
          "bg/power_tile_bg/button_green",
          "bg/power_tile_bg/gems_amount_text",
          "bg/power_tile_bg/available_text",
          "bg/power_tile_bg/gems_image",
          "bg/power_tile_bg/check_mark",
          "bg/power_tile_bg/power_image",
          "bg/power_tile_bg/highlight"},
         {}},
        {"csd_resources/SettingsPopup.csb",
         {"bg", "bg/close_button", "bg/title_label", "bg/reset_user", "bg/fblogin", "bg/fblogout",
          "bg/whatsapp_invite_button", "bg/support_button", "bg/faq_button", "bg/privacy_policy", "bg/user_agreement",
          "bg/rate_app", "bg/game_sound_check_box", "bg/notification_check_box", "bg/vibration_check_box",
          "bg/stats_check_box", "bg/personalized_ads_checkbox", "bg/music_sound_check_box", "bg/nearby_checkbox"},
         {}},
        {"csd_resources/RateAppPopup.csb",
         {"bg", "bg/close_button", "bg/title_label", "bg/hindi_text", "bg/yes_button", "bg/no_button"},
         {}},
        {"csd_resources/GDPRPopup1.csb", {"bg", "bg/button_yes", "bg/button_no"}, {}},
        {"csd_resources/GDPRPopup2.csb",
         {"bg", "bg/scroll_view", "bg/scroll_view/button_readmore_google", "bg/scroll_view/button_readmore_onesignal",
          "bg/scroll_view/button_readmore_facebook", "bg/button_agree", "bg/button_back"},
         {}},
        {"csd_resources/PrivacyPolicyPopup.csb", {"bg", "bg/close_button", "bg/webviewbg"}, {}},
        {"csd_resources/CreditsPopup.csb", {"bg", "bg/close_button", "bg/close_button2"}, {}},
        {"csd_resources/TutorialLayer1.csb",
         {"board_bg", "node", "node/node", "node/node/title_text", "node/node/subtitle_text"},
         {"anim", "anim2", "anim3", "anim4"}},
        {"csd_resources/ProfilePicSelectionPopup.csb", {"bg", "bg/close_button", "bg/scroll_view"}, {}},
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

eng::Node* child(eng::Node* node, const std::string& name) {
    if (eng::Node* c = node->getChildByName(name)) return c;
    if (auto* view = dynamic_cast<eng::ui::ScrollView*>(node)) return view->getInnerContainer()->getChildByName(name);
    return nullptr;
}

eng::Node* resolve(eng::Node* root, const std::string& path) {
    eng::Node* node = root;
    for (size_t start = 0; node != nullptr && start <= path.size();) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        node = child(node, part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

class Layouts : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    }
};

TEST_F(Layouts, EveryLayoutLoadsWithTheNamesItsCodeLooksUp) {
    for (const LayoutNames& layout : kLayouts) {
        SCOPED_TRACE(layout.file);
        std::string error;
        eng::RefPtr<eng::Node> root(eng::LayoutLoader::createNode(layout.file, &error));
        ASSERT_TRUE(root) << error;
        for (const std::string& path : layout.paths) EXPECT_NE(resolve(root.get(), path), nullptr) << path;
        if (!layout.animations.empty()) {
            eng::RefPtr<eng::Timeline> timeline(eng::LayoutLoader::createTimeline(layout.file));
            ASSERT_TRUE(timeline);
            for (const std::string& a : layout.animations) EXPECT_TRUE(timeline->hasAnimation(a)) << a;
        }
    }
}

TEST_F(Layouts, TheTableNamesEveryCompiledLayout) {
    std::set<std::string> listed;
    for (const LayoutNames& layout : kLayouts) listed.insert(layout.file);
    const std::filesystem::path root(LUDO_GENERATED_ASSETS_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".csb") continue;
        const std::string rel = std::filesystem::relative(entry.path(), root).string();
        EXPECT_TRUE(listed.count(rel)) << rel << " is compiled but not in the table";
    }
}

}  // namespace
