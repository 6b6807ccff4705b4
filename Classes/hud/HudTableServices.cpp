/*
 * Passes the game session's requests on to the HUD class or singleton that answers them and keeps
 * no state of its own. Only the message popup, which is reshaped to one button, and the gift
 * lookup, which checks its id, do more than forward.
 */
#include "Classes/hud/HudTableServices.h"

#include <climits>

#include "Classes/hud/ChatListPopup.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/InGameGift.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/ui_core/SlideInPopup.h"

void HudTableServices::changeScene(int sceneId) { HudServices::get()->changeScene(sceneId); }

void HudTableServices::showMessagePopup(const std::string& title, const std::string& text) {
    // The two side buttons get empty texts because the popup is switched to its single center
    // button below.
    auto* popup = wzui::GenericTwoButtonPopupV2::show(title, text, "", "");
    if (popup == nullptr) return;  // no popup layer to show it on (no scene yet)
    popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    popup->setCenterButtonText(LocalizationManager::getInstance()->getTranslationFor("OK"));
    // Comes last so that the refresh works from the mode and the button text just set.
    popup->refreshUIAndTranslations();
}

void HudTableServices::addChatHistory(long senderSid, const std::string& name, const std::string& first,
                                      const std::string& second, const std::string& text) {
    ChatListPopup::addChatHistory(senderSid, name, first, second, text);
}

bool HudTableServices::isAlreadyReportedByMe(long userId) {
    return ReportAbuseData::getInstance()->isAlreadyReportedByMe(userId);
}

bool HudTableServices::isChatBlocked(long userId) { return ReportAbuseData::getInstance()->isChatBlocked(userId); }

std::shared_ptr<InGameGift> HudTableServices::getGift(long giftId) {
    // Where long has 64 bits, a plain cast could turn a foreign id into a real one: 4294967298
    // would become 2. Ids outside the range of int therefore count as unknown.
    if (giftId < INT_MIN || giftId > INT_MAX) return nullptr;
    return InGameGift::getGift(static_cast<int>(giftId));
}

void HudTableServices::incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds) {
    ClientSocialDataManager::getInstance()->incrementGameLikesInSocialStats(userIds);
}

void HudTableServices::invalidateFriendRequestList() {
    ClientSocialDataManager::getInstance()->invalidateFriendRequestList();
}

void HudTableServices::invalidateFriendsList() { ClientSocialDataManager::getInstance()->invalidateFriendList(); }
