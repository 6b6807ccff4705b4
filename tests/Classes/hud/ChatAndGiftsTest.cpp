// The chat pieces without a server: the history and the senders' colours, the chat list's rows,
// the quick-chat popup's tabs and grids, the bubbles over avatars, and the gift catalogue with its
// popup. What they send is shown against the in-app server (ChatEndToEndTest).
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "Classes/hud/ChatUIHelper.h"
#include "HudTestSupport.h"
#include "app_core/online/RestResponseModels.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "support/LogCapture.h"

using namespace hudtest;

namespace {

// Helpers for comparing text colours with the colours given to senders. rgb() drops the alpha,
// since labels report four channels and the palette has three.
class Chat : public HudTest {
protected:
    static eng::Color3B rgb(const eng::Color4B& c) { return eng::Color3B(c.r, c.g, c.b); }
    // A new manager is built for each call, so a colour that stays the same between calls must be
    // kept outside the object. Asking about an unknown sender also gives it a colour, which makes
    // the order of calls matter.
    static eng::Color3B colourOf(long sender) {
        UserIDChatColorManager colours(UserIDChatColorManager::chatPalette());
        return colours.getColorForUserID(sender);
    }
};

const eng::Color3B kBlack(0, 0, 0), kMagenta(255, 0, 255), kBrown(180, 100, 0), kGreen(0, 150, 0);

// Sender 11 is expected to get the first colour, so the test needs the turn to stand at the start
// of the palette when it begins.
TEST_F(Chat, SendersKeepTheColourFirstGivenThemForTheLifeOfTheProcess) {
    // Four new senders run through the four colours, the fifth wraps round to black, and the
    // repeated 12 gets its old magenta back.
    const struct {
        long sender;
        eng::Color3B colour;
    } rows[] = {{11, kBlack}, {12, kMagenta}, {13, kBrown}, {14, kGreen}, {15, kBlack}, {12, kMagenta}};
    for (const auto& row : rows) EXPECT_EQ(colourOf(row.sender), row.colour) << row.sender;
    // A later game: the old senders keep theirs, a new one gets the next in turn.
    ChatListPopup::clearChat();
    EXPECT_EQ(colourOf(13), kBrown);
    // Sender 16 is the sixth new one: counting from 0 it has index 5, and 5 modulo 4 is 1,
    // magenta. The repeated lookups of 12 and 13 took no turn.
    EXPECT_EQ(colourOf(16), kMagenta);
}

TEST_F(Chat, TheHistoryListsTheNewestLineAtTheBottomInItsSendersColour) {
    ChatListPopup* empty = ChatListPopup::create();
    popups()->addPopup(empty);
    step();
    // With no history the table must report zero rows. This popup is removed before any lines are
    // added, so the one checked below is built from the full history.
    EXPECT_EQ(empty->numberOfCellsInTableView(empty->getTableView()), 0);
    popups()->removeAll();
    step();

    ChatListPopup::addChatHistory(21, "Asha", "34", "34", "first");
    ChatListPopup::addChatHistory(22, "Ravi", "34", "34", "second");
    ChatListPopup::addChatHistory(21, "Asha", "34", "34", "third");
    ASSERT_EQ(ChatListPopup::getChatHistory().size(), 3u);
    // The history is stored newest first, so table index 0 is the last line added and index 2 the
    // first.
    EXPECT_EQ(ChatListPopup::getChatHistory()[0].text, "third");
    ChatListPopup* popup = ChatListPopup::create();
    popups()->addPopup(popup);
    step();
    eng::ui::TableView* table = popup->getTableView();
    ASSERT_NE(table, nullptr);
    auto* newest = dynamic_cast<ChatCell*>(table->cellAtIndex(0));
    auto* oldest = dynamic_cast<ChatCell*>(table->cellAtIndex(2));
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(oldest, nullptr);
    // Y grows upwards, so the smaller value puts the newest line at the bottom.
    EXPECT_LT(newest->getPositionY(), oldest->getPositionY());
    EXPECT_EQ(newest->getMessageLabel()->getString(), "third");
    EXPECT_EQ(newest->getNameLabel()->getString(), "Asha:   ");
    EXPECT_EQ(oldest->getMessageLabel()->getString(), "first");
    EXPECT_EQ(rgb(newest->getMessageLabel()->getTextColor()), colourOf(21));
    auto* middle = dynamic_cast<ChatCell*>(table->cellAtIndex(1));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(rgb(middle->getMessageLabel()->getTextColor()), colourOf(22));
    // With four colours, two senders can share one. This makes sure the two colour checks above
    // can tell the rows apart.
    EXPECT_NE(colourOf(21), colourOf(22));
    // There are three rows, so index 3 is one past the end and gives null.
    EXPECT_EQ(table->cellAtIndex(3), nullptr);

    // Building the next table empties the history.
    ChatListPopup::clearChat();
    // The popup is still open here: its row count follows the shared history, not a copy taken
    // when it was created.
    EXPECT_EQ(popup->numberOfCellsInTableView(table), 0);
}

TEST_F(Chat, ARowShowsKnownTranslationsInThePlayersLanguageAndWrapsLongText) {
    // The languages are set before the inverse translations are loaded; the Hindi line below is
    // then expected to appear as its English counterpart.
    m_config->supported_languages = {ELanguage::ENGLISH, ELanguage::HINDI};
    LocalizationManager::getInstance()->loadInverseTranslations();
    // The text has no space to break at, so the label has to wrap inside the run of letters.
    const std::string longText(240, 'w');
    ChatListPopup::addChatHistory(21, "Asha", "34", "34", longText);
    ChatListPopup::addChatHistory(21, "Asha", "34", "34", "धन्यवाद");  // Hindi for "Thanks"
    ChatListPopup::addChatHistory(21, "Asha", "34", "34", "<b>%s</b> ../../etc/passwd");
    ChatListPopup* popup = ChatListPopup::create();
    popups()->addPopup(popup);
    step();
    // Rows are counted from the newest line: 0 is the one with markup, 1 the Hindi one and 2 the
    // long one, the reverse of the order they were added in.
    auto cell = [&](long i) { return dynamic_cast<ChatCell*>(popup->getTableView()->cellAtIndex(i)); };
    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(cell(0)->getMessageLabel()->getString(), "<b>%s</b> ../../etc/passwd");  // as text, nothing more
    EXPECT_EQ(cell(1)->getMessageLabel()->getString(), "Thanks");
    eng::Label* wrapped = cell(2)->getMessageLabel();
    EXPECT_GT(wrapped->getStringNumLines(), 1);
    EXPECT_FLOAT_EQ(wrapped->getFontSize(), 25.f);  // taller than its row at 38
}

// Runs the same open, lift and close sequence on a short and a tall screen. Each pass must end
// with no popup left, because the next one expects to count exactly one.
TEST_F(Chat, TheKeyboardLiftsThePanelWholeOnScreenAndTheCloseButtonPutsItAway) {
    struct Screen {
        const char* label;
        float designHeight;
        bool wholeLift;  // room enough above the panel for the keyboard's whole lift
    };
    // The design is as wide on every phone and taller on taller ones.
    const Screen screens[] = {{"9:16", kH, false}, {"9:19.5", 1976.f, true}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.label);
        // Set before the popup is created, so that its panel is laid out for this height.
        director()->setDesignResolutionSize(kW, screen.designHeight);
        ChatListPopup* popup = ChatListPopup::create();
        popups()->addPopup(popup);
        step();
        tap(popup->getSendButton());  // the keyboard is not up: nothing happens
        step();
        EXPECT_FALSE(popup->markedToClose());
        EXPECT_EQ(countPopups<ChatListPopup>(), 1);

        tap(popup->getTextFieldButton());
        EXPECT_TRUE(popup->isKeyboardOpen());
        EXPECT_TRUE(popup->getTextField()->isAttachedWithIME());
        // Lifted from the middle of the screen.
        const float lift = popup->getPanel()->getPositionY() - screen.designHeight / 2;
        // On the short screen the full lift would not fit, so the test asks just for a clear rise
        // of more than 100 there and leaves the exact amount to the check that the parts stay on
        // screen.
        if (screen.wholeLift)
            EXPECT_FLOAT_EQ(lift, ChatListPopup::kKeyboardLift);
        else
            EXPECT_GT(lift, 100.f);
        // Every visible part of the panel lies on the screen.
        step();
        for (const eng::Node* part : popup->getPanel()->getChildren()) {
            if (!part->isVisible()) continue;
            // A bounding box is given in the parent's coordinates, so the parent's transform is
            // the one that takes it to the screen. The half unit in the checks below allows for
            // float rounding.
            const eng::Rect box = part->getParent()->getNodeToWorldTransform().applyToRect(part->getBoundingBox());
            EXPECT_LE(box.getMaxY(), screen.designHeight + 0.5f) << part->getName();
            EXPECT_GE(box.getMinY(), -0.5f) << part->getName();
        }

        tap(popup->getCloseButton());
        EXPECT_FALSE(popup->isKeyboardOpen());
        EXPECT_FALSE(popup->getTextField()->isAttachedWithIME());
        step(2);
        EXPECT_EQ(countPopups<ChatListPopup>(), 0);
    }
}

// ---- the quick-chat popup

class QuickChat : public HudTest {
protected:
    // The step after show() lets the popup settle before a test reads its tabs and grids.
    ChatListPopupWithEmojis* open() {
        ChatListPopupWithEmojis* popup = ChatListPopupWithEmojis::show();
        step();
        return popup;
    }
    // Finds the tab by its tag rather than its place in the row; with no matching tag nothing is
    // tapped.
    static void pick(ChatListPopupWithEmojis* popup, int tab) {
        for (eng::ui::CheckBox* box : popup->getTabs()) {
            if (box->getTag() == tab) tap(box);
        }
    }
    // Returns the preset texts in grid order. The cast is unchecked, so the preset grid must hold
    // nothing but ChatListScroll2Tile.
    static std::vector<std::string> texts(ChatListPopupWithEmojis* popup) {
        std::vector<std::string> out;
        for (eng::ui::Widget* tile : popup->getPresetGrid()->getTiles()) {
            out.push_back(static_cast<ChatListScroll2Tile*>(tile)->getText());
        }
        return out;
    }
};

// Expects English, so no tab remembered from an earlier popup may be in force when it starts.
TEST_F(QuickChat, TheFirstPopupOpensOnEnglishWithTwoGridsLaidOut) {
    ChatListPopupWithEmojis* popup = open();
    EXPECT_EQ(popup->getCurrentTab(), ChatListPopupWithEmojis::TAB_ENGLISH);
    ASSERT_EQ(popup->getTabs().size(), 3u);
    EXPECT_TRUE(popup->getTabs()[0]->isSelected());
    EXPECT_FLOAT_EQ(popup->getTabs()[0]->getScale(), 1.1f);
    EXPECT_FALSE(popup->getTabs()[1]->isSelected());

    const auto& emojis = popup->getEmojiGrid()->getTiles();
    ASSERT_EQ(emojis.size(), 12u);
    // The sets count distinct coordinates: twelve tiles with 2 different heights and 6 different x
    // positions make two rows of six. This works because tiles in line share exactly the same
    // float value.
    std::set<float> emojiRows, emojiColumns;
    for (size_t i = 0; i < emojis.size(); ++i) {
        EXPECT_EQ(static_cast<ChatListScroll1Tile*>(emojis.at(i))->getEmojiId(), static_cast<long>(i));
        emojiRows.insert(emojis.at(i)->getPositionY());
        emojiColumns.insert(emojis.at(i)->getPositionX());
    }
    EXPECT_EQ(emojiRows.size(), 2u);
    EXPECT_EQ(emojiColumns.size(), 6u);

    const auto& presets = popup->getPresetGrid()->getTiles();
    ASSERT_EQ(presets.size(), 14u);
    std::set<float> rows, columns;
    for (eng::ui::Widget* tile : presets) {
        rows.insert(tile->getPositionY());
        columns.insert(tile->getPositionX());
    }
    // Fourteen presets in two columns make seven rows.
    EXPECT_EQ(rows.size(), 7u);
    EXPECT_EQ(columns.size(), 2u);
    EXPECT_EQ(texts(popup).front(), "Hi");
    EXPECT_EQ(texts(popup).back(), "I Love Ludo Vantor !");
}

TEST_F(QuickChat, TheChosenTabIsRememberedAndTappingItAgainChangesNothing) {
    ChatListPopupWithEmojis* popup = open();
    pick(popup, ChatListPopupWithEmojis::TAB_ENGLISH);  // already chosen: no sound, still chosen
    // A second selection of the current tab would have played the tap sound, so a count of zero
    // shows that the tap was ignored.
    EXPECT_EQ(soundCount(Popup::kTapSound), 0u);
    EXPECT_TRUE(popup->getTabs()[0]->isSelected());

    pick(popup, ChatListPopupWithEmojis::TAB_GUJARATI);
    EXPECT_EQ(soundCount(Popup::kTapSound), 1u);
    EXPECT_EQ(popup->getCurrentTab(), ChatListPopupWithEmojis::TAB_GUJARATI);
    EXPECT_EQ(texts(popup).size(), 10u);
    EXPECT_EQ(texts(popup).front(), "નમસ્તે");
    // The first popup is closed and stepped away, so the tab found by the next one cannot come
    // from the old object.
    popup->close(false);
    step(2);

    // The next popup, and the next game's, open on Gujarati.
    ChatListPopupWithEmojis* again = open();
    EXPECT_EQ(again->getCurrentTab(), ChatListPopupWithEmojis::TAB_GUJARATI);
    EXPECT_TRUE(again->getTabs()[2]->isSelected());
    EXPECT_EQ(texts(again).size(), 10u);
    pick(again, ChatListPopupWithEmojis::TAB_HINGLISH);
    // The Gujarati set has 10 texts and the Hinglish one 14, so the size alone shows that the grid
    // was refilled.
    EXPECT_EQ(texts(again).size(), 14u);
    EXPECT_EQ(texts(again)[1], "Namaste");
}

// ---- bubbles

class Bubbles : public HudTest {};

TEST_F(Bubbles, ABubbleStandsBesideTheAvatarTowardsTheMiddle) {
    struct Row {
        const char* label;
        float x;
        eng::Vec2 anchor;
        float bubbleX;
    };
    // The bubble stands 50 towards the middle from the avatar: 700 gives 650 with the right edge
    // as anchor, and 200 gives 250 with the left edge. It is also 50 higher, 400 becoming 450.
    const Row rows[] = {{"on the right", 700.f, {1, 0}, 650.f},
                        {"on the left", 200.f, {0, 0}, 250.f},
                        {"exactly in the middle counts as left", kW / 2, {0, 0}, kW / 2 + 50.f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        eng::Node* bubble = ChatUIHelper::getChatBubble(eng::Vec2(row.x, 400.f), "Hi", eng::Size(200, 0));
        content()->addChild(bubble, 5001);
        EXPECT_EQ(bubble->getAnchorPoint(), row.anchor);
        EXPECT_FLOAT_EQ(bubble->getPositionX(), row.bubbleX);
        EXPECT_FLOAT_EQ(bubble->getPositionY(), 450.f);
        auto* nine = dynamic_cast<eng::Scale9Sprite*>(bubble);
        ASSERT_NE(nine, nullptr);
        // The comparison is strict, so an avatar exactly at half the width gets the left-hand
        // picture, in line with the third row.
        EXPECT_EQ(nine->getResourceName(),
                  row.x > kW / 2 ? "chat/chat_bubble_side1.png" : "chat/chat_bubble_side2.png");
    }
}

TEST_F(Bubbles, TextBubblesGrowWithTheirTextAndEmojiBubblesHaveOneSize) {
    eng::Node* bubble = ChatUIHelper::getChatBubble(eng::Vec2(200, 400), "Hi", eng::Size(200, 0));
    content()->addChild(bubble);
    ASSERT_EQ(bubble->getChildren().size(), 1u);
    auto* label = dynamic_cast<eng::Label*>(bubble->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hi");
    const eng::Size text = label->getContentSize();
    // The expected size is worked out from the label's own measured size plus fixed margins, so
    // the check does not depend on font metrics.
    EXPECT_FLOAT_EQ(bubble->getContentSize().width, text.width + 48.f);
    EXPECT_FLOAT_EQ(bubble->getContentSize().height, text.height + 60.f);
    EXPECT_FLOAT_EQ(label->getPositionY(), bubble->getContentSize().height - 20.f);

    eng::Node* longer = ChatUIHelper::getChatBubble(
            eng::Vec2(200, 400), "A much longer message that needs more than one line of text", eng::Size(200, 0));
    content()->addChild(longer);
    EXPECT_GT(longer->getContentSize().height, bubble->getContentSize().height);
    // The text may be at most 200 wide; with the margin of 48 and 1 for rounding the limit is 249.
    EXPECT_LE(longer->getContentSize().width, 200.f + 48.f + 1.f);

    // The quick-chat grid has emojis 0 to 11, so 12 is the first id past the end. A bubble with a
    // face is still expected for it, although isEmojiValid() refuses the id.
    eng::Node* emoji = ChatUIHelper::getChatBubbleForEmoji(eng::Vec2(700, 400), 12);
    content()->addChild(emoji);
    EXPECT_EQ(emoji->getContentSize(), eng::Size(110, 115));
    ASSERT_EQ(emoji->getChildren().size(), 1u);
    eng::Node* face = emoji->getChildren().at(0);
    EXPECT_EQ(face->getPosition(), eng::Vec2(55, 60));
    EXPECT_FALSE(ChatUIHelper::isEmojiValid(12));
    EXPECT_TRUE(ChatUIHelper::isEmojiValid(0));
    EXPECT_FALSE(ChatUIHelper::isEmojiValid(-1));
    eng::Node* picture = face->getChildByName("face");
    ASSERT_NE(picture, nullptr);
    step(10);                                // the emoji starts animating at once
    EXPECT_NE(picture->getRotation(), 0.f);  // emoji 1 sways
}

TEST_F(Bubbles, ABubblePopsUpAndIsGoneAfterThreeSeconds) {
    eng::Node* text = ChatUIHelper::getChatBubble(eng::Vec2(200, 400), "Hi", eng::Size(200, 0));
    eng::Node* emoji = ChatUIHelper::getChatBubbleForEmoji(eng::Vec2(700, 400), 3);
    content()->addChild(text, 5001);
    content()->addChild(emoji, 5001);
    // The pop-up animation starts from this scale, so a larger value later shows that it has run.
    EXPECT_FLOAT_EQ(text->getScale(), 0.7f);
    run(1.5f);
    EXPECT_NE(text->getParent(), nullptr);
    EXPECT_GT(text->getScale(), 0.7f);
    // Together with the 1.5 seconds above this makes 3.1, just past the bubbles' life of three
    // seconds.
    run(1.6f);
    EXPECT_EQ(content()->getChildByName(""), nullptr);
    // The bubbles may have been freed by now, so their pointers are compared as addresses and not
    // followed.
    for (eng::Node* child : content()->getChildren()) {
        EXPECT_NE(child, text);
        EXPECT_NE(child, emoji);
    }
}

// ---- gifts

class Gifts : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The catalogue is read from the writable folder first, where each test writes its own file.
        eng::FileUtils::getInstance()->setSearchPaths(
                {m_dir.string(), LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // catalogue is read. Opening it this way also empties an earlier file.
    void writeList(const std::string& text) { std::ofstream(path(InGameGift::kListFile)) << text; }
    // Builds one valid entry: 5 gives {"name": "g5", "id": 5, "numOfFrames": 1, "price": 10}.
    static std::string entry(int id) {
        return R"({"name": "g)" + std::to_string(id) + R"(", "id": )" + std::to_string(id) +
               R"(, "numOfFrames": 1, "price": 10})";
    }
};

TEST_F(Gifts, ThePackagedListOffersTwentyGiftsInFourRowsOfFive) {
    // Leaves out the writable folder that SetUp() put first, so the packaged list is the one
    // found.
    eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    const auto map = InGameGift::getGiftMap();
    for (int id : InGameGiftPopup::offeredGiftIds()) EXPECT_TRUE(map.count(id)) << id;
    InGameGiftPopup* popup = InGameGiftPopup::show(tabletest::player(5, 55, "Asha"));
    step();
    ASSERT_NE(popup, nullptr);
    const auto& buttons = popup->getGiftButtons();
    ASSERT_EQ(buttons.size(), 20u);
    std::vector<int> order;
    // Counts buttons by height: four keys with 5 each account for all 20.
    std::map<float, int> perRow;
    for (eng::ui::Button* b : buttons) {
        order.push_back(b->getTag());
        ++perRow[b->getPositionY()];
    }
    EXPECT_EQ(order, InGameGiftPopup::offeredGiftIds());
    ASSERT_EQ(perRow.size(), 4u);
    for (const auto& [y, n] : perRow) EXPECT_EQ(n, 5) << y;
    // Rows go down the scroll view, left to right within a row.
    EXPECT_GT(buttons[0]->getPositionY(), buttons[5]->getPositionY());
    EXPECT_LT(buttons[0]->getPositionX(), buttons[4]->getPositionX());
    // Button 5 opens the second row, so it must stand in the same column as button 0.
    EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), buttons[5]->getPositionX());
}

TEST_F(Gifts, AListWithIdsOneToTwentyTwoLeavesOutOneAndFour) {
    std::string list = R"({"gifts": [)";
    // The comma goes before each entry but the first, because JSON allows none after the last. Of
    // the 22 ids two are left out, which leaves the 20 buttons expected below.
    for (int id = 1; id <= 22; ++id) list += (id > 1 ? "," : "") + entry(id);
    writeList(list + "]}");
    InGameGiftPopup* popup = InGameGiftPopup::show(tabletest::player(5, 55, "Asha"));
    ASSERT_EQ(popup->getGiftButtons().size(), 20u);
    for (eng::ui::Button* b : popup->getGiftButtons()) {
        EXPECT_NE(b->getTag(), 1);
        EXPECT_NE(b->getTag(), 4);
    }
    // Gifts up to 4 are animated figures; the others pictures that pulse.
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(InGameGift::getGift(4)->getAnimatedNode(4)), nullptr);
    EXPECT_NE(dynamic_cast<eng::Sprite*>(InGameGift::getGift(5)->getAnimatedNode(4)), nullptr);
}

TEST_F(Gifts, ADamagedListKeepsItsGoodEntriesAndSaysSoOnce) {
    // Two of the five entries are bad: one has a number for its name, the other a string for its
    // id and no further fields. Gifts 5, 7 and 9 remain.
    writeList(R"({"gifts": [)" + entry(5) + R"(, {"name": 7, "id": 6, "numOfFrames": 1, "price": 10}, )" + entry(7) +
              R"(, {"id": "eight"}, )" + entry(9) + "]}");
    std::string log;
    std::map<int, std::shared_ptr<InGameGift>> map;
    {
        LogCapture capture;
        map = InGameGift::getGiftMap();
        EXPECT_EQ(InGameGift::getGift(6), nullptr);  // looked up again: the file is not read twice
        log = capture.all();
    }
    EXPECT_EQ(map.size(), 3u);
    for (int id : {5, 7, 9}) EXPECT_TRUE(map.count(id)) << id;
    size_t errors = 0;
    // Counts the places where "ERROR" occurs, resuming one character after each find. Two bad
    // entries must still produce a single error.
    for (size_t at = log.find("ERROR"); at != std::string::npos; at = log.find("ERROR", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << log;

    // The catalogue is kept after its first reading, so without this reset the new file would not
    // be looked at.
    InGameGift::resetForTests();
    writeList("this is not JSON");
    {
        LogCapture capture;
        EXPECT_TRUE(InGameGift::getGiftMap().empty());
        EXPECT_TRUE(capture.contains("ERROR: Parsing error in gifts file"));
    }

    InGameGift::resetForTests();
    std::filesystem::remove(path(InGameGift::kListFile));
    // Searching the writable folder alone keeps the packaged list from being found in place of the
    // removed file.
    eng::FileUtils::getInstance()->setSearchPaths({m_dir.string()});
    EXPECT_TRUE(InGameGift::getGiftMap().empty());  // no file: no gifts, and no popup buttons
    InGameGiftPopup* popup = InGameGiftPopup::show(tabletest::player(5, 55, "Asha"));
    EXPECT_TRUE(popup->getGiftButtons().empty());
}

// A gift list damaged in the writable folder (which the search finds before the packaged one) leaves
// nothing to offer, with an error line: the board's gift buttons then say gifts are unavailable.
TEST_F(Gifts, EveryKindOfDamagedListLeavesNoGiftToOfferAndSaysSo) {
    const std::string packaged = eng::FileUtils::getInstance()->getStringFromFile(std::string(LUDO_SOURCE_ASSETS_DIR) +
                                                                                  "/" + InGameGift::kListFile);
    // Makes sure the packaged list was really read, so that the half copied in the last case is a
    // genuine fragment and not an empty file.
    ASSERT_GT(packaged.size(), 100u);
    std::string noise(4096, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(46);
    for (char& c : noise) c = static_cast<char>(rng());
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
        const char* line;
    } cases[] = {
            {"a directory in its place", [](const std::string& p) { std::filesystem::create_directory(p); },
             "ERROR: gifts_config.json is not a file"},
            {"an empty file", [](const std::string& p) { std::ofstream(p, std::ios::trunc); },
             "ERROR: Parsing error in gifts file"},
            {"random bytes", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << noise; },
             "ERROR: Parsing error in gifts file"},
            {"a copy cut short",
             [&](const std::string& p) { std::ofstream(p) << packaged.substr(0, packaged.size() / 2); },
             "ERROR: Parsing error in gifts file"},
    };
    for (const auto& c : cases) {
        InGameGift::resetForTests();
        const std::string file = path(InGameGift::kListFile);
        // The first case leaves a directory under this name, and a stream could not open a file
        // there. remove_all() clears either kind and accepts a missing path.
        std::filesystem::remove_all(file);
        c.damage(file);
        eng::FileUtils::getInstance()->purgeCachedEntries();
        // Capturing has to start before hasGiftsToOffer(), since the first reading of the list is
        // what logs the error; later lookups use the kept result.
        LogCapture capture;
        EXPECT_FALSE(InGameGiftPopup::hasGiftsToOffer()) << c.name;
        EXPECT_TRUE(InGameGift::getGiftMap().empty()) << c.name;
        EXPECT_TRUE(capture.contains(c.line)) << c.name << "\n" << capture.all();
        InGameGiftPopup* popup = InGameGiftPopup::show(tabletest::player(5, 55, "Asha"));
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_TRUE(popup->getGiftButtons().empty()) << c.name;
        popups()->removeAll();
        step();
    }
    // The packaged list itself offers its gifts.
    InGameGift::resetForTests();
    // The file cut short by the last case would still be found first, so it has to go before the
    // packaged list can be reached.
    std::filesystem::remove_all(path(InGameGift::kListFile));
    eng::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_TRUE(InGameGiftPopup::hasGiftsToOffer());
}

TEST_F(Gifts, OnlyTheLastPickedGiftIsTickedAndShinesAndSendingWithoutOneAsksForIt) {
    eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    InGameGiftPopup* popup = InGameGiftPopup::show(tabletest::player(5, 55, "Asha"));
    step();
    // Nothing is picked yet, so the tap must bring up the message and leave the popup open.
    tap(popup->getSendButton());
    step();
    EXPECT_EQ(toastCount("Select a Gift"), 1u);
    EXPECT_FLOAT_EQ(m_scenes->toasts.back().hold, 3.f);
    EXPECT_EQ(countPopups<InGameGiftPopup>(), 1);

    eng::ui::Button* a = popup->getGiftButtons()[0];
    eng::ui::Button* b = popup->getGiftButtons()[6];
    // The handler is called directly with the end of a touch, first for one gift and then for
    // another, so the second pick has to undo the first.
    popup->giftClicked(a, eng::ui::TouchEventType::ENDED);
    popup->giftClicked(b, eng::ui::TouchEventType::ENDED);
    EXPECT_FALSE(a->getChildByName("tick_mark")->isVisible());
    EXPECT_TRUE(b->getChildByName("tick_mark")->isVisible());
    ASSERT_NE(popup->getShine(), nullptr);
    // The shine is a child of the picked button, so its parent tells which gift has it.
    EXPECT_EQ(popup->getShine()->getParent(), b);
    EXPECT_EQ(popup->getSelectedGift()->id, b->getTag());
    // With a gift chosen the popup sends (shown against the server) and closes.
    tap(popup->getSendToAllButton());
    step(2);
    EXPECT_EQ(countPopups<InGameGiftPopup>(), 0);
}

TEST_F(Chat, ALineThatIsNotUTF8IsShownRepairedInTheHistoryAndTheBubble) {
    const std::string broken = std::string("ok \xff\xfe") + "\xc3";  // stray bytes and a cut-off letter
    ChatListPopup::addChatHistory(21, "Asha", "34", "34", broken);
    ASSERT_EQ(ChatListPopup::getChatHistory().size(), 1u);
    const std::string kept = ChatListPopup::getChatHistory()[0].text;
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // intact beginning survived. What replaces the bad bytes is left open.
    EXPECT_EQ(kept.rfind("ok ", 0), 0u);
    EXPECT_NE(kept, broken);
    eng::Node* bubble = ChatUIHelper::getChatBubble(eng::Vec2(200, 400), broken, eng::Size(200, 0));
    content()->addChild(bubble);
    popups()->addPopup(ChatListPopup::create());
    step(2);
    auto* label = dynamic_cast<eng::Label*>(bubble->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    // The bubble was given the broken text, not the history's copy, so it must repair the line
    // itself and arrive at the same result.
    EXPECT_EQ(label->getString(), kept);
}

}  // namespace

// Uses no fixture, so it resets the shared social data itself, both before and after.
TEST(HudTableServicesSocial, LikesAndStaleFriendListsReachTheSocialData) {
    auto* social = ClientSocialDataManager::getInstance();
    social->resetForTests();
    rapidjson::Document stats;
    stats.Parse(R"({"numGameLikes":4})");
    (*social->userSocialStatsMap)[5] = UserSocialStats::createFromJsonObject(stats);
    HudTableServices services;
    services.incrementGameLikesInSocialStats({5, 6});  // 6 has no cached counters: skipped
    // The cached count of 4 goes up by one. The next check shows that no counters were created for
    // 6 along the way.
    EXPECT_EQ(social->getUserSocialStats(5)->getNumberOfGameLikes(), 5);
    EXPECT_EQ(social->getUserSocialStats(6), nullptr);
    EXPECT_FALSE(social->friendListDS.isInvalidated);
    services.invalidateFriendsList();
    EXPECT_TRUE(social->friendListDS.isInvalidated);
    // The two lists are marked stale separately: invalidating the friends must leave the requests
    // untouched until their own call.
    EXPECT_FALSE(social->friendRequestListDS.isInvalidated);
    services.invalidateFriendRequestList();
    EXPECT_TRUE(social->friendRequestListDS.isInvalidated);
    social->resetForTests();
}
