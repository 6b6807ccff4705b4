// Local notifications as the app's activity receives them: what leaving the app schedules and in
// which order the next start cancels.
#include <algorithm>
#include <ctime>

#include "Classes/shell/LocalNotificationManager.h"
#include "Classes/shell/ShellTestSupport.h"
#include "platform/JavaBridge.h"

namespace shelltest {
namespace {

// Checks which reminders get scheduled, with what text, delay and id, and in which order they are
// cancelled. A recorder stands in for the activity behind the Java bridge and notes each show and
// cancel call, so the tests compare recorded lists instead of real notifications. The fixture
// drives LocalNotificationManager directly, feeding it the server time through the configuration
// and the spin timer through the shared prize object. The last test leaves the fixture out and
// runs the launched app through loading, background and foreground.
struct Shown {
    std::string text;
    int delay;
    int id;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown;
// without it a failed comparison would print raw bytes.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{" << s.id << ", " << s.delay << ", \"" << s.text << "\"}"; }

// Records the activity's two methods.
class ActivityRecorder {
public:
    // Both lambdas hold this, so the recorder must stay at one address for as long as the methods
    // are registered.
    ActivityRecorder() {
        auto& bridge = plat::JavaBridge::getInstance();
        bridge.registerStaticMethod(
                LocalNotification::kActivityClassName, LocalNotification::kShowMethod,
                LocalNotification::kShowSignature, [this](const std::vector<plat::JValue>& a) {
                    // The call's arguments come as text, delay, id, the order of the fields in
                    // Shown; at() and std::get throw if one is absent or of another type.
                    shown.push_back({std::get<std::string>(a.at(0)), std::get<int>(a.at(1)), std::get<int>(a.at(2))});
                    return plat::JValue{};
                });
        bridge.registerStaticMethod(LocalNotification::kActivityClassName, LocalNotification::kCancelMethod,
                                    LocalNotification::kCancelSignature, [this](const std::vector<plat::JValue>& a) {
                                        cancelled.push_back(std::get<int>(a.at(0)));
                                        return plat::JValue{};
                                    });
    }
    // Unregisters by class, which takes both methods away before the vectors they write to are
    // destroyed.
    ~ActivityRecorder() { plat::JavaBridge::getInstance().unregisterClass(LocalNotification::kActivityClassName); }
    std::vector<Shown> shown;
    std::vector<int> cancelled;
};

// Compared as a whole vector, so order and repeats count. 1002 stands here once although four
// reminders are shown under it.
const std::vector<int> kCancelOrder = {0, 1, 2, 1001, 1000, 1002};

// The come-back messages: the delays in their order, the first two texts in either order, the last
// text always with six days.
void expectComeBackMessages(const std::vector<Shown>& shown) {
    // A fatal failure leaves only this helper, not the calling test; it keeps the indexing below
    // within bounds.
    ASSERT_EQ(shown.size(), 3u);
    const std::vector<int> delays = {shown[0].delay, shown[1].delay, shown[2].delay};
    EXPECT_EQ(delays, (std::vector<int>{86400, 172800, 518400}));
    EXPECT_EQ((std::vector<int>{shown[0].id, shown[1].id, shown[2].id}), (std::vector<int>{0, 1, 2}));
    // Sorting makes the check independent of which of the two texts came first.
    std::vector<std::string> firstTwo = {shown[0].text, shown[1].text};
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo,
              (std::vector<std::string>{"Come back and roll some dice !", "Play Ludo with Friends and Family !"}));
    EXPECT_EQ(shown[2].text, "We miss you, Come back and roll some dice !");
}

// A configuration, a preference store in a folder of its own and a frozen clock; no app.
class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        // With local time equal to UTC, the hours given to utc() are also the local hours,
        // whatever the machine's zone.
        setenv("TZ", "UTC0", 1);
        tzset();
        m_dir = std::filesystem::temp_directory_path() / ("ludo_notifications_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        // Dropped after the path has changed and before the preferences are read, so that values
        // held from an earlier test don't carry over.
        eng::UserDefault::destroyInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        m_config = std::make_unique<AppConfig>();
        AppConfig::setInstance(m_config.get());
        m_spin = SpinWheelPrizeManager::getInstance()->getPrizes();
        // The prize object is shared with the manager and outlives a test; a timer left running
        // would add a spin reminder and upset the expected counts.
        m_spin->resetTimerOnFreeSpinClaimed();
    }
    void TearDown() override {
        m_spin->resetTimerOnFreeSpinClaimed();
        // The global pointer is cleared before its owner frees the configuration, so it never
        // dangles.
        AppConfig::setInstance(nullptr);
        m_config.reset();
        delete GameUserPreferences::getInstance();
        GameUserPreferences::setInstance(nullptr);
        eng::UserDefault::destroyInstance();
        eng::Director::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        unsetenv("TZ");
        tzset();
    }
    void serverTimeIs(int64_t ms) { m_config->setValueForKey("server_unix_timestamp", std::to_string(ms)); }
    static int64_t utc(int hour, int minute) {
        // Milliseconds on day 20000 after the epoch. The cast makes the whole product 64-bit; a
        // 32-bit int would overflow at the factor 1000.
        return (static_cast<int64_t>(20000) * 86400 + hour * 3600 + minute * 60) * 1000;
    }

    Utils::ScopedTestClock m_clock;
    std::filesystem::path m_dir;
    std::unique_ptr<AppConfig> m_config;
    std::shared_ptr<SpinWheelPrizesResponse> m_spin;
    ActivityRecorder m_activity;
};

TEST_F(Notifications, WithoutTheServerTimeOnlyTheComeBackMessagesAreScheduled) {
    LocalNotificationManager::getinstance()->scheduleAll();
    expectComeBackMessages(m_activity.shown);
}

TEST_F(Notifications, TheDailyBonusIsForNineTheNextMorningAndNearbyPlayersComeFourTimes) {
    struct Row {
        int hour, minute, delay;
    };
    // The expected delay counts whole hours, (24 - hour + 9) * 3600, and ignores the minutes:
    // 23:30 gives 10 hours, 0:15 gives 33 and so skips the same day's morning, 9:00 gives 24.
    for (const Row& row : {Row{23, 30, 36000}, Row{0, 15, 118800}, Row{9, 0, 86400}}) {
        SCOPED_TRACE(row.hour);
        // The recorder keeps adding to its list, so each row starts from an empty one.
        m_activity.shown.clear();
        serverTimeIs(utc(row.hour, row.minute));
        LocalNotificationManager::getinstance()->scheduleAll();
        ASSERT_EQ(m_activity.shown.size(), 1u + 4u + 3u);
        EXPECT_EQ(m_activity.shown[0], (Shown{"Collect your Daily Bonus !", row.delay, 1001}));
        // Eight hours apart: 28800, 57600, 86400 and 115200 seconds, all under the same id.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_activity.shown[static_cast<size_t>(1 + i)],
                      (Shown{"New players found nearby, Challenge them !", 28800 * (i + 1), 1002}));
        // Skips the bonus and the four nearby reminders; the remaining three are the come-back
        // messages.
        expectComeBackMessages({m_activity.shown.begin() + 5, m_activity.shown.end()});
    }
}

TEST_F(Notifications, TheDailySpinIsScheduledAnHourAfterItsTimerRunsOut) {
    const int64_t start = utc(10, 0);
    // The server time has to be set before the timer starts, since the rows below are measured
    // from this start.
    serverTimeIs(start);
    m_spin->startFreeSpinTimer();
    struct Row {
        int64_t leftMs;
        int delay;  // -1: no spin reminder
    };
    // Milliseconds are cut to whole seconds before the hour is added: 7200500 left gives 7200 +
    // 3600 = 10800. Exactly zero left still schedules, after 3600; one second past the end does
    // not.
    for (const Row& row : {Row{2 * 3600 * 1000 + 500, 2 * 3600 + 3600}, Row{0, 3600}, Row{-1000, -1}}) {
        SCOPED_TRACE(row.leftMs);
        m_activity.shown.clear();
        // Moves the server time to the point where leftMs of the interval remains; a negative
        // value lands after its end.
        serverTimeIs(start + SpinWheelPrizesResponse::kFreeSpinIntervalMs - row.leftMs);
        LocalNotificationManager::getinstance()->scheduleForDailySpin();
        if (row.delay < 0) {
            EXPECT_TRUE(m_activity.shown.empty());
        } else {
            EXPECT_EQ(m_activity.shown,
                      (std::vector<Shown>{{"Come back and collect your Daily Spin Now !", row.delay, 1000}}));
        }
    }
    // No timer at all: no reminder.
    m_spin->resetTimerOnFreeSpinClaimed();
    m_activity.shown.clear();
    LocalNotificationManager::getinstance()->scheduleForDailySpin();
    EXPECT_TRUE(m_activity.shown.empty());
}

TEST_F(Notifications, CancellingGoesThroughTheComeBackIdsThenTheBonusTheSpinAndNearby) {
    LocalNotificationManager::getinstance()->cancelAll();
    EXPECT_EQ(m_activity.cancelled, kCancelOrder);
}

class NotificationsInTheApp : public ShellTest {};

TEST_F(NotificationsInTheApp, TheLoadingCancelsThemAndLeavingTheAppSchedulesThem) {
    // Created before the launch, because the cancelling it must record happens during loading.
    ActivityRecorder activity;
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_EQ(activity.cancelled, kCancelOrder);
    EXPECT_TRUE(activity.shown.empty());
    m_app->enterBackground();
    // The backend gave the server time during loading: bonus, nearby and come-back messages.
    EXPECT_EQ(activity.shown.size(), 8u);
    m_app->enterForeground();
    // Coming back cancels nothing; the next start does.
    EXPECT_EQ(activity.cancelled, kCancelOrder);
}

}  // namespace
}  // namespace shelltest
