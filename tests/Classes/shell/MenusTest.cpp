// The two main menus: every play mode's join request and connection, the coins check, the pre-game
// popup's fee ladder and player boxes, the powers popup's tiles, the top bar, the periodic checks
// and the buttons whose screens are not there yet.
#include <string>
#include <vector>

#include "Classes/shell/ConsentPopups.h"
#include "Classes/shell/MenuTestSupport.h"
#include "Classes/shell/NumberOfPlayerSelectionPopup.h"
#include "Classes/shell/SettingsPopup.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/foundation/Utils.h"
#include "app_core/leaderboards/RankingHelpPopups.h"
#include "app_core/leaderboards/RankingsPopup.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/social/PrivateRoomPopups.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/LoadingBar.h"

namespace shelltest {
namespace {

// Tests the two main menus from the tap to what it causes. A tap on a play mode opens the pre-game
// popup, whose fee and player count end up in the join request that the scene manager holds when
// the table is asked for, and most checks read it there. Others look at the popups' own state, at
// the top bar as it is stepped by hand, or at hooks that count how often the menu calls them.
// Balances and preferences are set first, because the menus read them when they open.
class Menus : public MenuTest {
protected:
    MainMenuLayer2* menu2() { return screen<MainMenuLayer2>(); }
    // Null both when no choices are stored and when they are of another type. After a refused
    // start, nothing may be stored at all.
    std::shared_ptr<LudoUserGameChoices> storedChoices() const {
        return std::dynamic_pointer_cast<LudoUserGameChoices>(scenes()->getUserGameChoices());
    }
};

// One row of the play mode table. The fields up to plusTaps say what to tap, and the rest is what
// must come out.
struct PlayModeCase {
    const char* label;
    const char* modeButton;
    const char* playersBox;  // null: the popup's default (2)
    // Each tap moves the entry fee one step up, 1000 to 10000 to 30000, and a tap at the top
    // changes nothing. On one phone the fee stays at 0 however often it is tapped.
    int plusTaps;
    // What the join request and the connection must be.
    int players, gameMode, connections;
    bool botsOnly;
    long entry;
    int connectionMode;
};

TEST_F(Menus, EveryPlayModeBuildsItsJoinRequestAndOpensTheTable) {
    // The number of connections follows the people on this device: 1 against the computer or
    // online, and one for each player on one phone. The online row taps plus three times although
    // two reach 30000, so it also covers the end of the ladder.
    const PlayModeCase cases[] = {
            {"computer, 4 players, 10000", "vs_computer", "4player_checkbox", 1, 4, 0, 1, true, 10000, 0},
            {"computer, 2 players, 1000", "vs_computer", nullptr, 0, 2, 0, 1, true, 1000, 0},
            {"two players on one phone", "local_multiplayer", nullptr, 0, 2, 1, 2, false, 0, 0},
            {"three players on one phone", "local_multiplayer", "3player_checkbox", 2, 3, 1, 3, false, 0, 0},
            // Last: with no remote server here the online table gives up and goes back on its own.
            {"online, 30000", "online_multiplayer", nullptr, 3, 2, 2, 1, false, 30000, 1},
    };
    for (const PlayModeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Set again for every row, since a started game claims its fee. 50000 covers the highest
        // one, so no row can end in the question about buying coins.
        UserCurrencyManager::getInstance()->setUserBalance(COIN, 50000, UNKOWN);
        ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
        ASSERT_TRUE(tapWhenSettled(c.modeButton));
        ASSERT_TRUE(runUntil([this] { return popup<NumberOfPlayerSelectionPopup>() != nullptr; }, 1.f));
        if (c.playersBox != nullptr) {
            ASSERT_TRUE(tapWhenSettled(c.playersBox));
        }
        for (int i = 0; i < c.plusTaps; ++i) ASSERT_TRUE(tapWhenSettled("plus"));
        ASSERT_TRUE(tapWhenSettled("play_button"));
        // The table is asked for at once (an online table finds no remote server here and goes back).
        EXPECT_EQ(scenes()->getCurrentSceneId(), SceneManager::SCENE_TABLE);
        auto choices = storedChoices();
        ASSERT_NE(choices, nullptr);
        // The values that are not taken from the row are the same for every mode.
        EXPECT_EQ(choices->getPocketsOnBoard(), 4);
        EXPECT_EQ(choices->getPocketsPerPlayer(), 1);
        EXPECT_EQ(choices->getPlayers(), c.players);
        EXPECT_EQ(choices->getPiecesPerPocket(), 4);
        EXPECT_EQ(choices->getPreferredRoomId(), -1);
        EXPECT_EQ(choices->getJoinMode(), JOIN_AS_NORMAL);
        EXPECT_EQ(choices->getGameId(), EGameId::LUDO);
        EXPECT_EQ(static_cast<int>(choices->getGameMode()), c.gameMode);
        EXPECT_EQ(choices->getFriendUserId(), -1);
        EXPECT_EQ(choices->getEntryAmount(), c.entry);
        EXPECT_EQ(choices->getNumConnections(), c.connections);
        EXPECT_EQ(choices->isBotsOnly(), c.botsOnly);
        EXPECT_EQ(choices->getTutorialStep(), -1);
        EXPECT_EQ(choices->getPrivateRoomKey(), -1);
        EXPECT_TRUE(choices->getPowers().empty());
        auto connection = scenes()->getConnectionPrefrences();
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(static_cast<int>(connection->connectionMode), c.connectionMode);
        EXPECT_EQ(connection->gameId, EGameId::LUDO);
        // The fee counts as coins in the game as soon as the table is asked for.
        EXPECT_EQ(UserCurrencyManager::getInstance()->getInGameCurrency(COIN), c.entry);
    }
}

TEST_F(Menus, AFeeAboveTheBalanceAsksToBuyCoinsAndStartsNothing) {
    // Enough for the first fee, 1000, but not for the 10000 that one tap on plus selects, so the
    // refusal comes from the chosen fee and not from an empty purse.
    UserCurrencyManager::getInstance()->setUserBalance(COIN, 5000, UNKOWN);
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    ASSERT_TRUE(tapWhenSettled("vs_computer"));
    ASSERT_TRUE(tapWhenSettled("plus"));  // 10000
    auto* pregame = popup<NumberOfPlayerSelectionPopup>();
    ASSERT_NE(pregame, nullptr);
    EXPECT_EQ(pregame->getPlayButton()->getOpacity(), 200);  // dimmed, still reports its click
    ASSERT_TRUE(tapWhenSettled("play_button"));
    step();
    auto* question = popup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(showsText(question, "Not Enough Coins"));
    EXPECT_TRUE(showsText(question, "You do not have enough coins\nto enter this game !"));
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_MAIN_MENU_2));
    // The balance is checked before any choices are stored, so a refused start leaves nothing
    // behind that a later scene could pick up.
    EXPECT_EQ(scenes()->getUserGameChoices(), nullptr);
    // Tried again on every frame, because the button may not exist yet or may not accept a tap
    // while the popup is coming in. The first accepted tap ends the wait.
    ASSERT_TRUE(runUntil([&] { return question->getLeftButton() != nullptr && tap("left_button"); }, 2.f));
    ASSERT_TRUE(runUntil([this] { return popup<PurchasePopup>() != nullptr; }, 2.f));
    EXPECT_EQ(popup<PurchasePopup>()->getCurrentTab(), PurchasePopup::COINS_TAB);
    // The pre-game popup stayed open behind.
    EXPECT_NE(pregame->getParent(), nullptr);
}

TEST_F(Menus, TheFeeLadderAndThePlayerBoxesOfEachPopupType) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    ASSERT_TRUE(tapWhenSettled("vs_computer"));
    auto* computer = popup<NumberOfPlayerSelectionPopup>();
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(computer->getSelectedNumberOfPlayers(), 2);
    EXPECT_EQ(computer->getSubTitleLabel()->getString(), "VS Computer");
    EXPECT_FALSE(computer->getPlayerCheckBox(3)->isVisible());
    EXPECT_EQ(computer->getBuyInAmount(), 1000);
    EXPECT_EQ(computer->getMinusButton()->getOpacity(), 155);
    // The ladder already stands on its lowest step, so minus must leave the fee as it is.
    ASSERT_TRUE(tapWhenSettled("minus"));
    EXPECT_EQ(computer->getBuyInAmount(), 1000);
    // The last value is repeated on purpose: the third tap is made at the top and must change
    // nothing.
    const std::vector<int64_t> ladder = {10000, 30000, 30000};
    for (int64_t fee : ladder) {
        ASSERT_TRUE(tapWhenSettled("plus"));
        EXPECT_EQ(computer->getBuyInAmount(), fee);
        EXPECT_EQ(computer->getEntryFeeLabel()->getString(), Utils::getShortStringFromInt64(fee, 5, INTERNATIONAL));
    }
    // An opacity of 155 marks the end of the ladder that has been reached, and 255 a button that
    // can still move the fee.
    EXPECT_EQ(computer->getPlusButton()->getOpacity(), 155);
    EXPECT_EQ(computer->getMinusButton()->getOpacity(), 255);
    EXPECT_FALSE(toastShows(NumberOfPlayerSelectionPopup::kNoLocalFeeText));
    EXPECT_EQ(computer->getRewardLabel()->getString(),
              Utils::getShortStringFromInt64(computer->getRewardAmount(), 5, INTERNATIONAL));
    // The boxes act as one radio group; tapping the chosen box keeps it.
    ASSERT_TRUE(tapWhenSettled("4player_checkbox"));
    EXPECT_EQ(computer->getSelectedNumberOfPlayers(), 4);
    ASSERT_TRUE(tapWhenSettled("4player_checkbox"));
    EXPECT_EQ(computer->getSelectedNumberOfPlayers(), 4);
    EXPECT_TRUE(computer->getPlayerCheckBox(4)->isSelected());
    EXPECT_FALSE(computer->getPlayerCheckBox(2)->isSelected());
    // The lookup by type finds a popup of this class whichever menu button opened it, so the first
    // must be gone before the next is opened.
    computer->slideOut();
    ASSERT_TRUE(runUntil([this] { return popup<NumberOfPlayerSelectionPopup>() == nullptr; }, 2.f));

    ASSERT_TRUE(tapWhenSettled("local_multiplayer"));
    auto* local = popup<NumberOfPlayerSelectionPopup>();
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->getPlayerCheckBox(3)->isVisible());
    // A game on one phone has no fee, which leaves no step in either direction and dims both
    // buttons. A tap on plus still registers, but answers with a toast in place of a new fee.
    EXPECT_EQ(local->getBuyInAmount(), 0);
    EXPECT_EQ(local->getEntryFeeLabel()->getString(), Utils::getShortStringFromInt64(0, 5, INTERNATIONAL));
    EXPECT_EQ(local->getPlusButton()->getOpacity(), 155);
    EXPECT_EQ(local->getMinusButton()->getOpacity(), 155);
    ASSERT_TRUE(tapWhenSettled("plus"));
    step();
    EXPECT_TRUE(toastShows(NumberOfPlayerSelectionPopup::kNoLocalFeeText));
    EXPECT_EQ(local->getBuyInAmount(), 0);
    ASSERT_TRUE(tapWhenSettled("3player_checkbox"));
    EXPECT_EQ(local->getSelectedNumberOfPlayers(), 3);
}

TEST_F(Menus, TheCloseButtonSaysNothingToTheMenuAndTheBackKeyReportsAnEmptySender) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    ASSERT_TRUE(tapWhenSettled("online_multiplayer"));
    auto* online = popup<NumberOfPlayerSelectionPopup>();
    ASSERT_NE(online, nullptr);
    EXPECT_TRUE(online->isOnline());
    int heard = 0;
    // Counts what the popup reports to its listener. The count is read right after the close
    // button's tap, before the popup has left.
    online->addTouchEventListener([&](eng::Ref*, eng::ui::TouchEventType) { ++heard; });
    ASSERT_TRUE(tapWhenSettled("close_button"));
    EXPECT_EQ(heard, 0);
    ASSERT_TRUE(runUntil([this] { return popup<NumberOfPlayerSelectionPopup>() == nullptr; }, 2.f));
    // The back key hears (no sender), which starts nothing.
    ASSERT_TRUE(tapWhenSettled("online_multiplayer"));
    ASSERT_NE(popup<NumberOfPlayerSelectionPopup>(), nullptr);
    // The popup must have finished coming in before the back key is pressed.
    step(40);
    backKey();
    ASSERT_TRUE(runUntil([this] { return popup<NumberOfPlayerSelectionPopup>() == nullptr; }, 2.f));
    EXPECT_TRUE(sceneIsUp(SceneManager::SCENE_MAIN_MENU_2));
    EXPECT_EQ(scenes()->getUserGameChoices(), nullptr);
}

TEST_F(Menus, PowerTilesLockAtTwoAndOwnedPowersCostNothing) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    UserCollectables* powers = UserCollectables::inst();
    for (EPiecePower p :
         {EPiecePower_SUPER_SIX, EPiecePower_REROLL, EPiecePower_SEND_HOME, EPiecePower_KEEP_DIE, EPiecePower_FREEZE})
        powers->setPowerCount(p, 0);
    // Only this power is owned. The others are set to zero so that their state depends on the gems
    // alone.
    powers->setPowerCount(EPiecePower_KEEP_DIE, 2);
    const int cost5 = EPiecePower_getGemsCost(EPiecePower_SUPER_SIX);
    const int cost6 = EPiecePower_getGemsCost(EPiecePower_REROLL);
    // Exactly the price of the first power. Choosing it leaves 0 gems, which puts every other
    // power that is not owned out of reach.
    UserCurrencyManager::getInstance()->setUserBalance(GEMS, cost5, UNKOWN);
    auto* withPowers = NumberOfPlayerSelectionPopupWithPowers::show();
    ASSERT_NE(withPowers, nullptr);
    const auto& tiles = withPowers->getTiles();
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(withPowers->getSelectedNumberOfPlayers(), 2);
    EXPECT_FALSE(withPowers->getSubTitleLabel()->isVisible());
    EXPECT_EQ(tiles[3]->getSelectionState(), PowerPopupTile::OWNED);
    EXPECT_EQ(tiles[0]->getSelectionState(), PowerPopupTile::AFFORDABLE);
    // The prices come from the game's own table, so the expected state is worked out from them:
    // too dear only if the second power costs more than the first.
    EXPECT_EQ(tiles[1]->getSelectionState(), cost6 > cost5 ? PowerPopupTile::TOO_DEAR : PowerPopupTile::AFFORDABLE);
    // Three in a row centred on the template, two below.
    EXPECT_FLOAT_EQ(tiles[0]->getPositionY(), tiles[2]->getPositionY());
    EXPECT_LT(tiles[3]->getPositionY(), tiles[0]->getPositionY());

    withPowers->clickOnPowerTile(tiles[0]);
    EXPECT_EQ(tiles[0]->getSelectionState(), PowerPopupTile::SELECTED);
    EXPECT_EQ(withPowers->getRemainingGemsAfterSelection(), 0);
    EXPECT_EQ(withPowers->getRemainingGemsLabel()->getString(), "Gems Remaining: 0");
    // The state is judged by the gems left after the selection, not by the balance, which has not
    // changed yet.
    for (size_t i : {1u, 2u, 4u}) EXPECT_EQ(tiles[i]->getSelectionState(), PowerPopupTile::TOO_DEAR) << i;
    // A tile too dear does not select.
    withPowers->clickOnPowerTile(tiles[1]);
    EXPECT_EQ(tiles[1]->getSelectionState(), PowerPopupTile::TOO_DEAR);
    EXPECT_TRUE(tiles[1]->getRedButton()->isVisible());
    // The owned power is free, and with it two are chosen: the rest lock.
    withPowers->clickOnPowerTile(tiles[3]);
    EXPECT_EQ(withPowers->getRemainingGemsAfterSelection(), 0);
    EXPECT_TRUE(withPowers->hasSelectedMaxPowers());
    // With two chosen, the lock takes precedence over the price: these tiles were too dear a
    // moment ago and now read as locked.
    for (size_t i : {1u, 2u, 4u}) {
        EXPECT_EQ(tiles[i]->getSelectionState(), PowerPopupTile::LOCKED) << i;
        EXPECT_EQ(tiles[i]->getOpacity(), 100) << i;
    }
    withPowers->clickOnPowerTile(tiles[4]);
    EXPECT_EQ(tiles[4]->getSelectionState(), PowerPopupTile::LOCKED);
    EXPECT_EQ(withPowers->getAllPowersSelected(),
              (std::vector<EPiecePower>{EPiecePower_SUPER_SIX, EPiecePower_KEEP_DIE}));
    // Deselecting one unlocks the rest on the same refresh.
    withPowers->clickOnPowerTile(tiles[0]);
    EXPECT_FALSE(withPowers->hasSelectedMaxPowers());
    EXPECT_EQ(tiles[0]->getSelectionState(), PowerPopupTile::AFFORDABLE);
    // Only the lock is ruled out here. Whether the tile is then affordable or too dear depends on
    // its price against the gems that came back.
    EXPECT_NE(tiles[4]->getSelectionState(), PowerPopupTile::LOCKED);
    EXPECT_EQ(tiles[0]->getOpacity(), 255);
}

TEST_F(Menus, TheFirstMenuStoresDefaultChoicesForEachButton) {
    struct Case {
        const char* button;
        EGameId game;
        int tutorialStep;
        int scene;
    };
    const Case cases[] = {{"classic_ludo", EGameId::LUDO, -1, SceneManager::SCENE_MAIN_MENU_2},
                          {"bomber_ludo", EGameId::KESTREL, -1, SceneManager::SCENE_MAIN_MENU_2},
                          {"tutorial_button", EGameId::LUDO, 1, SceneManager::SCENE_TUTORIAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every button leaves the first menu, so each row has to open it again.
        ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_1));
        ASSERT_TRUE(tapWhenSettled(c.button));
        ASSERT_TRUE(runUntilScene(c.scene, 2.f));
        auto choices = std::dynamic_pointer_cast<LudoUserGameChoices>(scenes()->getUserGameChoices());
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(choices->getGameId(), c.game);
        EXPECT_EQ(choices->getTutorialStep(), c.tutorialStep);
        // From here on the values are the same for all three buttons. They differ only in the
        // game, the tutorial step and the scene they lead to.
        EXPECT_EQ(choices->getPlayers(), 2);
        EXPECT_EQ(choices->getEntryAmount(), 1000);
        EXPECT_EQ(static_cast<int>(choices->getGameMode()), 2);
        EXPECT_FALSE(choices->isBotsOnly());
    }
}

TEST_F(Menus, TheTopBarCountsCoinsUpShowsBalancesAndTheLevel) {
    UserCurrencyManager* currencies = UserCurrencyManager::getInstance();
    // Set before the menu opens, so that the bar is built showing 1000 and the later rise has a
    // known start.
    currencies->setUserBalance(COIN, 1000, UNKOWN);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "Abcdefghijkl");
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_1));
    auto* menu = screen<MainMenuLayer1>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getDisplayedCoins(), 1000);
    EXPECT_FLOAT_EQ(menu->getCountUpTimeLeft(), 3.f);
    // Names are cut after ten characters: the twelve letters stored above lose their last two.
    EXPECT_EQ(menu->getNameLabel()->getString(), "Abcdefghij");
    // The first menu runs no count-up of its own: its label stays as built.
    currencies->setUserBalance(COIN, 2000, UNKOWN);
    step(30);
    EXPECT_EQ(menu->getCoinLabel()->getString(), "1,000");
    menu->updateCoinBar(0.5f, false);
    EXPECT_EQ(menu->getDisplayedCoins(), 1166);  // 1000 × 0.5 ÷ 3, cut to whole coins
    // Five more half seconds complete the three. Although every step is cut to whole coins, the
    // last one lands exactly on the balance and does not stop a few coins short.
    for (int i = 0; i < 5; ++i) menu->updateCoinBar(0.5f, false);
    EXPECT_EQ(menu->getDisplayedCoins(), 2000);
    EXPECT_FLOAT_EQ(menu->getCountUpTimeLeft(), 0.f);
    // A rise after a finished count-up gets the full four seconds; a drop shows at once.
    currencies->setUserBalance(COIN, 3000, UNKOWN);
    menu->updateCoinBar(0.5f, false);
    // A step is now worked out over four seconds: 1000 × 0.5 ÷ 4 = 125, added to the 2000 already
    // shown.
    EXPECT_EQ(menu->getDisplayedCoins(), 2125);
    currencies->setUserBalance(COIN, 10, UNKOWN);
    menu->updateCoinBar(0.5f, false);
    EXPECT_EQ(menu->getDisplayedCoins(), 10);
    EXPECT_EQ(menu->getCoinLabel()->getString(), "10");

    // The largest balance written out in full has ten digits. One coin more and the short form
    // takes over.
    EXPECT_EQ(BaseMainMenuLayer::balanceText(9'999'999'999LL), "9,999,999,999");
    EXPECT_EQ(BaseMainMenuLayer::balanceText(10'000'000'000LL),
              Utils::getShortStringFromInt64(10'000'000'000LL, 5, INTERNATIONAL));
    // XP at the very start of a level: nothing in it yet, and the bar never looks empty.
    currencies->setUserBalance(XP, 0, UNKOWN);
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    auto* second = menu2();
    ASSERT_NE(second, nullptr);
    const auto level = currencies->getUserLevel(XP);
    ASSERT_NE(level, nullptr);
    // Both ends of a level belong to it, hence the added 1: a level running from 0 to 99 would
    // read 0/100.
    EXPECT_EQ(second->getXPLabel()->getString(), "0/" + std::to_string(level->getMax() - level->getMin() + 1));
    // No XP at all would mean an empty bar, so 5 percent is the least it shows.
    EXPECT_FLOAT_EQ(second->getXPBar()->getPercent(), 5.f);
    EXPECT_EQ(second->getLevelLabel()->getString(), "Level: " + std::to_string(currencies->getUserLevelNumber(XP)));
    // The second menu counts up each frame.
    currencies->setUserBalance(COIN, 5000, UNKOWN);
    // Longer than the count-up can take, whether it runs over three seconds or four.
    runFor(4.5f);
    EXPECT_EQ(second->getCoinLabel()->getString(), "5,000");
}

TEST_F(Menus, AFacebookIdOfFourCharactersOrMoreUsesTheFacebookPicture) {
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, 7);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "123");
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_1));
    auto* menu = screen<MainMenuLayer1>();
    ASSERT_NE(menu, nullptr);
    // With three characters the stored picture is used. 1500 is the number the avatar has once it
    // takes the Facebook picture.
    EXPECT_NE(menu->getAvatar()->m_defaultPictureNumber, 1500);
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "1234");
    // The ID is read again on a refresh, so the menu need not be reopened for the picture to
    // change.
    menu->updateUIElements();
    EXPECT_EQ(menu->getAvatar()->m_defaultPictureNumber, 1500);
}

TEST_F(Menus, TheChecksRunAtTheirIntervals) {
    int friendRequestReads = 0, rankingRefreshes = 0, friendRefreshes = 0, invalidations = 0;
    MenuHooks& hooks = MenuHooks::get();
    hooks.pendingFriendRequests = [&] {
        ++friendRequestReads;
        return 2;
    };
    // The hooks are set before the menu opens, because opening it already refreshes the friend
    // requests and invalidates the short ranking once each.
    hooks.refreshShortRankings = [&] { ++rankingRefreshes; };
    hooks.refreshFriendRequests = [&] { ++friendRefreshes; };
    hooks.invalidateShortRankings = [&] { ++invalidations; };
    hooks.myDailyRank = [] { return 0; };
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    EXPECT_EQ(friendRefreshes, 1);
    EXPECT_EQ(invalidations, 1);
    auto* menu = menu2();
    ASSERT_NE(menu, nullptr);
    auto* rank = menu->getLeaderboardButton()->getChildByName<eng::ui::Text*>("your_rank_lbl");
    ASSERT_NE(rank, nullptr);
    EXPECT_TRUE(rank->isVisible());
    // The rank counts from zero, so 0 is shown as the first place. A negative rank means there is
    // none, and the label is hidden, as the end of this test checks.
    EXPECT_EQ(rank->getString(), "Your Rank: 1");
    // Opening the menu may already have used these hooks, so only the growth from here on is
    // compared.
    const int readsAtStart = friendRequestReads, refreshesAtStart = rankingRefreshes;
    // Seconds after the menu's first frame: friend requests after 3 s then every 5 s, the short
    // ranking after 2 s then every 10 s.
    runFor(2.9f);
    EXPECT_EQ(friendRequestReads, readsAtStart);
    EXPECT_EQ(rankingRefreshes, refreshesAtStart + 1);
    runFor(0.3f);
    EXPECT_EQ(friendRequestReads, readsAtStart + 1);
    // This brings the total to 13.2 s. The friend requests have then been read at 3, 8 and 13 s,
    // and the ranking refreshed at 2 and 12 s.
    runFor(10.f);
    EXPECT_EQ(friendRequestReads, readsAtStart + 3);
    EXPECT_EQ(rankingRefreshes, refreshesAtStart + 2);
    hooks.myDailyRank = [] { return -1; };
    menu->updateUIElements();
    EXPECT_FALSE(rank->isVisible());
}

TEST_F(Menus, TheConsentAndLevelUpChecksRunOnTheFirstFrame) {
    prefs()->setIntegerForKey(GameUserPreferencesKeys::GDPR_AD_CONSENT_STATUS, -1);
    // The set-up answered the question, and the helper remembers that. It is reset after the
    // stored answer is cleared, and only then told to ask everyone, since that setting would be
    // lost with the reset.
    GDPRHelper::resetForTests();
    GDPRHelper::getInstance()->forceShowConsentToAll(true);
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    step();
    EXPECT_NE(popup<GDPRPopup1>(), nullptr);
    EXPECT_FALSE(GDPRHelper::getInstance()->shouldShowGDPRPopup1());
    // It does not come back in this run, answered or not.
    PopupManager::getInstance()->removeAll();
    runFor(3.5f);
    EXPECT_EQ(popup<GDPRPopup1>(), nullptr);
}

TEST_F(Menus, TheAppsRankingsFriendsAndPrivateRoomButtonsOpenTheirPopups) {
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    ASSERT_TRUE(tapWhenSettled("friends_button"));
    ASSERT_TRUE(runUntil([this] { return popup<SocialPopupMain>() != nullptr; }, 1.f));
    // An open popup would cover the menu, so each one is removed and given a second to clear
    // before the next button is tapped.
    PopupManager::getInstance()->removeAll();
    runFor(1.f);
    ASSERT_TRUE(tapWhenSettled("with_friends"));
    ASSERT_TRUE(runUntil([this] { return popup<CreateOrJoinRoomPopup>() != nullptr; }, 1.f));
    PopupManager::getInstance()->removeAll();
    runFor(1.f);
    ASSERT_TRUE(tapWhenSettled("leaderboard_button"));
    ASSERT_TRUE(runUntil([this] { return popup<RankingsPopup>() != nullptr; }, 1.f));
    // The first tap shows the introduction over the rankings.
    EXPECT_NE(popup<RankingIntroPopup>(), nullptr);
    // These buttons work with what the launch has installed. The toast would mean that one of them
    // had found no hook.
    EXPECT_FALSE(toastShows("Coming Soon!"));
}

TEST_F(Menus, ButtonsWithoutTheirScreensSayComingSoonAndInstalledHooksAreCalled) {
    // MenuTest resets the hooks before the launch, and this second reset comes after it. It takes
    // away what the launch installed, so the buttons have nothing to open.
    MenuHooks::reset();
    ASSERT_TRUE(openScene(SceneManager::SCENE_MAIN_MENU_2));
    for (const char* button : {"leaderboard_button", "friends_button", "with_friends"}) {
        SCOPED_TRACE(button);
        PopupManager::getInstance()->removeAll();
        // Toasts stay for a while, so the one from the button before is removed. Otherwise it
        // could satisfy the check for this button.
        scenes()->getToastLayer()->removeAllChildren();
        ASSERT_TRUE(tapWhenSettled(button));
        step();
        EXPECT_TRUE(toastShows("Coming Soon!"));
    }
    int rankings = 0, intros = 0, social = 0, rooms = 0;
    MenuHooks& hooks = MenuHooks::get();
    hooks.openRankings = [&] { ++rankings; };
    hooks.openRankingIntro = [&] { ++intros; };
    hooks.openSocial = [&] { ++social; };
    hooks.openPrivateRoom = [&] { ++rooms; };
    scenes()->getToastLayer()->removeAllChildren();
    // The introduction belongs to the first tap that can open it. The tap in the loop above had no
    // hook to call and did not use it up, so two taps here still give one introduction and two
    // rankings.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(tapWhenSettled("leaderboard_button"));
    ASSERT_TRUE(tapWhenSettled("friends_button"));
    ASSERT_TRUE(tapWhenSettled("with_friends"));
    step();
    EXPECT_EQ(rankings, 2);
    EXPECT_EQ(intros, 1);  // the first time only
    EXPECT_EQ(social, 1);
    EXPECT_EQ(rooms, 1);
    EXPECT_FALSE(toastShows("Coming Soon!"));
    // The daily bonus needs the server's time; the store buttons open their tabs.
    ASSERT_TRUE(tapWhenSettled("gem_plus_button"));
    ASSERT_TRUE(runUntil([this] { return popup<PurchasePopup>() != nullptr; }, 1.f));
    EXPECT_EQ(popup<PurchasePopup>()->getCurrentTab(), PurchasePopup::GEMS_TAB);
}

TEST_F(Menus, TheOnlineCounterFollowsTheHour) {
    struct Case {
        // The lowest and highest count for the hour, reached with a second argument of 0 and 99.
        int hour, low, high;
    };
    for (const Case c : {Case{17, 2593, 2692}, Case{12, 1651, 1750}, Case{0, 207, 306}}) {
        // The second argument is simply added to the hour's base: 2593 + 99 = 2692 at 17 hours,
        // and 207 + 99 = 306 at midnight. Passing it in keeps the result exact.
        EXPECT_EQ(MainMenuLayer2::onlineCounterFor(c.hour, 0), c.low) << c.hour;
        EXPECT_EQ(MainMenuLayer2::onlineCounterFor(c.hour, 99), c.high) << c.hour;
    }
}

}  // namespace
}  // namespace shelltest
