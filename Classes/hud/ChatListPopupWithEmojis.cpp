/*
 * Offers a grid of emojis and a grid of ready-made texts, with tabs that choose the language of
 * the texts. init lifts the scroll views and tabs out of the loaded layout and puts them under its
 * own grids and row. Each grid clones its tile template and fills the clone by index. A tapped
 * tile finds its parent popup, sends its emoji or text and closes the popup. Tab changes end in
 * refreshUIOnTabChange, which restyles the tabs and rebuilds the text grid, and the chosen tab is
 * kept in a static for the next popup.
 */
#include "Classes/hud/ChatListPopupWithEmojis.h"

#include "Classes/hud/ChatPopupParts.h"
#include "Classes/hud/ChatUIHelper.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudWidgets.h"
#include "Classes/table/GameManager.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/base/Log.h"

int ChatListPopupWithEmojis::s_rememberedTab = 0;

namespace {

// Lets refreshUI find the emoji it placed earlier and replace it.
constexpr int kEmojiTag = 1;

// The tile's popup, unless it is already on its way out (a second tap in the same frame sends nothing).
Popup* openParentPopup(eng::Node* tile) {
    Popup* popup = WzUI::getParentPopup(tile);
    return popup != nullptr && !popup->markedToClose() ? popup : nullptr;
}

// Takes a tile image into a tile: the tile's size, the image at its centre, the button wired.
eng::ui::Button* adoptImage(eng::ui::Widget* tile, eng::ui::ImageView* image,
                            std::function<void(eng::Ref*, eng::ui::TouchEventType)> handler) {
    tile->setContentSize(image->getContentSize());
    tile->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // Relative to the tile's lower left corner: an image of 100 by 80 sits at (50, 40).
    image->setPosition(image->getContentSize().width / 2, image->getContentSize().height / 2);
    // Without this child the function returns null, and the tile shows its image but has no button
    // to react to.
    auto* button = image->getChildByName<eng::ui::Button*>("tile_button");
    if (button != nullptr) {
        button->setEnabled(true);
        button->addTouchEventListener(std::move(handler));
        button->setZoomScale(-0.1f);
    }
    tile->addChild(image);
    return button;
}

eng::ui::ScrollView* takeScrollView(eng::Node* bg, const char* name) {
    auto* view = bg->getChildByName<eng::ui::ScrollView*>(name);
    if (view == nullptr) {
        eng::log("ChatListPopupWithEmojis: %s has no \"%s\"", ChatListPopupWithEmojis::kLayout, name);
        return nullptr;
    }
    // Removing the view from its parent gives up the parent's reference and could destroy it. The
    // extra reference, released later by autorelease, keeps it alive until a grid takes it over.
    view->retain();
    view->removeFromParentAndCleanup(false);
    view->autorelease();
    return view;
}

}  // namespace

// ---------------------------------------------------------------------------------------- tiles

ChatListScroll1Tile* ChatListScroll1Tile::create(eng::ui::ImageView* image, long emojiId) {
    auto* tile = new ChatListScroll1Tile();
    // Until autorelease is called the tile belongs to this function alone, so a failed init
    // deletes it directly. The other tile and grid create methods work the same way.
    if (!tile->init(image, emojiId)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool ChatListScroll1Tile::init(eng::ui::ImageView* image, long emojiId) {
    // A null image is also what createNewTile passes when the cloned template is not an ImageView;
    // such a tile is refused.
    if (!eng::ui::Widget::init() || image == nullptr) return false;
    m_image = image;
    m_emojiId = emojiId;
    m_tileButton = adoptImage(this, image, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    return true;
}

void ChatListScroll1Tile::refreshUI() {
    if (m_image == nullptr) return;
    // Removing the previous emoji first means repeated calls do not stack emojis on top of each
    // other.
    m_image->removeChildByTag(kEmojiTag);
    // An id that is not valid leaves the tile's image without an emoji.
    if (!ChatUIHelper::isEmojiValid(m_emojiId)) return;
    eng::Node* emoji = ChatUIHelper::getEmoji(m_emojiId, false, 1.f);
    emoji->setScale(0.7f);
    emoji->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    emoji->setTag(kEmojiTag);
    m_image->addChild(emoji);
}

void ChatListScroll1Tile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || sender != m_tileButton) return;
    // Looked up before sending, so a tile whose popup is missing or already closing sends nothing.
    Popup* popup = openParentPopup(this);
    if (popup == nullptr) return;
    chatpopup::sendEmoji(m_emojiId);
    popup->close(true);
}

ChatListScroll2Tile* ChatListScroll2Tile::create(eng::ui::ImageView* image, const std::string& text) {
    auto* tile = new ChatListScroll2Tile();
    if (!tile->init(image, text)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool ChatListScroll2Tile::init(eng::ui::ImageView* image, const std::string& text) {
    if (!eng::ui::Widget::init() || image == nullptr) return false;
    m_image = image;
    m_text = text;
    m_tileButton = adoptImage(this, image, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    m_textNode = image->getChildByName<eng::ui::Text*>("text");
    if (m_textNode != nullptr) {
        LocalizationManager::getInstance()->setFontAndStringForUIText(m_textNode, text);
        // The text is fitted to 80 percent of the button, or of the whole image when there is no
        // button: 300 by 100 leaves 240 by 80. The string is set first because the fitting size
        // depends on it.
        const eng::Size box = m_tileButton ? m_tileButton->getContentSize() : image->getContentSize();
        WzAnimationUtils::changeFontSizeToFitRecursive(m_textNode, eng::Size(box.width * 0.8f, box.height * 0.8f));
    }
    return true;
}

void ChatListScroll2Tile::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || sender != m_tileButton) return;
    Popup* popup = openParentPopup(this);
    if (popup == nullptr) return;
    // Sent as shown: the Hindi and Gujarati texts are not English keys.
    if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) session->sendChatMsg(m_text, -1);
    // The popup closes even when there was no session to send to.
    popup->close(true);
}

// ---------------------------------------------------------------------------------------- grids

ChatLIstPopupScroll1* ChatLIstPopupScroll1::create(eng::ui::ScrollView* scrollView) {
    auto* grid = new ChatLIstPopupScroll1();
    if (!grid->init(scrollView)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool ChatLIstPopupScroll1::init(eng::ui::ScrollView* scrollView) {
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    // Filled before the tiles are built, because createNewTile looks up each index here.
    m_ids = ChatUIHelper::getAvailableChatEmojiIDs();
    repopulateTiles();
    // The ids are available at once, so there is nothing to wait for.
    hideSpinner();
    return true;
}

eng::ui::Widget* ChatLIstPopupScroll1::createNewTile(int index) {
    if (getTileTemplate() == nullptr) return nullptr;
    auto* image = dynamic_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
    // An index past the list gives -1: with three ids, index 3 still yields a tile, but with no id
    // from the list.
    const long id = index >= 0 && static_cast<size_t>(index) < m_ids.size() ? m_ids[static_cast<size_t>(index)] : -1;
    ChatListScroll1Tile* tile = ChatListScroll1Tile::create(image, id);
    if (tile != nullptr) tile->refreshUI();
    return tile;
}

ChatLIstPopupScroll2* ChatLIstPopupScroll2::create(eng::ui::ScrollView* scrollView) {
    auto* grid = new ChatLIstPopupScroll2();
    if (!grid->init(scrollView)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool ChatLIstPopupScroll2::init(eng::ui::ScrollView* scrollView) {
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    // A starting value for the first build; the popup passes in the remembered tab afterwards
    // through setTab.
    m_tab = 0;
    repopulateTiles();
    hideSpinner();
    return true;
}

eng::ui::Widget* ChatLIstPopupScroll2::createNewTile(int index) {
    if (getTileTemplate() == nullptr) return nullptr;
    auto* image = dynamic_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
    // Read for the current tab on each call, so tiles rebuilt after setTab show the new language.
    const std::vector<std::string> texts = getPredefinedChatTexts(m_tab);
    // The lists differ in length, 14 texts for the first two tabs and 10 for Gujarati, so index 10
    // there gives an empty text instead of reading past the end.
    const std::string text =
            index >= 0 && static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : "";
    return ChatListScroll2Tile::create(image, text);
}

std::vector<std::string> ChatLIstPopupScroll2::getPredefinedChatTexts(int tab) {
    // The tab constants must match the tags that init gives the check boxes, since both are stored
    // in m_currentTab. An unknown tab has no texts.
    switch (tab) {
        case ChatListPopupWithEmojis::TAB_ENGLISH:
            return {"Hi",
                    "Bye",
                    "Hahaha",
                    "Thanks",
                    "Bad Luck Today",
                    "All the best",
                    "Lucky Roll",
                    "Hurry Up Please",
                    "Cheers",
                    "Oops",
                    "Where are you from?",
                    "Rematch?",
                    "Game is not over yet",
                    "I Love Ludo Vantor !"};
        case ChatListPopupWithEmojis::TAB_HINGLISH:
            return {"Salam",
                    "Namaste",
                    "Ab aayega maza",
                    "Tum nahi bachoge",
                    "Mujhse dosti karoge?",
                    "Aap kaha se hai?",
                    "Shukriya",
                    "Thoda jaldi kheliye",
                    "Bachhe ki jaan loge?",
                    "Bachkar kaha jaoge?",
                    "Kismat kharab hai",
                    "Kya kismat hai",
                    "Tumse na ho paega",
                    "Game abhi baaki hai dost"};
        case ChatListPopupWithEmojis::TAB_GUJARATI:
            return {"નમસ્તે",      "આપ કેમ છો",   "આપ ક્યાંથી છો", "શું તમે ગુજરાતી બોલો છો", "મારું નસીબ ખરાબ છે",
                    "ચાલો આવજો", "મને માફ કરો", "હું ખરાબ છું",    "રમત હજુ પૂરી થઈ નથી",   "કૃપા કરીને ઝડપથી રમો"};
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------------------- popup

ChatListPopupWithEmojis* ChatListPopupWithEmojis::show() {
    ChatListPopupWithEmojis* popup = create();
    if (popup != nullptr) {
        // Without a PopupManager the popup is returned but not added.
        if (PopupManager* popups = PopupManager::getInstance()) popups->addPopup(popup);
    }
    return popup;
}

ChatListPopupWithEmojis* ChatListPopupWithEmojis::create() { return eng::createHelper<ChatListPopupWithEmojis>(); }

bool ChatListPopupWithEmojis::init() {
    m_currentTab = 0;
    if (!initWithBG("csd_resources/ui/common/fill_transparent.png", false, "")) return false;
    m_bg = hudui::addLayoutPanel(this, kLayout);
    // A missing layout is not treated as a failure; tabs and grids are then simply absent.
    if (m_bg == nullptr) return true;

    m_closeButton = hudui::wireButton(
            m_bg, "close_button", kLayout, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); }, -0.2f);

    if (eng::Node* english = m_bg->findChildByName("english")) {
        // The tabs move into a row of their own so they can be lined up again whenever their scale
        // changes. The row starts at the left edge of the first tab: centred at 300 and 200 wide,
        // that is x = 200.
        m_tabRow = WzContainer::create();
        m_tabRow->setAnchorPoint(eng::Vec2::ZERO);
        m_tabRow->setPosition(english->getPositionX() - english->getContentSize().width / 2,
                              english->getPositionY() - 45.f);
        english->getParent()->addChild(m_tabRow);
        int tag = 0;
        for (const char* name : {"english", "hinglish", "gujarati"}) {
            auto* tab = m_bg->findChildByName<eng::ui::CheckBox*>(name);
            if (tab == nullptr) {
                // A tab missing from the layout still uses up its number. Without "hinglish",
                // "gujarati" keeps tag 2 and so still selects its own texts.
                ++tag;
                continue;
            }
            // Holds the tab while it has no parent, between its removal and the addChild to the
            // row.
            eng::RefPtr<eng::ui::CheckBox> keep(tab);
            tab->setTag(tag++);
            tab->addEventListener([this](eng::Ref* s, eng::ui::CheckBox::EventType t) { onTabClick(s, t); });
            tab->removeFromParentAndCleanup(false);
            m_tabRow->addChild(tab);
            m_tabs.push_back(tab);
        }
    }

    // The grid wraps the view taken from the layout and goes under the panel in its place.
    if (eng::ui::ScrollView* view = takeScrollView(m_bg, "scroll_1")) {
        m_emojiGrid = ChatLIstPopupScroll1::create(view);
        if (m_emojiGrid) {
            m_bg->addChild(m_emojiGrid);
            m_emojiGrid->getInnerScrollView()->setScrollBarEnabled(false);
        }
    }
    if (eng::ui::ScrollView* view = takeScrollView(m_bg, "scroll_2")) {
        m_presetGrid = ChatLIstPopupScroll2::create(view);
        if (m_presetGrid) {
            m_bg->addChild(m_presetGrid);
            m_presetGrid->getInnerScrollView()->setScrollBarEnabled(false);
        }
    }
    // Set only now that the grids exist, so that the refresh below carries the remembered tab into
    // the text grid.
    m_currentTab = s_rememberedTab;
    refreshUIOnTabChange();
    return true;
}

void ChatListPopupWithEmojis::refreshUIOnTabChange() {
    for (eng::ui::CheckBox* tab : m_tabs) {
        const bool selected = tab->getTag() == m_currentTab;
        tab->setSelected(selected);
        tab->setColor(selected ? eng::Color3B::WHITE : eng::Color3B(225, 225, 225));
        tab->setScale(selected ? 1.1f : 1.f);
    }
    if (m_presetGrid) {
        // The grid has to know the tab before its refresh, because the new tiles read their texts
        // from it.
        m_presetGrid->setTab(m_currentTab);
        m_presetGrid->checkDataAndRefreshUI(true);
    }
    // Comes after the scaling, as the chosen tab takes more room: one 200 wide grows to 220.
    if (m_tabRow) m_tabRow->alignItemsHorizontallyWithPadding(0);
}

void ChatListPopupWithEmojis::onTabClick(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
    if (type != eng::ui::CheckBox::EventType::SELECTED && type != eng::ui::CheckBox::EventType::UNSELECTED) return;
    auto* tab = dynamic_cast<eng::ui::CheckBox*>(sender);
    if (tab == nullptr) return;
    // A check box toggles itself when tapped, so tapping the chosen tab would clear it. Setting it
    // again makes the tabs behave like radio buttons, with one of them staying chosen.
    tab->setSelected(true);
    // Tapping the current tab ends here, without a sound or a rebuild of the grid.
    if (tab->getTag() == m_currentTab) return;
    wzui::playEffect(kTapSound);
    m_currentTab = tab->getTag();
    s_rememberedTab = m_currentTab;
    refreshUIOnTabChange();
}

void ChatListPopupWithEmojis::changeTab(EChatPopupTab tab) {
    // Choosing a tab from code plays no sound and refreshes even if that tab is already current.
    m_currentTab = tab;
    s_rememberedTab = tab;
    refreshUIOnTabChange();
}

void ChatListPopupWithEmojis::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // A tap that arrives while the popup is closing is dropped; others, including those on the
    // close button, are left to the base class.
    if (markedToClose()) return;
    Popup::click(sender, type);
}

void ChatListPopupWithEmojis::close(bool withSound) {
    Popup::close(withSound);
    PlatformUtilities::hideBottomBar();
}

// ------------------------------------------------------------------- older operations

void ChatListPopupWithEmojis::clickOnPredefinedChatButton(eng::Ref* sender, eng::ui::TouchEventType type) {
    onPresetButton(sender, type);
}

void ChatListPopupWithEmojis::clickOnEmoji(eng::Ref* sender, eng::ui::TouchEventType type) {
    onEmojiButton(sender, type);
}

void ChatListPopupWithEmojis::refreshPopupYPosition() {
    // This popup has no text field to make room for, so the lift is a constant 0.
    chatpopup::placePanel(m_bg, m_bgImage ? m_bgImage->getPositionX() : getPopUpPosition().x, 0.f);
}
