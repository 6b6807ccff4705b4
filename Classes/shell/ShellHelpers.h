#pragma once
// Small pieces the shell's screens share: the quit question of the back key and the opening of web
// pages.
#include <functional>
#include <string>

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

}  // namespace ShellHelpers
