/*
 * Shows short messages above everything else in a scene, and turns room invite and currency
 * signals into popups and gain labels. A toast request first clears the lasting toast of its
 * style; then buildToast creates the node, picks a timeline for the style and runs it. Signals are
 * connected only between onEnter and onExit. The invite hooks are shared by all toast layers, so
 * they stay in place when a scene change creates a new layer.
 */
#include "app_core/ui_core/ToastLayer.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/input/Touch.h"

namespace {
ToastLayer::RoomInviteHooks& hooks() {
    // Created on first use, so hooks can be installed before any toast layer exists.
    static ToastLayer::RoomInviteHooks h;
    return h;
}

// A TTF label in the middle of a nine-slice background sized to it plus a margin.
eng::Scale9Sprite* labelOnBackground(const std::string& text, const std::string& font, float fontSize,
                                     const eng::Color4B* color, const std::string& background, const eng::Rect& insets,
                                     const eng::Size& margin) {
    LocalizationManager* loc = LocalizationManager::getInstance();
    eng::Label* label = wzui::makeTTFLabel(text, loc->getLocalizedFontFile(font), fontSize);
    if (color != nullptr) label->setTextColor(*color);
    // Done before measuring, as the font and string set here decide the label's size.
    loc->setFontAndStringForUILabel(label, text);
    eng::Scale9Sprite* bg = eng::Scale9Sprite::create(background, insets);
    // Falls back to an empty nine-slice when the image can't be loaded, so the text still appears.
    if (bg == nullptr) bg = eng::Scale9Sprite::create();
    const eng::Size l = label->getContentSize();
    // The margin is the total for both sides: a 200 by 40 label with a margin of 30 by 50 gets a
    // 230 by 90 background, 15 spare on the left and right.
    bg->setContentSize(eng::Size(l.width + margin.width, l.height + margin.height));
    // Lets the fades run on the background carry the label along with it.
    bg->setCascadeOpacityEnabled(true);
    label->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    bg->addChild(label);
    return bg;
}
}  // namespace

// Replaces the whole set, so a hook left empty in the new one is no longer called.
void ToastLayer::setRoomInviteHooks(RoomInviteHooks h) { hooks() = std::move(h); }

ToastLayer* ToastLayer::create() { return eng::createHelper<ToastLayer>(); }

bool ToastLayer::init() {
    if (!WzLayer::init()) return false;
    // This layer covers the scene, so it must let touches through to the layers beneath while
    // still seeing them itself.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

// Returning true is what makes the matching onTouchEnded arrive.
bool ToastLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void ToastLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    WzAnimationUtils::addTouchAnimation1(this, touch->getLocation());
}

void ToastLayer::onEnter() {
    WzLayer::onEnter();
    initSignalConnections();
}

void ToastLayer::onExit() {
    // The connected lambdas capture this, so they must not outlive the layer's time on stage;
    // onEnter connects them afresh.
    if (m_roomInviteConnection.connected()) m_roomInviteConnection.disconnect();
    if (m_currencyConnection.connected()) m_currencyConnection.disconnect();
    WzLayer::onExit();
}

void ToastLayer::initSignalConnections() {
    m_roomInviteConnection = SignalManager::onRelayServerNewRoomInvite.connect([this](long id) { onRoomInvite(id); });
    m_currencyConnection = SignalManager::currencyBalanceChangedSignal.connect(
            [this](ECurrency c, long oldBalance, long newBalance, int, int, ECurrencySource) {
                onCurrencyChanged(c, oldBalance, newBalance);
            });
}

// Passes an invite on only if every test below lets it through. The hooks differ when unset:
// without privateRoomPopupShown the test is skipped, but without currentSceneId no invite is
// shown.
void ToastLayer::onRoomInvite(int64_t roomId) {
    const RoomInviteHooks& h = hooks();
    if (h.privateRoomPopupShown && h.privateRoomPopupShown()) return;
    if (!h.currentSceneId || h.currentSceneId() != kInviteSceneId) return;
    // More than one launch marks a returning player; missing preferences count as a first launch.
    // New players must have been in the session for at least kInviteMinSessionMs.
    const bool returning = GameUserPreferences::getInstance() != nullptr &&
                           GameUserPreferences::getInstance()->getNumberOfAppLaunch() > 1;
    if (!returning && SessionStats::getInstance()->getSessionDurationMs() < kInviteMinSessionMs) return;
    if (GameSpecificAppConfig* config = GameSpecificAppConfig::Ins();
        config != nullptr && config->getIsIgnoreAllRoomInvitesSet())
        return;
    if (h.showInvitePopup) h.showInvitePopup(roomId);
}

void ToastLayer::onCurrencyChanged(ECurrency currency, int64_t oldBalance, int64_t newBalance) {
    // XP dropping to zero is not a gain; going from 500 to 0 would otherwise show "+ -500 XP".
    if (currency == XP && newBalance == 0) return;
    // The signal's source is not passed on; showCurrencyGain ignores that argument, so zero serves
    // as a filler.
    showCurrencyGain(currency, newBalance - oldBalance, static_cast<ECurrencySource>(0));
}

void ToastLayer::invitePopupCallback(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // Only a node tagged 1 opens the social invites, the tag GenericTwoButtonPopupV2 gives its
    // left button. The back key's null sender fails the cast and does nothing.
    if (node == nullptr || node->getTag() != 1) return;
    if (hooks().showSocialInvites) hooks().showSocialInvites();
}

eng::Node* ToastLayer::getLastingToast(EToastStyle style) const {
    auto it = m_lastingToasts.find(style);
    return it != m_lastingToasts.end() ? it->second : nullptr;
}

eng::Node* ToastLayer::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                        bool selfRemoving, std::vector<uint16_t> values) {
    return showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), eng::Vec2::ZERO,
                            TOAST_ANIM_NONE);
}

eng::Node* ToastLayer::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                        bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position) {
    return showToastMessage(text, duration, delay, style, selfRemoving, std::move(values), position, TOAST_ANIM_NONE);
}

eng::Node* ToastLayer::showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                        bool selfRemoving, std::vector<uint16_t>, eng::Vec2 position,
                                        EToastAnimType animType) {
    // There is at most one lasting toast per style, and any new toast of that style removes it,
    // even one that is itself self-removing. The values argument is not used here.
    if (auto it = m_lastingToasts.find(style); it != m_lastingToasts.end()) {
        it->second->removeFromParent();
        m_lastingToasts.erase(it);
    }
    eng::Node* toast = buildToast(text, duration, delay, style, selfRemoving, position, animType);
    // Self-removing toasts are not recorded, since they leave the tree on their own and the entry
    // would then point to a node that is gone.
    if (toast != nullptr && !selfRemoving) m_lastingToasts[style] = toast;
    return toast;
}

// Each style creates its node and a "show" timeline of delay, fade in, hold and fade out; the
// shared end adds the node if needed and starts the timeline. An unknown style gives null.
eng::Node* ToastLayer::buildToast(const std::string& text, float duration, float delay, EToastStyle style,
                                  bool selfRemoving, eng::Vec2 position, EToastAnimType animType) {
    const eng::Size screen = wzui::visibleSize();
    const eng::Color4B black = eng::Color4B::BLACK;
    eng::Node* toast = nullptr;
    eng::FiniteTimeAction* show = nullptr;
    // A position of exactly (0, 0) means "not given" and centres the toast. One non-zero
    // coordinate is enough for the position to be used as it stands, so (0, 200) is honoured.
    const auto placeByPosition = [&](eng::Node* n) {
        if (position.x != 0 || position.y != 0)
            n->setPosition(position);
        else
            n->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    };
    switch (style) {
        case TOAST_STYLE_TOP_BANNER: {
            const float size = text.size() <= 30 ? 30.f : 40.f;
            toast = labelOnBackground(text, "csd_resources/fonts/Roboto-Bold.ttf", size, &black, "ui/toast_bg.png",
                                      eng::Rect(12, 12, 1, 1), eng::Size(30, 50));
            toast->setAnchorPoint(eng::Vec2(0.5f, 1.f));
            // The anchor is the top edge, so the banner hangs half its own height below the top:
            // on a 720 high screen a 90 high banner starts at 675.
            toast->setPosition(screen.width / 2, screen.height - toast->getContentSize().height / 2);
            show = eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.3f),
                                         eng::DelayTime::create(duration), eng::FadeOut::create(1.f));
            break;
        }
        case TOAST_STYLE_UPPER_TEXT: {
            // The length counts bytes, not characters, so accented or non-Latin text reaches the
            // smaller size sooner.
            const float size = text.size() <= 30 ? 40.f : 20.f;
            toast = labelOnBackground(text, "csd_resources/fonts/Roboto-Bold.ttf", size, nullptr, "ui/toast_bg.png",
                                      eng::Rect(12, 12, 1, 1), eng::Size(30, 50));
            toast->setAnchorPoint(eng::Vec2(0.5f, 1.f));
            addChild(toast);
            toast->setNormalizedPosition(eng::Vec2(0.5f, 0.8f));
            show = eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.1f),
                                         eng::DelayTime::create(duration), eng::FadeOut::create(0.5f));
            break;
        }
        case TOAST_STYLE_LABEL_BOX: {
            WzLabelWithBackground* box = WzLabelWithBackground::create("ui/toast_bg.png", eng::Rect(12, 12, 60, 2), 40);
            box->setString(text);
            box->setLabelColor(eng::Color3B::BLACK);
            box->setFontSize(wzui::config().getAbsoluteFontSize(30.f));
            box->setMargin({30.f, 10.f});
            toast = box;
            addChild(toast);
            placeByPosition(toast);
            show = eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.1f),
                                         eng::DelayTime::create(duration), eng::FadeOut::create(1.f));
            break;
        }
        case TOAST_STYLE_DROP_DOWN: {
            toast = labelOnBackground(text, "csd_resources/fonts/Roboto-Regular.ttf", 40.f, &black,
                                      "csd_resources/ui/common/toast_bg.png", eng::Rect(10, 10, 30, 30),
                                      eng::Size(20, 50));
            toast->setAnchorPoint(eng::Vec2(0.5f, 1.f));
            toast->setPosition(screen.width / 2, screen.height + 10.f);
            // Starts flat with its top edge 10 above the screen, then unrolls downward as the
            // scale grows, and folds back up at the end. With a delay of 0.5 and a duration of 2
            // it takes 4.5 seconds: 0.5 + 1 + 2 + 1.
            toast->setScaleY(0.f);
            show = eng::Sequence::create(
                    eng::DelayTime::create(delay),
                    eng::Spawn::create(eng::FadeIn::create(1.f), eng::ScaleTo::create(1.f, 1.f, 1.f)),
                    eng::DelayTime::create(duration),
                    eng::Spawn::create(eng::FadeOut::create(1.f), eng::ScaleTo::create(1.f, 1.f, 0.f)));
            break;
        }
        case TOAST_STYLE_HEAVY_BOX: {
            WzLabelWithBackground* box = WzLabelWithBackground::create(
                    "ui/toast_bg.png", eng::Rect(12, 12, 60, 2), "csd_resources/fonts/Oswald-Heavy.ttf", 40, 25, 5);
            box->setString(text);
            box->setLabelColor(eng::Color3B::BLACK);
            toast = box;
            addChild(toast);
            placeByPosition(toast);
            // The rise takes the place of the hold, so the box climbs 150 during exactly the time
            // it would have stood still. Other animation types just wait. The cast gives both
            // branches a common type.
            eng::FiniteTimeAction* middle =
                    animType == TOAST_ANIM_RISE
                            ? static_cast<eng::FiniteTimeAction*>(eng::MoveBy::create(duration, eng::Vec2(0, 150)))
                            : eng::DelayTime::create(duration);
            show = eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.1f), middle,
                                         eng::FadeOut::create(1.f));
            break;
        }
        default:
            return nullptr;
    }
    // Some styles were already added above before being placed, and a node must not be added to a
    // second parent.
    if (toast->getParent() == nullptr) addChild(toast);
    // Keeps the toast invisible during the delay, until the fade in begins.
    toast->setOpacity(0);
    // Both kinds fade out after their duration. A lasting toast then stays attached, fully
    // transparent, until the next toast of its style removes it.
    eng::FiniteTimeAction* end =
            selfRemoving ? static_cast<eng::FiniteTimeAction*>(eng::RemoveSelf::create()) : eng::DelayTime::create(0.f);
    toast->runAction(eng::Sequence::create(show, end));
    return toast;
}

void ToastLayer::showCurrencyGain(ECurrency currency, int64_t amount, ECurrencySource) {
    // Only XP has a gain label, so changes in other currencies end here.
    if (currency != XP) return;
    const std::string text = "+ " + std::to_string(amount) + " XP";
    eng::Label* label = wzui::makeTTFLabel(
            text, LocalizationManager::getInstance()->getLocalizedFontFile("csd_resources/fonts/Roboto-Bold.ttf"),
            50.f);
    label->setTextColor(eng::Color4B(60, 200, 90, 255));
    addChild(label);
    label->setNormalizedPosition(eng::Vec2(0.8f, 0.85f));
    // The label lives for 2.1 seconds (0.1 + 1 + 1) and then removes itself. It is not tracked as
    // a toast, so several gains in quick succession overlap at the same spot.
    label->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::DelayTime::create(1.f),
                                           eng::FadeOut::create(1.f), eng::RemoveSelf::create()));
}
