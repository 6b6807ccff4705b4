/*
 * Builds tile avatars and names, shows toasts, applies the invitation limits and slides popup
 * panels for the social screens. The toast functions end in addToast, which drops the toast
 * quietly when there is no scene manager or no toast layer. The two refusal checks show their own
 * toast, so a caller only has to stop when they return true. PanelSlide works from the rest and
 * start positions that slideIn records, so slideOut does nothing until slideIn has been given a
 * panel.
 */
#include "app_core/social/SocialScreenParts.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/RestResponseModels.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"

namespace social {

ProfilePicSprite* addTileAvatar(eng::ui::ImageView* templateView, float scale,
                                eng::ui::Widget::TouchCallback listener) {
    ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profile_pic3.jpg", 3, true, 0.95f);
    avatar->m_giftButtonEnabled = false;
    if (eng::ui::Button* gift = avatar->getGiftButton()) gift->setVisible(false);
    avatar->setNameVisible(false);
    avatar->setScale(scale);
    // The avatar is added to the same template that holds the spot, so the spot's position can be
    // copied without converting coordinates.
    if (eng::Node* spot = templateView->getChildByName("profile_pic_node")) avatar->setPosition(spot->getPosition());
    avatar->addTouchEventListener(std::move(listener));
    templateView->addChild(avatar);
    return avatar;
}

void setAvatarPicture(ProfilePicSprite* avatar, const std::string& facebookId, int64_t pictureNumber) {
    if (avatar != nullptr) avatar->showPlayerPicture("", facebookId, pictureNumber);
}

void setAvatarPicture(ProfilePicSprite* avatar, const User& user) {
    setAvatarPicture(avatar, user.getFacebookId(), user.getProfilePicId());
}

void setTileName(eng::ui::Text* label, const std::string& name, float boxWidth, float boxHeight) {
    if (label == nullptr) return;
    LocalizationManager::getInstance()->setFontAndStringForUIText(
            label, Utils::truncateStringToMaxLength(name, kTileNameLength, false));
    WzAnimationUtils::changeFontSizeToFitRecursive(label, eng::Size(boxWidth, boxHeight));
}

std::string translated(const std::string& text) { return LocalizationManager::getInstance()->getTranslationFor(text); }

// Only the first placeholder is filled: "Limit %d of %d" with 30 gives "Limit 30 of %d". A text
// without a placeholder comes back unchanged.
std::string withNumber(const std::string& text, long number) {
    std::string out = text;
    const size_t at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(number));
    return out;
}

void showToast(const std::string& text) { showToast(text, 0.f, 0.f); }

namespace {

void addToast(const std::string& shownText, float fontSize, float motionSeconds) {
    BaseSceneManager* scenes = BaseSceneManager::getInst();
    if (scenes == nullptr || scenes->getToastLayer() == nullptr) return;
    wzui::_toastConfig config = wzui::ToastUtils::getDefaultToastConfig(shownText);
    // Zero or a negative value keeps what the default configuration holds.
    if (fontSize > 0.f) config.fontSize = fontSize;
    if (motionSeconds > 0.f) config.showDuration = motionSeconds;
    wzui::ToastUtils::addToastToLayer(scenes->getToastLayer(), config);
}

}  // namespace

void showToast(const std::string& text, float fontSize, float motionSeconds) {
    addToast(translated(text), fontSize, motionSeconds);
}

void showToastAsIs(const std::string& text, float fontSize, float motionSeconds) {
    addToast(text, fontSize, motionSeconds);
}

bool refusedAsAlreadyInvited(long userId) {
    if (SpamEventManager::getInstance()->checkInvite(userId) != SpamEventManager::EInviteCheck::ALREADY_INVITED)
        return false;
    showToast(kAlreadyInvitedText);
    return true;
}

bool refusedAsTooManyInvites() {
    // The count must be below the limit to pass, so an invitation is refused as soon as the window
    // already holds kMaxInvites of them.
    if (SpamEventManager::getInstance()->getNumEventsInLastSeconds(SpamEventManager::kPlayerKey, SENT_INVITE,
                                                                   SpamEventManager::kInviteWindowSecs) <
        SpamEventManager::kMaxInvites)
        return false;
    showToast(kTooManyInvitesText);
    return true;
}

void enableButton(eng::ui::Button* button, bool enabled, uint8_t disabledOpacity) {
    if (button == nullptr) return;
    button->setEnabled(enabled);
    button->setOpacity(enabled ? 255 : disabledOpacity);
}

bool isAvatarSender(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // A null sender, a sender that is no node and a node without a parent all give false.
    return node != nullptr && dynamic_cast<ProfilePicSprite*>(node->getParent()) != nullptr;
}

void PanelSlide::slideIn(eng::Node* panel, eng::Node* frame) {
    m_panel = panel;
    if (m_panel == nullptr) return;
    m_rest = m_panel->getPosition();
    // With a frame 600 wide and a rest position of x 300, the panel starts at x -300; y does not
    // change.
    const float width = (frame != nullptr ? frame : m_panel)->getContentSize().width;
    m_start = eng::Vec2(m_rest.x - width, m_rest.y);
    m_panel->stopAllActions();
    m_panel->setPosition(m_start);
    m_panel->runAction(eng::EaseOut::create(eng::MoveTo::create(kInSeconds, m_rest), 2.f));
}

void PanelSlide::slideOut(std::function<void()> done) {
    if (m_slidingOut || m_panel == nullptr) return;
    // Set before the motion starts, so a second call during the 0.3 s neither restarts it nor runs
    // done twice.
    m_slidingOut = true;
    m_panel->stopAllActions();
    // A call during the slide-in finds the panel partway. Stopping that motion and jumping to the
    // rest position lets the slide out cover the full distance.
    m_panel->setPosition(m_rest);
    m_panel->runAction(
            eng::Sequence::create(eng::MoveTo::create(kOutSeconds, m_start), eng::CallFunc::create(std::move(done))));
}

}  // namespace social
