#pragma once
// What the menus open or read of the rankings, the social features and the private rooms, whose
// screens are built apart from the menus. Their parts install the hooks; a button whose hook is
// empty shows the "Coming Soon!" toast, and a question whose hook is empty gets the answer of a
// player with no data (no rank, no friend requests). Engine thread only.
#include <functional>
#include <string>

struct MenuHooks {
    // Rankings: the leaderboard popup, its introduction (the first time the button is tapped), the
    // player's 0-based daily rank (-1: none known), the short ranking marked stale and refreshed.
    std::function<void()> openRankings;
    std::function<void()> openRankingIntro;
    std::function<int()> myDailyRank;
    std::function<void()> invalidateShortRankings;
    std::function<void()> refreshShortRankings;

    // Social: the own profile (the avatar in the top bar), the friends popup (friends and friend
    // requests tabs), the nearby players' list, the introduction that asks for the location (the
    // flag: open the list afterwards).
    std::function<void()> openOwnProfile;
    std::function<void()> openSocial;
    std::function<void()> openNearbyList;
    std::function<void(bool openListAfterwards)> openNearbyIntro;
    // The friend requests marked stale and fetched again, and their number when the list is fresh
    // (fetched and neither being fetched, failed nor invalidated), else 0.
    std::function<void()> refreshFriendRequests;
    std::function<int()> pendingFriendRequests;

    // Private rooms: the create-or-join popup of the "with friends" mode.
    std::function<void()> openPrivateRoom;

    static MenuHooks& get();
    // Every hook empty again.
    static void reset();

    // What the menus call: the hook, or the stand-in.
    static void callOrComingSoon(const std::function<void()>& hook);
    static int dailyRank();
    static int friendRequestCount();

    // The translated "Coming Soon!" as a default toast on the current scene's toast layer.
    static void showComingSoon();
    // Any text so (translated first).
    static void showDefaultToast(const std::string& text);
    // What a failed Facebook login says, on the login screen and on the menus.
    static constexpr const char* kFacebookErrorText = "Error occurred while logging in with Facebook";
};
