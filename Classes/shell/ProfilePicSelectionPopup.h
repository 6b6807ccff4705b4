#pragma once
// The choice of one of the 14 pictures packaged with the app as the player's picture: a scrolling
// grid of avatars, three to a row. A tap stores the picture's number at once and announces the
// change; the popup stays open until it is closed.
#include <vector>

#include "app_core/ui_core/Popup.h"

class ProfilePicSprite;
namespace eng::ui {
class ScrollView;
}

class ProfilePicSelectionPopup : public Popup {
public:
    static constexpr const char* kLayoutFile = "csd_resources/ProfilePicSelectionPopup.csb";
    static constexpr int kPictures = 14;

    static ProfilePicSelectionPopup* show();
    static ProfilePicSelectionPopup* create();
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override { Popup::click(sender, type); }
    void profilepicClicked(eng::Ref* sender);
    void refreshUI();

    eng::ui::ScrollView* getScrollView() const { return m_scrollView; }
    // The grid's avatars, pictures 1 to 14 in order.
    const std::vector<ProfilePicSprite*>& getAvatars() const { return m_avatars; }

private:
    eng::ui::ScrollView* m_scrollView = nullptr;
    std::vector<ProfilePicSprite*> m_avatars;
};
