#pragma once
// The menus' part of the app: the scene manager's factories of the two main menus and the intro
// tutorial (also the screen over the tutorial board), and the rate prompt the spin wheel asks about. The launch installs them once; uninstall() puts the stand-ins back.
namespace MenuScreens {

void install();
void uninstall();

}  // namespace MenuScreens
