#pragma once
// The chat window of the game table: the chat lines of the current game, newest at the bottom, one
// row each with the sender's name and the message in the sender's colour, and a text field whose
// text goes to everyone at the table. It also owns the process-wide history of chat lines.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Classes/hud/ChatHistory.h"
#include "Classes/hud/ChatPopupParts.h"
#include "app_core/ui_core/Popup.h"
#include "engine/2d/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextField.h"

class ChatCell : public eng::ui::TableViewCell {
public:
    explicit ChatCell(const eng::Size& size);
    ~ChatCell() override = default;
    void onEnter() override { eng::ui::TableViewCell::onEnter(); }
    void init(const ChatHistoryObject& line, const eng::Color3B& colour);
    using eng::ui::TableViewCell::init;
    void addBoundary() {}

    eng::Label* getNameLabel() const { return m_nameLabel; }
    eng::Label* getMessageLabel() const { return m_messageLabel; }

private:
    eng::Size m_size;
    eng::Label* m_nameLabel = nullptr;
    eng::Label* m_messageLabel = nullptr;
};

class ChatListPopup : public Popup,
                      public eng::ui::TableViewDataSource,
                      public eng::ui::TableViewDelegate,
                      public eng::ui::TextFieldDelegate,
                      public OlderChatButtons {
public:
    static constexpr const char* kLayout = "csd_resources/ChatListPopup.csb";
    // How far the panel rises while the keyboard is shown.
    static constexpr float kKeyboardLift = 400.f;

    static ChatListPopup* create();
    bool init() override;
    ~ChatListPopup() override;

    // ---- the history: index 0 is the newest line; engine thread only
    static void addChatHistory(long senderId, const std::string& name, const std::string& first,
                               const std::string& second, const std::string& text);
    static void clearChat();
    static const std::deque<ChatHistoryObject>& getChatHistory() { return s_history; }

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void close(bool withSound) override;
    void sendChatFromTextFieldAndClose();

    // The text field.
    bool onTextFieldDetachWithIME(eng::ui::TextField* sender) override;
    // The table.
    eng::Size tableCellSizeForIndex(eng::ui::TableView* table, long idx) override;
    eng::ui::TableViewCell* tableCellAtIndex(eng::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(eng::ui::TableView* table) override;
    void tableCellTouched(eng::ui::TableView* table, eng::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(eng::ui::ScrollView*) override {}
    void scrollViewDidZoom(eng::ui::ScrollView*) override {}

    // ---- older operations that nothing calls
    // The older layout: the table in a chat box, and a text field on its own button.
    void addTableView();
    void addEditBox();
    void clickOnChatTextButton(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickOnEmoji(eng::Ref* sender, eng::ui::TouchEventType type);
    void refreshPopupYPosition();
    void scrollToBottom();
    void detatchKeyboard();
    void detatchKeyboardAndClose();

    eng::Node* getPanel() const { return m_bg; }
    eng::ui::TextField* getTextField() const { return m_textField; }
    eng::ui::TableView* getTableView() const { return m_tableView; }
    eng::ui::Button* getSendButton() const { return m_sendButton; }
    eng::ui::Button* getTextFieldButton() const { return m_textFieldButton; }
    bool isKeyboardOpen() const { return m_keyboardOpen; }

protected:
    Popup* chatPopup() override { return this; }
    void beforeOlderSend() override;
    void afterPresetSend() override { moveBg(0.f); }

private:
    void moveBg(float lift);

    static std::deque<ChatHistoryObject> s_history;

    eng::Node* m_bg = nullptr;
    eng::ui::Button* m_sendButton = nullptr;
    eng::ui::Button* m_textFieldButton = nullptr;
    eng::ui::TextField* m_textField = nullptr;
    eng::ui::TableView* m_tableView = nullptr;
    std::unique_ptr<UserIDChatColorManager> m_colours;
    bool m_keyboardOpen = false;
};
