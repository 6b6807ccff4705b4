// The border widget: which owned border shows, reuse on a picture, and updates from the owned list.
#include "EconomyTestSupport.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/Image.h"

namespace {

// These tests cover the choice of one border from a user's owned records and the node that shows
// it on a picture. The first test calls the ranking and choosing functions directly with hand-made
// records. The fixture then prepares picture files, a catalogue and a parent node, and its tests
// feed owned lists through a backend reply or straight into the manager. SetUp loads the catalogue
// before an owned list arrives, because an owned record has no type until its catalogue entry is
// known.
std::shared_ptr<UserCollectable> owned(const char* id) { return std::make_shared<UserCollectable>(1, 7, id, 1, -1); }

// The two boards interleave by rank: weekly 1 beats daily 1, which beats weekly 2, and so on down
// from 5. Daily rank 3 already scores 0, the same as a store border or an id this client does not
// know.
TEST(BorderPriority, WeeklyAndDailyTopRanksInTurn) {
    const struct {
        const char* id;
        int priority;
    } rows[] = {{"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1", 5},
                {"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1", 4},
                {"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2", 3},
                {"PROFILE_BORDER_DAILYLEADERBOARD_RANK_2", 2},
                {"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3", 1},
                {"PROFILE_BORDER_DAILYLEADERBOARD_RANK_3", 0},
                {"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4", 0},
                {"PROFILE_BORDER_STORE_2", 0},
                {"A_BORDER_FROM_A_NEWER_APP", 0}};
    for (const auto& row : rows) EXPECT_EQ(getCollectableShowPriority(owned(row.id)), row.priority) << row.id;
    EXPECT_EQ(getCollectableShowPriority(nullptr), 0);

    // The daily rank 1 scores 4 against 3 for the weekly rank 2, so it wins although it stands
    // second in the list.
    EXPECT_EQ(getBorderIDToShowFromVector({owned("PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2"),
                                           owned("PROFILE_BORDER_DAILYLEADERBOARD_RANK_1")}),
              "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1");
    EXPECT_EQ(getBorderIDToShowFromVector({owned("PROFILE_BORDER_STORE_2")}), "PROFILE_BORDER_STORE_2");
    // With nothing owned the answer is an empty id, not a default border.
    EXPECT_EQ(getBorderIDToShowFromVector({}), "");
}

class BorderTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setUserId(42);
        // Border pictures in the packaged files.
        const auto folder = m_dir / "packaged" / "downloadable" / "collectable";
        std::filesystem::create_directories(folder);
        // 4 by 4 pixels of four bytes make the 64 bytes handed to the image.
        const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
        eng::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), pixels.size(), 4, 4));
        // Three ids get a picture. WEEKLYLEADERBOARD_RANK_4 is left out on purpose, as the last
        // test needs an id whose file is missing.
        for (const char* id : {"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1", "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2",
                               "PROFILE_BORDER_STORE_2"}) {
            ASSERT_TRUE(image.saveToFile((folder / (std::string("main_") + id + ".png")).string()));
        }
        catalogue()->OnCollectablesFromServer(json(R"([
            {"collectableId":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1","type":"PROFILE_PIC_BORDER"},
            {"collectableId":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2","type":"PROFILE_PIC_BORDER"},
            {"collectableId":"PROFILE_BORDER_STORE_2","type":"PROFILE_PIC_BORDER"}])"),
                                              true);
        m_picture = eng::Node::create();
        // The test holds its own reference because the picture must outlive the frames pumped in
        // between; TearDown gives it back.
        m_picture->retain();
    }
    void TearDown() override {
        m_picture->release();
        EconomyTest::TearDown();
    }
    // The document is static and parsed anew on each call, so the returned reference shows the
    // latest text. Hand it on before calling again.
    static const rapidjson::Document& json(const char* text) {
        static rapidjson::Document document;
        document.Parse(text);
        return document;
    }
    static UserCollectableManager* catalogue() { return UserCollectableManager::getInstance(); }
    void replyOwned(long userId, const char* list) {
        catalogue()->OnUserCollectablesFromServer(json(list), true, userId);
    }
    size_t ownedFetches(long userId) {
        return m_backend.requestsTo("/userCollectables/" + std::to_string(userId) + "/userCollectable/getByType")
                .size();
    }

    eng::Node* m_picture = nullptr;
};

TEST_F(BorderTest, APictureShowsTheBestOwnedBorderWhenTheListArrives) {
    m_backend.on("/userCollectables/7/userCollectable/getByType", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(
                R"([{"userCollectableId":1,"userId":7,"collectableId":"PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2"},
                            {"userCollectableId":2,"userId":7,"collectableId":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1"}])",
                "application/json");
    });
    // The reply is registered first because adding the node is what starts the fetch for user 7.
    ProfilePicBorderNode* border = ProfilePicBorderNode::checkAndAddBorderOn(m_picture, 7);
    ASSERT_TRUE(border);
    EXPECT_EQ(border->getName(), "profile_border");
    EXPECT_EQ(border->getLocalZOrder(), 3);
    EXPECT_EQ(border->getCollectableId(), "");  // nothing known yet
    // The list comes back asynchronously, so the sprite appears only after some pumping.
    ASSERT_TRUE(pumpUntil([&] { return border->getBorderSprite() != nullptr; }));
    EXPECT_EQ(border->getCollectableId(), "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1");
    EXPECT_EQ(border->getBorderFilePath(), "downloadable/collectable/main_PROFILE_BORDER_DAILYLEADERBOARD_RANK_1.png");
    EXPECT_EQ(border->getBorderSprite()->getParent(), border);

    // The same user again: the same node, and no second fetch of a fresh list.
    EXPECT_EQ(ProfilePicBorderNode::checkAndAddBorderOn(m_picture, 7), border);
    // Gives a second fetch time to reach the backend. Without the wait the count below could pass
    // simply because a request had not arrived yet.
    pumpFor(50);
    EXPECT_EQ(m_picture->getChildrenCount(), 1u);
    EXPECT_EQ(ownedFetches(7), 1u);

    // Another user's list changes nothing here.
    replyOwned(8, R"([{"userCollectableId":3,"userId":8,"collectableId":"PROFILE_BORDER_STORE_2"}])");
    // The signal for user 8 reaches the node too, but the node follows user 7 and keeps its
    // border.
    EXPECT_EQ(border->getCollectableId(), "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1");
}

TEST_F(BorderTest, AReusedNodeKeepsItsBorderForAUserWhoOwnsNone) {
    // The list is stored before the node exists, so the border shows at once and no pumping is
    // needed.
    replyOwned(7, R"([{"userCollectableId":1,"userId":7,"collectableId":"PROFILE_BORDER_STORE_2"}])");
    ProfilePicBorderNode* border = ProfilePicBorderNode::checkAndAddBorderOn(m_picture, 7);
    EXPECT_EQ(border->getCollectableId(), "PROFILE_BORDER_STORE_2");  // a single border shows, whatever its rank
    ASSERT_TRUE(border->getBorderSprite());

    // User 9's list is known and empty, which differs from a list not yet fetched. The node moves
    // over to user 9 but has no id to replace the old one with, so the store border stays.
    replyOwned(9, "[]");
    EXPECT_EQ(ProfilePicBorderNode::checkAndAddBorderOn(m_picture, 9), border);
    EXPECT_EQ(border->getUserId(), 9);
    EXPECT_EQ(border->getCollectableId(), "PROFILE_BORDER_STORE_2");

    // Setting the id already shown must not rebuild the sprite, hence the comparison of pointers.
    eng::Sprite* sprite = border->getBorderSprite();
    border->setCollectableId("PROFILE_BORDER_STORE_2");
    EXPECT_EQ(border->getBorderSprite(), sprite);
    // An empty id is the way to take a border off: the sprite goes and no child is left behind.
    border->setCollectableId("");
    EXPECT_EQ(border->getBorderSprite(), nullptr);
    EXPECT_EQ(border->getChildrenCount(), 0u);
}

TEST_F(BorderTest, AFixedBorderShowsItsCollectableAndAMissingPictureShowsNothing) {
    ProfilePicBorderNode* fixed = ProfilePicBorderNode::create(std::string("PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2"));
    ASSERT_TRUE(fixed);
    // A node made from a collectable id has user 0, so no owned list can change it.
    EXPECT_EQ(fixed->getUserId(), 0);
    EXPECT_TRUE(fixed->getBorderSprite());
    fixed->setCollectableId("PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4");  // no picture packaged
    EXPECT_EQ(fixed->getBorderSprite(), nullptr);
    // The id is kept even though its picture could not be loaded, and the previous sprite is gone
    // instead of showing the wrong border.
    EXPECT_EQ(fixed->getCollectableId(), "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4");
    pumpFor(20);
    EXPECT_EQ(m_backend.count(), 0u);  // a fixed border follows no user
}

}  // namespace
