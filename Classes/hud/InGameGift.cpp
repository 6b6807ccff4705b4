/*
 * Reads the gift catalogue from a JSON file on first use into a static map, and runs the popup
 * that offers gifts from it. The popup clones one model button for each offered id the catalogue
 * knows and tags it with that id; giftClicked turns the tag back into the selected gift, and click
 * sends that gift through the session. The map and its read flag are shared without a lock, so the
 * catalogue has to be used from one thread.
 */
#include "Classes/hud/InGameGift.h"

#include <rapidjson/document.h>

#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudText.h"
#include "Classes/hud/HudWidgets.h"
#include "Classes/table/GameManager.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ImageView.h"

std::map<int, std::shared_ptr<InGameGift>> InGameGift::_giftMap;
bool InGameGift::s_listRead = false;

namespace {

// One entry of the list, or empty when a member is missing or of another type.
std::shared_ptr<InGameGift> readGift(const rapidjson::Value& value) {
    // FindMember may only be called on an object; rapidjson asserts on other values.
    if (!value.IsObject()) return nullptr;
    auto name = value.FindMember("name");
    auto id = value.FindMember("id");
    auto frames = value.FindMember("numOfFrames");
    auto price = value.FindMember("price");
    if (name == value.MemberEnd() || !name->value.IsString()) return nullptr;
    // The type is tested before the getter runs because rapidjson's getters assert on a mismatch.
    // An id of 5 passes, while "5" or 5.5 rejects the entry.
    if (id == value.MemberEnd() || !id->value.IsInt()) return nullptr;
    if (frames == value.MemberEnd() || !frames->value.IsInt()) return nullptr;
    if (price == value.MemberEnd() || !price->value.IsInt64()) return nullptr;
    return std::make_shared<InGameGift>(id->value.GetInt(), name->value.GetString(), price->value.GetInt64(),
                                        frames->value.GetInt());
}

}  // namespace

void InGameGift::initGiftList() {
    // Set before the early returns, so a missing or broken file is tried and logged once and later
    // lookups simply find nothing.
    s_listRead = true;
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(kListFile)) {
        // Something other than a file in its place (a directory) hides the list as well: say so.
        if (!files->fullPathForFilename(kListFile).empty()) eng::log("ERROR: %s is not a file", kListFile);
        return;
    }
    rapidjson::Document document;
    // Parse copies the strings into the document, so the temporary file text may go away after
    // this statement.
    document.Parse(files->getStringFromFile(kListFile).c_str());
    if (document.HasParseError() || !document.IsObject()) {
        eng::log("ERROR: Parsing error in gifts file");
        return;
    }
    auto gifts = document.FindMember("gifts");
    if (gifts == document.MemberEnd() || !gifts->value.IsArray()) {
        eng::log("ERROR: %s holds no \"gifts\" list", kListFile);
        return;
    }
    // A damaged entry must not take the others with it: the catalogue is read during a game, where
    // an escaping error would end the app.
    int skipped = 0;
    for (const rapidjson::Value& value : gifts->value.GetArray()) {
        if (std::shared_ptr<InGameGift> gift = readGift(value)) {
            // std::move is only a cast here; the pointer is emptied inside the assignment, after
            // gift->id has been read for the key. A later entry with the same id replaces the
            // earlier one.
            _giftMap[gift->id] = std::move(gift);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) eng::log("ERROR: %d gift entries of %s do not read and were skipped", skipped, kListFile);
}

std::shared_ptr<InGameGift> InGameGift::getGift(int id) {
    if (_giftMap.empty() && !s_listRead) initGiftList();
    auto it = _giftMap.find(id);
    return it == _giftMap.end() ? nullptr : it->second;
}

std::map<int, std::shared_ptr<InGameGift>> InGameGift::getGiftMap() {
    if (_giftMap.empty() && !s_listRead) initGiftList();
    // The caller gets its own copy of the map, but its pointers share the gift objects with the
    // catalogue.
    return _giftMap;
}

void InGameGift::resetForTests() {
    _giftMap.clear();
    // Clearing the map alone would leave the catalogue empty for good, since the lookups read the
    // file only while this flag is false.
    s_listRead = false;
}

std::string InGameGift::getImagePath() const { return "csd_resources/ui/ingame_gifts/" + std::to_string(id) + ".png"; }

std::string InGameGift::getLayoutPath() const {
    return "csd_resources/ui/emojicsd/gift_" + std::to_string(id) + ".csb";
}

eng::Node* InGameGift::getAnimatedNode(int animatedUpTo) const {
    // Ids above the limit are shown as a still picture that pulses once; the others load an
    // animated layout. The factors 0.8 and 1.25 multiply to 1, so a picture at scale 0.5 shrinks
    // to 0.4 and returns to 0.5.
    if (id > animatedUpTo) {
        eng::Sprite* picture = wzui::spriteOrPlaceholder(getImagePath(), eng::Size(150, 150));
        picture->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        picture->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::ScaleBy::create(0.4f, 0.8f),
                                                 eng::ScaleBy::create(0.4f, 1.25f)));
        return picture;
    }
    const std::string layout = getLayoutPath();
    eng::Node* figure = wzui::loadLayoutOrPlaceholder(layout);
    figure->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // The path is captured by value because the callback runs a second later, when this method has
    // long returned. If no timeline can be made, the figure just stays still.
    figure->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::CallFuncN::create([layout](eng::Node* n) {
                                                if (eng::Timeline* timeline =
                                                            eng::LayoutLoader::createTimeline(layout)) {
                                                    n->runAction(timeline);
                                                    timeline->play("anim", true);
                                                }
                                            })));
    return figure;
}

// ---------------------------------------------------------------------------------- the popup

const std::vector<int>& InGameGiftPopup::offeredGiftIds() {
    // This is also the order on the screen, row by row from the top left.
    static const std::vector<int> ids = {14, 2, 3, 21, 22, 6, 7, 8, 9, 5, 15, 16, 17, 11, 10, 18, 19, 20, 12, 13};
    return ids;
}

bool InGameGiftPopup::hasGiftsToOffer() {
    const std::map<int, std::shared_ptr<InGameGift>> gifts = InGameGift::getGiftMap();
    // Gifts in the catalogue that are not on the offered list do not count.
    for (int id : offeredGiftIds())
        if (gifts.count(id) > 0) return true;
    return false;
}

InGameGiftPopup* InGameGiftPopup::show(std::shared_ptr<ClientInfo> target) {
    InGameGiftPopup* popup = create(std::move(target));
    if (popup != nullptr) {
        if (PopupManager* popups = PopupManager::getInstance()) popups->addPopup(popup);
    }
    return popup;
}

InGameGiftPopup* InGameGiftPopup::create(std::shared_ptr<ClientInfo> target) {
    auto* popup = new InGameGiftPopup();
    if (!popup->init(std::move(target))) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool InGameGiftPopup::init(std::shared_ptr<ClientInfo> target) {
    m_target = std::move(target);
    m_selectedGift.reset();
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;

    eng::Node* bg = hudui::addLayoutPanel(this, kLayout);
    // Returning true keeps the popup usable without its panel; false would make create delete it.
    if (bg == nullptr) return true;  // the stand-in shows; nothing to pick from

    auto button = [this, bg](const char* name) {
        return hudui::wireButton(
                bg, name, kLayout, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); }, -0.2f);
    };
    m_closeButton = button("close_button");
    m_sendButton = button("send");
    m_sendToAllButton = button("send_to_all");

    m_scrollView = bg->getChildByName<eng::ui::ScrollView*>("scroll_view");
    if (m_scrollView == nullptr) return true;
    eng::Node* inner = m_scrollView->getInnerContainer();
    // The RefPtr keeps the model alive once it is taken out of the container, where the parent's
    // reference is dropped. It serves only as the pattern for the clones below.
    eng::RefPtr<eng::ui::Button> model(inner->getChildByName<eng::ui::Button*>("gift_button"));
    if (!model) return true;
    model->removeFromParentAndCleanup(false);

    const std::map<int, std::shared_ptr<InGameGift>> gifts = InGameGift::getGiftMap();
    const float L = model->getContentSize().width;
    const float T = model->getContentSize().height;
    const float V = m_scrollView->getContentSize().width;
    // The width left over by a row of buttons is split evenly, half a gap on each side of a
    // button. If a row held 4, with L = 100 and V = 480, g would be 20 and the centers 60, 180,
    // 300 and 420.
    const float g = (V - kGiftsPerRow * L) / kGiftsPerRow;
    const float r = T + g;
    m_scrollView->setInnerContainerSize(eng::Size(V, kRows * r));
    float x = L / 2 + g / 2;
    int k = 0;
    for (int id : offeredGiftIds()) {
        auto it = gifts.find(id);
        // Skipping happens before x and k advance, so an unknown gift leaves no hole in the grid.
        if (it == gifts.end()) continue;
        auto* giftButton = dynamic_cast<eng::ui::Button*>(model->clone());
        if (giftButton == nullptr) continue;
        giftButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { giftClicked(s, t); });
        giftButton->setTag(id);
        // y grows upwards, so rows are counted down from the full height. With 4 per row, 5 rows,
        // T = 120 and g = 20, r is 140: the first row is centered at 700 - 10 - 60 = 630 and k = 4
        // starts the second at 490.
        giftButton->setPosition(x, kRows * r - g / 2 - T / 2 - r * static_cast<float>(k / kGiftsPerRow));
        x += L + g;
        // Wraps after the last center that fits: in a 480 wide view with L = 100 and g = 20 the
        // limit is 420, so 540 goes back to 60.
        if (x > V - g / 2 - L / 2) x = L / 2 + g / 2;

        eng::Node* figure = it->second->getAnimatedNode(InGameGift::kAnimatedUpTo);
        // Replaces the centered position that getAnimatedNode gave the figure.
        figure->setNormalizedPosition(eng::Vec2(0.5f, 0.55f));
        figure->setScale(0.5f);
        giftButton->addChild(figure);
        eng::Sprite* tick = wzui::spriteOrPlaceholder("csd_resources/ui/non_packed/check.png", eng::Size(48, 48));
        // giftClicked finds the tick by this name, so the two must stay the same.
        tick->setName("tick_mark");
        tick->setNormalizedPosition(eng::Vec2(0.75f, 0.75f));
        tick->setScale(1.f);
        tick->setVisible(false);
        giftButton->addChild(tick);

        inner->addChild(giftButton);
        m_giftButtons.push_back(giftButton);
        ++k;
    }
    return true;
}

void InGameGiftPopup::giftClicked(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (button == nullptr) return;
    // The old tick is hidden first and the new one shown last, so tapping the selected gift again
    // leaves it ticked.
    if (m_selectedButton != nullptr) {
        if (eng::Node* tick = m_selectedButton->getChildByName("tick_mark")) tick->setVisible(false);
    }
    m_selectedGift = InGameGift::getGift(button->getTag());
    // The old shine is removed before its pointer is overwritten, which keeps a single button
    // highlighted.
    if (m_shine != nullptr) m_shine->removeFromParent();
    m_shine = WzAnimationUtils::addRoundedShineAround(button, 1.f);
    m_selectedButton = button;
    Popup::click(sender, type);
    if (eng::Node* tick = button->getChildByName("tick_mark")) tick->setVisible(true);
}

void InGameGiftPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // The buttons are null when the layout lacks them, so the null check on sender keeps a null
    // sender from matching one of them.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr &&
        (sender == m_sendButton || sender == m_sendToAllButton)) {
        if (m_selectedGift) {
            // The send button with a target of sid 7 gives 7; the send-to-all button gives -1, as
            // does a missing target.
            const long receiver = sender == m_sendButton && m_target ? static_cast<long>(m_target->sid) : -1;
            if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) {
                session->sendInGameGift(m_selectedGift->id, receiver);
            }
            close(true);
        } else if (BaseSceneManager* scenes = BaseSceneManager::getInst()) {
            // Without a selection the popup is not closed here, so the player can still pick a
            // gift.
            scenes->showToastMessage(hudtext::tr("Select a Gift"), 3.f, 0.f);
        }
    }
    // Runs for other buttons and touch phases too; the close button has no branch above and is
    // left to the base class.
    Popup::click(sender, type);
}
