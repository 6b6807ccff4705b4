#pragma once
// Small pieces the shell's screens share: the quit question of the back key and the opening of web
// pages.
#include <functional>
#include <string>

#include "rapidjson/fwd.h"

namespace wzui {
class GenericTwoButtonPopupV2;
}

namespace ShellHelpers {

// "Quit Game", "Do you want to quit?", "YES", "NO", translated; "YES" ends the app, or does what
// onYes says instead.
wzui::GenericTwoButtonPopupV2* showQuitPopup(std::function<void()> onYes = {});

// Opens the page in the browser when its address is http or https; any other address (a file, a
// program's own scheme) is refused with a log line. False when nothing was opened.
bool openWebPage(const std::string& url);
// Who opens an accepted page: the desktop's browser unless replaced (tests listen instead); null
// brings the browser back.
void setPageOpener(std::function<bool(const std::string& url)> opener);

// A user-data reply, a JSON array of {"currency_id": string, "amount": 64-bit integer}: each entry
// is written to standard output, the "silver" one sets the coin balance, and afterEntry hears of
// each entry applied (with whether it was the silver one). An entry of another shape is skipped
// with a log line and the rest still apply; a reply that is not an array is ignored.
void applyUserDataReply(const rapidjson::Document& document, const std::function<void(bool silver)>& afterEntry);

}  // namespace ShellHelpers
