#pragma once
// Puts the social and rankings data and the social screens into the app: the shell's social cache
// and short-ranking refresh read the real managers, the menus' social, nearby, profile and
// private-room buttons open their popups, the private rooms start their table through the scene
// manager, room invitations are answered by the social screens, and the menus' rankings button
// opens the rankings (with their introduction the first time).
#include "app_core/ui_core/ToastLayer.h"

namespace SocialScreens {
// Installs everything above; the invitation hooks are completed in place (the scene hook stays the
// caller's).
void install(ToastLayer::RoomInviteHooks& invites);
// Back to the stand-ins.
void uninstall();
}  // namespace SocialScreens
