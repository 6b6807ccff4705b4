/*
 * Checks how the ban lists are filled from JSON text or from a file, and what a reload does to
 * them. A read that succeeds replaces the lists, while a broken file leaves them as they were. The
 * object remembers the file it was last told to read, and reload reads that one again.
 */
#include <gtest/gtest.h>

#include "app_core/server/BannedUserDetails.h"
#include "support/TempDir.h"

TEST(BannedUserDetails, ReadsTheThreeListsByTheirRules) {
    BannedUserDetails bans;
    ASSERT_TRUE(bans.readDetailsFromData(R"({"permanentBannedUserIds":[5,"7",9.5,12,5],"hackersIsolated":[44],)"
                                         R"("bannedIPAddresses":["10.0.0.1","10.0.0.2 ",3],"other":1})"));
    // The string "7" and the fraction 9.5 are skipped, and the second 5 falls together with the
    // first in the set, which leaves 5 and 12.
    EXPECT_EQ(bans.permanentBannedUserIds, (std::unordered_set<int64_t>{5, 12}));
    EXPECT_TRUE(bans.isIsolatedHacker(44));
    EXPECT_TRUE(bans.isBannedIPAddress("10.0.0.1"));
    EXPECT_FALSE(bans.isBannedIPAddress("10.0.0.2")) << "a trailing blank does not match";
    EXPECT_EQ(bans.bannedIPAddresses.size(), 2u);

    // A member that is not an array adds nothing.
    ASSERT_TRUE(bans.readDetailsFromData(R"({"permanentBannedUserIds":5,"hackersIsolated":[1]})"));
    EXPECT_TRUE(bans.permanentBannedUserIds.empty());
    EXPECT_TRUE(bans.isIsolatedHacker(1));
}

TEST(BannedUserDetails, ReloadReplacesOrKeepsTheLists) {
    TempDir dir;
    BannedUserDetails bans;
    EXPECT_FALSE(bans.reload()) << "no file named yet: nothing to reload";

    const std::string path = dir.write("banned.json", R"({"permanentBannedUserIds":[1,2]})");
    EXPECT_TRUE(bans.readDetailsFromFile(path));
    EXPECT_TRUE(bans.isPermanentlyBanned(2));

    dir.write("banned.json", "not json");
    EXPECT_FALSE(bans.reload());
    EXPECT_TRUE(bans.isPermanentlyBanned(2)) << "a broken file keeps the previous lists";

    // A valid object without the lists is a successful read, so it empties them.
    dir.write("banned.json", "{}");
    EXPECT_TRUE(bans.reload());
    EXPECT_TRUE(bans.permanentBannedUserIds.empty());

    EXPECT_FALSE(bans.readDetailsFromFile(dir.file("missing.json")));
    // The name is taken over even though the read failed.
    EXPECT_EQ(bans.getFileName(), dir.file("missing.json"));
}

TEST(BannedUserDetails, PackagedListReads) {
    BannedUserDetails bans;
    EXPECT_TRUE(bans.readDetailsFromFile(std::string(LUDO_SOURCE_ASSETS_DIR) + "/banned_user_details.json"));
    EXPECT_TRUE(bans.permanentBannedUserIds.empty());
}
