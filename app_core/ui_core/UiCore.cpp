/*
 * Gives the toolkit its shared services and its fallbacks. Sounds and picture downloads go through
 * replaceable hooks held in file-level state, while the configuration is looked up at each call,
 * so an installed one takes over from the default as soon as it exists. The loaders try the real
 * asset first and, when it is absent, log the fact and build a framed box in its place, so a
 * screen still gets a node it can work with.
 */
#include "app_core/ui_core/UiCore.h"

#include <memory>
#include <set>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSoundManager.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/renderer/Image.h"

namespace wzui {

namespace {
// Built on first use, so a sink may be set from another file's static initialiser without
// depending on the order of initialisation.
SoundSink& soundSink() {
    static SoundSink sink;
    return sink;
}
// Not owned, and null until a source is set, so pictureSource() can return null. Whoever installs
// a source must replace it here before destroying it.
IPictureSource* g_pictureSource = nullptr;
}  // namespace

eng::Size visibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

void stretchOverScreen(eng::Node* background) {
    if (background == nullptr) return;
    const eng::Size screen = visibleSize();
    const eng::Size size = background->getContentSize();
    // A zero side would divide by zero. A 1000 by 500 background on a 2000 by 1500 screen gets the
    // factors 2 and 3.
    if (size.width > 0.f && size.height > 0.f)
        background->setScale(screen.width / size.width, screen.height / size.height);
}

// The default is created once, at first need, and kept. A reference taken before the launch
// installs its own goes on pointing at the default, so ask again rather than store it.
AppConfig& config() {
    if (AppConfig* installed = AppConfig::Ins()) return *installed;
    static std::unique_ptr<AppConfig> fallback = std::make_unique<AppConfig>();
    return *fallback;
}

void setSoundSink(SoundSink sink) { soundSink() = std::move(sink); }

void playEffect(const std::string& path) {
    if (soundSink()) {
        soundSink()(path);
        return;
    }
    GameSoundManager::playEffect(path);
}

void setPictureSource(IPictureSource* source) { g_pictureSource = source; }
IPictureSource* pictureSource() { return g_pictureSource; }

eng::Label* makeTTFLabel(const std::string& text, const std::string& fontFile, float fontSize,
                         const eng::Size& dimensions) {
    if (eng::Label* label = eng::Label::createWithTTF(text, fontFile, fontSize, dimensions)) return label;
    return eng::Label::createWithSystemFont(text, "", fontSize, dimensions);
}

eng::Node* makePlaceholder(const std::string& what, const eng::Size& size) {
    auto* box = eng::DrawNode::create();
    box->setContentSize(size);
    box->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    const eng::Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    box->drawPolygon(corners, 4, eng::Color4F(0.32f, 0.16f, 0.42f, 0.85f), 3.f, eng::Color4F(1.f, 0.78f, 0.2f, 1.f));
    box->drawSegment(corners[0], corners[2], 1.5f, eng::Color4F(1.f, 0.78f, 0.2f, 0.6f));
    box->drawSegment(corners[1], corners[3], 1.5f, eng::Color4F(1.f, 0.78f, 0.2f, 0.6f));
    if (!what.empty()) {
        eng::Label* name = eng::Label::createWithSystemFont(what, "", 14.f, eng::Size(size.width - 8, 0));
        name->setHorizontalAlignment(eng::TextHAlignment::CENTER);
        name->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        box->addChild(name);
    }
    return box;
}

eng::Node* loadLayoutOrPlaceholder(const std::string& file) {
    std::string error;
    if (eng::Node* root = eng::LayoutLoader::createNode(file, &error)) return root;
    eng::log("wzui: layout %s is missing or damaged (%s); showing a stand-in", file.c_str(), error.c_str());
    const eng::Size screen = visibleSize();
    auto* root = eng::Node::create();
    root->setContentSize(screen);
    eng::Node* bg = makePlaceholder("missing layout: " + file, eng::Size(screen.width * 0.7f, screen.height * 0.3f));
    bg->setName("bg");
    bg->setPosition(screen.width / 2, screen.height / 2);
    auto* bg2 = eng::Node::create();
    bg2->setName("bg2");
    bg2->setContentSize(bg->getContentSize());
    bg->addChild(bg2);
    root->addChild(bg);
    return root;
}

eng::Sprite* spriteOrPlaceholder(const std::string& file, const eng::Size& size) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("wzui: picture %s is missing; showing a stand-in", file.c_str());
    auto* sprite = eng::Sprite::create();
    sprite->setContentSize(size);
    eng::Node* box = makePlaceholder("", size);
    box->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(box);
    return sprite;
}

bool pictureLooksBlank(const std::string& file) {
    eng::Image image;
    if (!image.initWithImageFile(file)) return true;
    std::set<uint32_t> colours;
    const unsigned char* p = image.getData();
    const size_t n = image.getDataLen() / 4;
    // Samples every seventh pixel and stops at the sixteenth colour, so a varied picture is
    // settled early. Sixteen samples need the indexes 0 to 105, so a picture of fewer than 106
    // pixels counts as blank whatever it shows. Alpha is not compared.
    for (size_t i = 0; i < n && colours.size() < 16; i += 7) {
        colours.insert(static_cast<uint32_t>(p[i * 4]) << 16 | static_cast<uint32_t>(p[i * 4 + 1]) << 8 | p[i * 4 + 2]);
    }
    return colours.size() < 16;
}

}  // namespace wzui
