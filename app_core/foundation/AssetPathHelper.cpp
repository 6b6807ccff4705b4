/*
 * Builds the relative paths of the game's images and animations from values such as a currency, a
 * pocket, a power or a rank. The functions only join strings and open no file, so a value without
 * artwork still yields a path. Interface images share the kUi prefix, while downloadable
 * collectables and animation files have roots of their own. A separate hand-written table lists
 * the images to cache on game load.
 */
#include "app_core/foundation/AssetPathHelper.h"

#include <utility>
#include <vector>

namespace {
// Ends in a slash because callers append a folder or file name directly. It is a std::string,
// which lets the + chains below start from it and take literals.
const std::string kUi = "csd_resources/ui/";
// Turns a number into decimal text. A pocket arrives as a signed char, and adding that straight to
// a string would append the character with that code: pocket 2 has to give the digit "2".
std::string num(long v) { return std::to_string(v); }
}  // namespace

// XP has one icon whatever the amount. For coins and gems an amount of 1, zero or less gives the
// single icon and anything above 1 the bunch: 1 coin gives single_currency_icons/coin.png, 500
// coins give non_packed/coin_bunch1.png. A currency that is neither XP nor COIN falls through to
// the gem images.
std::string AssetPathHelper::getIconPathForCurrency(ECurrency currency, long amount) {
    if (currency == XP) return kUi + "single_currency_icons/xp.png";
    if (currency == COIN)
        return amount > 1 ? kUi + "non_packed/coin_bunch1.png" : kUi + "single_currency_icons/coin.png";
    return amount > 1 ? kUi + "non_packed/gem_bunch1.png" : kUi + "single_currency_icons/gem.png";
}

std::string AssetPathHelper::getIconPathForPoints() { return kUi + "single_currency_icons/point.png"; }
// The name goes into the file name unchanged, so it must be the bare identifier without folder or
// extension. The store variant below differs only in its prefix.
std::string AssetPathHelper::getPathForCollectableMain(const std::string& name) {
    return "downloadable/collectable/main_" + name + ".png";
}
std::string AssetPathHelper::getPathForCollectableStore(const std::string& name) {
    return "downloadable/collectable/store_" + name + ".png";
}
std::string AssetPathHelper::pathForPiece(signed char pocket) {
    return kUi + "pieces/ludo_piece_" + num(pocket) + ".png";
}
// Pocket comes first and power second in the file name: pocket 1 with power 9 gives
// ludo_piece_with_power_1_9.png. Swapping the arguments would still compile but name another
// image.
std::string AssetPathHelper::pathForPieceWithPower(signed char pocket, int power) {
    return kUi + "pieces/ludo_piece_with_power_" + num(pocket) + "_" + num(power) + ".png";
}
std::string AssetPathHelper::pathForPowerIcon(int power) { return kUi + "powers/power_" + num(power) + ".png"; }
std::string AssetPathHelper::pathForPieceHighLight() { return kUi + "non_packed/circular_highlight_3d.png"; }
// Only power 7 has the go-home animation; every other value, known or not, gets the freezer one.
std::string AssetPathHelper::pathForPowerApplyAnimCsb(int power) {
    return power == 7 ? "csd_resources/anim_power_apply_gohome.csb" : "csd_resources/anim_power_apply_freezer.csb";
}
std::string AssetPathHelper::pathForReachHomeAnimCsb() { return "csd_resources/anim_reach_home.csb"; }
std::string AssetPathHelper::pathForHUDIconSound() { return kUi + "non_packed/hud_sound.png"; }
std::string AssetPathHelper::pathForHUDIconSoundDisabled() { return kUi + "non_packed/hud_sound_d.png"; }
std::string AssetPathHelper::pathForHUDIconChat() { return kUi + "non_packed/hud_chat.png"; }
std::string AssetPathHelper::pathForHUDIconChat2() { return kUi + "non_packed/hud_chat3.png"; }
std::string AssetPathHelper::pathForHUDIconEmoji() { return kUi + "non_packed/hud_emoji.png"; }
std::string AssetPathHelper::pathForHUDIconSettings() { return kUi + "non_packed/hud_settings.png"; }
std::string AssetPathHelper::pathForHUDIconSocial() { return kUi + "non_packed/hud_social.png"; }
std::string AssetPathHelper::pathForHUDIconHome() { return kUi + "non_packed/hud_home.png"; }
std::string AssetPathHelper::pathForHUDIconInfo() { return kUi + "non_packed/hud_info.png"; }
// Ranks count from zero here but the badge files from one, so rank 0 gives badge_rank_1.png.
std::string AssetPathHelper::getPathForRankBadgeOnBoard(int rank) {
    return kUi + "game_over_popup/badge_rank_" + num(rank + 1) + ".png";
}

// The table is built on the first call and kept for later ones. It is not derived from the
// functions above, so renaming an image such as coin_bunch1 means changing both its path function
// and its entry here. Entries are bare names grouped by folder, without the extension.
std::vector<std::string> AssetPathHelper::getFilesToCacheOnGameLoad() {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> kFolders = {
            {"common",
             {"after_blast_spot",
              "bg_shadow_ony_100x100_r10",
              "bg_white_100x100_r10",
              "boundary_9patch",
              "boundary_9patch_radius10",
              "button_9patch",
              "button_9patch_blue_boundary",
              "button_9patch_cyan",
              "button_9patch_green",
              "button_9patch_greenblue",
              "button_9patch_violet_boundary",
              "chat_bubble",
              "circle_fill",
              "circular_highlight",
              "edit_icon",
              "facebook_icon",
              "fill_9patch_radius10",
              "fill_transparent",
              "fill_white",
              "glow_round",
              "glow_star",
              "glow_star2",
              "glow_star3",
              "glow_web",
              "gradient",
              "line",
              "white_traingle"}},
            {"non_packed",
             {"circular_highlight_3d",
              "brown_bg_small",
              "button_1",
              "button_2_green",
              "button_3_red",
              "button_3_skyblue",
              "button_sky_tab",
              "button_yello_tab",
              "check",
              "close_button_1",
              "coin",
              "coin_bunch1",
              "coin_stack",
              "cream_bg_small",
              "dark_brown_bg_small",
              "friends_button",
              "gem",
              "gem_bunch1",
              "hud_chat",
              "hud_chat2",
              "hud_home",
              "hud_social",
              "hud_sound",
              "hud_sound_d",
              "minus1",
              "plus1",
              "popup_bg_1",
              "popup_bg_2",
              "popup_bg_3",
              "popup_bg_blue",
              "popup_bg_cream",
              "tile_creame",
              "underline",
              "xp"}},
            {"daily_bonus",
             {"binding", "blue_flared_bg", "box", "pink_header", "sky_blue_header", "violet_header", "yellow_header"}},
            {"emojis", {"texturepacker"}},
            {"main_menu",
             {"friends_button", "local_multiplayer", "online_multiplayer", "kestrel", "vs_computer", "with_friends",
              "wood"}},
            {"pieces",
             {"blast_fire",
              "board_power_1",
              "board_power_2",
              "board_power_3",
              "board_power_4",
              "board_power_5",
              "bomb_stencil",
              "dice_button",
              "ludo_piece_0",
              "ludo_piece_1",
              "ludo_piece_2",
              "ludo_piece_3",
              "ludo_piece_with_power_0_3",
              "ludo_piece_with_power_0_4",
              "ludo_piece_with_power_0_9",
              "ludo_piece_with_power_1_4",
              "ludo_piece_with_power_1_9",
              "ludo_piece_with_power_2_4",
              "ludo_piece_with_power_2_9",
              "ludo_piece_with_power_3_4",
              "ludo_piece_with_power_3_9",
              "power_1",
              "power_2",
              "power_3"}},
            {"single_currency_icons", {"coin", "gem", "xp"}},
    };
    std::vector<std::string> paths;
    // Flattens the table in its written order, adding prefix, folder and extension: "pieces" with
    // "power_1" becomes csd_resources/ui/pieces/power_1.png. A new entry therefore has to be a
    // .png directly inside its folder under kUi. Each call returns a fresh vector that the caller
    // may change freely.
    for (const auto& [folder, names] : kFolders)
        for (const char* name : names) paths.push_back(kUi + folder + "/" + name + ".png");
    return paths;
}
