// Pictures of the HUD for people to look at, written to <build>/hud_screenshots: the game-over
// popup with four players, the chat list, the quick-chat popup, bubbles over avatars, the gift and
// info popups and the table's buttons with the reconnecting sign. Each must not come out blank, and
// what each picture is of must have drawn its own part of it over the table's ground.
#include <filesystem>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/InGameInfoPopup.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "HudServerSupport.h"
#include "app_core/ui_core/ActivityIndicator.h"

using namespace hudtest;

namespace {

// Builds a HUD scene on a painted ground, lets it run for a moment, and hands the nodes that
// belong to it to shoot for the picture. Passing just those nodes matters, because the ground
// alone already fills the screen and could hide that a popup drew nothing. tableOfFour supplies a
// session with known player ids, which the game-over and gift tests refer to by number.
class Screenshots : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        director()->setFrameSize(608, 1040);
    }
    // The table's ground behind the popups, so that the dimming shows.
    void ground() {
        content()->addChild(eng::LayerColor::create(eng::Color4B(43, 58, 103, 255), kW, kH), -10);
        for (int v = 1; v <= 6; ++v) {
            // A frame name that is not found leaves its die out. The dice stand 134 apart, from
            // 120 for the first to 120 + 5 * 134 = 790 for the sixth.
            if (eng::Sprite* die = eng::Sprite::createWithSpriteFrameName("dice" + std::to_string(v) + ".png")) {
                die->setPosition(120.f + static_cast<float>(v - 1) * 134.f, 760.f);
                content()->addChild(die, -5);
            }
        }
    }
    std::shared_ptr<LudoGameManager> tableOfFour() {
        auto session = makeSession(choices(TABLE_MODE_ONLINE, 1, 4, 1000));
        auto clients = listed(*session);
        const std::pair<const char*, long> others[] = {{"Asha", 4}, {"Kabir the Magnificent", 7}, {"Meera", 10}};
        long sid = 901;
        for (const auto& [name, picture] : others) {
            // User ids follow from the sids, 901 - 870 = 31 up to 33. The game-over test repeats
            // these pairs in its stats, so a change here has to be made there too.
            auto client = tabletest::player(sid, sid - 870, name);
            client->profilePicId = picture;
            clients.push_back(client);
            ++sid;
        }
        giveClients(*session, clients);
        step();
        return session;
    }
};

TEST_F(Screenshots, TheGameOverPopupWithFourPlayers) {
    ground();
    auto session = tableOfFour();
    LudoGameOverPopup* popup = LudoGameOverPopup::show(
            std::make_shared<LudoRoomStats>(roomStats({{sidOf(*session), tabletest::kLocalUserId, 1, 3000, 0, 2, 4},
                                                       {901, 31, 2, 750, 0, 1, 3},
                                                       {902, 32, 3, 250, 0, 0, 2},
                                                       {903, 33, 4, 0, 0, 3, 1}})));
    run(1.2f);
    shoot("game_over_popup", ownNodes(popup));
}

TEST_F(Screenshots, TheChatListWithThreeSenders) {
    ground();
    ChatListPopup::addChatHistory(901, "Asha", "34", "34", "Hi");
    ChatListPopup::addChatHistory(902, "Kabir", "34", "34", "All the best");
    ChatListPopup::addChatHistory(903, "Meera", "34", "34", "That six was lucky! Rematch after this one?");
    // Asha's second line comes after the others', which makes four lines from three senders.
    ChatListPopup::addChatHistory(901, "Asha", "34", "34", "Game is not over yet");
    ChatListPopup* popup = ChatListPopup::create();
    popups()->addPopup(popup);
    run(0.6f);
    shoot("chat_list", ownNodes(popup));
}

TEST_F(Screenshots, TheQuickChatPopup) {
    ground();
    ChatListPopupWithEmojis* popup = ChatListPopupWithEmojis::show();
    run(0.6f);
    shoot("emoji_popup", ownNodes(popup));
}

TEST_F(Screenshots, BubblesOverAvatars) {
    ground();
    BubbleBoard* board = BubbleBoard::create();
    content()->addChild(board);
    // Seats come before messages: a bubble for a sid without a seat would go to the middle of the
    // board.
    board->seat(1, eng::Vec2(180, 420), "Asha");
    board->seat(2, eng::Vec2(730, 1150), "Kabir");
    board->onChatMessageFromServer("Hurry Up Please", 1);
    // The board drops an emoji id that is not valid, which would leave one bubble and fail the
    // count below.
    board->onChatEmojiFromServer(5, 2);
    run(0.8f);
    ASSERT_EQ(board->bubbles().size(), 2u);
    shoot("bubble_over_avatar", board->bubbles());
    // Both bubbles share one z-order, so they stay in the order added: chat first, emoji second.
    // Each is checked alone, so that one cannot stand in for the other.
    expectDrawn("the chat bubble", {board->bubbles().at(0)});
    expectDrawn("the emoji bubble", {board->bubbles().at(1)});
}

TEST_F(Screenshots, TheGiftAndInfoPopupsAndTheTableButtons) {
    ground();
    auto session = tableOfFour();
    CommonHUDLayer* common = CommonHUDLayer::create();
    LudoHUDLayer* hud = LudoHUDLayer::create();
    content()->addChild(common);
    content()->addChild(hud);
    step();
    ActivityIndicator::hide();
    common->showReconnectingSign();
    run(0.3f);
    shoot("table_buttons", {common, hud});

    InGameGiftPopup* gifts = InGameGiftPopup::show(session->getClientList().getClient(901));
    run(0.5f);
    gifts->giftClicked(gifts->getGiftButtons().at(3), eng::ui::TouchEventType::ENDED);
    run(1.5f);
    shoot("gift_popup", ownNodes(gifts));
    // The gift popup would otherwise still be open behind the info popup in its picture.
    popups()->removeAll();
    InGameInfoPopup* info = InGameInfoPopup::show(5000, 10000);
    run(0.7f);
    shoot("info_popup", ownNodes(info));
}

}  // namespace
