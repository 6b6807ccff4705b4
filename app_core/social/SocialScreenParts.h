#pragma once
// What the social screens share: the way a relay user's or a REST user's avatar is made and given its
// picture, the names cut for tiles, toasts on the current scene, and the invitation limits with their
// toasts. Engine thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "app_core/online/RelayMessages.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class ProfilePicSprite;
class User;

namespace social {

constexpr float kPressedZoom = -0.1f;
constexpr unsigned long kTileNameLength = 15;
constexpr int32_t kFacebookPictureNumber = 1500;
constexpr uint8_t kDisabledOpacity = 155;

constexpr const char* kAlreadyInvitedText =
        "You have already invited this player before.\nThey might be unavailable at the moment. \nPlease invite "
        "other players instead.";
constexpr const char* kTooManyInvitesText = "Too many invites";
constexpr const char* kNetworkErrorText = "Network Error!";

// The avatar of a tile: the placeholder picture 3 on a gold ground, without gift button or name, at
// the scale, where the template's "profile_pic_node" stands, added to the template. The listener
// hears taps on the picture (its sender's parent is the avatar).
ProfilePicSprite* addTileAvatar(eng::ui::ImageView* templateView, float scale, eng::ui::Widget::TouchCallback listener);

// A tile of a list: a visible copy of the list's (hidden) template, made into a Tile. Null without a
// template or when the copy or the tile cannot be made.
template <class Tile>
Tile* makeTile(eng::ui::ImageView* templateView) {
    if (templateView == nullptr) return nullptr;
    auto* clone = dynamic_cast<eng::ui::ImageView*>(templateView->clone());
    if (clone == nullptr) return nullptr;
    clone->setVisible(true);
    return Tile::create(clone);
}

// The picture of an id pair: a Facebook id of 4 or more characters asks for the Facebook picture
// (with 1500 as the placeholder number); otherwise the packaged picture of the number.
void setAvatarPicture(ProfilePicSprite* avatar, const std::string& facebookId, int64_t pictureNumber);
inline void setAvatarPicture(ProfilePicSprite* avatar, const RelayServer::UserInfo& user) {
    setAvatarPicture(avatar, user.facebookID, user.profilePicID);
}
void setAvatarPicture(ProfilePicSprite* avatar, const User& user);

// A name cut to 15 characters without dots, set as the label's text in the label's language font and
// shrunk to fit the box.
void setTileName(eng::ui::Text* label, const std::string& name, float boxWidth, float boxHeight);

// The translation of a text.
std::string translated(const std::string& text);
// Replaces the first "%d" of a (translated) text by the number; the text is never a format.
std::string withNumber(const std::string& text, long number);

// A toast with the default configuration on the current scene's toast layer, translated first.
void showToast(const std::string& text);
// A toast of a text that is shown as it stands.
void showToastAsIs(const std::string& text, float fontSize = 0.f, float motionSeconds = 0.f);
// The same with a font size and a motion time (0 keeps the default).
void showToast(const std::string& text, float fontSize, float motionSeconds);

// The two invitation limits of the player, each true after its toast when it refuses an invitation
// now: the user invited twice in the last 60 s, or 20 invitations in all.
bool refusedAsAlreadyInvited(long userId);
bool refusedAsTooManyInvites();

// A button's enabled look: opacity 255 when on, the given opacity when off.
void enableButton(eng::ui::Button* button, bool enabled, uint8_t disabledOpacity = kDisabledOpacity);

// Shows or hides a node that may be missing.
inline void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}

// A popup's panel that slides in from the left, by the width of its frame (or of the panel itself
// without one), and back out once before the popup closes.
class PanelSlide {
public:
    static constexpr float kInSeconds = 0.5f;
    static constexpr float kOutSeconds = 0.3f;

    // The panel rests where it stands now; it is put left of there and slides in, easing out.
    void slideIn(eng::Node* panel, eng::Node* frame);
    // Back to where it came from, then `done`; once (later calls do nothing).
    void slideOut(std::function<void()> done);

    bool isSlidingOut() const { return m_slidingOut; }
    const eng::Vec2& getRestPosition() const { return m_rest; }
    const eng::Vec2& getStartPosition() const { return m_start; }

private:
    eng::Node* m_panel = nullptr;  // in the popup's tree, which outlives the slide
    eng::Vec2 m_rest, m_start;
    bool m_slidingOut = false;
};

// A touch on a node of the tile's template: the ended event on a sender that is the node or the
// avatar's picture.
bool isAvatarSender(eng::Ref* sender);

}  // namespace social
