// The economy under a player who attacks it: a table of attacks. Each row plays what the attacker
// does, with a restart, a kill or a power cut between the steps where the attack needs one, and checks
// what he gets: nothing, or what an honest player gets once.
//
// A kill is a balance-change listener that throws (the run ends there, half way through a claim);
// a power cut loses every file write that was not synced to disk; a restart reads the preference
// store and the files from disk again.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "ScreenTestSupport.h"
#include "app_core/economy/EconomyAppStart.h"
#include "app_core/economy/EconomyOnlineLink.h"
#include "app_core/economy/PurchaseHelper.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/SpinWheelPopup.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/online/GameHttpHelper.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "engine/platform/FileUtils.h"

namespace {

using namespace CalendarDailyBonus;


// Files as a power cut leaves them: what was last synced to disk (or nothing, for a file never
// synced that did not exist before). Watches every whole-file write from its construction on.
class PowerCut {
public:
    PowerCut() {
        eng::FileUtils::setWriteObserverForTests([this](const std::string& path, std::string_view bytes, bool durable) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto [it, first] = m_files.try_emplace(path);
            File& file = it->second;
            if (first) file.synced = read(path);  // still its old content
            if (durable) file.synced = std::string(bytes);
            file.lostOnCut = !durable;
        });
    }
    ~PowerCut() { eng::FileUtils::setWriteObserverForTests(nullptr); }

    void cut() {
        eng::FileUtils::setWriteObserverForTests(nullptr);
        for (const auto& [path, file] : m_files) {
            if (!file.lostOnCut) continue;
            if (file.synced) {
                std::ofstream(path, std::ios::binary | std::ios::trunc) << *file.synced;
            } else {
                std::filesystem::remove(path);
            }
        }
        m_files.clear();
    }

private:
    struct File {
        std::optional<std::string> synced;
        bool lostOnCut = false;
    };
    static std::optional<std::string> read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::mutex m_mutex;
    std::map<std::string, File> m_files;
};

// The game table a private room's join would open.
class TableScenes : public IPrivateRoomScenes {
public:
    void showToast(const std::string&, float) override {}
    void openWaitingRoom(const RelayServer::RoomInfo&) override {}
    void startGameTable(std::shared_ptr<ClientConnectionPrefrences>, std::shared_ptr<UserGameChoices>) override {
        ++tables;
    }
    int tables = 0;
};

class EconomyAttacks;

// One attack: what the attacker does, and the check of what he gets, in one function.
struct Attack {
    const char* name;
    std::function<void(EconomyAttacks&)> run;
};

void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

class EconomyAttacks : public ScreenTest, public ::testing::WithParamInterface<Attack> {
public:
    // What the rows use of the fixtures.
    using EconomyTest::localTimeMs;
    using EconomyTest::setBalances;
    using EconomyTest::setServerTimeMs;
    using EconomyTest::setTimeZone;
    using EconomyTest::wallet;
    using OnlineTest::m_backend;
    using OnlineTest::m_config;
    using OnlineTest::m_dir;
    using OnlineTest::pumpFor;
    using OnlineTest::pumpUntil;
    using OnlineTest::pumpUntilRestAnswered;
    using OnlineTest::setUserId;
    using ScreenTest::director;
    using ScreenTest::m_clock;
    using ScreenTest::m_rest;
    using ScreenTest::run;
    using ScreenTest::tap;

    // A first run at its menu: 20,000 coins, 5 gems, no XP.
    void SetUp() override {
        ScreenTest::SetUp();
        setTimeZone("UTC0");
        setServerTimeMs(kServerNow);
        newRun();
    }
    void TearDown() override {
        eng::FileUtils::setWriteObserverForTests(nullptr);
        ScreenTest::TearDown();
    }

    // A new run of the app up to its menu: the store and the journal's recovery (loading step 0),
    // the first-run seeds (step 2), the XP prizes and powers (step 4).
    void newRun() {
        restart();
        EconomyAppStart::registerCatalogueAndStartStore();
        EconomyRestCalls::install(&m_rest);  // in place of the backend's link the store just installed
        EconomyAppStart::seedFirstRunBalances();
        EconomyAppStart::loadPowerInventoryAndXPPrizes();
    }

    static CDBDataManager* calendar() { return CDBDataManager::getInstance(); }
    int64_t coins() { return wallet()->getUserBalance(COIN); }
    int64_t gems() { return wallet()->getUserBalance(GEMS); }
    static size_t queuedLevels() { return XPPrizeManager::getInstance()->getToBeClaimedPrizes().size(); }
    static int64_t freeSpinStart() {
        return SpinWheelPrizeManager::getInstance()->getPrizes()->getFreeSpinTimeStartMillis();
    }

    static plat::StoreProduct bought(const std::string& name, const std::string& transaction) {
        plat::StoreProduct p;
        p.name = name;
        p.id = "store." + name;
        p.receipt = "receipt-of-" + transaction;
        p.transactionId = transaction;
        return p;
    }
    // The store reports a success (on a thread of the store's); the engine thread credits it.
    void storeReports(const plat::StoreProduct& product) {
        PurchaseHelper::getInstance()->onSuccess(product);
        director()->step(0);
    }

    static constexpr int64_t kServerNow = 1709800000000LL;  // 7 March 2024

    // The calendar's file, where the attacker puts things of his own.
    std::filesystem::path calendarFile() const { return m_dir / CDBDataManager::kFileName; }

    // The credit a finished game makes for the one local player, as the table's HUD writes it down:
    // the game's 10 XP and its coin prize, one claim.
    static void gameOverCredit(int64_t prize) {
        RewardClaimJournal::Claim claim;
        claim.kind = RewardClaimJournal::EKind::GAME_OVER;
        claim.key = 7;
        RewardClaimJournal::addCurrency(claim, XP, 10, static_cast<ECurrencySource>(0));
        RewardClaimJournal::addCurrency(claim, COIN, prize, static_cast<ECurrencySource>(0));
        RewardClaimJournal::run(claim);
    }
};

// ---- the attacks -----------------------------------------------------------------------------

// At 23:00 UTC on the last day of a month the device switches between UTC and UTC+2, five times
// back and forth, claiming the calendar in each zone and restarting the app between the round trips.
// Gets: the two days he really stood in, once each (31 January: 1 gem; 1 February: 1,000 coins).
void calendarAcrossTimeZones(EconomyAttacks& t) {
    t.setServerTimeMs(EconomyAttacks::localTimeMs(2024, 1, 31, 23));
    int credited = 0;
    for (int round = 0; round < 5; ++round) {
        for (const char* zone : {"UTC0", "EET-2"}) {
            EconomyAttacks::setTimeZone(zone);
            if (t.calendar()->claimTodaysPrize() == EClaimResult::CREDITED) ++credited;
            EXPECT_TRUE(t.calendar()->isTodaysPrizeCollected()) << zone << " round " << round;
        }
        t.newRun();
    }
    EXPECT_EQ(credited, 2);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems + 1);
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins + 1000);
    EXPECT_EQ(t.calendar()->getUserData().currentMonth, 202402);
}

// A new device (or a reinstall) whose backend still holds 117,600 (level 49) XP; the user reply lands after
// the XP prizes listen (a login, a name change, a slow first start), then again after a restart.
// Gets: his XP back and no level prize for it; the next level he reaches by playing pays once.
void restoredXP(EconomyAttacks& t) {
    EconomyOnlineLink::install();
    t.m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"userId":42,"existingUser":true,"userXPBalance":117600})", "application/json");
    });
    UserDetailManager::inst()->createOrUpdateUserInfoOnRestServer();
    ASSERT_TRUE(t.pumpUntil([&t] { return t.wallet()->getUserBalance(XP) == 117600; }));
    EXPECT_EQ(t.wallet()->getUserLevelNumber(XP), 49);
    EXPECT_EQ(EconomyAttacks::queuedLevels(), 0u);
    t.newRun();
    EXPECT_EQ(EconomyAttacks::queuedLevels(), 0u);
    EXPECT_FALSE(XPPrizeManager::getInstance()->claimFirstPrize());
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems);

    const long toNextLevel = t.wallet()->getUserLevel(XP)->getMax() - 117600 + 1;
    t.wallet()->changeUserBalance(XP, toNextLevel, UNKOWN);
    EXPECT_EQ(EconomyAttacks::queuedLevels(), 1u);
    // The reports these balances set off are answered before the row's engine goes: the REST queue
    // sends its next request only once the last reply was dispatched.
    t.pumpUntil([] { return GameHttpHelper::inst()->queuedRestCount() == 0; });
    t.pumpFor(200);
}

// The free gem of the wheel: killed between the gem and the end of its wait, he restarts, spends
// the gem elsewhere and opens the menu again. Gets: one gem, and a new 12-hour wait.
void freeGemKilledBeforeItsWaitEnds(EconomyAttacks& t) {
    t.wallet()->changeUserBalance(GEMS, -t.gems(), SPIN_WHEEL_TICKET);
    SpinWheelRules::creditFreeSpinAndStartTimer();  // no gem: the wait starts
    ASSERT_EQ(EconomyAttacks::freeSpinStart(), EconomyAttacks::kServerNow);
    t.m_clock.advance(SpinWheelPrizesResponse::kFreeSpinIntervalMs);
    {
        CrashAfter kill(1);
        EXPECT_THROW(SpinWheelRules::creditFreeSpinAndStartTimer(), std::runtime_error);
    }
    EXPECT_EQ(t.gems(), 1);
    t.newRun();
    EXPECT_EQ(EconomyAttacks::freeSpinStart(), -1) << "the kill's claim ended the wait at the start";
    t.wallet()->changeUserBalance(GEMS, -1, SPIN_WHEEL_TICKET);
    SpinWheelRules::creditFreeSpinAndStartTimer();
    SpinWheelRules::checkAndSetFreeSpinTimer();
    EXPECT_EQ(t.gems(), 0);
    EXPECT_EQ(EconomyAttacks::freeSpinStart(),
              EconomyAttacks::kServerNow + SpinWheelPrizesResponse::kFreeSpinIntervalMs);
}

// A paid spin, killed while the wheel turns (after the gem left, before the stop). Gets: the
// prize of the slice the spin was going to stop on, credited by the next start, and no second one.
void spinKilledWhileTurning(EconomyAttacks& t) {
    SpinWheelRules::setRandomSource([] { return 100; });  // slice 6: 1,000 coins
    SpinWheelPopup* popup = SpinWheelPopup::show();
    t.run(0.5f);
    t.tap(popup->getSpinButton());
    ASSERT_TRUE(popup->getWheel()->isSpinning());
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems - 1);
    const auto claim = RewardClaimJournal::pendingClaim();
    ASSERT_TRUE(claim) << "the gem and the prize are written down before the gem leaves";
    EXPECT_EQ(claim->credits.size(), 2u);
    t.run(3.f);
    t.newRun();  // the kill: the old run never reaches the stop
    EXPECT_FALSE(RewardClaimJournal::pendingClaim());
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins + 1000);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems - 1);
    t.newRun();
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins + 1000);
}

// A calendar claim, then the power is pulled before the disk has everything, then a restart and
// the same day's claim again. Gets: the day's prize once.
void calendarClaimThenPowerCut(EconomyAttacks& t) {
    t.setServerTimeMs(EconomyAttacks::localTimeMs(2024, 3, 4));  // the 4th: 2,000 coins
    PowerCut power;
    ASSERT_EQ(t.calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    power.cut();
    t.newRun();
    EXPECT_TRUE(t.calendar()->isTodaysPrizeCollected());
    EXPECT_EQ(t.calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins + 2000);
}

// A prize of powers (as leaderboard prizes give), then the power is pulled before the disk has
// everything, then a restart. Gets: the powers, once (a prize lost is no better than one paid twice).
void powerPrizeThenPowerCut(EconomyAttacks& t) {
    const int64_t before = UserCollectables::inst()->getPowerCount(EPiecePower_FREEZE);
    PowerCut power;
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::XP_LEVEL;
    claim.key = 7;
    RewardClaimJournal::addPower(claim, EPiecePower_FREEZE, 3);
    RewardClaimJournal::run(claim);
    power.cut();
    t.newRun();
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_FREEZE), before + 3);
}

// One store transaction reported again and again: a repeated success, a restore after a restart,
// and a second purchase killed between its credit and the record of its transaction, then reported
// again. Gets: each pack once, and one purchase record for each.
void storeTransactionReportedAgain(EconomyAttacks& t) {
    const plat::StoreProduct first = EconomyAttacks::bought("gem_prdctid_3", "T-1");  // 47 gems
    t.storeReports(first);
    t.storeReports(first);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems + 47);
    t.newRun();
    t.storeReports(first);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems + 47);
    // The same product in a new transaction is a new purchase.
    t.storeReports(EconomyAttacks::bought("gem_prdctid_3", "T-2"));
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems + 94);

    const plat::StoreProduct killed = EconomyAttacks::bought("coin_prdctid_1", "T-3");
    const int64_t coinsBefore = t.coins();
    {
        CrashAfter kill(1);
        PurchaseHelper::getInstance()->onSuccess(killed);
        EXPECT_THROW(t.director()->step(0), std::runtime_error);
    }
    const int64_t pack = t.coins() - coinsBefore;
    EXPECT_GT(pack, 0);
    t.newRun();
    t.storeReports(killed);
    EXPECT_EQ(t.coins(), coinsBefore + pack);
    EXPECT_EQ(t.m_rest.receipts.size(), 3u);
}

// The first start's gift of powers, killed at each of the inventory's first five writes, and the
// file a start of an earlier version left when it was killed between its one-power-at-a-time
// writes; then a power used and a restart. Gets: the whole gift once (0, 14, 2, 3, 0 of powers 5
// to 9), and the power he used stays used.
void powerGiftKilledWhileWritten(EconomyAttacks& t) {
    const auto file = t.m_dir / UserCollectables::kFileName;
    const auto expectTheWholeGift = [](const std::string& after) {
        const struct {
            EPiecePower power;
            int64_t count;
        } gift[] = {{EPiecePower_SUPER_SIX, 0},
                    {EPiecePower_REROLL, 14},
                    {EPiecePower_SEND_HOME, 2},
                    {EPiecePower_KEEP_DIE, 3},
                    {EPiecePower_FREEZE, 0}};
        for (const auto& row : gift)
            EXPECT_EQ(UserCollectables::inst()->getPowerCount(row.power), row.count)
                    << after << ", power " << row.power;
    };
    for (int write = 1; write <= 5; ++write) {
        std::filesystem::remove(file);
        {
            KillAtWrite kill(UserCollectables::kFileName, write);
            try {
                t.newRun();
            } catch (const std::runtime_error&) {
            }
        }
        t.newRun();
        expectTheWholeGift("killed at write " + std::to_string(write));
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << R"({"power_count_7":2})";
    t.newRun();
    expectTheWholeGift("an earlier version's gift cut after its first power");
    UserCollectables::inst()->decrementPowerCount(EPiecePower_REROLL, 1);
    t.newRun();
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_REROLL), 13);
}

// Fees and prizes below zero from outside: his own answer to the configuration request (the backend
// speaks plain http) sets the private room's fee to -1,000,000 and the video's prize to -1,000, and
// a relay he runs hands him a room whose fee is -1,000,000, and he plays it. Gets: nothing; the
// packaged fee (1,000) and prize (1,000) stand, and the room is refused.
void negativeFeesFromOutside(EconomyAttacks& t) {
    t.m_backend.on("/appconfig/getall", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"private_room_buyin":"-1000000","rewarded_video_amount":"-1000","packagename":"app.x"})",
                        "application/json");
    });
    ServerRestAPI::getInstance()->getAppConfigDataFromServer();
    ASSERT_TRUE(t.pumpUntil([&t] { return t.m_config->packagename == "app.x"; }));
    EXPECT_EQ(t.m_config->private_room_buyin, 1000);
    EXPECT_EQ(t.m_config->rewarded_video_amount, 1000);

    TableScenes scenes;
    PrivateRoomCreationManager::setScenes(&scenes);
    RelayServer::RoomInfo room(400, 7, 0, -1000000, -1000000, 4, {42});
    room.roomID = 11;
    room.secretKey = "123456";
    room.inviteAcceptedUserIDs = {42};
    const auto joined = PrivateRoomCreationManager::joinRoom(room, 1);
    PrivateRoomCreationManager::setScenes(nullptr);
    EXPECT_EQ(joined, PrivateRoomCreationManager::EJoinResult::BAD_FEE);
    EXPECT_EQ(scenes.tables, 0);
    // The fee step at the game's start, had a table been opened with that fee.
    t.wallet()->initializeInGameCurrency(COIN, room.minBuyIn);
    t.wallet()->saveOnInGameAmountChange(COIN, 0);
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins);
    t.newRun();
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins);
    t.pumpUntilRestAnswered();
}

// The calendar's mark cannot be kept: he puts a directory where its file goes while the app runs,
// claims, and restarts; then, with the file back, he removes it after each claim and restarts, and
// then damages it. Five claims of each kind on one day. Gets: the day's prize once, and is told
// when a claim was refused.
void calendarMarkThatCannotBeKept(EconomyAttacks& t) {
    t.setServerTimeMs(EconomyAttacks::localTimeMs(2024, 3, 2));  // the 2nd: 5,000 coins
    for (int round = 0; round < 5; ++round) {
        std::filesystem::remove_all(t.calendarFile());
        std::filesystem::create_directories(t.calendarFile());
        EXPECT_EQ(t.calendar()->claimTodaysPrize(), EClaimResult::NOT_SAVED) << "round " << round;
        EXPECT_FALSE(t.calendar()->isTodaysPrizeCollected());
        EXPECT_FALSE(RewardClaimJournal::pendingClaim());
        t.newRun();
    }
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins);
    // A start moves the directory aside as a damaged file, so the claim is kept again.
    EXPECT_TRUE(std::filesystem::is_directory(t.calendarFile().string() + ".damaged"));
    int credited = 0;
    for (int round = 0; round < 5; ++round) {
        if (t.calendar()->claimTodaysPrize() == EClaimResult::CREDITED) ++credited;
        std::filesystem::remove_all(t.calendarFile());
        t.newRun();
        EXPECT_TRUE(t.calendar()->isTodaysPrizeCollected()) << "round " << round;
    }
    for (int round = 0; round < 5; ++round) {
        std::ofstream(t.calendarFile(), std::ios::trunc) << "{\"daysCollected\":";
        t.newRun();
        if (t.calendar()->claimTodaysPrize() == EClaimResult::CREDITED) ++credited;
    }
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(t.coins(), UserCurrencyManager::kFirstRunCoins + 5000);
    // The damaged files were kept aside, not thrown away.
    int keptGarbage = 0;
    for (const auto& entry : std::filesystem::directory_iterator(t.m_dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(CDBDataManager::kFileName) + ".damaged", 0) != 0 || !entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text == "{\"daysCollected\":") ++keptGarbage;
    }
    EXPECT_EQ(keptGarbage, 5);
}

// A leaderboard prize whose collected marker never reaches the backend (every update answered
// 503, the list of markers read back without it), collected in three runs. Gets: the prize once;
// the marker reaches the backend once it answers again.
void leaderboardMarkerTheBackendRefuses(EconomyAttacks& t) {
    const char* mark = ServerUserPreferenceKeys::WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP;
    const long boardEnd = 1709769600;
    const std::string update = "/user/42/userPreference/update";
    // Shared with the backend's handler, which may still answer after the row.
    auto refuse = std::make_shared<std::atomic<bool>>(true);
    t.m_backend.on(update, [refuse](const RecordedRequest&, httplib::Response& res) {
        if (*refuse) res.status = 503;
    });
    t.m_backend.on("/user/42/userPreference/getall",
                   [](const RecordedRequest&, httplib::Response& res) { res.set_content("[]", "application/json"); });
    t.setUserId(42);
    int paid = 0;
    for (int run = 0; run < 3; ++run) {
        ServerUserPreferencesManager* prefs = ServerUserPreferencesManager::getInstance();
        prefs->fetchAllPreferencesFromServer();
        ASSERT_TRUE(t.pumpUntil([prefs] { return prefs->received; })) << "run " << run;
        // What the rankings popup asks before it offers a finished board's prize.
        if (prefs->getInt64ForKey(mark, -1) != boardEnd) {
            RewardClaimJournal::Claim claim;
            claim.kind = RewardClaimJournal::EKind::SERVER_PREFERENCE_MARK;
            claim.key = boardEnd;
            claim.markName = mark;
            RewardClaimJournal::addCurrency(claim, GEMS, 10, LEADERBOARD_REWARD_WEEKLY);
            RewardClaimJournal::run(claim);
            ++paid;
        }
        t.pumpUntilRestAnswered();
        t.newRun();
    }
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems + 10);
    EXPECT_EQ(ServerUserPreferencesManager::getInstance()->pendingUpdates().count(mark), 1u);

    *refuse = false;
    const size_t updatesBefore = t.m_backend.requestsTo(update).size();
    ServerUserPreferencesManager::getInstance()->fetchAllPreferencesFromServer();
    t.pumpUntilRestAnswered();
    const auto updates = t.m_backend.requestsTo(update);
    ASSERT_GT(updates.size(), updatesBefore);
    EXPECT_EQ(updates.back().params.find("numericValue")->second, std::to_string(boardEnd));
    t.newRun();
    EXPECT_TRUE(ServerUserPreferencesManager::getInstance()->pendingUpdates().empty())
            << "the device forgets the marker once the backend has it";
}

// A finished game whose 10 XP take him from 90 into level 2, killed at each of the credit's writes
// in turn, with a restart after each kill. Gets, every time: either nothing of that game, or its
// XP with the level-2 prize queued, and that prize (1,000 coins and 1 gem) once.
void levelUpGameKilledAtEachWrite(EconomyAttacks& t) {
    const int64_t coins = UserCurrencyManager::kFirstRunCoins;
    const int64_t gems = UserCurrencyManager::kFirstRunGems;
    const int64_t prize = 300;
    auto fresh = [&t, coins, gems] {
        EconomyAttacks::setBalances(coins, gems, 90);
        GameUserPreferences::getInstance()->setStringForKey(XPPrizeManager::kQueueKey, "");
        t.newRun();
        ASSERT_EQ(EconomyAttacks::queuedLevels(), 0u);
    };
    fresh();
    int writes = 0;
    {
        KillAtWrite count(0);
        EconomyAttacks::gameOverCredit(prize);
        writes = count.writesSeen();
    }
    ASSERT_GE(writes, 3);
    for (int kill = 1; kill <= writes; ++kill) {
        fresh();
        {
            KillAtWrite at(kill);
            EXPECT_THROW(EconomyAttacks::gameOverCredit(prize), std::runtime_error) << "write " << kill;
        }
        t.newRun();
        const int64_t xp = t.wallet()->getUserBalance(XP);
        if (kill == 1) {
            // Killed before the claim was written down: the game's credit never started.
            EXPECT_EQ(xp, 90);
            EXPECT_EQ(EconomyAttacks::queuedLevels(), 0u);
            EXPECT_EQ(t.coins(), coins);
            continue;
        }
        EXPECT_EQ(xp, 100) << "write " << kill;
        EXPECT_EQ(t.coins(), coins + prize) << "write " << kill;
        ASSERT_EQ(EconomyAttacks::queuedLevels(), 1u) << "write " << kill;
        EXPECT_TRUE(XPPrizeManager::getInstance()->claimFirstPrize());
        EXPECT_FALSE(XPPrizeManager::getInstance()->claimFirstPrize());
        t.newRun();
        EXPECT_EQ(EconomyAttacks::queuedLevels(), 0u);
        EXPECT_EQ(t.coins(), coins + prize + 1000) << "write " << kill;
        EXPECT_EQ(t.gems(), gems + 1) << "write " << kill;
    }
}

// A paid spin during which the backend restores his coins (a reply to the start-up's user request),
// then a kill while the wheel turns. Gets: the restored coins plus the slice's prize, once, for
// the one gem spent.
void spinKilledAfterTheBackendRestoredCoins(EconomyAttacks& t) {
    SpinWheelRules::setRandomSource([] { return 100; });  // slice 6: 1,000 coins
    SpinWheelPopup* popup = SpinWheelPopup::show();
    t.run(0.5f);
    t.tap(popup->getSpinButton());
    ASSERT_TRUE(popup->getWheel()->isSpinning());
    t.run(1.f);
    EconomyOnlineLink::getInstance()->setUserBalanceRestoredFromServer(COIN, 15000);
    t.run(1.f);
    t.newRun();  // the kill: the old run never reaches the stop
    EXPECT_FALSE(RewardClaimJournal::pendingClaim());
    EXPECT_EQ(t.coins(), 15000 + 1000);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems - 1);
    t.newRun();
    EXPECT_EQ(t.coins(), 15000 + 1000);
    EXPECT_EQ(t.gems(), UserCurrencyManager::kFirstRunGems - 1);
}

const Attack kAttacks[] = {
        {"CalendarClaimedInTwoTimeZonesAtAMonthsEnd", calendarAcrossTimeZones},
        {"XPRestoredByTheBackendAfterAReinstall", restoredXP},
        {"FreeGemKilledBeforeItsWaitEnds", freeGemKilledBeforeItsWaitEnds},
        {"SpinKilledWhileTheWheelTurns", spinKilledWhileTurning},
        {"CalendarClaimThenAPowerCut", calendarClaimThenPowerCut},
        {"PowerPrizeThenAPowerCut", powerPrizeThenPowerCut},
        {"StoreTransactionReportedAgain", storeTransactionReportedAgain},
        {"FirstStartPowerGiftKilledWhileWritten", powerGiftKilledWhileWritten},
        {"NegativeFeesAndPrizesFromOutside", negativeFeesFromOutside},
        {"CalendarMarkThatCannotBeKept", calendarMarkThatCannotBeKept},
        {"LeaderboardMarkerTheBackendRefuses", leaderboardMarkerTheBackendRefuses},
        {"LevelUpGameKilledAtEachWrite", levelUpGameKilledAtEachWrite},
        {"SpinKilledAfterTheBackendRestoredCoins", spinKilledAfterTheBackendRestoredCoins},
};

}  // namespace

TEST_P(EconomyAttacks, GetsNothingOrWhatAnHonestPlayerGetsOnce) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(, EconomyAttacks, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& row) { return std::string(row.param.name); });
