#pragma once
// What the two chat popups share: their template buttons, the older preset and emoji button lists,
// the sends through the table's session, and placing the panel.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ListView.h"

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
// The panel at the middle of the screen, raised by lift.
void placePanel(eng::Node* panel, float x, float lift);

}  // namespace chatpopup
