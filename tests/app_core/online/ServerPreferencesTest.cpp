// Server-synced preferences: reading records from JSON, the local set rules and how fetch replies of
// every shape are taken (or not) against the test backend.
#include <atomic>
#include <memory>

#include "OnlineTestSupport.h"
#include "rapidjson/document.h"

// Members are read independently of one another, so one that is missing or of the wrong JSON type
// keeps its default while its neighbours are still taken. In the second case the text id and the
// fractional 1.5 both leave -1, yet the name "B" is read.
TEST(ServerUserPreferenceModel, MembersOfTheWrongTypeKeepTheirDefaults) {
    struct Case {
        const char* json;
        int64_t id;
        const char* name;
        int64_t numericValue;
        const char* stringValue;
    };
    // 9000000000 is beyond the range of 32 bits, so the first case also fails if numericValue is
    // narrowed on its way.
    const Case cases[] = {
            {R"({"id":3,"name":"A","numericValue":9000000000,"stringValue":"s"})", 3, "A", 9000000000LL, "s"},
            {R"({"id":"3","name":"B","numericValue":1.5,"stringValue":7})", -1, "B", -1, ""},
            {R"({"name":"X","numericValue":5})", -1, "X", 5, ""},
            {R"({})", -1, "", -1, ""},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        doc.Parse(c.json);
        const auto record = ServerUserPreferenceModel::createFromJsonObject(doc);
        EXPECT_EQ(record.id, c.id) << c.json;
        EXPECT_EQ(record.name, c.name) << c.json;
        EXPECT_EQ(record.numericValue, c.numericValue) << c.json;
        EXPECT_EQ(record.stringValue, c.stringValue) << c.json;
    }
}

// A caller has two failures to handle: a root that is not an array clears ok and gives an empty
// list, while an element that is not an object throws.
TEST(ServerUserPreferenceModel, ListsMustBeArraysOfObjects) {
    rapidjson::Document doc;
    // Starts as true so that the false expected below must have been written by the call; the good
    // list then has to turn it back to true.
    bool ok = true;
    doc.Parse("{}");
    EXPECT_TRUE(ServerUserPreferenceModel::createArrayFromJsonObject(doc, ok).empty());
    EXPECT_FALSE(ok);

    doc.Parse(R"([{"name":"A"},{"name":"B"}])");
    const auto records = ServerUserPreferenceModel::createArrayFromJsonObject(doc, ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, "B");

    doc.Parse(R"([{"name":"A"},3])");
    EXPECT_THROW(ServerUserPreferenceModel::createArrayFromJsonObject(doc, ok), std::runtime_error);
}

class ServerPreferencesTest : public OnlineTest {
protected:
    // Fetches with the given reply body and waits until the reply has been handled.
    void fetchWithReply(const std::string& body) {
        // The body is captured by value because the backend keeps the handler after this function,
        // and the caller's string, are gone.
        m_backend.on("/user/42/userPreference/getall", [body](const RecordedRequest&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        // The backend's record of requests grows over the whole test, so a repeated fetch is
        // recognised by one request more than before, not by a fixed total. A failed ASSERT here
        // leaves just this helper, and the calling test goes on.
        const size_t before = m_backend.requestsTo("/user/42/userPreference/getall").size();
        m_server->fetchAllPreferencesFromServer();
        ASSERT_TRUE(
                pumpUntil([&] { return m_backend.requestsTo("/user/42/userPreference/getall").size() == before + 1; }));
        ASSERT_TRUE(pumpUntilRestAnswered());  // the reply's dispatch on the engine thread
    }

    // A new run of the app over the same writable folder.
    void restart() {
        // Outstanding replies are handled first, so that none of them reaches the preferences
        // while they are being torn down and rebuilt.
        pumpUntilRestAnswered();
        // Dropping the UserDefault instance makes the new preferences read what was stored, not
        // what the old instance held in memory.
        eng::UserDefault::destroyInstance();
        delete GameUserPreferences::getInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        // The manager is reset in place and not replaced, so m_server stays valid across a
        // restart.
        m_server->resetForTests();
    }

    ServerUserPreferencesManager* m_server = ServerUserPreferencesManager::getInstance();
};

// Four sets lead to two requests, because setting a value that is already held sends nothing.
TEST_F(ServerPreferencesTest, EqualSetsSendNothingAndTextsSendNoNumber) {
    setUserId(42);
    m_server->setBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, false);
    m_server->setBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, false);
    m_server->setStringForKey("MOTTO", "hi");
    m_server->setStringForKey("MOTTO", "hi");
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/42/userPreference/update").size() == 2; }));
    // The wait above ends as soon as two requests are in; this extra time lets an unwanted third
    // one show up before the count is checked again.
    pumpFor(80);
    const auto sent = m_backend.requestsTo("/user/42/userPreference/update");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].param("preferenceName"), "ARE_STATS_PUBLIC");
    EXPECT_EQ(sent[0].param("numericValue"), "0");
    // The count is checked apart from the value, so leaving the parameter out altogether would
    // fail here.
    EXPECT_EQ(sent[0].paramCount("stringValue"), 1u);
    EXPECT_EQ(sent[0].param("stringValue"), "");
    EXPECT_EQ(sent[1].param("preferenceName"), "MOTTO");
    // A text preference carries the numeric default of -1, the same value a record has when its
    // number was never read.
    EXPECT_EQ(sent[1].param("numericValue"), "-1");
    EXPECT_EQ(sent[1].param("stringValue"), "hi");
    EXPECT_EQ(m_server->getStringForKey("MOTTO", ""), "hi");
}

TEST_F(ServerPreferencesTest, FetchWithoutUserIdSendsNothing) {
    m_server->fetchAllPreferencesFromServer();
    // A request that must not happen cannot be waited for, so the test pumps for a fixed time and
    // then looks.
    pumpFor(100);
    EXPECT_TRUE(m_backend.requests().empty());
    EXPECT_FALSE(m_server->received);
}

TEST_F(ServerPreferencesTest, RepliesThatAreNotListsOfObjectsChangeNothing) {
    setUserId(42);
    fetchWithReply("{}");
    EXPECT_FALSE(m_server->received);
    EXPECT_TRUE(m_server->preferences.empty());

    // An element that is not an object ends the reading of that reply: nothing of it is taken.
    fetchWithReply(R"([{"name":"A","numericValue":1},"oops"])");
    EXPECT_FALSE(m_server->received);
    EXPECT_TRUE(m_server->preferences.empty());
    // The fallback -7 comes back although the record "A" was well formed and stood before the bad
    // element: the list is taken as a whole or not at all.
    EXPECT_EQ(m_server->getInt64ForKey("A", -7), -7);
}

TEST_F(ServerPreferencesTest, ListReplyReplacesNamedRecordsAndSkipsUnnamedOnes) {
    setUserId(42);
    m_server->setInt64ForKey("KEPT", 4);
    // The first record has a text id, which reads as -1 without costing it its number 5. The
    // second has no name to be stored under and is skipped, and the third is still read after it.
    fetchWithReply(R"([{"id":"9","name":"X","numericValue":5},{"numericValue":3},)"
                   R"({"id":2,"name":"ARE_STATS_PUBLIC","numericValue":2}])");
    EXPECT_TRUE(m_server->received);
    ASSERT_EQ(m_server->preferences.count("X"), 1u);
    EXPECT_EQ(m_server->preferences["X"].id, -1);
    EXPECT_EQ(m_server->preferences["X"].stringValue, "");
    EXPECT_EQ(m_server->getInt64ForKey("X", 0), 5);
    EXPECT_EQ(m_server->preferences.count(""), 0u);
    EXPECT_EQ(m_server->getInt64ForKey("KEPT", 0), 4);
    // Only exactly 1 reads as true.
    EXPECT_FALSE(m_server->getBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, true));
    // The three are KEPT, which was set locally and is absent from the reply, and the two named
    // records X and ARE_STATS_PUBLIC.
    EXPECT_EQ(m_server->preferences.size(), 3u);
}

TEST_F(ServerPreferencesTest, UpdateDroppedWithoutAnAnswerIsSentAgainWithTheNextSync) {
    setUserId(42);
    auto* auth = RestAPIAuthHandler::getInstance();
    // Too many refused logins: the frame drops the update before it is queued, and no callback runs.
    auth->consecutive401Count = m_config->rest_401_max_retries + 1;
    m_server->setInt64ForKey(ServerUserPreferenceKeys::DAILY_LB_PRIZE_COLLECTED_TIMESTAMP, 1234);
    pumpFor(60);
    EXPECT_TRUE(m_backend.requests().empty());
    // The local value is readable at once, whether or not its update could be sent.
    EXPECT_EQ(m_server->getInt64ForKey(ServerUserPreferenceKeys::DAILY_LB_PRIZE_COLLECTED_TIMESTAMP, 0), 1234);

    auth->consecutive401Count = 0;  // as after a successful login
    // An empty list is a valid reply: it marks the preferences as received and gives the pending
    // update its occasion to be sent.
    fetchWithReply("[]");
    const auto sent = m_backend.requestsTo("/user/42/userPreference/update");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("preferenceName"), "DAILY_LB_PRIZE_COLLECTED_TIMESTAMP");
    EXPECT_EQ(sent[0].param("numericValue"), "1234");
    EXPECT_TRUE(m_server->received);

    // Answered now: a further sync sends nothing again.
    fetchWithReply("[]");
    EXPECT_EQ(m_backend.requestsTo("/user/42/userPreference/update").size(), 1u);
}

namespace {

TEST_F(ServerPreferencesTest, AChangeTheBackendRefusedOutlivesRestartsAndOutranksItsOlderValue) {
    const char* name = ServerUserPreferenceKeys::WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP;
    const std::string update = "/user/42/userPreference/update";
    // The handler runs on another thread than the test that flips this flag, hence the atomic; the
    // shared pointer keeps it alive for as long as the backend holds the handler.
    auto refuse = std::make_shared<std::atomic<bool>>(true);
    m_backend.on(update, [refuse](const RecordedRequest&, httplib::Response& res) {
        if (*refuse) res.status = 503;
    });
    setUserId(42);
    m_server->setInt64ForKey(name, 1709769600);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(update).size() == 1; }));
    // Two runs are needed: the second shows that the change is still kept after its repeated
    // sending was refused as well.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        restart();
        EXPECT_EQ(m_server->getInt64ForKey(name, -1), 1709769600);
        // The backend still holds the older value; the device's change outranks it.
        fetchWithReply(R"([{"name":"WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP","numericValue":1709164800}])");
        EXPECT_TRUE(m_server->received);
        EXPECT_EQ(m_server->getInt64ForKey(name, -1), 1709769600);
    }
    const size_t refused = m_backend.requestsTo(update).size();
    // One request from the first set and at least one from each of the two runs make 3.
    EXPECT_GE(refused, 3u) << "sent again by each run's sync";

    *refuse = false;
    fetchWithReply(R"([{"name":"WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP","numericValue":1709164800}])");
    ASSERT_GT(m_backend.requestsTo(update).size(), refused);
    EXPECT_EQ(m_backend.requestsTo(update).back().param("numericValue"), "1709769600");
    // Confirmed: the device keeps nothing of it any more, and the backend's value is the one read.
    restart();
    EXPECT_TRUE(m_server->pendingUpdates().empty());
    // One more than the device's own 1709769600, so a pending change left behind would show as the
    // smaller number.
    fetchWithReply(R"([{"name":"WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP","numericValue":1709769601}])");
    EXPECT_EQ(m_server->getInt64ForKey(name, -1), 1709769601);
}

}  // namespace
