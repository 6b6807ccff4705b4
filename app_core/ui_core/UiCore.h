#pragma once
// What every part of the toolkit shares: the screen's visible size, the app's configuration (a
// default one until the launch installs its own), the one way the toolkit plays a sound, the
// picture source that fetches missing pictures, and the visible stand-ins for missing assets.
#include <functional>
#include <string>

#include "engine/base/Types.h"

class AppConfig;
namespace eng {
class Label;
class Node;
class Sprite;
}  // namespace eng

namespace wzui {

// The visible size of the screen in design units.
eng::Size visibleSize();
// Scales a background over the whole visible screen, each axis by its own factor, whatever the
// screen's shape; a node without a size (or none) is left as it is.
void stretchOverScreen(eng::Node* background);

// The installed configuration, or a default one when none is installed (tools and tests).
AppConfig& config();

// Every sound the toolkit plays goes through here; the default plays it with the app's sound
// manager. Tests and tools may listen instead.
using SoundSink = std::function<void(const std::string& path)>;
void setSoundSink(SoundSink sink);
void playEffect(const std::string& path);

// Fetches a picture file the app does not have yet into the writable folder; a picture node that
// waits for it swaps it in once the file exists. The download manager installs itself here.
class IPictureSource {
public:
    virtual void downloadFileTakeURLFromPath(const std::string& path) = 0;
    virtual ~IPictureSource() = default;
};
void setPictureSource(IPictureSource* source);
IPictureSource* pictureSource();

// A TTF label; the system font stands in when the font file is missing.
eng::Label* makeTTFLabel(const std::string& text, const std::string& fontFile, float fontSize,
                         const eng::Size& dimensions = eng::Size::ZERO);

// A layout's root, or, when the layout is missing or damaged, one log line and a visible stand-in
// (a framed box naming the file, with an empty "bg" holding "bg2", so screens that look these up
// carry on).
eng::Node* loadLayoutOrPlaceholder(const std::string& file);
// A picture, or one log line and a visible stand-in of the given size.
eng::Sprite* spriteOrPlaceholder(const std::string& file, const eng::Size& size = eng::Size(64, 64));
// The stand-in itself: a framed, crossed box.
eng::Node* makePlaceholder(const std::string& what, const eng::Size& size);

// Whether a written screenshot shows next to nothing: fewer than 16 distinct colours (or no picture
// at all). Pictures written for people to look at are checked with it.
bool pictureLooksBlank(const std::string& file);

}  // namespace wzui
