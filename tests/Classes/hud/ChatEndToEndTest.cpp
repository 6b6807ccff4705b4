// Chat, emojis, gifts and friend notices through the in-app game server: two players at one table,
// each with a session of their own, the HUD's popups sending and the other board showing.
#include "Classes/hud/CommonHUDLayer.h"
#include "HudServerSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "engine/ui/TextInputDispatcher.h"

using namespace hudtest;
using namespace std::chrono_literals;

namespace {

constexpr long kFriendUserId = 4343;
constexpr const char* kFriendName = "Friend";

class ChatThroughTheServer : public HudServerTest {
protected:
    void TearDown() override {
        m_me.reset();
        m_friend.reset();
        HudServerTest::TearDown();
    }
    // Two people, each on a session of their own, at one table of two with no computer player:
    // the local user (whose HUD is on the screen) and a friend.
    void seatTwoPlayers(ICommonHUDLayer* friendsCommonHUD = nullptr) {
        // No computer player may take the second seat.
        startServer({{"tarnel_players_add_duration_millis", "1000000000"}});
        m_mine = BubbleBoard::create();
        m_theirs = BubbleBoard::create();
        content()->addChild(m_mine);
        content()->addChild(m_theirs);
        m_theirs->setVisible(false);

        playAs(tabletest::kLocalUserId, tabletest::kLocalUserName);
        Layers mine;
        mine.board = m_mine;
        m_me = makeSession(choices(TABLE_MODE_ONLINE, 1, 2, 1000, false), CONNECTION_MODE_LOCAL, mine);
        m_me->triggerConnectionAsync();
        ASSERT_TRUE(runFramesUntil([&] { return confirmed(*m_me); }, 10s));

        playAs(kFriendUserId, kFriendName);
        Layers theirs;
        theirs.board = m_theirs;
        theirs.common = friendsCommonHUD ? friendsCommonHUD : &m_friendsCommonHUD;
        m_friend = makeSession(choices(TABLE_MODE_ONLINE, 1, 2, 1000, false), CONNECTION_MODE_LOCAL, theirs);
        m_friend->triggerConnectionAsync();
        playAs(tabletest::kLocalUserId, tabletest::kLocalUserName);
        m_services.session = m_me;  // the local user's table is on the screen
        ASSERT_TRUE(runFramesUntil([&] { return seated(*m_me, 2) && seated(*m_friend, 2); }, 10s));
        m_mySid = sidOf(*m_me);
        m_friendSid = sidOf(*m_friend);
        for (BubbleBoard* board : {m_mine, m_theirs}) {
            board->seat(m_mySid, eng::Vec2(180, 300), tabletest::kLocalUserName);
            board->seat(m_friendSid, eng::Vec2(730, 1200), kFriendName);
        }
        ActivityIndicator::hide();
    }
    // Types a line into the chat popup's text field as the keyboard would, and gives it with Return.
    void typeAndReturn(ChatListPopup* popup, const std::string& text) {
        tap(popup->getTextFieldButton());
        ASSERT_TRUE(popup->getTextField()->isAttachedWithIME());
        auto& keyboard = eng::ui::TextInputDispatcher::instance();
        // A few whole characters at a time, as a keyboard hands them over.
        std::string chunk;
        for (size_t at = 0; at < text.size(); ++at) {
            chunk += text[at];
            const bool nextStartsACharacter =
                    at + 1 == text.size() || (static_cast<unsigned char>(text[at + 1]) & 0xC0) != 0x80;
            if (chunk.size() >= 7 && nextStartsACharacter) {
                keyboard.insertText(chunk);
                chunk.clear();
            }
        }
        if (!chunk.empty()) keyboard.insertText(chunk);
        keyboard.returnPressed();
    }
    ChatListPopup* openChat() {
        ChatListPopup* popup = ChatListPopup::create();
        popups()->addPopup(popup);
        step();
        return popup;
    }
    size_t chatsTaken() { return m_server->taken(RfbMsg::kChat).size(); }
    std::string lastBubbleText(BubbleBoard* board) {
        auto bubbles = board->bubbles();
        if (bubbles.empty()) return "<none>";
        auto* label = dynamic_cast<eng::Label*>(bubbles.back()->getChildren().at(0));
        return label ? label->getString() : "<no label>";
    }

    BubbleBoard* m_mine = nullptr;
    BubbleBoard* m_theirs = nullptr;
    tabletest::FakeCommonHUD m_friendsCommonHUD;
    std::shared_ptr<LudoGameManager> m_me;
    std::shared_ptr<LudoGameManager> m_friend;
    long m_mySid = -1;
    long m_friendSid = -1;
};

TEST_F(ChatThroughTheServer, ALineTypedInTheTextFieldReachesTheOtherPlayersHistoryAndBoard) {
    seatTwoPlayers();
    ChatListPopup* popup = openChat();
    tap(popup->getSendButton());  // before the keyboard: nothing is sent
    step();
    EXPECT_EQ(countPopups<ChatListPopup>(), 1);

    typeAndReturn(popup, "Good luck, friend!");
    step(2);
    EXPECT_EQ(countPopups<ChatListPopup>(), 0);  // sent once and closed
    ASSERT_TRUE(runFramesUntil([&] { return !m_theirs->chats.empty(); }, 10s));
    EXPECT_EQ(m_theirs->chats[0], std::make_pair(m_mySid, std::string("Good luck, friend!")));
    ASSERT_EQ(m_server->taken(RfbMsg::kChat).size(), 1u);
    // In the history under the sender's name, and in a bubble over the sender's avatar.
    bool inHistory = false;
    for (const ChatHistoryObject& line : ChatListPopup::getChatHistory()) {
        inHistory = inHistory || (line.senderId == m_mySid && line.name == tabletest::kLocalUserName &&
                                  line.text == "Good luck, friend!");
    }
    EXPECT_TRUE(inHistory);
    ASSERT_EQ(m_theirs->bubbles().size(), 1u);
    EXPECT_EQ(lastBubbleText(m_theirs), "Good luck, friend!");
    EXPECT_EQ(m_theirs->bubbles()[0]->getAnchorPoint(), eng::Vec2(0, 0));  // the sender sits on the left
    EXPECT_GE(soundCount("sounds/chat.mp3"), 1u);
    run(3.1f);
    EXPECT_TRUE(m_theirs->bubbles().empty());  // gone after three seconds

    // Closing with the keyboard up sends nothing.
    waitOutChatFlood();
    popup = openChat();
    tap(popup->getTextFieldButton());
    eng::ui::TextInputDispatcher::instance().insertText("never sent");
    tap(popup->getCloseButton());
    EXPECT_EQ(eng::ui::TextInputDispatcher::instance().attachedClient(), nullptr);
    step(2);
    run(0.5f);
    EXPECT_EQ(chatsTaken(), 1u);
}

TEST_F(ChatThroughTheServer, ChatFromTheNetworkIsShownAsTextCutSafelyAndNeverFromABlockedPlayer) {
    seatTwoPlayers();
    // Markup and format codes stay text; 150 two-byte letters arrive as 100 of them and "...".
    const std::string markup = "<font color='red'>%s%n</font> ../../x.png";
    std::string letters;
    for (int i = 0; i < 150; ++i) letters += "é";
    std::string cut;
    for (int i = 0; i < 100; ++i) cut += "é";
    cut += "...";
    size_t sent = 0;
    for (const std::string& text : {markup, letters}) {
        ChatListPopup* popup = openChat();
        typeAndReturn(popup, text);
        step(2);
        ++sent;
        ASSERT_TRUE(runFramesUntil([&] { return chatsTaken() == sent; }, 10s));
        waitOutChatFlood();
    }
    ASSERT_TRUE(runFramesUntil([&] { return m_theirs->chats.size() == 2; }, 10s))
            << m_theirs->chats.size() << " shown, " << chatsTaken() << " taken";
    EXPECT_EQ(m_theirs->chats[0].second, markup);
    EXPECT_EQ(m_theirs->chats[1].second, cut);
    EXPECT_EQ(lastBubbleText(m_theirs), cut);

    // The friend blocks the local user's chat: lines stop, emojis still show.
    ReportAbuseData::getInstance()->addToChatBlocked(tabletest::kLocalUserId);
    const size_t historyBefore = ChatListPopup::getChatHistory().size();
    ChatListPopup* popup = openChat();
    typeAndReturn(popup, "you will not see this");
    step(2);
    ASSERT_TRUE(runFramesUntil([&] { return chatsTaken() == 3; }, 10s));
    waitOutChatFlood();
    m_me->sendChatEmojiMsg(5);
    ASSERT_TRUE(runFramesUntil([&] { return !m_theirs->emojis.empty(); }, 10s));
    EXPECT_EQ(m_theirs->chats.size(), 2u);
    EXPECT_EQ(ChatListPopup::getChatHistory().size(), historyBefore);
    EXPECT_EQ(m_theirs->emojis[0], std::make_pair(m_mySid, 5L));
}

TEST_F(ChatThroughTheServer, EveryPresetTextAndEmojiTileSendsAndCloses) {
    seatTwoPlayers();
    std::vector<std::string> expectedTexts;
    for (int tab : {0, 1, 2}) {
        const auto texts = ChatLIstPopupScroll2::getPredefinedChatTexts(tab);
        for (size_t i = 0; i < texts.size(); ++i) {
            ChatListPopupWithEmojis* popup = ChatListPopupWithEmojis::show();
            step();
            if (popup->getCurrentTab() != tab) {
                for (eng::ui::CheckBox* box : popup->getTabs()) {
                    if (box->getTag() == tab) tap(box);
                }
            }
            ASSERT_EQ(popup->getCurrentTab(), tab);
            auto* tile = static_cast<ChatListScroll2Tile*>(popup->getPresetGrid()->getTiles().at(i));
            tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);
            tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);  // a second tap that frame: nothing
            EXPECT_TRUE(popup->markedToClose());
            step(2);
            EXPECT_EQ(countPopups<ChatListPopupWithEmojis>(), 0);
            expectedTexts.push_back(texts[i]);
        }
    }
    for (long id = 0; id < 12; ++id) {
        ChatListPopupWithEmojis* popup = ChatListPopupWithEmojis::show();
        step();
        auto* tile = static_cast<ChatListScroll1Tile*>(popup->getEmojiGrid()->getTiles().at(static_cast<size_t>(id)));
        tile->click(tile->getTileButton(), eng::ui::TouchEventType::ENDED);
        step(2);
        EXPECT_EQ(countPopups<ChatListPopupWithEmojis>(), 0);
    }
    ASSERT_TRUE(runFramesUntil(
            [&] { return chatsTaken() == expectedTexts.size() && m_server->taken(RfbMsg::kChatEmoji).size() == 12; },
            10s));
    std::vector<std::string> sent;
    for (const Taken& t : m_server->taken(RfbMsg::kChat)) {
        sent.push_back(t.text);
        EXPECT_EQ(t.sid, m_mySid);
    }
    EXPECT_EQ(sent, expectedTexts);  // as shown: "Namaste" as "Namaste", Gujarati as Gujarati
    EXPECT_EQ(expectedTexts.size(), 38u);
    std::vector<long> emojis;
    for (const Taken& t : m_server->taken(RfbMsg::kChatEmoji)) emojis.push_back(t.value);
    EXPECT_EQ(emojis, ChatUIHelper::getAvailableChatEmojiIDs());
}

TEST_F(ChatThroughTheServer, AGiftGoesToOnePlayerOrToEveryone) {
    seatTwoPlayers();
    std::shared_ptr<ClientInfo> target = m_me->getClientList().getClient(m_friendSid);
    ASSERT_NE(target, nullptr);
    for (bool toAll : {false, true}) {
        InGameGiftPopup* popup = InGameGiftPopup::show(target);
        step();
        eng::ui::Button* trophy = nullptr;
        for (eng::ui::Button* b : popup->getGiftButtons()) {
            if (b->getTag() == 6) trophy = b;
        }
        ASSERT_NE(trophy, nullptr);
        tap(trophy);
        tap(toAll ? popup->getSendToAllButton() : popup->getSendButton());
        step(2);
        EXPECT_EQ(countPopups<InGameGiftPopup>(), 0);
    }
    ASSERT_TRUE(runFramesUntil([&] { return m_theirs->gifts.size() == 2; }, 10s));
    EXPECT_EQ(m_theirs->gifts[0].gift->id, 6);
    EXPECT_EQ(m_theirs->gifts[0].from, m_mySid);
    EXPECT_EQ(m_theirs->gifts[0].to, m_friendSid);
    EXPECT_EQ(m_theirs->gifts[1].to, -1);
    const auto sent = m_server->taken(RfbMsg::kInGameGift);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value, 6);
}

TEST_F(ChatThroughTheServer, FriendRequestsReachTheOtherPlayerWithTheirToasts) {
    // The friend's screen carries the real HUD: its toasts are what the friend sees.
    CommonHUDLayer* friendsHUD = CommonHUDLayer::create();
    content()->addChild(friendsHUD);
    seatTwoPlayers(friendsHUD);
    // A request the backend refused is not told to the table.
    SignalManager::onFriendRequestSubmittedToRestServer(kFriendUserId, false);
    run(0.3f);
    SignalManager::onFriendRequestSubmittedToRestServer(kFriendUserId, true);
    const std::string notice = std::string("You received a friend request from ") + tabletest::kLocalUserName;
    ASSERT_TRUE(runFramesUntil([&] { return textsShowing(m_scenes->getToastLayer(), notice) == 1; }, 10s));
    EXPECT_EQ(soundCount("sounds/new_friend_request.mp3"), 1u);
    EXPECT_EQ(m_server->taken(RfbMsg::kFriendRequest).size(), 1u);

    // The friend accepts, from the friend's own table: the local player is told.
    m_services.session = m_friend;
    SignalManager::onFriendRequestAcceptSubmittedToRestServer(tabletest::kLocalUserId, true);
    ASSERT_TRUE(runFramesUntil([&] { return m_commonHUD.accepts == 1; }, 10s));
    EXPECT_EQ(m_server->taken(RfbMsg::kFriendRequestAccept).size(), 1u);
}

}  // namespace
