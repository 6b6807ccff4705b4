/*
 * Loads a picture or its placeholder and, while the placeholder stands in, polls for the real file
 * and swaps it in. The shorter create and initWithFile overloads lead to the longest initWithFile,
 * which sets the load state that update and checkAndShowSpinner act on. The fixed size, the
 * high-resolution flag and the shrink factor are kept as fields, because setVertexRect and
 * setBatchNode read them whenever the geometry is set again. WzCircleTimer builds on the same
 * sprite, adding slices as children and turning the newest one from update.
 */
#include "app_core/ui_core/WzSprite.h"

#include <cmath>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

// A zero size means no fixed size: the sprite then takes its size from the picture.
WzSprite* WzSprite::create(const std::string& file) { return create(file, "", eng::Size::ZERO, false, false, 1.f); }

WzSprite* WzSprite::create(const std::string& file, const std::string& placeholder, bool flag) {
    return create(file, placeholder, eng::Size::ZERO, flag, false, 1.f);
}

WzSprite* WzSprite::create(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag) {
    return create(file, placeholder, size, flag, false, 1.f);
}

WzSprite* WzSprite::create(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag,
                           bool circular, float circleRatio) {
    auto* sprite = new (std::nothrow) WzSprite();
    if (sprite == nullptr) return nullptr;
    std::string path = file;
    AppConfig& config = wzui::config();
    if (config.isLargeScreen && !file.empty()) {
        // Plain joining, so highResAssetFolder has to bring its own trailing separator. When the
        // copy exists, its path becomes the sprite's m_filePath, and m_highRes makes setVertexRect
        // scale the size.
        const std::string high = config.highResAssetFolder + file;
        if (eng::FileUtils::getInstance()->isFileExist(high)) {
            path = high;
            sprite->m_highRes = true;
        }
    }
    sprite->m_xShrink = 1.f;
    if (!sprite->initWithFile(path, placeholder, size, flag, circular, circleRatio)) {
        // The sprite is not in the autorelease pool yet, so it is deleted directly. This happens
        // when neither the file nor a placeholder could be loaded, and callers get null.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// No file is set and the load state keeps its default LOADED, so this sprite never polls or shows
// a spinner.
WzSprite* WzSprite::createPlaceholder(const eng::Size& size) {
    auto* sprite = eng::createHelper<WzSprite>();
    sprite->setContentSize(size);
    eng::Node* box = wzui::makePlaceholder("", size);
    box->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(box);
    return sprite;
}

bool WzSprite::initWithFile(const std::string& file) {
    return initWithFile(file, "", eng::Size::ZERO, false, false, 1.f);
}

bool WzSprite::initWithFile(const std::string& file, const std::string& placeholder, bool flag) {
    return initWithFile(file, placeholder, eng::Size::ZERO, flag, false, 1.f);
}

bool WzSprite::initWithFile(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag) {
    return initWithFile(file, placeholder, size, flag, false, 1.f);
}

bool WzSprite::initWithFile(const std::string& file, const std::string& placeholder, const eng::Size& size, bool flag,
                            bool circular, float circleRatio) {
    // The fields are stored before the base class loads anything, so geometry overrides called
    // during loading already see the new fixed size.
    m_filePath = file;
    m_circular = circular;
    m_circleRatio = circleRatio;
    // An empty argument keeps the placeholder from an earlier call.
    if (!placeholder.empty()) m_placeholderPath = placeholder;
    m_fixedSize = size;
    m_spinner = nullptr;
    // Spinner size and colour return to their defaults here, so callers set them after
    // initialising, not before.
    m_spinnerSize = 100.f;
    m_spinnerColor = eng::Color3B::WHITE;
    bool ok = false;
    if (!file.empty() && eng::Sprite::initWithFile(file)) {
        if (circular) updateCircularTexture(file);
        m_loadState = LOADED;
        ok = true;
    } else if (!m_placeholderPath.empty() && eng::Sprite::initWithFile(m_placeholderPath)) {
        if (circular) updateCircularTexture(m_placeholderPath);
        // The download is requested only once a placeholder is on show; without one, initialising
        // fails and nothing is fetched. With no picture source the state is still LOADING, so a
        // file that turns up by other means is picked up too.
        if (wzui::IPictureSource* source = wzui::pictureSource()) source->downloadFileTakeURLFromPath(file);
        m_loadState = LOADING;
        ok = true;
    }
    m_lastCheckTime = Utils::getTimeInSecs();
    scheduleUpdate();
    return ok;
}

// On failure the present texture stays and false is returned, which lets update try again later.
bool WzSprite::updateCircularTexture(const std::string& path) {
    eng::Texture2D* texture = WzAnimationUtils::createCircularTexture(path, m_circleRatio);
    if (texture == nullptr) return false;
    setTexture(texture);
    return true;
}

void WzSprite::update(float dt) {
    if (m_loadState == LOADING) {
        const int64_t now = Utils::getTimeInSecs();
        // Times are whole seconds, so after a check at 100 the next one comes at 102, not 101.
        // This keeps file lookups out of most frames.
        if (now - m_lastCheckTime > 1) {
            if (eng::FileUtils::getInstance()->isFileExist(m_filePath)) {
                const bool shown = m_circular ? updateCircularTexture(m_filePath) : setTexture(m_filePath);
                // If the file exists but cannot be shown, the state stays LOADING and the next
                // check tries again.
                if (shown) m_loadState = LOADED;
            }
            m_lastCheckTime = now;
            // Runs after the swap, so a sprite that has just loaded drops its spinner in the same
            // update.
            checkAndShowSpinner();
        }
    }
    eng::Sprite::update(dt);
}

// Can be called repeatedly: it adds a spinner only if there is none, and removes it once loading
// ends or the option is turned off.
void WzSprite::checkAndShowSpinner() {
    if (m_showSpinnerWhileDownloading && m_loadState == LOADING) {
        if (m_spinner != nullptr) return;
        m_spinner = eng::Sprite::create(kSpinnerFile);
        if (m_spinner == nullptr) return;
        m_spinner->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        addChild(m_spinner);
        m_spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(3.f, 360.f)));
        // The setters may have run while no spinner existed, so the stored size and colour are
        // applied now.
        refreshSpinnerSize();
        refreshSpinnerColor();
    } else if (m_spinner != nullptr) {
        m_spinner->removeFromParent();
        m_spinner = nullptr;
    }
}

void WzSprite::setShowSpinnerIfDownloading(bool show) {
    m_showSpinnerWhileDownloading = show;
    checkAndShowSpinner();
}

void WzSprite::setDownloadSpinnerSize(float width) {
    m_spinnerSize = width;
    refreshSpinnerSize();
}

void WzSprite::setDownloadSpinnerColor(const eng::Color3B& color) {
    m_spinnerColor = color;
    refreshSpinnerColor();
}

void WzSprite::refreshSpinnerSize() {
    // Also guards the division below. A stored size of 100 and a 50-wide picture give scale 2, for
    // width and height alike.
    if (m_spinner == nullptr || m_spinner->getContentSize().width <= 0) return;
    m_spinner->setScale(m_spinnerSize / m_spinner->getContentSize().width);
}

void WzSprite::refreshSpinnerColor() {
    if (m_spinner != nullptr) m_spinner->setColor(m_spinnerColor);
}

void WzSprite::setXShrink(float shrink) {
    m_xShrink = shrink;
    // Handing back the same batch node runs the corner adjustment in setBatchNode without moving
    // the sprite to another batch.
    setBatchNode(getBatchNode());
}

void WzSprite::setBatchNode(eng::SpriteBatchNode* batchNode) {
    eng::Sprite::setBatchNode(batchNode);
    // A fixed size wins over the shrink factor, which then has no effect.
    if (m_fixedSize.width != 0.f || m_fixedSize.height != 0.f) {
        setContentSize(m_fixedSize);
        return;
    }
    eng::Quad& quad = getQuadForUpdate();
    const float h = quad.tr.position.y - quad.bl.position.y;
    // Each end of the shortened side moves in by d, leaving it |shrink| times as tall. With h =
    // 100 and shrink 0.5, d is 25 and the side is 50 tall. A negative factor shortens the left
    // side, a positive one the right; 1 and -1 change nothing.
    const float d = (0.5f - 0.5f * std::fabs(m_xShrink)) * h;
    if (m_xShrink < 0) {
        quad.bl.position.y += d;
        quad.tl.position.y -= d;
    } else if (m_xShrink > 0) {
        quad.br.position.y += d;
        quad.tr.position.y -= d;
    }
}

void WzSprite::setTextureRect(const eng::Rect& rect, const eng::Size& untrimmedSize) {
    eng::Sprite::setTextureRect(rect, untrimmedSize);
}

void WzSprite::setVertexRect(const eng::Rect& rect) {
    // One non-zero side is enough to count as fixed, so pass both: (120, 0) would give a height of
    // 0.
    if (m_fixedSize.width != 0.f || m_fixedSize.height != 0.f) {
        // The picture is stretched over the fixed size, whatever its resolution.
        eng::Sprite::setVertexRect(eng::Rect(rect.origin, m_fixedSize));
        setContentSize(m_fixedSize);
        return;
    }
    // Brings a high-resolution copy to its layout size: with a scale of 0.5, a 200 by 100 picture
    // is laid out as 100 by 50.
    const float f = m_highRes ? wzui::config().highResSpriteScale : 1.f;
    const eng::Rect scaled(rect.origin, eng::Size(rect.size.width * f, rect.size.height * f));
    eng::Sprite::setVertexRect(scaled);
    setContentSize(scaled.size);
}

void WzSprite::addBoundary() { WzUI::addBoundary(this); }

// ---------------------------------------------------------------- WzCircleTimer

bool WzCircleTimer::init() {
    if (!WzSprite::initWithFile("timer/circle.png")) return false;
    m_running = false;
    m_sliceCount = 1;
    m_currentSlice = this;
    scheduleUpdate();
    return true;
}

void WzCircleTimer::startTimer(float duration) {
    // Clears the slices of an earlier run, so a restart begins from an empty circle.
    removeAllChildren();
    const eng::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    // The first slice stays at angle 0 and marks the start; the second becomes current and is
    // turned by update.
    for (int i = 0; i < 2; ++i) {
        WzSprite* slice = WzSprite::create("timer/circle_slice.png");
        if (slice == nullptr) return;
        slice->setPosition(centre);
        addChild(slice);
        m_currentSlice = slice;
    }
    m_elapsed = 0.f;
    m_duration = duration;
    m_sliceCount = 2;
    m_running = true;
}

void WzCircleTimer::stopTimer() {
    removeAllChildren();
    // The removed slices may be gone, so the pointer goes back to a node that surely exists.
    m_currentSlice = this;
    m_running = false;
}

void WzCircleTimer::update(float dt) {
    WzSprite::update(dt);
    // The duration test also prevents a division by zero: a timer started with zero or less never
    // advances.
    if (!m_running || m_duration <= 0.f) return;
    m_elapsed += dt;
    const float angle = m_elapsed * 360.f / m_duration;
    // Past the full circle the slices stay as they are, and isRunning remains true until
    // stopTimer.
    if (angle > 360.f) return;
    // With 2 slices the limit is 10 degrees, with 3 it is 20. Passing it leaves the current slice
    // where it last stood and adds a new one to turn, at most one per update. The count ends at 37
    // at the latest, as the limit is then 360. If a slice cannot be created, the old one keeps
    // turning and the next update tries again.
    if (angle > static_cast<float>(m_sliceCount * 10 - 10)) {
        WzSprite* slice = WzSprite::create("timer/circle_slice.png");
        if (slice != nullptr) {
            slice->setPosition(getContentSize().width / 2, getContentSize().height / 2);
            addChild(slice);
            m_currentSlice = slice;
            ++m_sliceCount;
        }
    }
    m_currentSlice->setRotation(angle);
}
