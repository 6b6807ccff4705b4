/*
 * Builds the preset-text and emoji buttons for chat popups, sends what they carry through the
 * table's session, and positions a popup's panel. The free functions do the work; OlderChatButtons
 * holds the two lists with their templates and feeds them in. adoptLists has to run before the add
 * methods, since without lists and templates those return having built nothing. A button carries
 * only an index as its tag, and the tap handler turns that back into a text or an emoji id.
 */
#include "Classes/hud/ChatPopupParts.h"

#include <algorithm>

#include "Classes/hud/ChatUIHelper.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudText.h"
#include "Classes/table/GameManager.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/ui/Button.h"

namespace chatpopup {

// The reference is taken before the removal, so the template outlives its place in the list and
// can be cloned later. The result is empty when the list is null or has no such child, and the
// functions that add buttons accept that.
eng::RefPtr<eng::ui::Widget> takeListTemplate(eng::ui::ListView* list) {
    if (list == nullptr) return {};
    eng::RefPtr<eng::ui::Widget> model(list->getInnerContainer()->getChildByName<eng::ui::Widget*>("sample_button"));
    if (model) list->removeChild(model.get(), false);
    return model;
}

void addPresetButtons(eng::ui::ListView* list, eng::ui::Widget* model, const std::vector<std::string>& texts,
                      const Handler& handler) {
    if (list == nullptr || model == nullptr) return;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = dynamic_cast<eng::ui::Button*>(model->clone());
        if (button == nullptr) continue;
        button->setTitleText(hudtext::tr(texts[i]));
        // The tag is the position in texts, not in the list, so a clone that fails and is skipped
        // does not shift the buttons after it. presetAtTag must be given the same texts in the
        // same order.
        button->setTag(static_cast<int>(i));
        button->addTouchEventListener(handler);
        list->pushBackCustomItem(button);
    }
}

void addEmojiButtons(eng::ui::ListView* list, eng::ui::Widget* model, const Handler& handler) {
    if (list == nullptr || model == nullptr) return;
    const std::vector<long> ids = ChatUIHelper::getAvailableChatEmojiIDs();
    for (size_t i = 0; i < ids.size(); ++i) {
        eng::ui::Widget* button = model->clone();
        if (button == nullptr) continue;
        // The index also serves as the emoji id when onEmojiButton sends the tag. That holds
        // because getAvailableChatEmojiIDs returns 0, 1, 2 and so on without gaps; a reordered or
        // sparse list would make the tap send another emoji than the one shown.
        button->setTag(static_cast<int>(i));
        button->addTouchEventListener(handler);
        list->pushBackCustomItem(button);
        button->addChild(ChatUIHelper::getEmoji(ids[i], false, 1.f));
    }
}

std::string presetAtTag(eng::Ref* sender, const std::vector<std::string>& texts) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // The negative check comes before the cast, which would turn -1 into a huge index. With 22
    // texts, tag 21 gives the last one and tag 22 gives an empty string.
    if (node == nullptr || node->getTag() < 0 || static_cast<size_t>(node->getTag()) >= texts.size()) return {};
    return texts[static_cast<size_t>(node->getTag())];
}

bool emojisOnOrSaySo() {
    if (AppSettings::getInstance()->isEmojisOn()) return true;
    BaseSceneManager* scenes = BaseSceneManager::getInst();
    // Without a toast layer the answer is still false, only without a message.
    if (scenes != nullptr && scenes->getToastLayer() != nullptr) {
        wzui::ToastUtils::addToastToLayer(
                scenes->getToastLayer(),
                wzui::ToastUtils::getDefaultToastConfig(hudtext::tr("You have turned off this feature")));
    }
    return false;
}

void sendPresetKey(const std::string& text) {
    if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) {
        session->sendChatMsg(LocalizationManager::getInstance()->getInverseTranslationFor(text), -1);
    }
}

void sendEmoji(long id) {
    if (std::shared_ptr<GameManager> session = HudServices::get()->getGameManager()) session->sendChatEmojiMsg(id);
    // Announced even when there was no session to send through.
    SignalManager::onChatSentInGame();
}

void placePanel(eng::Node* panel, float x, float lift) {
    if (panel == nullptr) return;
    const float screenHeight = wzui::visibleSize().height;
    const float centre = screenHeight / 2;
    if (lift > 0.f) {
        // How far the panel and its children reach above its position.
        float top = panel->getBoundingBox().getMaxY() - panel->getPositionY();
        // A child's box is in the panel's own coordinates, so it is carried into the parent's,
        // where the panel's position is measured. Subtracting that position makes top a reach that
        // does not depend on where the panel stands now.
        const eng::AffineTransform& toParent = panel->getNodeToParentTransform();
        for (const eng::Node* child : panel->getChildren()) {
            if (!child->isVisible()) continue;
            top = std::max(top, toParent.applyToRect(child->getBoundingBox()).getMaxY() - panel->getPositionY());
        }
        // On a screen 720 high the centre is 360; a panel reaching 250 above its position has 110
        // left, so a lift of 200 becomes 110. One reaching 400 would give -40, which is held at 0
        // and leaves the panel centred. The test for a positive lift also keeps the clamp's bounds
        // in order.
        lift = std::clamp(screenHeight - centre - top, 0.f, lift);
    }
    panel->setPosition(x, centre + lift);
}

}  // namespace chatpopup

// ------------------------------------------------------------------------- OlderChatButtons

std::vector<std::string> OlderChatButtons::getPredefinedChatTexts() {
    // Both the button titles and the lookup on a tap go by position in this list.
    return {"Hi",
            "Bye",
            "Hahaha",
            "Unlucky",
            "Lucky Roll",
            "All the best",
            "Well Played",
            "Bad luck today",
            "Hurry Up Please",
            "I love Ludo Vantor",
            "Don't kill my token",
            "You can't beat me",
            "You should give up.",
            "Plz add me as a friend",
            "I am about to roll a six.",
            "Lol",
            "Oops",
            "Cheers",
            "Thanks",
            "Rematch?",
            "I am on a Roll today.",
            "Game is not over yet."};
}

void OlderChatButtons::adoptLists(eng::ui::ListView* presets, eng::ui::ListView* emojis) {
    m_presetList = presets;
    m_emojiList = emojis;
    m_presetTemplate = chatpopup::takeListTemplate(presets);
    m_emojiTemplate = chatpopup::takeListTemplate(emojis);
}

void OlderChatButtons::addDefaultTextButtons() {
    // The handler holds a bare this, so the buttons must not outlive this object.
    chatpopup::addPresetButtons(m_presetList, m_presetTemplate.get(), getPredefinedChatTexts(),
                                [this](eng::Ref* s, eng::ui::TouchEventType t) { onPresetButton(s, t); });
}

void OlderChatButtons::addEmojiButtons() {
    chatpopup::addEmojiButtons(m_emojiList, m_emojiTemplate.get(),
                               [this](eng::Ref* s, eng::ui::TouchEventType t) { onEmojiButton(s, t); });
}

void OlderChatButtons::onPresetButton(eng::Ref* sender, eng::ui::TouchEventType type) {
    Popup* popup = chatPopup();
    // A popup already closing ignores further taps, so a quick second tap does not send twice.
    if (type != eng::ui::TouchEventType::ENDED || popup == nullptr || popup->markedToClose()) return;
    const std::string text = chatpopup::presetAtTag(sender, getPredefinedChatTexts());
    // An unknown tag leaves the popup open and runs neither hook.
    if (text.empty()) return;
    beforeOlderSend();
    chatpopup::sendPresetKey(text);
    afterPresetSend();
    popup->close(true);
}

void OlderChatButtons::onEmojiButton(eng::Ref* sender, eng::ui::TouchEventType type) {
    Popup* popup = chatPopup();
    if (type != eng::ui::TouchEventType::ENDED || popup == nullptr || popup->markedToClose()) return;
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr || !chatpopup::emojisOnOrSaySo()) return;
    beforeOlderSend();
    chatpopup::sendEmoji(button->getTag());
    popup->close(true);
}
