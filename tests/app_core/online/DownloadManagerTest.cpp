// Picture downloads against the REST and CDN fake: the three sources and their two-stage fetches,
// the paths and addresses refused, one request per stage in progress, permanent and passing failures,
// the clean-up thresholds on a test clock, and the asset queue that feeds the downloader.
#include <atomic>
#include <fstream>
#include <sstream>

#include "OnlineTestSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/AssetDownloadQueue.h"
#include "app_core/online/DownloadManager.h"

namespace {

// The tests share this one instance, so what a test sets on it lasts until something sets it
// again.
DownloadManager* downloads() { return DownloadManager::getinstance(); }

// Reads in binary mode so that the bytes compare exactly. A missing file gives an empty string,
// which lets callers poll for a file that is not there yet.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Points the downloader at the fake backend for each test and waits for its requests to end before
// the backend is taken down.
class DownloadTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The two endpoints get different prefixes on the same fake, so a request shows which one
        // was used: cdn/x.png is fetched from /cdnroot/cdn/x.png.
        downloads()->setEndpoints(m_backend.baseUrl() + "/graph/", m_backend.baseUrl() + "/cdnroot/");
        // The fake speaks plain http on loopback, which the downloader refuses by default rules
        // for reply addresses. This is set for each test because one of them switches it off.
        downloads()->setAllowHttpToLoopback(true);
    }
    void TearDown() override {
        // A request still running would deliver its reply into the next test. The result is not
        // checked, so a stuck request costs five seconds here but does not fail the test by
        // itself.
        pumpUntil([] { return downloads()->inProgressCount() == 0; }, 5000);
        OnlineTest::TearDown();
    }

    // Serves bytes under a path of the fake.
    void serve(const std::string& path, const std::string& bytes, const char* type = "image/png") {
        // The handler runs after serve has returned, so it holds its own copy of the bytes. The
        // type is copied as a pointer and has to be a string that lives on, such as a literal.
        m_backend.on(path,
                     [bytes, type](const RecordedRequest&, httplib::Response& res) { res.set_content(bytes, type); });
    }

    // Pumps until the file holds exactly these bytes, so a missing or half-written file keeps it
    // waiting; false means the time ran out. Empty bytes would match a missing file too.
    bool stored(const std::string& relativePath, const std::string& bytes) {
        return pumpUntil([&] { return readFile(m_dir / relativePath) == bytes; });
    }
};

// Covers both stages: the Graph reply names the picture's address, and the file from there is
// stored under the path first asked for, query string included.
TEST_F(DownloadTest, FacebookPictureIsFoundThroughTheGraphThenStoredUnderItsPath) {
    const std::string path = DownloadManager::pathForFacebookPicture("4242");
    EXPECT_EQ(path, "facebook/4242/picture?type=normal&redirect=false");
    m_backend.on("/graph/4242/picture", [this](const RecordedRequest&, httplib::Response& res) {
        // The JSON is put together around the fake's base address, because that is known only at
        // run time.
        res.set_content(R"({"data":{"url":")" + m_backend.baseUrl() + R"(/img/fb.jpg","height":100}})",
                        "application/json");
    });
    serve("/img/fb.jpg", "JPEG-BYTES");
    // The owner has to stay alive until the callback has run, as a request whose owner is gone
    // tells nobody.
    auto owner = std::make_shared<int>(0);
    std::string ready;
    ASSERT_TRUE(downloads()->requestFile(path, owner, [&](const std::string& full) { ready = full; }));
    ASSERT_TRUE(stored(path, "JPEG-BYTES"));
    // The file's arrival does not prove that the callback has run, so that is waited for
    // separately.
    pumpUntil([&] { return !ready.empty(); }, 2000);
    EXPECT_EQ(ready, (m_dir / path).string());
    const auto graph = m_backend.requestsTo("/graph/4242/picture");
    ASSERT_EQ(graph.size(), 1u);
    // The leading "facebook/" is dropped and the rest of the path, with its query, follows the
    // Graph endpoint.
    EXPECT_EQ(graph[0].target, "/graph/4242/picture?type=normal&redirect=false");
    EXPECT_EQ(graph[0].header("User-Agent"), DownloadManager::kUserAgent);
    ASSERT_EQ(m_backend.requestsTo("/img/fb.jpg").size(), 1u);

    // Present now: told at once, nothing fetched.
    std::string again;
    ASSERT_TRUE(downloads()->requestFile(path, owner, [&](const std::string& full) { again = full; }));
    EXPECT_EQ(again, ready);
    EXPECT_EQ(m_backend.requestsTo("/graph/4242/picture").size(), 1u);
}

// Here the first stage asks the game's backend, with the picture id as a parameter, and the
// reply's cdnURL leads to the file.
TEST_F(DownloadTest, UploadedPictureAddressComesFromTheBackend) {
    m_backend.on("/cdn/getCDNInfoForProfilePic/", [this](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"cdnURL":")" + m_backend.baseUrl() + R"(/files/77.png"})", "application/json");
    });
    serve("/files/77.png", "PNG77");
    downloads()->downloadFileTakeURLFromPath("tolba_profilepic_cdn/");  // no id: nothing
    downloads()->downloadFileTakeURLFromPath(DownloadManager::pathForCdnPicture("77"));
    ASSERT_TRUE(stored("tolba_profilepic_cdn/77", "PNG77"));
    const auto lookups = m_backend.requestsTo("/cdn/getCDNInfoForProfilePic/");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].target, "/cdn/getCDNInfoForProfilePic/?picCDNID=77");
    // The lookup goes out without the session token.
    EXPECT_FALSE(lookups[0].hasHeader("x-auth-token"));
    // One lookup and one file. The total also proves that the call without an id sent nothing.
    EXPECT_EQ(m_backend.count(), 2u);
}

TEST_F(DownloadTest, CdnFileIsStoredWithItsFoldersCreated) {
    const std::string path = "downloadable/collectable/main_BORDER_GOLD.png";
    // The length is given because the data contains a zero byte: built from the pointer alone, the
    // string would end after four bytes instead of six.
    serve("/cdnroot/" + path, std::string("\x89PNG\0\1", 6));
    downloads()->downloadFileTakeURLFromPath(path);
    ASSERT_TRUE(stored(path, std::string("\x89PNG\0\1", 6)));
}

TEST_F(DownloadTest, PathsAndIdsOutsideTheDownloadFoldersAreRefused) {
    // Each entry breaks one rule or more: dot segments, a space or slash in an id, a file name
    // other than "picture", odd characters in the query, encoded dots, an empty segment, a
    // backslash, a folder that is not for downloads, an absolute path, and no path at all.
    const char* refused[] = {
            "../outside.png",
            "facebook/../../etc/picture",
            "facebook/42/../../../x",
            "facebook/4 2/picture",
            "facebook/42/avatar",
            "facebook/42/picture?type=<script>",
            "tolba_profilepic_cdn/../../secret",
            "tolba_profilepic_cdn/a/b",
            "tolba_profilepic_cdn/%2e%2e",
            "cdn/a/../../b.png",
            "cdn//b.png",
            "cdn/a\\b.png",
            "downloadable/./x.png",
            "profile_pics/profile_pic3.jpg",
            "/etc/passwd",
            "",
    };
    auto owner = std::make_shared<int>(0);
    // Each path is tried on the check itself and on both ways into the downloader. The last one
    // returns nothing, so the request count below has to speak for it.
    for (const char* path : refused) {
        EXPECT_FALSE(DownloadManager::isAcceptedPath(path)) << path;
        EXPECT_FALSE(downloads()->requestFile(path, owner, [](const std::string&) {})) << path;
        downloads()->downloadFileTakeURLFromPath(path);
    }
    // Gives a request started by mistake the time to reach the fake before the count is read.
    pumpFor(150);
    EXPECT_EQ(m_backend.count(), 0u);
    // For a bad id the helpers return an empty path, which is itself refused, so a caller may pass
    // the result on unchecked.
    EXPECT_EQ(DownloadManager::pathForCdnPicture("../1"), "");
    EXPECT_EQ(DownloadManager::pathForFacebookPicture("1/2"), "");
    EXPECT_TRUE(DownloadManager::isValidPictureId("user_77-b"));
    EXPECT_FALSE(DownloadManager::isValidPictureId(std::string(65, 'a')));
}

TEST_F(DownloadTest, ReplyAddressesAreFollowedOnlyWhenSecure) {
    // One row per address: whether http to loopback is allowed, and whether the address may then
    // be followed.
    struct Case {
        const char* label;
        std::string url;
        bool allowLoopback;
        bool followable;
    };
    const Case cases[] = {
            {"https", "https://cdn.example/p.jpg", false, true},
            {"http elsewhere", "http://cdn.example/p.jpg", true, false},
            {"http to loopback in tests", "http://127.0.0.1:9/p.jpg", true, true},
            {"http to loopback otherwise", "http://127.0.0.1:9/p.jpg", false, false},
            {"http to a host named like loopback", "http://127.0.0.1.evil.example/p.jpg", true, false},
            {"another scheme", "file:///etc/passwd", true, false},
            {"no address", "https://", true, false},
    };
    for (const auto& c : cases) {
        // The switch opens http for loopback alone. With it on, another host over http is still
        // refused, and so is a name that merely begins with 127.0.0.1.
        downloads()->setAllowHttpToLoopback(c.allowLoopback);
        EXPECT_EQ(downloads()->isFollowableUrl(c.url), c.followable) << c.label;
    }

    // The same rule in a real download: with the switch off, the fake's own address in the Graph
    // reply may not be followed.
    downloads()->setAllowHttpToLoopback(false);
    m_backend.on("/graph/7/picture", [this](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"data":{"url":")" + m_backend.baseUrl() + R"(/img/7.jpg"}})", "application/json");
    });
    downloads()->downloadFileTakeURLFromPath("facebook/7/picture");
    ASSERT_TRUE(pumpUntil([&] { return downloads()->isFailed("facebook/7/picture"); }));
    // The path is already marked as failed; the extra time would let a picture request show up if
    // one had been sent all the same.
    pumpFor(100);
    EXPECT_TRUE(m_backend.requestsTo("/img/7.jpg").empty());
}

TEST_F(DownloadTest, OneRequestPerStageInProgress) {
    // Holds the fake's reply back, so the first request is certain to be in progress while the
    // second is made and the state is checked.
    Gate gate;
    m_backend.on("/cdnroot/cdn/slow.png", [&](const RecordedRequest&, httplib::Response& res) {
        gate.wait();
        res.set_content("S", "image/png");
    });
    downloads()->downloadFileTakeURLFromPath("cdn/slow.png");
    downloads()->downloadFileTakeURLFromPath("cdn/slow.png");
    // Work in progress is tracked by path and stage together, so the same path does not count as
    // busy for another stage.
    EXPECT_TRUE(downloads()->isAlreadyProcessing("cdn/slow.png", FILE_ITSELF));
    EXPECT_FALSE(downloads()->isAlreadyProcessing("cdn/slow.png", FACEBOOK_PICTURE_INFO));
    EXPECT_EQ(downloads()->inProgressCount(), 1u);
    gate.open();
    ASSERT_TRUE(stored("cdn/slow.png", "S"));
    // The second call was dropped and not queued: no further request follows once the first has
    // finished.
    EXPECT_EQ(m_backend.requestsTo("/cdnroot/cdn/slow.png").size(), 1u);
}

// A 404 and a 503 both mark the path as failed at first; what differs is whether time lifts the
// mark.
TEST_F(DownloadTest, NotFoundIsFinalButPassingFailuresAreTriedAgainLater) {
    Utils::ScopedTestClock clock;
    // Atomic because the handler runs on the server's side while the test goes on. It starts at 1,
    // so the first request gets a 503 and the second the file.
    std::atomic<int> serverErrors{1};
    m_backend.on("/cdnroot/cdn/missing.png", [](const RecordedRequest&, httplib::Response& res) { res.status = 404; });
    m_backend.on("/cdnroot/cdn/busy.png", [&](const RecordedRequest&, httplib::Response& res) {
        if (serverErrors-- > 0) {
            res.status = 503;
            return;
        }
        res.set_content("B", "image/png");
    });
    downloads()->downloadFileTakeURLFromPath("cdn/missing.png");
    downloads()->downloadFileTakeURLFromPath("cdn/busy.png");
    ASSERT_TRUE(pumpUntil(
            [] { return downloads()->isFailed("cdn/missing.png") && downloads()->isFailed("cdn/busy.png"); }));

    // The test clock moves only when told to, so the retry delay can be met to the millisecond:
    // one short of it is too soon, and the next millisecond is enough.
    clock.advance(DownloadManager::kTransientRetryDelayMs - 1);
    downloads()->downloadFileTakeURLFromPath("cdn/busy.png");  // too soon
    pumpFor(100);
    EXPECT_EQ(m_backend.requestsTo("/cdnroot/cdn/busy.png").size(), 1u);

    clock.advance(1);
    downloads()->downloadFileTakeURLFromPath("cdn/busy.png");
    ASSERT_TRUE(stored("cdn/busy.png", "B"));

    // A whole day passes, far more than the retry delay, and the missing file is still not asked
    // for again.
    clock.advance(86400000);
    downloads()->downloadFileTakeURLFromPath("cdn/missing.png");
    pumpFor(100);
    EXPECT_EQ(m_backend.requestsTo("/cdnroot/cdn/missing.png").size(), 1u);  // not in this run
    EXPECT_TRUE(downloads()->isFailed("cdn/missing.png"));
}

TEST_F(DownloadTest, ARefusedConnectionIsAPassingFailure) {
    Utils::ScopedTestClock clock;
    int closedPort = 0;
    {
        // Starting a backend and ending it at once yields a port on which nothing listens any
        // more, so the connection is refused.
        TestBackend gone;
        closedPort = gone.port();
    }
    downloads()->setEndpoints(m_backend.baseUrl() + "/graph/", "http://127.0.0.1:" + std::to_string(closedPort) + "/");
    downloads()->downloadFileTakeURLFromPath("cdn/offline.png");
    ASSERT_TRUE(pumpUntil([] { return downloads()->isFailed("cdn/offline.png"); }));
    // The failed mark lapses with time alone; no new attempt is needed to clear it.
    clock.advance(DownloadManager::kTransientRetryDelayMs);
    EXPECT_FALSE(downloads()->isFailed("cdn/offline.png"));
}

// A reply that arrives but lacks a usable address ends the attempt and leaves the path free to be
// asked for again.
TEST_F(DownloadTest, RepliesOfTheWrongShapeEndTheAttemptWithoutFailingThePath) {
    std::atomic<int> calls{0};
    m_backend.on("/graph/9/picture", [&](const RecordedRequest&, httplib::Response& res) {
        // The first reply has text where an object belongs, the second an object without an
        // address.
        res.set_content(++calls == 1 ? R"({"data":"nope"})" : R"({"data":{}})", "application/json");
    });
    downloads()->downloadFileTakeURLFromPath("facebook/9/picture");
    ASSERT_TRUE(pumpUntil([] { return downloads()->inProgressCount() == 0; }));
    EXPECT_FALSE(downloads()->isFailed("facebook/9/picture"));
    // No clock is advanced: since the path is not marked as failed, the second attempt may start
    // at once.
    downloads()->downloadFileTakeURLFromPath("facebook/9/picture");
    // The call count is part of the condition because it proves that the second request really
    // reached the fake.
    ASSERT_TRUE(pumpUntil([&] { return calls == 2 && downloads()->inProgressCount() == 0; }));
    EXPECT_FALSE(downloads()->isFailed("facebook/9/picture"));
}

// The download itself does not depend on the owner: the file is stored although nobody is left to
// tell.
TEST_F(DownloadTest, AnOwnerThatIsGoneIsNotTold) {
    serve("/cdnroot/cdn/late.png", "L");
    bool told = false;
    {
        // The owner ends with this block, before anything has been pumped, so it is gone by the
        // time the file is ready.
        auto owner = std::make_shared<int>(0);
        downloads()->requestFile("cdn/late.png", owner, [&](const std::string&) { told = true; });
    }
    ASSERT_TRUE(stored("cdn/late.png", "L"));
    EXPECT_FALSE(told);
}

// Walks the clock across both limits, two days for facebook and three for tolba_profilepic_cdn and
// cdn. Each is checked at the exact limit and one second later, as a clean-up needs more than the
// limit to have passed.
TEST_F(DownloadTest, CleanUpThresholds) {
    Utils::ScopedTestClock clock(1700000000000LL);
    auto* prefs = GameUserPreferences::getInstance();
    auto make = [this](const char* folder) {
        std::filesystem::create_directories(m_dir / folder);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(m_dir / folder / "x.png") << "x";
    };
    auto present = [this](const char* folder) { return std::filesystem::exists(m_dir / folder / "x.png"); };
    for (const char* folder : {"facebook", "tolba_profilepic_cdn", "cdn", "downloadable"}) make(folder);

    // The very first run only notes the time.
    downloads()->checkAndDoCleaup();
    // The clock has not moved since the call, so this is the time the first run noted. The later
    // expectations count from it.
    const int64_t start = Utils::getTimeInSecs();
    EXPECT_EQ(prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CLEANUP_TIME, -1), start);
    EXPECT_EQ(prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME, -1), start);
    for (const char* folder : {"facebook", "tolba_profilepic_cdn", "cdn", "downloadable"})
        EXPECT_TRUE(present(folder)) << folder;

    clock.advance(172800 * 1000LL);  // exactly two days: kept
    downloads()->checkAndDoCleaup();
    EXPECT_TRUE(present("facebook"));
    clock.advance(1000);  // one second more: cleared
    downloads()->checkAndDoCleaup();
    EXPECT_FALSE(present("facebook"));
    // The clean-up notes its own time, which starts the next two days. The three-day time is kept
    // separately and still counts from the start.
    EXPECT_EQ(prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CLEANUP_TIME, -1), start + 172801);
    EXPECT_TRUE(present("tolba_profilepic_cdn"));

    // 172801 seconds have passed already, so the 86399 added here bring the total to exactly
    // 259200.
    clock.advance((259200 - 172801) * 1000LL);  // exactly three days: not enough
    downloads()->checkAndDoCleaup();
    EXPECT_TRUE(present("tolba_profilepic_cdn"));
    EXPECT_TRUE(present("cdn"));
    clock.advance(1000);
    downloads()->checkAndDoCleaup();
    EXPECT_FALSE(present("tolba_profilepic_cdn"));
    EXPECT_FALSE(present("cdn"));
    EXPECT_TRUE(present("downloadable"));  // never cleared
    EXPECT_EQ(prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME, -1), start + 259201);
}

// Each opportunity starts at most one queued path, and none while two downloads are in progress or
// once the run was found to be slow.
TEST_F(DownloadTest, AssetQueueFetchesOnePathPerOpportunityWhenFastAndNotBusy) {
    auto* queue = AssetDownloadQueue::inst();
    // The queue is a single instance, so paths and the decision about speed would otherwise carry
    // over between tests.
    queue->resetForTests();
    auto& platform = plat::DesktopPlatformUtilities::getInstance();
    platform.setSetting("connection_fast", "true");
    // Keeps the started downloads in progress, so the counts after each signal do not depend on
    // how fast the fake answers.
    Gate gate;
    for (const char* name : {"/cdnroot/cdn/a.png", "/cdnroot/cdn/b.png", "/cdnroot/cdn/c.png", "/cdnroot/cdn/d.png"}) {
        m_backend.on(name, [&gate](const RecordedRequest&, httplib::Response& res) {
            gate.wait();
            res.set_content("x", "image/png");
        });
    }
    queue->addFile("cdn/a.png");
    queue->addFile("cdn/b.png");
    queue->addFile("cdn/c.png");
    queue->addFile("cdn/d.png");
    // The signal is handled before it returns, so the count can be checked without pumping.
    SignalManager::onAssetDownloadApportunity();
    EXPECT_EQ(downloads()->inProgressCount(), 1u);
    SignalManager::onAssetDownloadApportunity();  // one in progress: the next goes
    EXPECT_EQ(downloads()->inProgressCount(), 2u);
    SignalManager::onAssetDownloadApportunity();  // two in progress: nothing
    EXPECT_EQ(downloads()->inProgressCount(), 2u);
    // Four paths were added and two have started. The opportunity that came while it was busy took
    // nothing off the queue.
    EXPECT_EQ(queue->pendingCount(), 2u);
    gate.open();
    ASSERT_TRUE(pumpUntil([] { return downloads()->inProgressCount() == 0; }));

    // Slow at the first opportunity of a run: nothing is ever fetched ahead, even once fast.
    queue->resetForTests();
    platform.setSetting("connection_fast", "false");
    queue->addFile("cdn/d.png");
    SignalManager::onAssetDownloadApportunity();
    platform.setSetting("connection_fast", "true");
    SignalManager::onAssetDownloadApportunity();
    EXPECT_EQ(downloads()->inProgressCount(), 0u);
    // The path stays in the queue: a slow run leaves it waiting and does not discard it.
    EXPECT_EQ(queue->pendingCount(), 1u);
    // Clears the leftover path and the slow decision before another test uses the queue.
    queue->resetForTests();
}
