#pragma once
// What the two chat popups share: their template buttons, the older preset and emoji button lists,
// the sends through the table's session, and placing the panel.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ListView.h"

class Popup;

namespace chatpopup {

using Handler = std::function<void(eng::Ref*, eng::ui::TouchEventType)>;

// The list's "sample_button", taken out and kept.
eng::RefPtr<eng::ui::Widget> takeListTemplate(eng::ui::ListView* list);
// One button per text, titled with its translation, tagged with its index.
void addPresetButtons(eng::ui::ListView* list, eng::ui::Widget* model, const std::vector<std::string>& texts,
                      const Handler& handler);
// One button per emoji id, tagged with its index, the still emoji on it.
void addEmojiButtons(eng::ui::ListView* list, eng::ui::Widget* model, const Handler& handler);
// The preset text at a button's tag, or empty.
std::string presetAtTag(eng::Ref* sender, const std::vector<std::string>& texts);
// False, with a toast saying so, while the player has emojis switched off.
bool emojisOnOrSaySo();
// The key of a preset text to the whole table.
void sendPresetKey(const std::string& text);
// An emoji to the whole table, announced as sent.
void sendEmoji(long id);
// The panel at the middle of the screen, raised by lift, but never so far that any of it (its
// frame, its close button) leaves the top of the screen: on a screen too short for the whole lift
// the panel rises as far as it stays whole.
void placePanel(eng::Node* panel, float x, float lift);

}  // namespace chatpopup

// The older preset-text and emoji buttons that both chat popups carry and nothing in the app builds:
// the two lists with their template buttons, the buttons, and what a tap on one sends.
class OlderChatButtons {
public:
    // The 22 older preset texts.
    static std::vector<std::string> getPredefinedChatTexts();
    void addDefaultTextButtons();
    void addEmojiButtons();

protected:
    virtual ~OlderChatButtons() = default;
    // The popup the buttons belong to; it closes after a send.
    virtual Popup* chatPopup() = 0;
    // Run before any send (the chat list lets its keyboard go) and after a preset text's.
    virtual void beforeOlderSend() {}
    virtual void afterPresetSend() {}
    // Takes the lists' template buttons out.
    void adoptLists(eng::ui::ListView* presets, eng::ui::ListView* emojis);
    void onPresetButton(eng::Ref* sender, eng::ui::TouchEventType type);
    void onEmojiButton(eng::Ref* sender, eng::ui::TouchEventType type);

    eng::ui::ListView* m_presetList = nullptr;
    eng::ui::ListView* m_emojiList = nullptr;
    eng::RefPtr<eng::ui::Widget> m_presetTemplate;
    eng::RefPtr<eng::ui::Widget> m_emojiTemplate;
};
