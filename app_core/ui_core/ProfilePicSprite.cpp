/*
 * Assembles a player's avatar from stacked children: the picture lies under the frame, the timer
 * ring and the gift button over it, with labels around them. Four sources can supply the picture;
 * a setter that changes one goes through setSource() to refreshImage(), which asks
 * currentPicturePath() for the winner and builds a new node. initWithFile() creates the children
 * that many other methods use without a null check, so it has to succeed first. The timer's fill
 * is an action on the ring, while update() gives the ring its colour.
 */
#include "app_core/ui_core/ProfilePicSprite.h"

#include <cstdlib>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/CurrencyText.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/2d/ClippingNode.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {
eng::Sprite* picture(const std::string& file) { return wzui::spriteOrPlaceholder(file, eng::Size(200, 200)); }
}  // namespace

ProfilePicSprite* ProfilePicSprite::create(const char* fileName, int defaultPictureNumber, bool gold,
                                           float sizeFactor) {
    auto* avatar = new (std::nothrow) ProfilePicSprite();
    if (avatar == nullptr || !avatar->initWithFile(fileName, defaultPictureNumber, gold, sizeFactor)) {
        delete avatar;
        return nullptr;
    }
    avatar->autorelease();
    avatar->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    return avatar;
}

std::string ProfilePicSprite::backgroundPicture() const {
    return m_gold ? "profile_pics/profilepic_bg_gold.png" : "profile_pics/profilepic_bg.png";
}

bool ProfilePicSprite::initWithFile(const char* fileName, int defaultPictureNumber, bool gold, float sizeFactor) {
    if (!eng::ui::Widget::init()) return false;
    if (fileName == nullptr || !eng::FileUtils::getInstance()->isFileExist(fileName))
        eng::log("Invalid filename for sprite");
    // These fields are set before anything is built: backgroundPicture() reads m_gold, and
    // createStencilledSprite() reads the placeholder number, the size factor and the clip flag.
    m_defaultPictureNumber = defaultPictureNumber;
    m_gold = gold;
    m_sizeFactor = sizeFactor;
    // A first amount of 0 differs from -1 and therefore still gets written to the label.
    m_lastMoneyInHand = -1;
    m_isTimerRunning = false;
    m_clipToStencil = false;
    setCascadeOpacityEnabled(true);
    // Has to come before the other children: it sets the avatar's content size, which the touch
    // button copies below, and gives addOverlay() a background to hide.
    addBG(backgroundPicture());
    addOverlay("profile_pics/profilepic_overlay.png");
    m_picture = createStencilledSprite("profile_pics/profile_pic0.jpg");
    addChild(m_picture, 0);

    m_nameLabel = eng::ui::Text::create("Player", "csd_resources/fonts/Arimo-Bold.ttf", 22.f);
    m_nameLabel->setNormalizedPosition(eng::Vec2(0.5f, 1.05f));
    addChild(m_nameLabel, 0);
    m_moneyLabel = wzui::makeTTFLabel("", "csd_resources/fonts/Chunkfive.ttf", 22.f);
    m_moneyLabel->setTextColor(eng::Color4B(255, 255, 0, 255));
    m_moneyLabel->setNormalizedPosition(eng::Vec2(0.5f, -0.1f));
    addChild(m_moneyLabel, 0);
    m_onStakeLabel = wzui::makeTTFLabel("", "csd_resources/fonts/Roboto-Regular.ttf", 30.f);
    m_onStakeLabel->setTextColor(eng::Color4B(0, 255, 255, 255));
    m_onStakeLabel->setNormalizedPosition(eng::Vec2(0.5f, 1.2f));
    addChild(m_onStakeLabel, 0);

    m_timerRing = eng::ProgressTimer::create(picture("profile_pics/profilepic_progress.png"));
    m_timerRing->setType(eng::ProgressTimer::Type::RADIAL);
    m_timerRing->setPercentage(0.f);
    m_timerRing->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_timerRing, 3);

    m_touchButton = eng::ui::Button::create("csd_resources/ui/popup/button.png");
    m_touchButton->setScale9Enabled(true);
    m_touchButton->ignoreContentAdaptWithSize(false);
    // Covers the whole avatar and is fully transparent; the touch and click listeners given to the
    // avatar are attached to this button.
    m_touchButton->setContentSize(getContentSize());
    m_touchButton->setOpacity(0);
    m_touchButton->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_touchButton, 0);

    m_giftButton = eng::ui::Button::create("profile_pics/gift_bg.png");
    m_giftButton->setScale(0.7f);
    m_giftButton->setNormalizedPosition(eng::Vec2(0.f, 0.5f));
    addChild(m_giftButton, 4);

    m_betOverlay = picture("profile_pics/bet_overlay.png");
    m_betOverlay->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    m_betOverlay->setVisible(false);
    m_betOverlay->setCascadeOpacityEnabled(true);
    m_betOverlay->setNormalizedPosition(eng::Vec2(0.5f, 1.f));
    addChild(m_betOverlay, 2);
    m_betLabel = wzui::makeTTFLabel("NONE", "csd_resources/fonts/Arimo-Bold.ttf", 22.f);
    m_betLabel->setTextColor(eng::Color4B(255, 255, 0, 255));
    m_betLabel->setNormalizedPosition(eng::Vec2(0.5f, 0.8f));
    // A child of the overlay, so hiding the overlay hides the bet text with it.
    m_betOverlay->addChild(m_betLabel);

    m_seenStamp = picture("profile_pics/seen_stamp.png");
    m_seenStamp->setVisible(false);
    m_seenStamp->setNormalizedPosition(eng::Vec2(1.1f, 0.73f));
    addChild(m_seenStamp, 2);
    // Drives update(), without which the ring would keep one colour while it fills.
    scheduleUpdate();
    return true;
}

void ProfilePicSprite::addBG(const std::string& file) {
    WzSprite* bg = WzSprite::create(file);
    eng::Sprite* node = bg != nullptr ? static_cast<eng::Sprite*>(bg) : picture(file);
    node->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(node, -1);
    // The avatar is as large as its background picture. The normalized positions of the other
    // children are fractions of this size, so the name label's 1.05 lies just above the top edge.
    setContentSize(node->getContentSize());
    m_bg = node;
}

void ProfilePicSprite::addOverlay(const std::string& file) {
    m_frame = picture(backgroundPicture());
    m_frame->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_frame, 2);
    // The frame over the picture has the background's shape and hides it entirely: the background
    // then only gives the avatar its size, and drawing it would cost a blend of its every pixel.
    if (m_bg != nullptr) m_bg->setVisible(false);
    m_overlay = picture(file);
    m_overlay->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    m_overlay->setVisible(false);
    addChild(m_overlay, 3);
}

bool ProfilePicSprite::setSource(std::string& field, const std::string& value) {
    // An unchanged value keeps the present node, so setting the same source again does not build
    // the picture a second time.
    if (field == value) return false;
    field = value;
    refreshImage();
    return true;
}

void ProfilePicSprite::setLocalPicPath(const std::string& path) { setSource(m_localPicPath, path); }
void ProfilePicSprite::setCdnProfilePicID(const std::string& id) { setSource(m_cdnPicId, id); }
void ProfilePicSprite::setFacebookProfilePicID(const std::string& id) { setSource(m_facebookId, id); }
void ProfilePicSprite::showPlayerPicture(const std::string& cdnPictureId, const std::string& facebookId,
                                         int64_t pictureNumber) {
    if (!cdnPictureId.empty()) {
        // Set before the setter call, because that call rebuilds the picture at once and takes its
        // placeholder from this number.
        m_defaultPictureNumber = kDownloadPlaceholderNumber;
        setCdnProfilePicID(cdnPictureId);
    } else if (facebookId.size() < 4) {
        // An id of fewer than four characters, such as "" or "0", counts as none, and the numbered
        // picture is asked for instead: 7 becomes the id "7".
        setBundledProfilePicID(std::to_string(pictureNumber));
    } else {
        m_defaultPictureNumber = kDownloadPlaceholderNumber;
        setFacebookProfilePicID(facebookId);
    }
}

void ProfilePicSprite::setBundledProfilePicID(const std::string& id) { setSource(m_bundledPicId, id); }

std::string ProfilePicSprite::currentPicturePath() const {
    // The first source that is not empty wins, in the order local file, CDN, Facebook, bundled. A
    // lower one shows once those above it are empty; with just a bundled id of "7" the path is
    // profile_pics/profile_pic7.jpg.
    if (!m_localPicPath.empty()) return m_localPicPath;
    if (!m_cdnPicId.empty()) return "tolba_profilepic_cdn/" + m_cdnPicId;
    if (!m_facebookId.empty()) return "facebook/" + m_facebookId + "/picture?type=" + "normal" + "&redirect=false";
    return "profile_pics/profile_pic" + m_bundledPicId + ".jpg";
}

void ProfilePicSprite::refreshImage() {
    // The old node leaves before m_picture is overwritten; afterwards nothing here could reach it
    // to remove it.
    if (m_picture != nullptr) m_picture->removeFromParent();
    m_picture = createStencilledSprite(currentPicturePath());
    addChild(m_picture, 0);
    ++m_rebuilds;
}

eng::Node* ProfilePicSprite::createStencilledSprite(const std::string& path) {
    // A number of -1 asks for a random placeholder from 0 to kPackagedPlaceholders - 1; other
    // numbers are used as they are.
    const int number = m_defaultPictureNumber == -1 ? std::rand() % kPackagedPlaceholders : m_defaultPictureNumber;
    const std::string placeholder = "profile_pics/profile_pic" + std::to_string(number) + ".jpg";
    const eng::Size side(kPictureSide * m_sizeFactor, kPictureSide * m_sizeFactor);
    auto configure = [](WzSprite* s) {
        s->setShowSpinnerIfDownloading(true);
        s->setDownloadSpinnerSize(80.f);
        s->setDownloadSpinnerColor(eng::Color3B(50, 201, 171));
        s->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
        s->setCascadeOpacityEnabled(true);
    };
    if (!m_clipToStencil) {
        WzSprite* sprite = WzSprite::create(path, placeholder, side, true, false, 0.95f);
        if (sprite == nullptr) {
            eng::log("ProfilePicSprite: neither %s nor %s could be shown", path.c_str(), placeholder.c_str());
            sprite = WzSprite::createPlaceholder(side);
        }
        configure(sprite);
        sprite->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        return sprite;
    }
    // The clipped form is slightly wider than high: a size factor of 0.5 gives 100 by 95.
    const eng::Size box(200.f * m_sizeFactor, 190.f * m_sizeFactor);
    WzSprite* sprite = WzSprite::create(path, placeholder, box, true);
    if (sprite == nullptr) sprite = WzSprite::createPlaceholder(box);
    configure(sprite);
    auto* clip = eng::ClippingNode::create(picture("profile_pics/profilepic_stencil.png"));
    // Only stencil pixels with an alpha above 0.1 let the picture through, so the stencil's
    // transparent surroundings cut it off.
    clip->setAlphaThreshold(0.1f);
    clip->setInverted(false);
    clip->setContentSize(box);
    clip->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    clip->setCascadeOpacityEnabled(true);
    clip->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    sprite->setPosition(box.width / 2, box.height / 2);
    clip->addChild(sprite);
    return clip;
}

void ProfilePicSprite::removeCurrentClipper() {
    if (m_picture != nullptr) m_picture->removeFromParent();
    // The null tells refreshImage() that there is nothing to remove.
    m_picture = nullptr;
}

std::string ProfilePicSprite::getValidProfilePicId(const std::string& text) {
    int n = Utils::stringToInt(text);
    const int count = wzui::config().getNumberOfProfilePics();
    // Valid numbers run from 1 to count, which has to be above zero for the remainder. With 20
    // pictures "7" stays "7", while "0" and "21" give a random number from 1 to 20.
    if (n < 1 || n > count) n = std::rand() % count + 1;
    return std::to_string(n);
}

void ProfilePicSprite::setUserNameOrState(const std::string& name) {
    // An empty name puts the stored one back on the label; in both cases the bet overlay is
    // hidden.
    if (!name.empty()) m_userName = name;
    LocalizationManager::getInstance()->setFontAndStringForUIText(
            m_nameLabel, Utils::truncateStringToMaxLength(m_userName, kNameMaxBytes, true));
    m_betOverlay->setVisible(false);
}

void ProfilePicSprite::setNameVisible(bool visible) { m_nameLabel->setVisible(visible); }

void ProfilePicSprite::setNameFontConfigs(const std::string& fontFile, float size, const eng::Color3B& color,
                                          const eng::Vec2& normalizedPosition) {
    m_nameLabel->setFontName(fontFile);
    m_nameLabel->setFontSize(size);
    m_nameLabel->setTextColor(eng::Color4B(color, 255));
    m_nameLabel->setNormalizedPosition(normalizedPosition);
    LocalizationManager::getInstance()->setFontAndStringForUIText(m_nameLabel, m_userName);
}

void ProfilePicSprite::resizeNameLabelToFit(const eng::Size& size) {
    WzAnimationUtils::changeFontSizeToFitRecursive(m_nameLabel, size);
}

void ProfilePicSprite::setMoneyInHand(int64_t amount) {
    if (amount == m_lastMoneyInHand) return;
    m_lastMoneyInHand = amount;
    m_moneyLabel->setString(Ecurrency_amountToShortString(amount, COIN));
}

void ProfilePicSprite::setMoneyInHandVisible(bool visible) { m_moneyLabel->setVisible(visible); }
void ProfilePicSprite::setScore(int64_t score) { m_moneyLabel->setString(std::to_string(score)); }
void ProfilePicSprite::setNormalizedPostionForOnStakeLabel(const eng::Vec2& position) {
    m_onStakeLabel->setNormalizedPosition(position);
}

void ProfilePicSprite::startTimer(float seconds) {
    // Fills from the present percentage to 100 in the given time: from 0 over 10 seconds, the ring
    // stands at 50 after 5. A full ring does not clear m_isTimerRunning; stopTimer() does.
    m_timerRing->runAction(eng::Sequence::create(
            eng::ProgressFromTo::create(seconds, m_timerRing->getPercentage(), 100.f), eng::CallFunc::create([] {})));
    m_isTimerRunning = true;
}

void ProfilePicSprite::stopTimer() {
    // The fill has to stop first, or it would write its next percentage over the 0.
    m_timerRing->stopAllActions();
    m_timerRing->setPercentage(0.f);
    m_isTimerRunning = false;
}

eng::Color3B ProfilePicSprite::getColorForProgress(float p) {
    // Green turns to yellow in the first half and yellow to red in the second: 0 gives (0, 255,
    // 0), 25 gives (127, 255, 0), 50 gives (255, 255, 0), 75 gives (255, 127, 0) and 100 gives
    // (255, 0, 0). p has to lie within 0 to 100 for the results to fit a byte.
    if (p < 50.f) return eng::Color3B(static_cast<uint8_t>(static_cast<int>(p * 255.f / 50.f)), 255, 0);
    return eng::Color3B(255, static_cast<uint8_t>(static_cast<int>((100.f - p) * 255.f / 50.f)), 0);
}

void ProfilePicSprite::update(float dt) {
    // Goes by the ring node and its percentage, not by m_isTimerRunning.
    if (m_timerRing != nullptr && m_timerRing->isRunning())
        m_timerRing->setColor(getColorForProgress(m_timerRing->getPercentage()));
    eng::ui::Widget::update(dt);
}

void ProfilePicSprite::addTouchEventListener(eng::ui::Widget::TouchCallback listener) {
    m_touchButton->addTouchEventListener(std::move(listener));
}

void ProfilePicSprite::addClickListener(eng::ui::Widget::ClickCallback listener) {
    m_touchButton->addClickEventListener(std::move(listener));
}

void ProfilePicSprite::addGiftClickListener(eng::ui::Widget::ClickCallback listener) {
    m_giftButton->addClickEventListener(std::move(listener));
}

// Swaps the frame's picture and adds no node; a later setVIP() replaces it again.
void ProfilePicSprite::addOverlay2(const std::string& file) { m_frame->setTexture(file); }

void ProfilePicSprite::setVIP(bool vip) {
    m_gold = vip;
    m_frame->setTexture(backgroundPicture());
    m_overlay->setTexture(backgroundPicture());
}

// The avatar's opacity cascades to its children, so enabling fades it as a whole to 50 of 255,
// about a fifth.
void ProfilePicSprite::setEnableOverlay(bool enable) { setOpacity(enable ? 50 : 255); }

void ProfilePicSprite::setSeen(bool seen) {
    if (!seen) {
        m_seenStamp->setVisible(false);
        return;
    }
    // A stamp already showing is left alone, so repeated calls do not replay the animation.
    if (m_seenStamp->isVisible()) return;
    m_seenStamp->setVisible(true);
    m_seenStamp->setScale(0.f);
    m_seenStamp->runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.1f), eng::ScaleTo::create(0.3f, 1.0f)));
}

void ProfilePicSprite::showChat(const std::string& text) {
    eng::Sprite* bubble = picture("profile_pics/chat_bg.png");
    bubble->setPosition(0.5f * getContentSize().width, 0.85f * getContentSize().height);
    // Lets the fade of the bubble reach the text inside it.
    bubble->setCascadeOpacityEnabled(true);
    eng::Label* label = wzui::makeTTFLabel(text, wzui::config().getFontName("Arial Rounded MT Bold"), 25.f,
                                           bubble->getContentSize());
    label->setTextColor(eng::Color4B::BLACK);
    label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setNormalizedPosition(eng::Vec2(0.5f, 0.6f));
    bubble->addChild(label);
    addChild(bubble);
    WzAnimationUtils::fadeInAndOut(bubble, 2, 2, true);
}

void ProfilePicSprite::showSpinnerAnimation() {
    // Removes a spinner left from an earlier call; otherwise its pointer would be lost and it
    // would go on turning.
    hideSpinnerAnimation();
    m_spinnerAnimation = picture("profile_pics/profile_pic_circle_anim.png");
    m_spinnerAnimation->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_spinnerAnimation, 2);
    m_spinnerAnimation->runAction(
            eng::RepeatForever::create(eng::EaseInOut::create(eng::RotateBy::create(1.f, 360.f), 1.5f)));
}

void ProfilePicSprite::hideSpinnerAnimation() {
    if (m_spinnerAnimation != nullptr) m_spinnerAnimation->removeFromParent();
    // Makes a second call do nothing.
    m_spinnerAnimation = nullptr;
}
