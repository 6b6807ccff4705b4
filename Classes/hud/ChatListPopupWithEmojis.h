#pragma once
// The quick-chat popup of the game table: twelve emoji tiles, and preset chat texts with a tab for
// each of three languages. One tap sends the emoji or the text to everyone at the table and closes
// the popup; the last language tab chosen is remembered for the rest of the run.
#include <string>
#include <vector>

#include "Classes/hud/ChatPopupParts.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

// An emoji tile of the grid.
class ChatListScroll1Tile : public eng::ui::Widget {
public:
    static ChatListScroll1Tile* create(eng::ui::ImageView* image, long emojiId);
    bool init(eng::ui::ImageView* image, long emojiId);
    using eng::ui::Widget::init;
    void onExit() override { eng::ui::Widget::onExit(); }
    void refreshUI();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    void initSignalConnections() {}
    long getEmojiId() const { return m_emojiId; }
    eng::ui::Button* getTileButton() const { return m_tileButton; }

private:
    eng::ui::ImageView* m_image = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    long m_emojiId = -1;
};

// A preset-text tile of the grid.
class ChatListScroll2Tile : public eng::ui::Widget {
public:
    static ChatListScroll2Tile* create(eng::ui::ImageView* image, const std::string& text);
    bool init(eng::ui::ImageView* image, const std::string& text);
    using eng::ui::Widget::init;
    void onExit() override { eng::ui::Widget::onExit(); }
    void refreshUI() {}
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    void initSignalConnections() {}
    const std::string& getText() const { return m_text; }
    eng::ui::Button* getTileButton() const { return m_tileButton; }

private:
    eng::ui::ImageView* m_image = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::Text* m_textNode = nullptr;
    std::string m_text;
};

// The emoji grid: six columns.
class ChatLIstPopupScroll1 : public BaseScrollViewWithSpinner {
public:
    static ChatLIstPopupScroll1* create(eng::ui::ScrollView* scrollView);
    bool init(eng::ui::ScrollView* scrollView) override;
    int getNumberOfColumns() override { return 6; }
    float getHorizontalMargin() override { return 5.f; }
    float getVerticalMargin() override { return 5.f; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(m_ids.size()); }
    void checkDataAndRefreshUI(bool) override { repopulateTiles(); }
    bool isTile(eng::Node* node) override { return dynamic_cast<ChatListScroll1Tile*>(node) != nullptr; }

private:
    std::vector<long> m_ids;
};

// The preset-text grid of one language tab: two columns.
class ChatLIstPopupScroll2 : public BaseScrollViewWithSpinner {
public:
    static ChatLIstPopupScroll2* create(eng::ui::ScrollView* scrollView);
    bool init(eng::ui::ScrollView* scrollView) override;
    static std::vector<std::string> getPredefinedChatTexts(int tab);
    int getNumberOfColumns() override { return 2; }
    float getHorizontalMargin() override { return 4.f; }
    float getVerticalMargin() override { return 4.f; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(getPredefinedChatTexts(m_tab).size()); }
    void checkDataAndRefreshUI(bool) override { repopulateTiles(); }
    bool isTile(eng::Node* node) override { return dynamic_cast<ChatListScroll2Tile*>(node) != nullptr; }
    void setTab(int tab) { m_tab = tab; }
    int getTab() const { return m_tab; }

private:
    int m_tab = 0;
};

class ChatListPopupWithEmojis : public Popup, public OlderChatButtons {
public:
    static constexpr const char* kLayout = "csd_resources/ChatListPopupWithEmojis.csb";
    enum EChatPopupTab : int {
        TAB_ENGLISH = 0,
        TAB_HINGLISH = 1,
        TAB_GUJARATI = 2,
    };

    static ChatListPopupWithEmojis* show();
    static ChatListPopupWithEmojis* create();
    bool init() override;
    ~ChatListPopupWithEmojis() override = default;

    void onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type);
    void changeTab(EChatPopupTab tab);
    void refreshUIOnTabChange();
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void close(bool withSound) override;

    // The tab each new popup opens on; the last one the player chose.
    static int getRememberedTab() { return s_rememberedTab; }
    static void resetRememberedTabForTests() { s_rememberedTab = 0; }

    // ---- older operations that nothing calls; they expect lists this popup does not build
    void clickOnPredefinedChatButton(eng::Ref* sender, eng::ui::TouchEventType type);
    void clickOnEmoji(eng::Ref* sender, eng::ui::TouchEventType type);
    void refreshPopupYPosition();

    int getCurrentTab() const { return m_currentTab; }
    const std::vector<eng::ui::CheckBox*>& getTabs() const { return m_tabs; }
    ChatLIstPopupScroll1* getEmojiGrid() const { return m_emojiGrid; }
    ChatLIstPopupScroll2* getPresetGrid() const { return m_presetGrid; }
    eng::Node* getPanel() const { return m_bg; }

protected:
    Popup* chatPopup() override { return this; }
    void afterPresetSend() override { refreshPopupYPosition(); }

private:
    static int s_rememberedTab;

    eng::Node* m_bg = nullptr;
    ChatLIstPopupScroll1* m_emojiGrid = nullptr;
    ChatLIstPopupScroll2* m_presetGrid = nullptr;
    std::vector<eng::ui::CheckBox*> m_tabs;
    int m_currentTab = 0;
    WzContainer* m_tabRow = nullptr;
};
