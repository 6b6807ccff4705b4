/*
 * Shows the stored chat lines in a table and sends what the player types. Received lines go into a
 * static history, which the table callbacks read row by row into reusable ChatCells. Tapping the
 * text field's button opens the keyboard and raises the panel; the send button, or the player
 * closing the keyboard, leads to sendChatFromTextFieldAndClose. m_keyboardOpen ties these paths
 * together: a detach from the keyboard sends text only while it is still set.
 */
#include "Classes/hud/ChatListPopup.h"

#include "Classes/hud/ChatPopupParts.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudText.h"
#include "Classes/hud/HudWidgets.h"
#include "Classes/table/GameManager.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/base/Log.h"

// Static, so lines that arrive while no popup is open are there when the next one is created.
std::deque<ChatHistoryObject> ChatListPopup::s_history;

namespace {

constexpr const char* kChatFont = "csd_resources/fonts/Roboto-Regular.ttf";

}  // namespace

// --------------------------------------------------------------------------------------- ChatCell

ChatCell::ChatCell(const eng::Size& size) : m_size(size) {
    // Sets up the base cell once; the init that takes a line and a colour can then run again each
    // time the cell is reused.
    eng::ui::TableViewCell::init();
    setContentSize(size);
}

void ChatCell::init(const ChatHistoryObject& line, const eng::Color3B& colour) {
    // A dequeued cell still holds the labels of the line it showed before.
    removeAllChildren();
    addChild(WzContainer::create());
    LocalizationManager* localization = LocalizationManager::getInstance();

    m_nameLabel = wzui::makeTTFLabel(line.name + ": ", kChatFont, 40.f);
    localization->setFontAndStringForUILabel(m_nameLabel, line.name + ":   ");
    m_nameLabel->setTextColor(eng::Color4B::BLACK);
    m_nameLabel->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    // Measured only after the final font and string are set, because the message's width and
    // position both follow from it.
    const float nameWidth = m_nameLabel->getContentSize().width;
    // A name 200 wide is centred at 110 and covers 10 to 210. In a row 800 wide the message gets
    // 800 - 15 - 200 = 585 and covers 210 to 795, which leaves 5 free at the right.
    m_nameLabel->setPosition(nameWidth / 2 + 10.f, 50.f);
    addChild(m_nameLabel);

    // A text that is a known translation in any language shows in the player's; any other as sent.
    const std::string text = localization->getTranslationFor(localization->getInverseTranslationFor(line.text));
    // A name wider than the row would make this zero or negative. The lower bound of 1 keeps it a
    // real wrapping width, since 0 in setDimensions means no limit, as used for the height below.
    const float width = std::max(1.f, m_size.width - 15.f - nameWidth);
    m_messageLabel = wzui::makeTTFLabel(text, localization->getLocalizedFontFile(kChatFont), 38.f);
    m_messageLabel->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    m_messageLabel->setDimensions(width, 0.f);
    // A message that wraps higher than the row drops from size 38 to 25. This is a single step;
    // the height is not measured again.
    if (m_messageLabel->getContentSize().height > m_size.height) m_messageLabel->setFontSize(25.f);
    localization->setFontAndStringForUILabel(m_messageLabel, text);
    // Applied again because font and string have just been set anew, and the position below
    // depends on the resulting width.
    m_messageLabel->setDimensions(width, 0.f);
    m_messageLabel->setPosition(
            m_nameLabel->getPositionX() + nameWidth / 2 + m_messageLabel->getContentSize().width / 2,
            m_nameLabel->getPositionY());
    m_messageLabel->setTextColor(eng::Color4B(colour, 255));
    addChild(m_messageLabel);
    setContentSize(m_size);
}

// ---------------------------------------------------------------------------------- the history

void ChatListPopup::addChatHistory(long senderId, const std::string& name, const std::string& first,
                                   const std::string& second, const std::string& text) {
    // Lines come from other players: kept as text that can be shown, whatever bytes arrived.
    s_history.emplace_front(senderId, hudtext::repairedUtf8(name), first, second, hudtext::repairedUtf8(text));
}

void ChatListPopup::clearChat() { s_history.clear(); }

// ------------------------------------------------------------------------------------ the popup

ChatListPopup* ChatListPopup::create() { return eng::createHelper<ChatListPopup>(); }

bool ChatListPopup::init() {
    if (!initWithBG("csd_resources/ui/common/fill_transparent.png", false, "")) return false;
    m_keyboardOpen = false;
    // Has to exist before the table is loaded, since filling a cell asks it for the sender's
    // colour.
    m_colours = std::make_unique<UserIDChatColorManager>(UserIDChatColorManager::chatPalette());

    m_bg = hudui::addLayoutPanel(this, kLayout);
    // A missing layout still counts as success: the popup opens without its controls and their
    // pointers stay null, which is why later methods test them.
    if (m_bg == nullptr) return true;

    // The three buttons share one handler, and click tells them apart by comparing the sender's
    // pointer.
    auto button = [this](const char* name) {
        return hudui::wireButton(
                m_bg, name, kLayout, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); }, -0.2f);
    };
    m_closeButton = button("close_button");
    m_sendButton = button("send_chat");
    m_textFieldButton = button("text_field_bg_button");

    adoptLists(m_bg->getChildByName<eng::ui::ListView*>("default_list_1"),
               m_bg->getChildByName<eng::ui::ListView*>("emoji_list"));
    if (m_presetList) m_presetList->setScrollBarOpacity(0);
    if (m_emojiList) {
        m_emojiList->setItemsMargin(10.f);
        m_emojiList->setScrollBarOpacity(0);
    }

    if (m_textFieldButton) {
        const eng::Size size = m_textFieldButton->getContentSize();
        m_textField = eng::ui::TextField::create(hudtext::tr("Custom text"), "", 30.f);
        // On a ground 600 wide the text area is 540, and the 5 percent shift further down moves
        // the field 30 to the right.
        m_textField->setTextAreaSize(eng::Size(size.width * 0.9f, size.height * 0.9f));
        m_textField->setTextHorizontalAlignment(eng::TextHAlignment::LEFT);
        m_textField->setTextVerticalAlignment(eng::TextVAlignment::CENTER);
        m_textField->setTextColor(eng::Color4B::BLACK);
        m_textField->ignoreContentAdaptWithSize(false);
        m_textField->setContentSize(size);
        // The background button under it takes the taps and hands the field the keyboard.
        m_textField->setTouchEnabled(false);
        // The text box is narrower than its ground: it starts a little in from the ground's left edge.
        m_textField->setPosition(m_textFieldButton->getPosition() + eng::Vec2(size.width * 0.05f, 0.f));
        m_textField->setDelegate(this);
        m_bg->addChild(m_textField);
    }

    if (eng::Node* listBg = m_bg->getChildByName("chat_list_bg")) {
        const eng::Size size = listBg->getContentSize();
        m_tableView = eng::ui::TableView::create(this, eng::Size(size.width * 0.99f, size.height * 0.95f));
        m_tableView->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        // Row 0 is the newest line, so filling from the bottom puts the latest message lowest.
        m_tableView->setVerticalFillOrder(eng::ui::TableView::VerticalFillOrder::BOTTOM_UP);
        m_tableView->setAnchorPoint(eng::Vec2::ZERO);
        m_tableView->setPosition(10.f, 10.f);
        m_tableView->setTableDelegate(this);
        listBg->addChild(m_tableView);
        m_tableView->reloadData();
        // Set after reloadData, when the content has its size; offset zero shows the bottom end,
        // where the newest line is.
        m_tableView->setContentOffset(eng::Vec2(0, 0));
    }
    return true;
}

ChatListPopup::~ChatListPopup() {
    if (m_keyboardOpen && m_textField) {
        // Cleared before the detach, so that the callback it triggers does not send text from a
        // popup that is being destroyed.
        m_keyboardOpen = false;
        m_textField->detachWithIME();
    }
    // The field must not keep a pointer to this object once it is gone.
    if (m_textField) m_textField->setDelegate(nullptr);
}

void ChatListPopup::moveBg(float lift) {
    // Takes x from the background image if there is one, otherwise from the popup's own position;
    // a lift of 0 is the resting height.
    chatpopup::placePanel(m_bg, m_bgImage ? m_bgImage->getPositionX() : getPopUpPosition().x, lift);
}

void ChatListPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Once the popup is closing, further taps do nothing, so a quick second tap on the send button
    // cannot send twice.
    if (markedToClose()) return;
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_textFieldButton && m_textField) {
            // Tapping the field while the keyboard is open detaches and attaches it again. The
            // flag is down during the detach, so that this does not count as the player closing
            // the keyboard, and goes up only after the attach.
            m_keyboardOpen = false;
            m_textField->detachWithIME();
            m_textField->attachWithIME();
            m_keyboardOpen = true;
            moveBg(kKeyboardLift);
        } else if (sender == m_sendButton) {
            sendChatFromTextFieldAndClose();
        } else if (sender == m_closeButton) {
            detatchKeyboard();
            close(true);
        }
    }
    Popup::click(sender, type);
}

void ChatListPopup::sendChatFromTextFieldAndClose() {
    // Without an open keyboard this neither sends nor closes. The check also ends the recursion:
    // detatchKeyboard below clears the flag before the field calls back, so the nested call
    // returns here and the text goes out once.
    if (!m_keyboardOpen || m_textField == nullptr) return;
    // With no session the text is dropped, but the popup still closes.
    if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) {
        session->sendChatMsg(m_textField->getString(), -1);
    }
    detatchKeyboard();
    close(true);
    moveBg(0.f);
}

bool ChatListPopup::onTextFieldDetachWithIME(eng::ui::TextField*) {
    // Only the player's own closing of the keyboard sends: the popup clears the flag before each
    // detach it makes itself.
    sendChatFromTextFieldAndClose();
    return false;
}

void ChatListPopup::close(bool withSound) {
    // Drops the keyboard whoever closes the popup. After an earlier detatchKeyboard the flag is
    // already down and this call does nothing.
    detatchKeyboard();
    Popup::close(withSound);
    PlatformUtilities::hideBottomBar();
}

void ChatListPopup::detatchKeyboard() {
    if (!m_keyboardOpen) return;
    // Must come before the detach; the other way round, the callback would see the flag set and
    // send the unfinished text.
    m_keyboardOpen = false;
    if (m_textField) m_textField->detachWithIME();
}

void ChatListPopup::detatchKeyboardAndClose() {
    detatchKeyboard();
    close(true);
}

void ChatListPopup::refreshPopupYPosition() { moveBg(m_keyboardOpen ? kKeyboardLift : 0.f); }

void ChatListPopup::scrollToBottom() {
    if (m_tableView) m_tableView->setContentOffset(eng::Vec2(0, 0));
}

eng::Size ChatListPopup::tableCellSizeForIndex(eng::ui::TableView* table, long) {
    const eng::Size size = table->getContentSize();
    // A row takes 15 percent of the height the table reports: 640 gives 96.
    return {size.width, 0.15f * size.height};
}

eng::ui::TableViewCell* ChatListPopup::tableCellAtIndex(eng::ui::TableView* table, long idx) {
    // The history can be cleared after the table has counted its rows, so an index may no longer
    // exist.
    if (idx < 0 || static_cast<size_t>(idx) >= s_history.size()) return nullptr;
    auto* cell = dynamic_cast<ChatCell*>(table->dequeueCell());
    if (cell == nullptr) {
        cell = new ChatCell(tableCellSizeForIndex(table, idx));
        // Gives up the reference from new, so the cell lives on only as long as the table holds
        // it.
        cell->autorelease();
    }
    const ChatHistoryObject& line = s_history[static_cast<size_t>(idx)];
    // The cast loses nothing, because the id came in as a long when the line was stored.
    cell->init(line, m_colours->getColorForUserID(static_cast<long>(line.senderId)));
    return cell;
}

long ChatListPopup::numberOfCellsInTableView(eng::ui::TableView*) { return static_cast<long>(s_history.size()); }

void ChatListPopup::tableCellTouched(eng::ui::TableView*, eng::ui::TableViewCell* cell) {
    eng::log("cell touched at index: %i", cell ? static_cast<int>(cell->getIdx()) : -1);
}

// ------------------------------------------------------------------- older operations

void ChatListPopup::beforeOlderSend() {
    // The older buttons send their own text, so the typed text must not go out too: the keyboard
    // closes with the flag down, and no later detach reaches this popup.
    detatchKeyboard();
    if (m_textField) m_textField->setDelegate(nullptr);
}

void ChatListPopup::addTableView() {
    if (m_bgImage == nullptr) return;
    eng::Sprite* box = wzui::spriteOrPlaceholder("chat/chat_box.png", eng::Size(760, 640));
    const eng::Size size = box->getContentSize();
    // Puts the box's lower left corner at (35, 80): a 760 by 640 box is centred at (415, 400), and
    // its table measures 722 by 608.
    box->setPosition(size.width / 2 + 35.f, size.height / 2 + 80.f);
    m_bgImage->addChild(box);
    m_tableView = eng::ui::TableView::create(this, eng::Size(size.width * 0.95f, size.height * 0.95f));
    m_tableView->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_tableView->setVerticalFillOrder(eng::ui::TableView::VerticalFillOrder::BOTTOM_UP);
    m_tableView->setAnchorPoint(eng::Vec2::ZERO);
    m_tableView->setPosition(0.f, 10.f);
    m_tableView->setTableDelegate(this);
    box->addChild(m_tableView);
    m_tableView->reloadData();
    scrollToBottom();
}

void ChatListPopup::addEditBox() {
    if (m_bgImage == nullptr) return;
    eng::ui::Button* ground = WzUI::getButton("chat/custom_text.png");
    ground->setZoomScale(-0.02f);
    ground->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    const eng::Size size = ground->getContentSize();
    ground->setPosition(size.width / 2 + 35.f, size.height / 2 + 20.f);
    m_bgImage->addChild(ground);
    m_textField = eng::ui::TextField::create(hudtext::tr("Custom text"), kChatFont, 25.f);
    m_textField->setTextColor(eng::Color4B::BLACK);
    m_textField->setTouchEnabled(false);
    // Same centre as the ground button, which takes the taps since the field's own touch is off.
    m_textField->setPosition(ground->getPositionX(), size.height / 2 + 20.f);
    m_textField->setDelegate(this);
    m_bgImage->addChild(m_textField);
}

void ChatListPopup::clickOnChatTextButton(eng::Ref* sender, eng::ui::TouchEventType type) {
    onPresetButton(sender, type);
}

void ChatListPopup::clickOnEmoji(eng::Ref* sender, eng::ui::TouchEventType type) { onEmojiButton(sender, type); }
