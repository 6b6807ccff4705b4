/*
 * Draws the wheel and takes a paid spin from the button press to the credited prize. The press
 * starts the turn, which fixes the stop angle at once; the popup derives the prize from that angle
 * and writes cost and prize down as one claim. When the turn ends, the widget's stop callback
 * makes the popup complete the claim and show the result. The claim is held in m_spinClaim and
 * emptied by the first payment, so the stop and an early exit from the screen cannot both pay it.
 * A one-second check and the balance signal keep the buttons in step with the gems.
 */
#include "app_core/economy/SpinWheelPopup.h"

#include <cmath>
#include <cstdlib>

#include "app_core/economy/Currency.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/actions/Ease.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace {

constexpr float kPi = 3.14159265f;

std::string tr(const std::string& text) { return LocalizationManager::getInstance()->getTranslationFor(text); }

int64_t gems() { return UserCurrencyManager::getInstance()->getUserBalance(GEMS); }

// Either function may be empty, and then no prompt appears after a win.
struct RatePrompt {
    std::function<bool(int)> shouldPrompt;
    std::function<void()> show;
};
// One prompt serves every popup. It is built on the first call, so setRatePrompt can run before
// any wheel exists.
RatePrompt& ratePrompt() {
    static RatePrompt prompt;
    return prompt;
}

}  // namespace

// ---------------------------------------------------------------- SpinWheelWidgetV2

SpinWheelWidgetV2* SpinWheelWidgetV2::create(const std::string& backgroundFile, const std::string& wheelFile,
                                             const std::string& pointerFile, eng::ui::Text* labelTemplate) {
    auto* widget = new (std::nothrow) SpinWheelWidgetV2();
    // Deleting a half-built widget is enough on failure: the destructor releases the label
    // template that init may have retained.
    if (widget == nullptr || !widget->initWithComponents(backgroundFile, wheelFile, pointerFile, labelTemplate)) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

SpinWheelWidgetV2::~SpinWheelWidgetV2() {
    // These three are the references this class retained itself. The container, wheel image and
    // pointer are children, so the node tree owns them.
    if (m_labelTemplate != nullptr) m_labelTemplate->release();
    if (m_startCallback != nullptr) m_startCallback->release();
    if (m_stopCallback != nullptr) m_stopCallback->release();
}

bool SpinWheelWidgetV2::initWithComponents(const std::string& backgroundFile, const std::string& wheelFile,
                                           const std::string& pointerFile, eng::ui::Text* labelTemplate) {
    m_spinning = false;
    m_sliceCount = SpinWheelRules::kSliceCount;
    m_clickable = true;
    // Both radii are fractions of the container's size, measured from its centre. On a 600-wide
    // wheel the labels sit 108 units out and the icons 156, on the same ray.
    m_labelRadius = 0.18f;
    m_iconRadius = 0.26f;
    if (!eng::ui::Button::init()) return false;
    loadTextureNormal(backgroundFile);
    setZoomScale(-0.1f);
    // Kept for as long as the widget lives, because each rebuild of the labels clones it again.
    if (labelTemplate != nullptr) labelTemplate->retain();
    m_labelTemplate = labelTemplate;

    m_wheel = WzSprite::create(wheelFile);
    if (m_wheel == nullptr) m_wheel = WzSprite::createPlaceholder(eng::Size(600, 600));
    const eng::Size size = m_wheel->getContentSize();
    setScale9Enabled(true);
    ignoreContentAdaptWithSize(false);
    setContentSize(size);

    // Only this node turns in a spin. The wheel image, labels and icons are its children and move
    // together, while the button and its pointer stay still.
    m_container = eng::Node::create();
    m_container->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_container->setContentSize(size);
    m_container->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_container);
    m_wheel->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    m_container->addChild(m_wheel);

    m_pointer = WzSprite::create(pointerFile);
    if (m_pointer == nullptr) m_pointer = WzSprite::createPlaceholder(eng::Size(60, 90));
    // The anchor is the point the pointer pivots on when visit() leans it. It stands at the right
    // edge of the wheel, which is angle 0 for the labels and slices.
    m_pointer->setAnchorPoint(eng::Vec2(0.82f, 0.73f));
    m_pointer->setNormalizedPosition(eng::Vec2(0.9f, 0.5f));
    addChild(m_pointer);

    addRewardLabels();
    addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    return true;
}

void SpinWheelWidgetV2::onExit() { eng::ui::Button::onExit(); }

void SpinWheelWidgetV2::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && m_clickable) startRotation();
}

void SpinWheelWidgetV2::startRotation() {
    if (m_spinning) return;
    // The result is decided here, before the animation runs. From rest, a random value of 100
    // stays 100, since it is 10 degrees into its slice, and three turns make it 1180. Then 1180 %
    // 360 is 100, 100 / 45 is 2, and 8 - 2 gives slice 6.
    const int stop = SpinWheelRules::spinRotationForRandom(SpinWheelRules::drawRandom());
    // Rotations add up from spin to spin: the container keeps its angle.
    m_targetRotation = m_container->getRotation() + static_cast<float>(stop);
    auto* turn = eng::EaseExponentialOut::create(eng::RotateBy::create(kSpinSeconds, static_cast<float>(stop)));
    m_container->runAction(eng::Sequence::create(turn, eng::CallFunc::create([this] { onSpinComplete(); })));
    wzui::playEffect(kStartSound);
    onSpinStart();
}

void SpinWheelWidgetV2::onSpinStart() {
    // Set before the callback runs, so the callback already sees a turning wheel and
    // getTargetSliceIndex() answers with the new target.
    m_spinning = true;
    if (m_startCallback != nullptr)
        m_startCallback->update(1.f);  // an instant action runs its function on its one step
}

void SpinWheelWidgetV2::onSpinComplete() {
    // Cleared before the callback, which reads the resting slice and enables the spin button again
    // according to this flag.
    m_spinning = false;
    if (m_stopCallback != nullptr) {
        eng::RefPtr<eng::CallFunc> keep(m_stopCallback);  // the callback may take the wheel off the screen
        m_stopCallback->update(1.f);                      // an instant action runs its function on its one step
    }
}

void SpinWheelWidgetV2::setStartCallback(eng::CallFunc* action) {
    // Retaining the new action before releasing the old one keeps it alive when the same action is
    // set twice. Null clears the callback.
    if (action != nullptr) action->retain();
    if (m_startCallback != nullptr) m_startCallback->release();
    m_startCallback = action;
}

void SpinWheelWidgetV2::setStopCallback(eng::CallFunc* action) {
    if (action != nullptr) action->retain();
    if (m_stopCallback != nullptr) m_stopCallback->release();
    m_stopCallback = action;
}

int SpinWheelWidgetV2::getCurrentSliceIndex() const {
    return SpinWheelRules::sliceIndexForRotation(m_container->getRotation());
}

int SpinWheelWidgetV2::getTargetSliceIndex() const {
    // During a turn the container's angle is somewhere on the way, so the slice comes from the
    // target. At rest the container's own angle answers.
    return m_spinning ? SpinWheelRules::sliceIndexForRotation(m_targetRotation) : getCurrentSliceIndex();
}

void SpinWheelWidgetV2::rotateStickerByAngle(float angle) { m_wheel->setRotation(angle); }

void SpinWheelWidgetV2::addRewardLabels() {
    // Init builds the labels and the popup asks for them again, so the old ones must go first or
    // each slice would carry two.
    for (eng::ui::Text* label : m_labels) label->removeFromParent();
    m_labels.clear();
    // Half a slice puts each label in the middle of its slice, and the minus sign lays the slices
    // out clockwise: with eight slices the angles run 22.5, -22.5, -67.5 and so on.
    const float half = 360.f / static_cast<float>(2 * m_sliceCount);
    const float step = 360.f / static_cast<float>(m_sliceCount);
    for (int i = 0; i < m_sliceCount; ++i) {
        const float angle = half - step * static_cast<float>(i);
        // The multiples of 60 are filler until updateLabels() writes the real amounts. The angle
        // is cut to whole degrees, so 22.5 becomes 22.
        m_labels.push_back(addLabelAtAngle(m_labelRadius, Utils::getShortStringFromInt64(i * 60, 5, INTERNATIONAL),
                                           static_cast<float>(static_cast<int>(angle))));
    }
}

eng::ui::Text* SpinWheelWidgetV2::addLabelAtAngle(float radius, const std::string& text, float angle) {
    eng::ui::Text* label = nullptr;
    if (m_labelTemplate != nullptr) label = dynamic_cast<eng::ui::Text*>(m_labelTemplate->clone());
    if (label == nullptr) {
        const AppConfig& config = wzui::config();
        label = eng::ui::Text::create(
                text, LocalizationManager::getInstance()->getLocalizedFontFile("csd_resources/fonts/Arimo-Bold.ttf"),
                config.getAbsoluteFontSize(FontSize::MEDIUM));
        label->setTextColor(eng::Color4B(253, 216, 53, 255));
    }
    label->setString(text);
    // The template a label is cloned from is hidden by the popup, so the clone has to be made
    // visible.
    label->setVisible(true);
    // The position uses counter-clockwise angles, while node rotation runs clockwise, hence 90 -
    // angle: the top of the text points outwards. At 90 degrees the label stands above the centre,
    // unrotated; at 22 degrees with radius 0.18 it lies near (0.67, 0.57), turned by 68.
    const float radians = angle * kPi / 180.f;
    label->setNormalizedPosition(eng::Vec2(std::cos(radians) * radius + 0.5f, std::sin(radians) * radius + 0.5f));
    label->setRotation(90.f - angle);
    m_container->addChild(label);
    return label;
}

void SpinWheelWidgetV2::updateLabels(const std::vector<std::string>& texts) {
    // The shorter list sets the end: surplus texts are dropped, and labels without a text keep the
    // one they had.
    for (size_t i = 0; i < texts.size() && i < m_labels.size(); ++i) m_labels[i]->setString(texts[i]);
}

void SpinWheelWidgetV2::addRewardIcons(const std::vector<eng::Node*>& nodes) {
    removeRewardIcons();
    const float half = 360.f / static_cast<float>(2 * m_sliceCount);
    const float step = 360.f / static_cast<float>(m_sliceCount);
    // Nodes beyond the slice count are not added to the wheel; with fewer nodes, the last slices
    // stay without an icon.
    for (int i = 0; i < m_sliceCount && static_cast<size_t>(i) < nodes.size(); ++i) {
        eng::Node* icon = nodes[static_cast<size_t>(i)];
        const float angle = half - step * static_cast<float>(i);
        const float radians = angle * kPi / 180.f;
        icon->setNormalizedPosition(
                eng::Vec2(std::cos(radians) * m_iconRadius + 0.5f, std::sin(radians) * m_iconRadius + 0.5f));
        icon->setRotation(90.f - angle);
        m_container->addChild(icon);
        m_icons.push_back(icon);
    }
}

void SpinWheelWidgetV2::removeRewardLabels() {
    for (eng::ui::Text* label : m_labels) label->removeFromParent();
    m_labels.clear();
}

void SpinWheelWidgetV2::removeRewardIcons() {
    for (eng::Node* icon : m_icons) icon->removeFromParent();
    m_icons.clear();
}

void SpinWheelWidgetV2::visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform, bool parentDirty) {
    // The pointer leans against each peg it passes and snaps back, ticking, once past it.
    const float before = m_pointer->getRotation();
    const int w = static_cast<int>(m_container->getRotation());
    // In whole numbers 365 / 8 is 45, the width of one slice, so w % s is how far the wheel has
    // turned past the last peg.
    const int s = 365 / m_sliceCount;
    const int f = w % s - 2;
    // The lean covers 0 to 6 degrees past a peg. At 90 degrees f is -2 and the pointer turns by
    // -3; at 96 f is 4 and it turns by -21; at 97 f is 5 and it is back at 0. The angle is never 0
    // while leaning, so 0 can stand for upright.
    m_pointer->setRotation(std::abs(f) > 4 ? 0.f : static_cast<float>(f + 3) * -3.f);
    eng::ui::Button::visit(renderer, parentTransform, parentDirty);
    // A tick needs one drawn frame with the pointer leaning and the next with it upright. A peg
    // passed entirely between two frames makes no sound.
    if (before != 0.f && m_pointer->getRotation() == 0.f) wzui::playEffect(kTickSound);
}

// ---------------------------------------------------------------- SpinWheelPopup

SpinWheelPopup* SpinWheelPopup::show() { return economy::showOnPopupStack(create()); }

SpinWheelPopup* SpinWheelPopup::create() { return eng::createHelper<SpinWheelPopup>(); }

void SpinWheelPopup::creditFreeSpinAndStartTimer() { SpinWheelRules::creditFreeSpinAndStartTimer(); }

void SpinWheelPopup::setRatePrompt(std::function<bool(int)> shouldPrompt, std::function<void()> show) {
    ratePrompt() = {std::move(shouldPrompt), std::move(show)};
}

bool SpinWheelPopup::init() {
    m_withBackgroundImage = false;
    if (!initWithBG("csd_resources/ui/popup/background_full.jpg", false, "")) return false;
    m_spinCost = SpinWheelRules::kSpinCostGems;
    setBGLayerOpacity(245);
    m_timerAccumulator = 0.f;
    m_quitWarningShown = false;

    const eng::Size screen = wzui::visibleSize();
    m_bg = economy::addPopupLayout(this, kLayout, true, eng::Vec2(screen.width / 2, screen.height / 2));
    m_bg2 = m_bg->getChildByName("bg2");
    // A layout without this node still works: wheel and pointer then go straight onto the panel.
    if (m_bg2 == nullptr) m_bg2 = m_bg;
    auto button = [this](const char* name, float zoom) {
        auto* b = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>(name), zoom,
                                          [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        if (b == nullptr) eng::log("SpinWheelPopup: %s has no \"%s\"", kLayout, name);
        return b;
    };
    m_closeButton = button("close_button", -0.2f);
    // Must be looked up before addWheel(), which hands it to the wheel as the pattern for its
    // labels.
    m_labelTemplate = m_bg->getChildByName<eng::ui::Text*>("reward_label_clone");
    WzUI::setVisibleIfNotNull(m_labelTemplate, false);
    m_waitText = m_bg->getChildByName<eng::ui::Text*>("wait_text");
    m_spinButton = button("spin_button", -0.05f);
    m_buyButton = button("buy_button", -0.05f);
    m_watchAdButton = button("watch_ad", -0.05f);

    addWheel();
    if (m_wheel != nullptr) m_wheel->setScale(1.f);
    updateLabelsOnWheel();
    checkAndEnableWheel();
    checkAndDisableSpinButton();
    checkAndSetFreeSpinTimer();
    GameSoundManager::pauseBackgroundMusic();
    return true;
}

void SpinWheelPopup::addWheel() {
    m_wheel = SpinWheelWidgetV2::create("ui/spinwheel/wheel_bg.png", "ui/spinwheel/wheel.png",
                                        "ui/spinwheel/wheel_pointer.png", m_labelTemplate);
    if (m_wheel == nullptr) return;
    m_wheel->setNormalizedPosition(eng::Vec2(0.49f, 0.5f));
    m_bg2->addChild(m_wheel);
    m_wheel->setStopCallback(eng::CallFunc::create([this] { onSpinComplete(); }));
    m_wheel->setStartCallback(eng::CallFunc::create([this] { onSpinStart(); }));
    // Turns only the picture, by half of a 45-degree slice, to line its sectors up with the
    // labels. The container's angle, from which the winning slice is computed, stays 0.
    m_wheel->rotateStickerByAngle(-22.5f);
    m_wheel->addRewardLabels();
    // Hidden but not removed: visit() still turns this pointer, and its snapping back is what
    // triggers the tick sound.
    m_wheel->getPointer()->setVisible(false);
    // Brings the wheel's right edge, where the slices are read, to the top of the screen.
    m_wheel->setRotation(-90.f);

    m_visiblePointer = WzSprite::create("ui/spinwheel/wheel_pointer.png");
    if (m_visiblePointer == nullptr) m_visiblePointer = WzSprite::createPlaceholder(eng::Size(60, 90));
    const eng::Size frame = m_bg2->getContentSize();
    const eng::Vec2 at(frame.width * 0.49f, frame.height * 0.5f);
    // The offset of 0.4 is the hidden pointer's 0.9 minus the centre's 0.5, now measured upwards.
    // On a wheel 600 high the visible pointer stands 240 above the centre.
    m_visiblePointer->setPosition(at.x, at.y + 0.4f * m_wheel->getContentSize().height);
    m_bg2->addChild(m_visiblePointer);
}

void SpinWheelPopup::updateLabelsOnWheel() {
    if (m_wheel == nullptr) return;
    std::vector<std::string> texts;
    std::vector<eng::Node*> icons;
    const ENumericSystem numbers = wzui::config().getNumericSystem();
    // Texts and icons go in by slice index, the same index sliceIndexForRotation() returns, so
    // what a slice shows is what it pays.
    for (int slice = 0; slice < SpinWheelRules::kSliceCount; ++slice) {
        const SpinWheelPrize prize = getAmountForIndex(slice);
        texts.push_back(Utils::getShortStringFromInt64(prize.amount, 5, numbers));
        icons.push_back(wzui::spriteOrPlaceholder(getIconFile(prize)));
    }
    m_wheel->updateLabels(texts);
    m_wheel->addRewardIcons(icons);
}

void SpinWheelPopup::checkAndEnableWheel() {
    if (m_wheel != nullptr) m_wheel->setClickable(false);  // the wheel turns only through the spin button
    const bool canPay = gems() >= m_spinCost;
    WzUI::setVisibleIfNotNull(m_spinButton, canPay);
    WzUI::setVisibleIfNotNull(m_buyButton, !canPay);
    WzUI::setVisibleIfNotNull(m_watchAdButton, false);
    WzUI::setVisibleIfNotNull(m_waitText, !canPay);
}

void SpinWheelPopup::checkAndDisableSpinButton() {
    if (m_spinButton == nullptr) return;
    const bool spinning = m_wheel != nullptr && m_wheel->isSpinning();
    m_spinButton->setColor(spinning ? eng::Color3B::GRAY : eng::Color3B::WHITE);
    m_spinButton->setEnabled(!spinning);
    m_spinButton->setOpacity(spinning ? 155 : 255);
}

void SpinWheelPopup::checkAndSetFreeSpinTimer() {
    // This call can itself credit the free gem. Results of 0 and -1 leave the wait text alone;
    // 3,725,900 ms left is shown as 3725 seconds.
    const int64_t remaining = SpinWheelRules::checkAndSetFreeSpinTimer();
    if (remaining >= 1 && m_waitText != nullptr) {
        m_waitText->setString(kWaitPrefix + Utils::intSecondsToTimerString(static_cast<int>(remaining / 1000), false));
    }
}

bool SpinWheelPopup::canRotate() const { return gems() >= m_spinCost; }

SpinWheelPrize SpinWheelPopup::getAmountForIndex(int slice) {
    return SpinWheelPrizeManager::getInstance()->getPrizes()->getPrizeAtIndex(slice);
}

// The bunch pictures start above a limit: 100 coins still get the single coin and 101 the bunch,
// while for gems 2 is enough.
std::string SpinWheelPopup::getIconFile(const SpinWheelPrize& prize) {
    const std::string folder = "csd_resources/ui/non_packed/";
    if (prize.type != 0) return folder + "coin.png";
    if (prize.currency != COIN) return folder + (prize.amount > 1 ? "gem_bunch1.png" : "gem.png");
    return folder + (prize.amount > 100 ? "coin_bunch1.png" : "coin.png");
}

void SpinWheelPopup::onEnter() {
    Popup::onEnter();
    // Connected only while on screen. A balance change, such as bought gems, then swaps the buy
    // and spin buttons without waiting for the next one-second check.
    m_balanceConnection = SignalManager::currencyBalanceChangedSignal.connect(
            [this](ECurrency, long, long, int, int, ECurrencySource) { checkAndEnableWheel(); });
}

void SpinWheelPopup::onExit() {
    // Dropped before the payment below, so a balance change it causes does not reach a popup that
    // is leaving.
    m_balanceConnection.disconnect();
    // Taken off the screen mid-spin (a change of scene): the gem is spent, so the prize the spin was
    // going to stop on is still paid.
    creditOwedPrize();
    WzLayer::onExit();
}

void SpinWheelPopup::update(float dt) {
    m_timerAccumulator += dt;
    if (m_timerAccumulator > 1.f) {
        m_timerAccumulator = 0.f;
        // The timer check goes first because it may grant a gem; the buttons then show the new
        // balance in the same pass.
        checkAndSetFreeSpinTimer();
        checkAndEnableWheel();
    }
    Popup::update(dt);
}

void SpinWheelPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Taps during a turn start nothing here, but the base class still receives every event at the
    // end.
    if (type == eng::ui::TouchEventType::ENDED && m_wheel != nullptr && !m_wheel->isSpinning()) {
        if (sender != nullptr && sender == m_spinButton) {
            // A spin is never free: the balance is read when the button is pressed, whatever the
            // buttons showed a moment ago.
            if (canRotate()) {
                // Where the wheel stops is drawn at the press, so the gem and the prize it buys are
                // written down together before the gem leaves: a kill during the 9 s of the turn
                // is finished at the next start with the prize paid.
                m_wheel->startRotation();
                // Valid only after startRotation(), which sets the target and the spinning flag;
                // read earlier, it would give the slice the wheel was resting on. For slice 6 the
                // claim takes one gem and adds 1000 coins.
                const SpinWheelPrize prize = getAmountForIndex(m_wheel->getTargetSliceIndex());
                RewardClaimJournal::Claim claim;
                claim.kind = RewardClaimJournal::EKind::SPIN_WHEEL;
                claim.key = Utils::getTimeInMillis();
                RewardClaimJournal::addCurrency(claim, GEMS, -m_spinCost, SPIN_WHEEL_TICKET);
                // A prize that is not a currency, or is below 1, adds no entry, and the claim then
                // holds just the cost.
                if (prize.type == 0 && prize.amount >= 1)
                    RewardClaimJournal::addCurrency(claim, prize.currency, prize.amount, SPIN_WHEEL);
                RewardClaimJournal::begin(claim, 1);
                // From here on the prize is owed: the stop of the wheel or onExit() will pay it,
                // whichever comes first.
                m_spinClaim = claim;
                checkAndDisableSpinButton();
                GameSpecificUserPreferences::incrementNumOfWheelRotated();
            } else {
                // The gems were gone by the time of the press, so the buttons are redrawn to offer
                // the purchase instead.
                checkAndEnableWheel();
            }
        } else if (sender != nullptr && sender == m_buyButton) {
            PurchasePopup::show(PurchasePopup::GEMS_TAB);
        }
    }
    Popup::click(sender, type);
}

// Runs inside startRotation(), before the claim for this spin has been written, so nothing here
// may rely on m_spinClaim.
void SpinWheelPopup::onSpinStart() { SignalManager::onAssetDownloadApportunity(); }

bool SpinWheelPopup::creditOwedPrize() {
    if (!m_spinClaim) return false;
    const RewardClaimJournal::Claim claim = std::move(*m_spinClaim);
    // Emptied before the payment, so a second call made while complete() is running finds nothing
    // to pay. The return value says that a claim was owed, not which path paid it.
    m_spinClaim.reset();
    // False when another claim's recovery finished this one meanwhile: the prize is paid already.
    RewardClaimJournal::complete(claim, 1);
    return true;
}

void SpinWheelPopup::onSpinComplete() {
    // The container has come to rest on the target read at the press, so this is the same prize
    // the claim holds.
    const SpinWheelPrize prize = getAmountForIndex(m_wheel->getCurrentSliceIndex());
    if (!creditOwedPrize()) return;  // a stop without a paid spin shows and pays nothing
    wzui::GenericTwoButtonPopupV2* result = nullptr;
    if (prize.amount >= 1) {
        wzui::playEffect(kWinSound);
        const std::string currency = prize.amount < 2 ? ECurrency_toString_singular(prize.currency)
                                                      : ECurrency_toString_plural(prize.currency);
        result = wzui::GenericTwoButtonPopupV2::show(
                tr("Congratulations!"),
                tr("You won : ") + Utils::getShortStringFromInt64(prize.amount, 5, INTERNATIONAL) + " " + tr(currency),
                "", "");
        // Set for a win only, so closing the other result never leads to the rating prompt.
        result->setButtonCallback(this, &SpinWheelPopup::quitButtonCallback);
    } else {
        result = wzui::GenericTwoButtonPopupV2::show(tr("Sorry You lost your money!"),
                                                     tr("Try again to maximize your profits!"), "", "");
        wzui::playEffect(kLoseSound);
    }
    result->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
    result->setCenterButtonText("OK");
    result->refreshUIAndTranslations();
    checkAndSetFreeSpinTimer();
    checkAndDisableSpinButton();
    // Another spin needs the wheel to be opened again; the result stays.
    stash();
}

void SpinWheelPopup::quitButtonCallback(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node == nullptr || node->getTag() != wzui::GenericTwoButtonPopupV2::TAG_CENTER) return;
    const RatePrompt& prompt = ratePrompt();
    // Both functions are tested before either is called, since calling an empty std::function
    // throws. The condition is asked last, and only when there is something to show.
    if (prompt.shouldPrompt && prompt.show && prompt.shouldPrompt(kRatePromptLocation)) prompt.show();
}

void SpinWheelPopup::close(bool playSound) {
    // Opening the wheel paused the music; every way out (close button, back key) gives the scene its
    // say on it, also an attempt refused while the wheel turns.
    if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->checkAndPlayBGMusic();
    if (m_wheel == nullptr || !m_wheel->isSpinning()) {
        Popup::close(playSound);
        return;
    }
    // The warning appears once for each popup; further attempts to close during the turn are
    // refused silently.
    if (m_quitWarningShown) return;
    m_quitWarningShown = true;
    BaseSceneManager* scenes = BaseSceneManager::getInst();
    // Without a toast layer the running scene carries the warning. With neither, no toast is shown
    // and the popup stays open all the same.
    eng::Node* layer = scenes != nullptr && scenes->getToastLayer() != nullptr
                               ? static_cast<eng::Node*>(scenes->getToastLayer())
                               : eng::Director::getInstance()->getRunningScene();
    if (layer != nullptr)
        wzui::ToastUtils::addToastToLayer(layer, wzui::ToastUtils::getDefaultToastConfig(tr(kQuitWarning)));
}
