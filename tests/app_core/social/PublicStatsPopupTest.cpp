// The public statistics popup: the slide in and out, the spinner until the cache holds a settled
// record, the hidden message for another user's private statistics, the list with its scroll bar,
// the re-check on any user's announcement, and the profile's stats button that opens it.
#include <gtest/gtest.h>

#include <cmath>

#include "SocialScreenTestSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/social/UserPublicStats.h"
#include "app_core/social/UserPublicStatsPopup.h"
#include "engine/ui/Text.h"

using namespace socialtest;

namespace {

std::string statsPath(long userId) { return "/user/" + std::to_string(userId) + "/userKeyValueData/publicStats"; }

// A reply with `count` statistics "stat_00".. whose values are 1000 + 111 times their index.
std::string statsReply(long userId, bool isPublic, int count) {
    std::string body = "{\"userId\": " + std::to_string(userId) +
                       ", \"areStatsPublic\": " + (isPublic ? "true" : "false") + ", \"userKeyValueDatas\": [";
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "stat_%02d", i);
        body += std::string(i ? ", " : "") + "{\"fieldName\": \"" + name +
                "\", \"fieldNumericValue\": " + std::to_string(1000 + 111 * i) + "}";
    }
    return body + "]}";
}

}  // namespace

class PublicStatsPopupTest : public SocialScreenTest {
protected:
    void SetUp() override {
        SocialScreenTest::SetUp();
        UserPublicStatsManager::getInstance()->resetForTests();
    }
    void TearDown() override {
        SocialScreenTest::TearDown();
        UserPublicStatsManager::getInstance()->resetForTests();
    }
    static std::string rowText(eng::Node* row, size_t child) {
        return row->getChildrenCount() > child ? textOf(row->getChildren().at(child)) : "<none>";
    }
    size_t requests(long userId) { return m_backend.requestsTo(statsPath(userId)).size(); }
};

TEST_F(PublicStatsPopupTest, SlidesInWithASpinnerThenListsTheStatisticsAndSlidesOut) {
    reply(statsPath(9), statsReply(9, true, 12));
    UserPublicStatsListPopup* popup = UserPublicStatsListPopup::show(9, "Ravi");
    ASSERT_NE(popup, nullptr);
    eng::Node* panel = popup->getPanel();
    // Off-screen by the frame's width to the left, then eased in within half a second.
    const eng::Node* frame = panel->getChildByName("bg2");
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(popup->getSlideStartPosition().x, popup->getRestPosition().x - frame->getContentSize().width);
    EXPECT_EQ(panel->getPosition(), popup->getSlideStartPosition());
    EXPECT_EQ(textOf(panel->getChildByName("title_label")), "Ravi");
    EXPECT_TRUE(shown(popup->getSpinner()));
    EXPECT_FALSE(shown(popup->getHiddenMessage()));
    run(0.25f);
    EXPECT_GT(panel->getPositionX(), popup->getSlideStartPosition().x);
    EXPECT_LT(panel->getPositionX(), popup->getRestPosition().x);
    run(0.3f);
    EXPECT_EQ(panel->getPosition(), popup->getRestPosition());

    // The spinner turns once in three seconds while the reply is out.
    const float before = popup->getSpinner()->getRotation();
    run(1.5f);
    EXPECT_NEAR(std::fmod(popup->getSpinner()->getRotation() - before + 360.f, 360.f), 180.f, 2.f);

    ASSERT_TRUE(pumpUntil([&] { return !popup->getRows().empty(); }));
    EXPECT_EQ(requests(9), 1u);
    EXPECT_FALSE(shown(popup->getSpinner()));
    EXPECT_FALSE(shown(popup->getHiddenMessage()));
    ASSERT_EQ(popup->getRows().size(), 12u);
    EXPECT_EQ(rowText(popup->getRows()[0], 0), "stat_00");
    EXPECT_EQ(rowText(popup->getRows()[0], 1), "1,000");
    EXPECT_EQ(rowText(popup->getRows()[11], 1), "2,221");
    EXPECT_GT(popup->getRows()[0]->getPositionY(), popup->getRows()[1]->getPositionY());  // top first
    // Twelve rows do not fit: the list scrolls, with its own bar.
    eng::ui::ScrollView* list = popup->getScrollView();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->getInnerContainer()->getContentSize().height, list->getContentSize().height);
    EXPECT_FLOAT_EQ(list->getScrollBarWidth(), 5.f);
    EXPECT_EQ(list->getScrollBarPositionFromCorner(), eng::Vec2(0.f, 2.f));
    EXPECT_EQ(list->getScrollBarColor(), eng::Color3B(138, 0, 121));
    shoot("public_stats_list");

    // The close button slides the panel out in 0.3 s, then the popup leaves.
    settleAndTap(popup->getCloseButton());
    EXPECT_TRUE(popup->isSliding());
    run(0.15f);
    EXPECT_LT(panel->getPositionX(), popup->getRestPosition().x);
    EXPECT_EQ(openCount<UserPublicStatsPopup>(), 1u);
    run(0.25f);
    step(2);
    EXPECT_EQ(openCount<UserPublicStatsPopup>(), 0u);
}

TEST_F(PublicStatsPopupTest, PrivateStatisticsShowTheMessageExceptToThePlayerAndAnyAnnouncementRechecks) {
    reply(statsPath(9), statsReply(9, false, 3));
    reply(statsPath(kLocalUserId), statsReply(kLocalUserId, false, 2));
    UserPublicStatsListPopup* other = UserPublicStatsListPopup::show(9, "Ravi");
    ASSERT_TRUE(pumpUntil([&] { return shown(other->getHiddenMessage()); }));
    EXPECT_FALSE(shown(other->getSpinner()));
    EXPECT_TRUE(other->getRows().empty());
    ASSERT_NE(other->getCollection(), nullptr);
    EXPECT_FALSE(other->getCollection()->areStatsPublic());
    other->closeOnBackButton();  // the back key slides out as well
    run(0.5f);
    step(2);
    EXPECT_EQ(openCount<UserPublicStatsPopup>(), 0u);

    UserPublicStatsListPopup* own = UserPublicStatsListPopup::show(kLocalUserId, "Asha");
    ASSERT_TRUE(pumpUntil([&] { return own->getRows().size() == 2; }));
    EXPECT_FALSE(shown(own->getHiddenMessage()));

    // Another user's announcement: the popup checks its own user again, without a request.
    const size_t sent = requests(kLocalUserId);
    UserPublicStatsManager::getInstance()->getDataState(kLocalUserId).isInvalidated = true;
    SignalManager::onUserPublicStatsFromServer(9, UserPublicStatsManager::getInstance()->getDataState(9));
    EXPECT_TRUE(shown(own->getSpinner()));
    EXPECT_EQ(requests(kLocalUserId), sent);
    // A failed record of any user is not announced as news.
    UserPublicStatsManager::getInstance()->getDataState(kLocalUserId).isInvalidated = false;
    RestAPIDataState_ failed = UserPublicStatsManager::getInstance()->getDataState(9);
    failed.lastFetchFailed = true;
    SignalManager::onUserPublicStatsFromServer(9, failed);
    EXPECT_TRUE(shown(own->getSpinner()));
    SignalManager::onUserPublicStatsFromServer(9, UserPublicStatsManager::getInstance()->getDataState(9));
    EXPECT_FALSE(shown(own->getSpinner()));
    EXPECT_EQ(own->getRows().size(), 2u);
}

TEST_F(PublicStatsPopupTest, TheProfilesStatsButtonOpensThePlayersStatistics) {
    reply(statsPath(42), statsReply(42, true, 1));
    auto seat = std::make_shared<ClientInfo>(3);
    seat->userId = 42;
    seat->name = "Meera";
    SocialUserInfoPopup* profile = SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, seat, nullptr);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(shown(profile->node("stats_button")));
    settleAndTap(profile->node("stats_button"));
    auto* stats = topPopup<UserPublicStatsListPopup>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->getUserId(), 42);
    EXPECT_EQ(stats->getUserName(), "Meera");
    ASSERT_TRUE(pumpUntil([&] { return stats->getRows().size() == 1; }));
    EXPECT_EQ(requests(42), 1u);
    EXPECT_EQ(openCount<SocialUserInfoPopup>(), 1u);  // the profile stays under it
}
