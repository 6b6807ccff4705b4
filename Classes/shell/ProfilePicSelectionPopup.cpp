/*
 * Builds a popup with a scrolling grid of numbered avatars and stores the number of the one
 * tapped. init lays out the grid and gives each avatar its picture number as tag. That tag is what
 * profilepicClicked writes to the preferences and what refreshUI compares with the stored number
 * to place the tick. The preference is the only record of the choice, so it has to be written
 * before refreshUI runs.
 */
#include "Classes/shell/ProfilePicSelectionPopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/ScrollView.h"

ProfilePicSelectionPopup* ProfilePicSelectionPopup::create() { return eng::createHelper<ProfilePicSelectionPopup>(); }

ProfilePicSelectionPopup* ProfilePicSelectionPopup::show() { return economy::showOnPopupStack(create()); }

bool ProfilePicSelectionPopup::init() {
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    eng::Node* panel = economy::addPopupLayout(this, kLayoutFile, false, getPopUpPosition());
    m_closeButton = economy::listenToButton(panel->getChildByName<eng::ui::Button*>("close_button"), -0.2f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    m_scrollView = panel->getChildByName<eng::ui::ScrollView*>("scroll_view");
    if (m_scrollView != nullptr) {
        const float width = m_scrollView->getContentSize().width;
        // Three 200-wide cells share the width, with half a gap at each edge. For width 660 the
        // gap is 20, the pitch 220, and the columns sit at 110, 330 and 550.
        const float gap = (width - 600.f) / 3.f;
        const float pitch = gap + 200.f;
        // Five rows hold the 14 pictures, with two in the last row.
        m_scrollView->setInnerContainerSize(eng::Size(width, 5.f * pitch));
        const float firstX = gap / 2.f + 100.f;
        float x = firstX;
        for (int i = 0; i < kPictures; ++i) {
            const int number = i + 1;
            ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profile_pic0.jpg", -1, false, 0.95f);
            if (avatar == nullptr) continue;
            avatar->setMoneyInHandVisible(false);
            avatar->setNameVisible(false);
            if (eng::ui::Button* gift = avatar->getGiftButton()) gift->setVisible(false);
            if (i > 0) {
                x += pitch;
                // The last column lies exactly on this limit: at width 660 it is 550, so the next
                // step to 770 wraps back to 110.
                if (x > width - gap / 2.f - 100.f) x = firstX;
            }
            // Heights count from the bottom of the container, so the first row is the highest: 990
            // at width 660, and 110 for the fifth.
            avatar->setPosition(x, 5.f * pitch - gap / 2.f - 100.f - pitch * static_cast<float>(i / 3));
            avatar->addClickListener([this](eng::Ref* sender) { profilepicClicked(sender); });
            m_scrollView->addChild(avatar);
            avatar->setBundledProfilePicID(std::to_string(number));
            avatar->setTag(number);
            avatar->setScale(1.1f);
            if (eng::Sprite* tick = eng::Sprite::create("misc/tick_mark.png")) {
                tick->setName("tick_mark");
                tick->setNormalizedPosition(eng::Vec2(0.75f, 0.75f));
                tick->setVisible(false);
                avatar->addChild(tick, 5);
            }
            m_avatars.push_back(avatar);
        }
    }
    refreshUI();
    LocalizationManager::getInstance()->translateNodeRecursive(this);
    return true;
}

void ProfilePicSelectionPopup::profilepicClicked(eng::Ref* sender) {
    GameSoundManager::playEffect("sounds/tap.mp3");
    // The tapped button belongs to an avatar of the grid.
    auto* node = dynamic_cast<eng::Node*>(sender);
    while (node != nullptr && dynamic_cast<ProfilePicSprite*>(node) == nullptr) node = node->getParent();
    if (node == nullptr) return;
    if (eng::Node* tick = node->getChildByName("tick_mark")) tick->setVisible(true);
    GameUserPreferences::getInstance()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, node->getTag());
    refreshUI();
    // Sent after the number is stored, so listeners that read the preference get the new picture.
    SignalManager::onProfilePicChanged();
}

void ProfilePicSelectionPopup::refreshUI() {
    // With nothing stored, -1 matches none of the tags 1 to 14 and no avatar is ticked.
    const int chosen =
            GameUserPreferences::getInstance()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    for (ProfilePicSprite* avatar : m_avatars) {
        const bool mine = avatar->getTag() == chosen;
        if (eng::Node* tick = avatar->getChildByName("tick_mark")) tick->setVisible(mine);
        avatar->setScale(mine ? 1.155f : 1.1f);
    }
}
