// The HUD bases over the board: the chat shortcuts' timing, the common HUD's buttons, the quit flow
// with its early-exit record and warning on the test clock, the reconnecting sign, the friend
// notices and their signals, and the join and leave notices of the player list.
#include <thread>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "HudTestSupport.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/ScreenShapeCheck.h"

using namespace hudtest;

namespace {

// Puts the common HUD, the connection list and a bare shortcut HUD on the test's content node and
// checks what a player would see of them. Frames pass with step and run, and the longer waits of
// the quit rules come from moving m_clock. The checks then read button positions, open popups,
// toasts and the counters in m_services. The early-exit record lives in the SpamEventManager
// singleton, which the HUD writes to and earlyExits reads, so the table of quits resets it before
// every row.
class ShortcutHUD : public BaseHUDLayer {
public:
    static ShortcutHUD* create() { return eng::createHelper<ShortcutHUD>(); }
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>) override {}
};

class HudLayers : public HudTest {
protected:
    // The first step lets the new layer run a frame before the indicator is hidden, the second
    // lets the hiding take effect before the caller taps. The HUD stays on the content node until
    // the test removes it.
    CommonHUDLayer* addCommonHUD() {
        CommonHUDLayer* hud = CommonHUDLayer::create();
        content()->addChild(hud);
        step();
        ActivityIndicator::hide();  // the connecting indicator would take the taps
        step();
        return hud;
    }
    wzui::GenericTwoButtonPopupV2* quitPopup() { return topPopup<wzui::GenericTwoButtonPopupV2>(); }
    // Counts under the same id, -1, that the tests record with, over the last 300 s of the test
    // clock. Moving m_clock past that makes old exits drop out without a reset.
    int earlyExits() {
        return SpamEventManager::getInstance()->getNumEventsInLastSeconds(-1, ESpamEvent::LEFT_GAME_EARLY, 300);
    }
    bool warningShown() {
        return textsShowing(m_scenes->getToastLayer(),
                            "Warning! Too many exits detected. \n Please complete the game.") > 0;
    }
};

TEST_F(HudLayers, ShortcutsSlideInOneAfterAnotherAndTheLikeButtonLeavesWhenTapped) {
    ShortcutHUD* hud = ShortcutHUD::create();
    content()->addChild(hud);
    hud->addChatShortCuts(3, 300.f);
    ASSERT_EQ(hud->getChatShortCuts().size(), 3u);
    const float hidden = hud->getHiddenX();
    EXPECT_GT(hidden, kW);  // parked beyond the right edge
    for (eng::ui::Button* b : hud->getChatShortCuts()) EXPECT_FLOAT_EQ(b->getPositionX(), hidden);
    EXPECT_FLOAT_EQ(hud->getChatShortCuts()[1]->getPositionY(), 350.f);  // stacked upward by their height
    eng::ui::Button* third = hud->getChatShortCuts()[2];

    hud->slideInChats();
    hud->slideInLikeButton();
    // The checks fall on both sides of the start times: at 2.85 s the third still waits, at 2.85 +
    // 0.1 = 2.95 s it moves while the like button waits, and at 3.15 s the like button moves too.
    run(2.85f);
    EXPECT_FLOAT_EQ(third->getPositionX(), hidden);
    run(0.1f);
    EXPECT_LT(third->getPositionX(), hidden);  // 2.9 s: the third moves
    EXPECT_FLOAT_EQ(hud->getLikeButton()->getPositionX(), hidden);
    run(0.2f);
    EXPECT_LT(hud->getLikeButton()->getPositionX(), hidden);  // 3.1 s: the like button after the last shortcut

    // A tap while its slide-in still waits sends it out for good.
    hud->slideInLikeButton();
    run(1.f);
    hud->onClickLikeButton(hud->getLikeButton(), eng::ui::TouchEventType::ENDED);
    // Counted from the second slide-in call this ends at 6 s, well past the 3.1 s start seen
    // above, so a slide-in that survived the tap would have moved the button by now.
    run(5.f);
    EXPECT_FLOAT_EQ(hud->getLikeButton()->getPositionX(), hidden);
}

TEST_F(HudLayers, TheCommonHUDHasItsButtonsInTheCornersAndTheSignHidden) {
    CommonHUDLayer* hud = addCommonHUD();
    auto world = [](eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); };
    EXPECT_GT(world(hud->getSettingsButton()).x, world(hud->getHomeButton()).x);  // home, then settings
    EXPECT_GT(world(hud->getHomeButton()).y, kH * 0.9f);
    EXPECT_GT(world(hud->getSettingsButton()).x, kW * 0.85f);
    EXPECT_LT(world(hud->getChatButton()).y, kH * 0.1f);
    EXPECT_GT(world(hud->getEmojiButton()).x, world(hud->getChatButton()).x);
    EXPECT_FALSE(hud->getReconnectingSign()->isVisible());
    EXPECT_EQ(textsShowing(hud->getReconnectingSign(), "Network Lost, Reconnecting..."), 1);

    hud->showReconnectingSign();
    EXPECT_TRUE(hud->getReconnectingSign()->isVisible());
    // Shown, the sign is whole on the screen and leaves the buttons free to tap.
    for (const wzui::ShapeFault& fault : wzui::checkScreenShape(hud, eng::Size(kW, kH)))
        ADD_FAILURE() << fault.node << ": " << fault.what;
    hud->hideReconnectingSign();
    EXPECT_FALSE(hud->getReconnectingSign()->isVisible());

    tap(hud->getSettingsButton());
    EXPECT_EQ(m_services.settingsShown, 1);
    tap(hud->getChatButton());
    step();
    EXPECT_EQ(countPopups<ChatListPopup>(), 1);
    // The chat list would otherwise still lie over the HUD when the emoji button is tapped.
    popups()->removeAll();
    step();
    tap(hud->getEmojiButton());
    step();
    EXPECT_EQ(countPopups<ChatListPopupWithEmojis>(), 1);
}

TEST_F(HudLayers, QuittingEarlyFromOnlineTablesIsCountedAndWarnedAgainst) {
    struct Row {
        const char* label;
        EConnectionMode mode;
        int64_t secondsAtTable;
        int exitsBefore;
        bool pressYes;
        bool confirmationOpens;
        int exitsAfter;
    };
    // The rows circle one case: online, early and with three exits on record, the warning takes
    // the place of the confirmation. With two exits, or with three on the in-app server, the
    // confirmation still opens. A new exit is written for YES on an early online quit: 2 becomes 3
    // in the second row but stays 2 after 31 s.
    const Row rows[] = {
            {"online, early, three exits already: only the warning", CONNECTION_MODE_REMOTE, 10, 3, false, false, 3},
            {"online, early, two exits: YES records a third", CONNECTION_MODE_REMOTE, 10, 2, true, true, 3},
            {"online, after 30 s: YES records nothing", CONNECTION_MODE_REMOTE, 31, 2, true, true, 2},
            {"in-app server, early: YES records nothing", CONNECTION_MODE_LOCAL, 10, 3, true, true, 3},
            {"online, early: NO records nothing", CONNECTION_MODE_REMOTE, 10, 1, false, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SpamEventManager::getInstance()->resetForTests();
        for (int i = 0; i < row.exitsBefore; ++i) {
            SpamEventManager::getInstance()->onEvent(-1, ESpamEvent::LEFT_GAME_EARLY);
        }
        m_services.scenes.clear();
        m_services.disconnects = 0;
        m_scenes->setCurrentConnectionMode(row.mode);
        m_scenes->getToastLayer()->removeAllChildren();
        CommonHUDLayer* hud = addCommonHUD();
        // The HUD counts its time at the table from when it was added, so the clock moves only
        // after addCommonHUD. It takes milliseconds: 31 s is 31000.
        m_clock.advance(row.secondsAtTable * 1000);
        EXPECT_EQ(hud->isEarlyQuit(), row.secondsAtTable < 30);

        tap(hud->getHomeButton());
        run(0.7f);
        wzui::GenericTwoButtonPopupV2* popup = quitPopup();
        ASSERT_EQ(popup != nullptr, row.confirmationOpens);
        EXPECT_EQ(warningShown(), !row.confirmationOpens);
        if (popup != nullptr) {
            EXPECT_EQ(popup->getTitleText()->getString(), "Quit Game");
            tap(row.pressYes ? popup->getLeftButton() : popup->getRightButton());
            step(2);
            EXPECT_EQ(quitPopup(), nullptr);
        }
        EXPECT_EQ(earlyExits(), row.exitsAfter);
        // Leaving needs both an open confirmation and YES. It then means one disconnect and one
        // change to the main menu, whether or not the exit was recorded.
        const bool left = row.confirmationOpens && row.pressYes;
        EXPECT_EQ(m_services.disconnects, left ? 1 : 0);
        EXPECT_EQ(m_services.scenes, left ? std::vector<int>{HudServices::kMainMenuScene} : std::vector<int>{});
        hud->removeFromParent();
        popups()->removeAll();
        step();
    }
}

TEST_F(HudLayers, TheBackKeyAsksToQuitAndAThirdEarlyExitBringsTheWarningNextTime) {
    m_scenes->setCurrentConnectionMode(CONNECTION_MODE_REMOTE);
    SpamEventManager::getInstance()->onEvent(-1, ESpamEvent::LEFT_GAME_EARLY);
    SpamEventManager::getInstance()->onEvent(-1, ESpamEvent::LEFT_GAME_EARLY);
    CommonHUDLayer* hud = addCommonHUD();
    backKey();
    run(0.7f);
    ASSERT_NE(quitPopup(), nullptr);
    tap(quitPopup()->getLeftButton());
    step(2);
    EXPECT_EQ(earlyExits(), 3);
    hud->removeFromParent();

    // The next online table, within the 300 s: the warning, and the player stays.
    m_clock.advance(120 * 1000);
    // Added after the clock has moved, so its own time at the table starts at zero and a quit is
    // early again.
    CommonHUDLayer* next = addCommonHUD();
    backKey();
    run(0.7f);
    EXPECT_EQ(quitPopup(), nullptr);
    EXPECT_TRUE(warningShown());
    EXPECT_EQ(m_services.scenes.size(), 1u);
    // Past the window the confirmation opens again.
    m_clock.advance(200 * 1000);
    next->removeFromParent();
    CommonHUDLayer* later = addCommonHUD();
    later->showQuitGame();
    run(0.7f);
    EXPECT_NE(quitPopup(), nullptr);
}

TEST_F(HudLayers, FriendNoticesPlayAndToastFromAnyThread) {
    CommonHUDLayer* hud = addCommonHUD();
    auto sender = tabletest::player(5, 77, "Asha");
    std::thread other([&] { hud->onFriendRequestNotification(sender); });
    // The call only posts its work, so even after join nothing has played until the next frame
    // runs it on the test's own thread.
    other.join();
    sender.reset();  // the posted work keeps the record
    EXPECT_EQ(soundCount("sounds/new_friend_request.mp3"), 0u);
    step();
    EXPECT_EQ(soundCount("sounds/new_friend_request.mp3"), 1u);
    EXPECT_EQ(textsShowing(m_scenes->getToastLayer(), "You received a friend request from Asha"), 1);

    std::thread again([&] { hud->onFriendRequestAcceptNotification(); });
    again.join();
    step();
    EXPECT_EQ(toastCount("Friend request accepted!!"), 1u);
}

TEST_F(HudLayers, JoinAndLeaveNoticesCompareTheLastTwoLists) {
    ConnectionStatusLayer* list = ConnectionStatusLayer::create();
    content()->addChild(list);
    auto A = tabletest::player(1, 11, "Asha"), B = tabletest::player(2, 12, "Ravi"),
         C = tabletest::player(3, 13, "Meera"), D = tabletest::player(4, 14, "Kabir");
    auto give = [&](std::vector<std::shared_ptr<ClientInfo>> clients) {
        RFBClientListClass l;
        for (auto& c : clients) l.addClient(c);
        list->ClientListFromServer(l);
    };
    struct Row {
        const char* label;
        std::vector<std::vector<std::shared_ptr<ClientInfo>>> lists;  // given within one frame
        std::vector<std::string> toasts;
    };
    // Rows build on each other: each is compared with the last list of the row before, so their
    // order matters. A single change is told by name, several by number: four players down to one
    // gives 3 left. {A, C} to {A, D} keeps the count at two and shows nothing. In the last row {A,
    // D} grows to three and then four, and only the second change, Meera, is told.
    const Row rows[] = {
            {"the first list of a game", {{A, B}}, {}},
            {"one joins", {{A, B, C}}, {"Meera has joined the room.."}},
            {"another joins", {{A, B, C, D}}, {"Kabir has joined the room.."}},
            {"three leave", {{A}}, {"3  users have left the game"}},
            {"two join", {{A, B, C}}, {"2 users have joined the room.."}},
            {"one leaves", {{A, C}}, {"Ravi has left the game"}},
            {"one exchanged for another", {{A, D}}, {}},
            {"two lists in one frame: only the last change",
             {{A, D, B}, {A, D, B, C}},
             {"Meera has joined the room.."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        m_scenes->toasts.clear();
        for (const auto& l : row.lists) give(l);
        step();
        std::vector<std::string> shown;
        for (const Toast& t : m_scenes->toasts) {
            shown.push_back(t.text);
            EXPECT_EQ(t.style, TOAST_STYLE_LABEL_BOX);
            EXPECT_FLOAT_EQ(t.hold, 2.f);
        }
        EXPECT_EQ(shown, row.toasts);
    }
    // The players' table exists, hidden, and has a row per player.
    ASSERT_NE(list->getTableView(), nullptr);
    EXPECT_FALSE(list->getTableView()->isVisible());
    // The last list given was A, D, B, C, so rows 0 to 3 exist and index 4, one past the end,
    // gives null.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), 4);
    EXPECT_EQ(list->tableCellAtIndex(list->getTableView(), 4), nullptr);
}

TEST_F(HudLayers, APlayersNameIsPutIntoTheNoticeAsText) {
    ConnectionStatusLayer* list = ConnectionStatusLayer::create();
    content()->addChild(list);
    RFBClientListClass first, second;
    first.addClient(tabletest::player(1, 11, "Asha"));
    second = first;
    // Read as a format, this name would ask for arguments that nobody passed, and %n would write
    // to memory. The toast has to carry it unchanged.
    second.addClient(tabletest::player(2, 12, "%s%n %d"));
    list->ClientListFromServer(first);
    list->ClientListFromServer(second);
    step();
    ASSERT_EQ(m_scenes->toasts.size(), 1u);
    EXPECT_EQ(m_scenes->toasts[0].text, "%s%n %d has joined the room..");
}

}  // namespace
