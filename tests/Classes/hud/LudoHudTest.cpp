// The Ludo HUD against a session with the fake board: the entry fee taken at the first roll
// awaited, the prize and XP credited once per table for one local player whatever the order of the
// messages, nothing for a table the player left, the rank toasts, the finish and results popups,
// and the info button.
#include "Classes/hud/InGameInfoPopup.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "HudTestSupport.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "engine/platform/UserDefault.h"

#include <stdexcept>

using namespace hudtest;

namespace {

// The rank toasts are expected in ascending session id with the local player first, which holds as
// long as the local id is below this one.
constexpr long kOtherSid = 999;
constexpr long kOtherUserId = 5150;
// The wallet's starting amounts. They are not zero, so a lost balance and an unchanged one cannot
// be mistaken for each other.
constexpr int64_t kCoinsBefore = 5000;
constexpr int64_t kXPBefore = 100;

class LudoHud : public HudTest {
protected:
    // The HUD pointer is borrowed from the content layer that holds it; do not use it after
    // removeFromParent.
    struct Table {
        std::shared_ptr<LudoGameManager> session;
        LudoHUDLayer* hud = nullptr;
        long me = -1;     // the first local player
        long other = -1;  // the other seat: a second local player, or someone elsewhere
    };

    void SetUp() override {
        HudTest::SetUp();
        // Set after the base SetUp has reset the wallet; the other way round the reset would wipe
        // these balances.
        wallet()->setUserBalance(COIN, kCoinsBefore, static_cast<ECurrencySource>(0));
        wallet()->setUserBalance(XP, kXPBefore, static_cast<ECurrencySource>(0));
    }
    static UserCurrencyManager* wallet() { return UserCurrencyManager::getInstance(); }
    static int64_t coins() { return wallet()->getUserBalance(COIN); }
    static int64_t xp() { return wallet()->getUserBalance(XP); }

    // A table with its HUD, its setup and its players listed; the entry fee already brought in.
    Table open(int mode, int localPlayers = 1, long entry = 1000) {
        Table t;
        auto request = choices(mode, localPlayers, 2, entry);
        // Put in place before the HUD is created. makeSession sets the same choices, but it needs
        // the finished HUD and so runs too late for anything the layer reads while being built.
        m_services.choices = request;
        wallet()->initializeInGameCurrency(COIN, entry);
        t.hud = LudoHUDLayer::create();
        // The content layer keeps the HUD alive from here on, which is why the tests end a table
        // by removing the layer from its parent.
        content()->addChild(t.hud);
        t.session = makeSession(request, CONNECTION_MODE_LOCAL, t.hud);
        t.me = sidOf(*t.session);
        t.other = localPlayers > 1 ? sidOf(*t.session, 1) : kOtherSid;
        // The session learns its seats from the setup first and the names of those players
        // afterwards.
        giveSetup(*t.session, {t.me, t.other});
        auto clients = listed(*t.session);
        // With two local players the session lists both seats itself; with one, the opponent has
        // to be added by hand.
        if (localPlayers == 1) clients.push_back(tabletest::player(kOtherSid, kOtherUserId, "Ravi"));
        giveClients(*t.session, clients);
        step();
        return t;
    }
    // Frames until the session has presented what it holds.
    void settle() { step(12); }
};

// Follows one table through a state before the start, the first roll and repeated rolls, checking
// the balance after each.
TEST_F(LudoHud, TheEntryFeeLeavesTheBalanceOnceAtTheFirstRollAwaited) {
    Table t = open(TABLE_MODE_VS_COMPUTER);
    EXPECT_NE(ActivityIndicator::getShown(), nullptr);  // "Finding Opponents"
    giveState(*t.session, LUDO_STATE_NOT_STARTED, 1);
    settle();
    EXPECT_EQ(ActivityIndicator::getShown(), nullptr);  // any presented state hides it
    EXPECT_FALSE(t.hud->isEntryFeeCommitted());
    EXPECT_EQ(coins(), kCoinsBefore);
    // This state is what commits the fee: 5000 coins become 4000.
    giveState(*t.session, LUDO_STATE_REVEAL_DICE, 2);
    settle();
    EXPECT_TRUE(t.hud->isEntryFeeCommitted());
    EXPECT_EQ(coins(), kCoinsBefore - 1000);
    // Three more roll states with new counters, as later turns would bring; the balance has to
    // stay at 4000.
    for (long counter : {3L, 4L, 5L}) giveState(*t.session, LUDO_STATE_REVEAL_DICE, counter);
    settle();
    EXPECT_EQ(coins(), kCoinsBefore - 1000);
    ASSERT_FALSE(m_economy.reports.empty());
    // The backend is told of the change as a negative amount. The last report is the one looked
    // at, as earlier balance changes may have left others.
    EXPECT_EQ(m_economy.reports.back().delta, -1000);
}

// Each row is a table of its own, played to the end twice. The XP depends on being ranked and the
// toast on a prize: second place without a prize earns 10 XP and no toast, and two local players
// earn neither.
TEST_F(LudoHud, PrizeAndXPReachTheWalletOncePerTableForASinglePlayerOnThisDevice) {
    struct Row {
        const char* label;
        int mode;
        int localPlayers;
        long rank;
        long prize;
        int64_t coinGain;
        int64_t xpGain;
        bool rewardToast;
    };
    const Row rows[] = {
            {"against the computer, first", TABLE_MODE_VS_COMPUTER, 1, 1, 2000, 2000, 10, true},
            {"online, first", TABLE_MODE_ONLINE, 1, 1, 1500, 1500, 10, true},
            {"private room, second without a prize", TABLE_MODE_PRIVATE_ROOM, 1, 2, 0, 0, 10, false},
            {"online, not ranked", TABLE_MODE_ONLINE, 1, 0, 0, 0, 0, false},
            {"two players on this device", TABLE_MODE_SAME_DEVICE, 2, 1, 2000, 0, 0, false},
            {"two players sharing the device against the computer", TABLE_MODE_VS_COMPUTER, 2, 1, 2000, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        wallet()->setUserBalance(COIN, kCoinsBefore, static_cast<ECurrencySource>(0));
        wallet()->setUserBalance(XP, kXPBefore, static_cast<ECurrencySource>(0));
        // Cleared once per row and not between the two passes, so the toast count below covers
        // both and would show a second toast.
        m_scenes->toasts.clear();
        Table t = open(row.mode, row.localPlayers, 0);  // no entry fee: the balance moves by the prize alone
        giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
        settle();
        // The opponent takes the rank the local player does not have, and a prize of 700. That
        // amount must not reach this wallet.
        const std::vector<Ranked> ranks = {{t.me, tabletest::kLocalUserId, row.rank, row.prize},
                                           {t.other, kOtherUserId, row.rank == 1 ? 2 : 1, 700}};
        // The statistics, then the same again with a ranking notice: credited once.
        for (long counter : {2L, 3L}) {
            SCOPED_TRACE(counter == 2 ? "first statistics" : "again");
            // The second pass sends a ranking notice before the same statistics, so that either
            // message could wrongly pay again.
            if (counter == 3) giveRanking(*t.session, t.me, static_cast<int>(row.rank), row.prize);
            giveStats(*t.session, ranks);
            giveState(*t.session, LUDO_STATE_FINISHED, counter);
            settle();
            EXPECT_EQ(coins() - kCoinsBefore, row.coinGain);
            EXPECT_EQ(xp() - kXPBefore, row.xpGain);
            EXPECT_EQ(toastCount("Reward Credited!"), row.rewardToast ? 1u : 0u);
        }

        // The old HUD and its popups go before the next row opens, so that they cannot answer to
        // its messages or be counted with it.
        t.hud->removeFromParent();
        popups()->removeAll();
        step();
    }
}

// Plays short sequences of messages, one letter each, and expects the same sum at the end of each.
// In the third row the unranked statistics must neither pay nor prevent the later payment.
TEST_F(LudoHud, TheOrderOfRankingsAndStatisticsChangesNothing) {
    struct Row {
        const char* label;
        std::vector<char> sequence;  // r: ranking notice, u: statistics not yet ranking me, s: statistics ranking me
    };
    const Row rows[] = {
            {"ranking, then statistics", {'r', 's'}},
            {"statistics, then ranking", {'s', 'r'}},
            {"unranked statistics first", {'u', 'r', 's', 's'}},
            {"statistics three times", {'s', 's', 's'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        wallet()->setUserBalance(COIN, kCoinsBefore, static_cast<ECurrencySource>(0));
        wallet()->setUserBalance(XP, kXPBefore, static_cast<ECurrencySource>(0));
        Table t = open(TABLE_MODE_ONLINE, 1, 0);
        // Raised with every state sent, so each message is followed by a state newer than the
        // last.
        long counter = 1;
        giveState(*t.session, LUDO_STATE_REVEAL_DICE, counter++);
        settle();
        // The loop variable hides the step() helper inside this loop; settle() still reaches it,
        // and so does the call after the loop.
        for (char step : row.sequence) {
            if (step == 'r') giveRanking(*t.session, t.me, 1, 2000);
            if (step == 'u')
                giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 0, 0}, {t.other, kOtherUserId, 0, 0}});
            if (step == 's')
                giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 1, 2000}, {t.other, kOtherUserId, 2, 0}});
            // Each message is presented by itself before the next one is sent; sent together,
            // their order might not matter at all. The state keeps the game running, so the credit
            // does not hang on the finish.
            giveState(*t.session, LUDO_STATE_PLAYER_CHOICE, counter++);
            settle();
        }
        // Exactly one prize: three statistics of 2000 would otherwise show as 6000.
        EXPECT_EQ(coins() - kCoinsBefore, 2000);
        EXPECT_EQ(xp() - kXPBefore, 10);
        t.hud->removeFromParent();
        popups()->removeAll();
        step();
    }
}

// Covers both ways a late result might arrive: through the closed session, and straight to the
// layer.
TEST_F(LudoHud, ATableThePlayerHasLeftPaysNothing) {
    Table t = open(TABLE_MODE_ONLINE, 1, 0);
    giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
    settle();
    // The player leaves through the finish popup's way out (the shell then drops the session).
    m_services.disconnectBeforeSceneChange();
    // Sent to a session whose events are already unregistered and whose connection is closed.
    giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 1, 2000}, {t.other, kOtherUserId, 2, 0}});
    giveState(*t.session, LUDO_STATE_FINISHED, 2);
    settle();
    // Statistics that still reach the layer of a left table credit nothing either.
    t.hud->onRoomStatsFromServer(std::make_shared<LudoRoomStats>(roomStats({{t.me, tabletest::kLocalUserId, 1, 2000}})),
                                 stateWith(LUDO_STATE_FINISHED, 3), nullptr);
    EXPECT_EQ(coins(), kCoinsBefore);
    EXPECT_EQ(xp(), kXPBefore);
    // The flag shows that no credit was made at all, not merely that the balances came out equal.
    EXPECT_FALSE(t.hud->isPrizeCredited());
}

TEST_F(LudoHud, EachPlayersRankShowsOnceStaggeredAndStackedByRank) {
    Table t = open(TABLE_MODE_ONLINE, 1, 0);
    giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
    settle();
    m_scenes->toasts.clear();
    // The lower session id has the worse rank here, so the order of the delays and the order of
    // the heights differ and cannot be confused.
    const std::vector<Ranked> ranks = {{t.me, tabletest::kLocalUserId, 2, 0}, {t.other, kOtherUserId, 1, 2000}};
    giveStats(*t.session, ranks);
    giveState(*t.session, LUDO_STATE_FINISHED, 2);
    settle();
    std::vector<Toast> rankToasts;
    for (const Toast& toast : m_scenes->toasts) {
        if (toast.text.find("Rank :") != std::string::npos) rankToasts.push_back(toast);
    }
    // An assertion and not an expectation, because the lines below index both entries.
    ASSERT_EQ(rankToasts.size(), 2u);
    // In ascending session id: the local player first.
    EXPECT_EQ(rankToasts[0].text, std::string(tabletest::kLocalUserName) + " :   Rank : 2");
    EXPECT_EQ(rankToasts[1].text, "Ravi :   Rank : 1, prize = 2000");
    // The delays follow the order of the session ids, one second apart, whatever the ranks are.
    EXPECT_FLOAT_EQ(rankToasts[0].delay, 0.f);
    EXPECT_FLOAT_EQ(rankToasts[1].delay, 1.f);
    // Three quarters of 1560 is 1170, less 50 for each rank: second place lies at 1070 and first
    // place at 1120, above it.
    EXPECT_FLOAT_EQ(rankToasts[0].position.y, 0.75f * kH - 100.f);
    EXPECT_FLOAT_EQ(rankToasts[1].position.y, 0.75f * kH - 50.f);
    for (const Toast& toast : rankToasts) {
        EXPECT_EQ(toast.style, TOAST_STYLE_HEAVY_BOX);
        EXPECT_EQ(toast.anim, TOAST_ANIM_RISE);
    }
    // No second toast for anyone; an unranked player gets none.
    m_scenes->toasts.clear();
    giveStats(*t.session, ranks);
    giveState(*t.session, LUDO_STATE_FINISHED, 3);
    settle();
    EXPECT_TRUE(m_scenes->toasts.empty());
}

// Takes the player through two popups: the offer to leave while others play on, then the results
// once everyone is ranked.
TEST_F(LudoHud, FinishingFirstOnlineOffersStayAndLeaveAndTheResultsStillFollow) {
    Table t = open(TABLE_MODE_ONLINE, 1, 0);
    giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
    settle();
    // Ranked first while the others play on.
    giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 1, 3000}, {t.other, kOtherUserId, 0, 0}});
    giveState(*t.session, LUDO_STATE_PLAYER_CHOICE, 2);
    settle();
    EXPECT_EQ(coins() - kCoinsBefore, 3000);
    auto* finish = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->getTitleText()->getString(), "Your Rank: 1");
    EXPECT_EQ(finish->getMessageText()->getString(), "Your prize = 3000 coins");
    // Gives the new popup 42 frames to finish appearing before a button is tapped.
    run(0.7f);
    tap(finish->getLeftButton());  // "Stay": the player watches on
    step(2);
    // Staying must not lead to any scene change.
    EXPECT_TRUE(m_services.scenes.empty());

    // The same first place again, now with the opponent ranked and the game finished.
    giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 1, 3000}, {t.other, kOtherUserId, 2, 0}});
    giveState(*t.session, LUDO_STATE_FINISHED, 3);
    settle();
    EXPECT_EQ(countPopups<LudoGameOverPopup>(), 1);
    // The results popup must not lie over a leftover offer, and the prize below is still 3000, not
    // 6000.
    EXPECT_EQ(countPopups<wzui::GenericTwoButtonPopupV2>(), 0);
    EXPECT_EQ(coins() - kCoinsBefore, 3000);
}

TEST_F(LudoHud, ALocalGameEndsWithAOneButtonGameOverPopupAndLeaveGoesHome) {
    Table t = open(TABLE_MODE_SAME_DEVICE, 2, 0);
    EXPECT_EQ(t.hud->getInfoButton(), nullptr);  // no info button on a local table
    giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
    settle();
    // The second local player has a user id and a session id of their own, although both play on
    // one device.
    giveStats(*t.session, {{t.me, tabletest::kLocalUserId, 1, 0}, {t.other, tabletest::kLocalUserId + 1, 2, 0}});
    giveState(*t.session, LUDO_STATE_FINISHED, 2);
    settle();
    EXPECT_EQ(countPopups<LudoGameOverPopup>(), 0);
    auto* over = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getTitleText()->getString(), "Game Over");
    // The popup class with two buttons serves here with its centre button alone.
    EXPECT_EQ(over->getMode(), wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    EXPECT_TRUE(over->getCenterButton()->isVisible());
    run(0.7f);
    tap(over->getCenterButton());
    step(2);
    EXPECT_EQ(m_services.disconnects, 1);
    // Comparing the whole list also proves that the scene was changed once only.
    EXPECT_EQ(m_services.scenes, std::vector<int>{HudServices::kMainMenuScene});
}

TEST_F(LudoHud, TheInfoButtonShowsTheEntryAndTheWinnersPrize) {
    struct Row {
        long entry;
        const char* bet;
        const char* prize;
    };
    // The prize is worked out from the entry: 5000 doubles to 10,000, while 125000 gives one and a
    // half times as much, 187500. The larger amounts are shown shortened.
    const Row rows[] = {{5000, "5,000", "10,000"}, {125000, "125K", "187.5K"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bet);
        Table t = open(TABLE_MODE_VS_COMPUTER, 1, row.entry);
        ASSERT_NE(t.hud->getInfoButton(), nullptr);
        // Calls the click handler directly, without a tap on the screen, to show that the handler
        // itself opens nothing this early.
        t.hud->click(t.hud->getInfoButton(), eng::ui::TouchEventType::ENDED);
        EXPECT_EQ(countPopups<InGameInfoPopup>(), 0);  // no setup presented yet: nothing to tell
        // With a state presented the HUD has its setup, and the same button now opens the popup.
        giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
        settle();
        tap(t.hud->getInfoButton());
        step();
        auto* info = topPopup<InGameInfoPopup>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getBetAmountText()->getString(), row.bet);
        EXPECT_EQ(info->getWinnerPrizeText()->getString(), row.prize);
        run(0.7f);
        tap(info->getCloseButton2());
        step(2);
        EXPECT_EQ(countPopups<InGameInfoPopup>(), 0);
        t.hud->removeFromParent();
        popups()->removeAll();
        step();
    }
}

// The run is killed right after one of the credit's stored balance changes (the XP, then the prize),
// and the next start finishes the claim: the XP and the prize are each paid exactly once.
TEST_F(LudoHud, AKillDuringTheGameOverCreditPaysThePrizeAndTheXPOnceByTheNextStart) {
    // One write stops the credit after the XP, two stop it after the XP and the prize but before
    // the claim is closed.
    for (int writes : {1, 2}) {
        SCOPED_TRACE("killed after " + std::to_string(writes) + " of the credit's balance writes");
        wallet()->setUserBalance(COIN, kCoinsBefore, static_cast<ECurrencySource>(0));
        wallet()->setUserBalance(XP, kXPBefore, static_cast<ECurrencySource>(0));
        Table t = open(TABLE_MODE_VS_COMPUTER, 1, 0);
        giveState(*t.session, LUDO_STATE_REVEAL_DICE, 1);
        settle();
        {
            int seen = 0;
            // Scoped to this block, so the handler is gone before the recovery below changes
            // balances of its own.
            boost::signals2::scoped_connection kill = SignalManager::currencyBalanceChangedSignal.connect(
                    [&](ECurrency, long, long, int, int, ECurrencySource) {
                        // Throwing out of the signal stands for the kill: it unwinds the credit
                        // right after the balance change just announced, so nothing after that
                        // point runs.
                        if (++seen == writes) throw std::runtime_error("killed");
                    });
            // Called on the layer directly so that the exception comes straight back here and not
            // out of a frame being stepped.
            EXPECT_THROW(t.hud->onRoomStatsFromServer(
                                 std::make_shared<LudoRoomStats>(roomStats({{t.me, tabletest::kLocalUserId, 1, 2000}})),
                                 stateWith(LUDO_STATE_FINISHED, 2), nullptr),
                         std::runtime_error);
        }
        const int64_t coinsAtKill = coins(), xpAtKill = xp();
        // The XP is written first, so it stands at 110 in both cases; the coins are at 7000 only
        // if the second write happened.
        EXPECT_EQ(xpAtKill, kXPBefore + 10);
        EXPECT_EQ(coinsAtKill, writes == 2 ? kCoinsBefore + 2000 : kCoinsBefore);
        t.hud->removeFromParent();
        popups()->removeAll();
        step();
        // The next start: the stores read back from their files, the interrupted claim finished once.
        eng::UserDefault::destroyInstance();
        // Dropping the objects in memory means that what follows can rest only on what was stored.
        // TearDown later deletes the new preferences.
        delete GameUserPreferences::getInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        EXPECT_TRUE(RewardClaimJournal::recoverInterruptedClaim());
        // After one write the recovery adds the missing 2000 coins; after two it must add nothing,
        // so both end at 7000 coins and 110 XP.
        EXPECT_EQ(coins(), kCoinsBefore + 2000);
        EXPECT_EQ(xp(), kXPBefore + 10);
        // With the claim finished there is nothing left to recover, which the result says and the
        // balance below confirms.
        EXPECT_FALSE(RewardClaimJournal::recoverInterruptedClaim());  // and never again
        EXPECT_EQ(coins(), kCoinsBefore + 2000);
    }
}

}  // namespace
