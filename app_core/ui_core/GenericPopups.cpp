/*
 * Builds and runs ready-made dialogs: a callout that stretches its box around the buttons it is
 * given, two message popups, and a popup whose slider settles on one of a list of amounts. The
 * message popups share one helper for their text panel, and their factories delete a popup whose
 * init fails, autorelease a good one and hand it to the popup manager if there is one. Button
 * touches go through a click override that runs the owner's callback and closes, then passes the
 * event to the base class. In the slider popup the amounts, the markers, the selected index and
 * the label depend on one another in that order.
 */
#include "app_core/ui_core/GenericPopups.h"

#include <cmath>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "app_core/ui_core/WzUI.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/Layer.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

// ---------------------------------------------------------------- GenericCallout

GenericCallout* GenericCallout::create(float beakPosition, const std::vector<eng::Node*>& nodes) {
    auto* callout = new (std::nothrow) GenericCallout();
    if (callout == nullptr || !callout->init(beakPosition, nodes)) {
        delete callout;
        return nullptr;
    }
    callout->autorelease();
    return callout;
}

bool GenericCallout::init(float beakPosition, const std::vector<eng::Node*>& nodes) {
    if (!eng::Node::init()) return false;
    m_root = wzui::loadLayoutOrPlaceholder(kLayout);
    m_root->setNormalizedPosition(eng::Vec2(0, 0));
    addChild(m_root);
    if (eng::Node* layerNode = m_root->findChildByName("layer_node")) {
        // Shifting the 10000 by 10000 layer by minus half its size centres it on layer_node, so
        // the dimming spreads equally to all sides of the callout.
        auto* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), 10000, 10000);
        dim->setPosition(-5000, -5000);
        layerNode->addChild(dim);
    }
    m_box = m_root->findChildByName("bg");
    m_beak = m_root->findChildByName("beak");
    if (m_box == nullptr || m_beak == nullptr) {
        eng::log("GenericCallout: %s lacks \"bg\" or \"beak\"", kLayout);
        if (m_box == nullptr) {
            m_box = wzui::makePlaceholder("callout", eng::Size(200, 100));
            m_root->addChild(m_box);
        }
        if (m_beak == nullptr) {
            m_beak = eng::Node::create();
            m_beak->setContentSize(eng::Size(20, 40));
            m_root->addChild(m_beak);
        }
    }
    // The box takes the beak's colour so that the two look like one shape. Cascading is switched
    // off first, because otherwise the tint would also colour the buttons placed inside the box.
    m_box->setCascadeColorEnabled(false);
    m_box->setColor(m_beak->getColor());
    m_beakPosition = beakPosition;
    // The order matters: adding the buttons sets the final width of the box, and rotateBeak
    // measures its offset against that width.
    addChildNodes(nodes);
    rotateBeak();
    return true;
}

// Uses the layout's sample button as a template: each given node is centred in a clone of it, and
// the clones stand in a row at half the box's height. Without a template the nodes are not added
// and the box keeps its size.
void GenericCallout::addChildNodes(const std::vector<eng::Node*>& nodes) {
    // The RefPtr holds the template alive after it leaves the box, so that it can be cloned in the
    // loop; without it, removal could destroy the button.
    eng::RefPtr<eng::Node> button(m_box->getChildByName("sample_button"));
    if (!button) {
        eng::log("GenericCallout: %s has no \"sample_button\"", kLayout);
        return;
    }
    button->removeFromParentAndCleanup(false);
    const float h = m_box->getContentSize().height;
    const float w = button->getScale() * button->getContentSize().width;
    const float gap = w / 3;
    // x is the centre of the next button. With a scaled width of 90 the gap is 30, so the first
    // centre is 30 + 45 = 75 and the second 75 + 120 = 195. An empty list gives x = 0 and a box of
    // no width.
    float x = nodes.empty() ? 0.f : gap + w / 2;
    for (eng::Node* node : nodes) {
        node->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        eng::Node* copy = eng::ui::cloneNode(button.get());
        copy->setPosition(x, h / 2);
        copy->addChild(node);
        m_box->addChild(copy);
        x += gap + w;
    }
    m_box->setContentSize(eng::Size(x, h));
}

void wzui::placeCalloutBeak(eng::Node* root, const eng::Node* box, eng::Node* beak, float fraction) {
    const float hb = beak->getContentSize().height;
    const float wb = box->getContentSize().width;
    const float d = (fraction - 0.5f) * wb;
    // A beak without height would mean dividing by zero below; in that case the beak and the root
    // both stay as they are.
    if (hb <= 0.f) return;
    // Degrees by 180 / 3.14, as the callouts were always drawn.
    beak->setRotation(static_cast<float>(-std::atan(d / hb) * 57.324840764331206));
    beak->setScaleY(std::sqrt(hb * hb + d * d) / hb);
    root->setPositionX(root->getPositionX() - d);
}

void GenericCallout::rotateBeak() { wzui::placeCalloutBeak(m_root, m_box, m_beak, m_beakPosition); }

// ---------------------------------------------------------------- GenericTextPopup

namespace {
// The message panel and label the text popups share.
void addMessage(Popup* popup, const std::string& message) {
    auto* panel = eng::ui::ImageView::create("csd_resources/ui/popup/scroll_bg.png");
    panel->setScale9Enabled(true);
    panel->setCapInsets(eng::Rect(20, 20, 20, 20));
    // The panel must stop following its texture's size before a size is set, or the image's own
    // size would be used instead of 450 by 190.
    panel->ignoreContentAdaptWithSize(false);
    panel->setContentSize(eng::Size(450, 190));
    panel->setOpacity(110);
    panel->setColor(eng::Color3B::BLACK);
    panel->setNormalizedPosition(eng::Vec2(0.5f, 0.52f));
    popup->addChildToBg(panel);
    const std::string font =
            LocalizationManager::getInstance()->getLocalizedFontFile("csd_resources/fonts/Arimo-Bold.ttf");
    // The label is 90% of the panel's width, 405 units, and a height of 0 leaves it free to grow
    // downwards as the text wraps.
    eng::Label* label = wzui::makeTTFLabel(message, font, wzui::config().getAbsoluteFontSize(FontSize::MEDIUM),
                                           eng::Size(panel->getContentSize().width * 0.9f, 0));
    label->setAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::TOP);
    if (WzSprite* bg = popup->getBackgroundImage()) {
        label->setPosition(panel->getPosition());
        bg->addChild(label);
    }
}
}  // namespace

GenericTextPopup* GenericTextPopup::create(const std::string& message, const std::string& title) {
    auto* popup = new (std::nothrow) GenericTextPopup();
    if (popup == nullptr || !popup->initWithText(message, title)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Takes the title first, while create takes the message first. Both are strings, so the compiler
// won't notice a swap. The popup is returned even when there is no manager to show it, and is then
// only autoreleased; the result is null if creation failed.
GenericTextPopup* GenericTextPopup::show(const std::string& title, const std::string& message) {
    GenericTextPopup* popup = create(message, title);
    if (popup != nullptr && PopupManager::getInstance() != nullptr) PopupManager::getInstance()->addPopup(popup);
    return popup;
}

GenericTextPopup* GenericTextPopup::show(int tag, const std::string& title, const std::string& message) {
    GenericTextPopup* popup = create(message, title);
    if (popup == nullptr) return nullptr;
    // The tag is set before the popup is handed over, so it is already in place when the manager
    // receives it.
    popup->setTag(tag);
    if (PopupManager::getInstance() != nullptr) PopupManager::getInstance()->addPopup(popup);
    return popup;
}

GenericTextPopup* GenericTextPopup::show(int tag, const std::string& title, const std::string& message,
                                         std::function<void()> onOk) {
    GenericTextPopup* popup = show(tag, title, message);
    // Setting the callback after the popup was handed over is enough, because click reads it only
    // when a touch ends.
    if (popup != nullptr) popup->setOkCallbackFunc(std::move(onOk));
    return popup;
}

bool GenericTextPopup::initWithText(const std::string& message, const std::string& title) {
    if (!initWithBG("csd_resources/ui/popup/background_small.png", true, title)) return false;
    // With the close button hidden, the OK button is the one offered for dismissing the message.
    if (m_closeButton != nullptr) m_closeButton->setVisible(false);
    addMessage(this, message);
    const std::string font =
            LocalizationManager::getInstance()->getLocalizedFontFile("csd_resources/fonts/Arimo-Bold.ttf");
    m_okButton = WzUI::getButtonWithText(LocalizationManager::getInstance()->getTranslationFor("OK"),
                                         "csd_resources/ui/popup/button.png", font, FontSize::MEDIUM);
    m_okButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    if (m_bgImage != nullptr) {
        // The height above the bottom edge is derived from the button's own height, so a taller
        // button moves up with it: 60 high gives y = 36.
        m_okButton->setPosition(0.5f * m_bgImage->getContentSize().width, 0.6f * m_okButton->getContentSize().height);
        m_bgImage->addChild(m_okButton);
    }
    return true;
}

// A member callback set through setOkCallback wins over a plain function; at most one of them runs
// per touch. It runs before close, so it still finds the popup open.
void GenericTextPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // The callback or close may drop the last outside reference; this one keeps the object alive
    // until the base class has handled the event.
    eng::RefPtr<GenericTextPopup> keep(this);
    if (type == eng::ui::TouchEventType::ENDED) {
        if (m_targetOk)
            m_targetOk(this);
        else if (m_okCallback)
            m_okCallback();
        // The null check matters because m_okButton can be null too, and two nulls would compare
        // equal.
        if (sender != nullptr && sender == m_okButton) close(true);
    }
    Popup::click(sender, type);
}

// The position is a fraction of the background image, so (0.5, 0.5) is its middle. Without a
// background or a loadable effect nothing is added.
void GenericTextPopup::addParticleEffect(const std::string& file, const eng::Vec2& normalizedPosition) {
    if (m_bgImage == nullptr) return;
    if (eng::ParticleSystem* p = WzAnimationUtils::particles(file)) {
        p->setNormalizedPosition(normalizedPosition);
        p->setScale(0.5f);
        m_bgImage->addChild(p);
    }
}

// ---------------------------------------------------------------- GenericTwoButtonPopup

GenericTwoButtonPopup* GenericTwoButtonPopup::create(const std::string& message, const std::string& title,
                                                     const std::string& leftText, const std::string& rightText) {
    auto* popup = new (std::nothrow) GenericTwoButtonPopup();
    if (popup == nullptr || !popup->initWithText(message, title, leftText, rightText)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

GenericTwoButtonPopup* GenericTwoButtonPopup::show(const std::string& title, const std::string& message,
                                                   const std::string& leftText, const std::string& rightText) {
    GenericTwoButtonPopup* popup = create(message, title, leftText, rightText);
    if (popup != nullptr && PopupManager::getInstance() != nullptr) PopupManager::getInstance()->addPopup(popup);
    return popup;
}

GenericTwoButtonPopup* GenericTwoButtonPopup::show(int tag, const std::string& title, const std::string& message,
                                                   const std::string& leftText, const std::string& rightText) {
    GenericTwoButtonPopup* popup = create(message, title, leftText, rightText);
    if (popup == nullptr) return nullptr;
    popup->setTag(tag);
    if (PopupManager::getInstance() != nullptr) PopupManager::getInstance()->addPopup(popup);
    return popup;
}

// Lays out both buttons through one lambda, at a quarter and three quarters of the popup's width:
// 150 and 450 for a width of 600. Unlike the one-button popup it leaves the close button as the
// base class set it up.
bool GenericTwoButtonPopup::initWithText(const std::string& message, const std::string& title,
                                         const std::string& leftText, const std::string& rightText) {
    if (!initWithBG("csd_resources/ui/popup/background_small.png", true, title)) return false;
    addMessage(this, message);
    const std::string font =
            LocalizationManager::getInstance()->getLocalizedFontFile("csd_resources/fonts/Arimo-Bold.ttf");
    const float w = getContentSize().width;
    auto make = [&](const std::string& text, float x, int tag) {
        WzMenuItem* b = WzUI::getButtonWithText(text, "csd_resources/ui/popup/button.png", font, FontSize::MEDIUM);
        b->setPosition(x, 0.62f * b->getContentSize().height);
        // The tags 1 and 2 are what click checks before closing, and what a callback can use to
        // tell left from right. Changing them here means changing them there.
        b->setTag(tag);
        b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        addChildToBg(b);
        return b;
    };
    m_leftButton = make(leftText, 0.25f * w, 1);
    m_rightButton = make(rightText, 0.75f * w, 2);
    return true;
}

void GenericTwoButtonPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::RefPtr<GenericTwoButtonPopup> keep(this);
    if (type == eng::ui::TouchEventType::ENDED) {
        // The callback gets the sender of any finished touch that arrives here, before the tag
        // check, whereas only a node tagged 1 or 2 closes the popup.
        if (m_buttonCallback) m_buttonCallback(sender);
        if (auto* node = dynamic_cast<eng::Node*>(sender);
            node != nullptr && (node->getTag() == 1 || node->getTag() == 2))
            close(true);
    }
    Popup::click(sender, type);
}

// ---------------------------------------------------------------- DiscreteSelectionPopup

DiscreteSelectionPopup::~DiscreteSelectionPopup() {
    if (m_sampleMarker != nullptr) m_sampleMarker->release();
    if (m_sampleMarkerText != nullptr) m_sampleMarkerText->release();
    if (m_callbackTarget != nullptr) m_callbackTarget->release();
}

// Binds the popup to a layout by child names; slider, labels, buttons and samples are optional and
// null when absent. The popup starts without a callback, so setOKCallback has to be called after
// this.
bool DiscreteSelectionPopup::initWithRootNode(eng::Node* root) {
    m_withBackgroundImage = false;
    if (!initWithBG("csd_resources/ui/popup/background_small.png", false, "")) return false;
    m_okCallback = nullptr;
    releaseCallbackTarget();
    m_selectedIndex = 0;
    m_root = root != nullptr ? root : wzui::loadLayoutOrPlaceholder("");
    m_root->setNormalizedPosition(eng::Vec2(0, 0));
    addChild(m_root);
    m_bg = m_root->getChildByName("bg");
    if (m_bg == nullptr) {
        eng::log("DiscreteSelectionPopup: the layout has no \"bg\"");
        // Still counts as success, but the steps below are skipped: no amounts are filled in, and
        // getSelectedAmount returns 0.
        return true;
    }
    m_bg->setPosition(getPopUpPosition());
    m_bg2 = m_bg->getChildByName("bg2");
    m_closeButton = m_bg->getChildByName<eng::ui::Button*>("close_button");
    if (m_closeButton != nullptr) {
        m_closeButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { clickBase(s, t); });
        m_closeButton->setPressedActionEnabled(true);
        m_closeButton->setZoomScale(-0.2f);
    }
    m_slider = m_bg->getChildByName<eng::ui::Slider*>("slider");
    if (m_slider != nullptr) {
        m_slider->addEventListener([this](eng::Ref* s, eng::ui::Slider::EventType t) { sliderEventBase(s, t); });
        // Keeps the slider and its ball above the markers, which are added to the same parent
        // later.
        m_slider->setLocalZOrder(10);
    }
    m_selectedAmountLabel = m_bg->getChildByName<eng::ui::Text*>("selected_amount");
    m_okButton = m_bg->getChildByName<eng::ui::Button*>("ok_button");
    if (m_okButton != nullptr) {
        m_okButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { clickBase(s, t); });
        m_okButton->setPressedActionEnabled(true);
        m_okButton->setZoomScale(-0.2f);
    }
    for (auto [name, slot] :
         {std::pair{"sample_marker", &m_sampleMarker}, std::pair{"sample_marker_text", &m_sampleMarkerText}}) {
        if (eng::Node* sample = m_bg->getChildByName(name)) {
            // Retain comes before removal, because the parent may hold the last reference. The
            // samples then live outside the scene as templates for cloning.
            sample->retain();
            sample->removeFromParentAndCleanup(false);
            *slot = sample;
        }
    }
    // The subclass hooks run in order of need: own nodes first, then amounts, markers for those
    // amounts, and texts. Snapping comes before the label, which shows the amount at the index
    // that snapping picks.
    extractElementsFromCSB();
    populateAmountsToShow();
    updateAmountMarkers();
    refreshUIAndTranslations();
    snapToNearest();
    updateSelectedAmountLabel();
    return true;
}

void DiscreteSelectionPopup::populateAmountsToShow() {
    for (int64_t amount : {100, 5000, 10000, 100000}) m_amounts.push_back(amount);
}

void DiscreteSelectionPopup::releaseCallbackTarget() {
    if (m_callbackTarget != nullptr) m_callbackTarget->release();
    m_callbackTarget = nullptr;
}

std::string DiscreteSelectionPopup::convertMarkerAmountToString(int64_t amount) {
    return Utils::getShortStringFromInt64(amount, 3, wzui::config().getNumericSystem());
}

// The nodes are detached before the lists are emptied; the other way round, the markers would stay
// on the background with nothing left here to find them by.
void DiscreteSelectionPopup::removeAllMarkers() {
    for (eng::Node* n : m_markers) n->removeFromParent();
    for (eng::Node* n : m_markerTexts) n->removeFromParent();
    m_markers.clear();
    m_markerTexts.clear();
}

// Rebuilds the markers from m_amounts, so it has to be called again when the amounts change. Old
// markers go even if a missing part prevents new ones.
void DiscreteSelectionPopup::updateAmountMarkers() {
    removeAllMarkers();
    if (m_slider == nullptr || m_sampleMarker == nullptr || m_sampleMarkerText == nullptr || m_bg == nullptr) return;
    const float start = getMarkerStartMargin(), end = getEndStartMargin();
    const float ws = m_slider->getContentSize().width;
    const float xl = m_slider->getPositionX() - ws / 2;
    const float ym = m_sampleMarker->getPositionY(), yt = m_sampleMarkerText->getPositionY();
    const size_t n = m_amounts.size();
    // The amounts split the track into n - 1 equal parts. With four amounts, a slider 300 wide
    // centred at 200 and the default margins, the markers stand at 52, 150, 250 and 347. Fewer
    // than two amounts would divide by zero or wrap around, hence the other branch.
    const float spacing = n >= 2 ? ws / static_cast<float>(n - 1) : ws;
    for (size_t i = 0; i < n; ++i) {
        float x = xl + static_cast<float>(i) * spacing;
        if (i == 0) x += start;
        if (i == n - 1 && i != 0) x -= end;
        eng::Node* marker = eng::ui::cloneNode(m_sampleMarker);
        marker->setPosition(x, ym);
        eng::Node* text = eng::ui::cloneNode(m_sampleMarkerText);
        text->setPosition(x, yt);
        if (auto* t = dynamic_cast<eng::ui::Text*>(text)) t->setString(convertMarkerAmountToString(m_amounts[i]));
        m_bg->addChild(marker);
        m_bg->addChild(text);
        m_markers.pushBack(marker);
        m_markerTexts.pushBack(text);
    }
}

// Turns the slider's percent into an index and moves the ball onto that stop. With four amounts
// the step is 33.3, so 40 gives round(1.2) = 1 and the ball goes to 33, while 60 gives index 2 and
// 66. Two amounts switch at 50, and a single one parks the ball in the middle.
void DiscreteSelectionPopup::snapToNearest() {
    if (m_slider == nullptr || m_amounts.empty()) return;
    const int p = m_slider->getPercent();
    const size_t n = m_amounts.size();
    if (n == 1) {
        m_selectedIndex = 0;
        m_slider->setPercent(50);
    } else if (n == 2) {
        m_selectedIndex = p > 49 ? 1 : 0;
        m_slider->setPercent(p > 49 ? 100 : 0);
    } else {
        const float step = 100.f / static_cast<float>(n - 1);
        const int index = static_cast<int>(std::round(static_cast<float>(p) / step));
        m_slider->setPercent(static_cast<int>(step * static_cast<float>(index)));
        m_selectedIndex = std::clamp(index, 0, static_cast<int>(n) - 1);
    }
}

void DiscreteSelectionPopup::onAmountChanged() { updateSelectedAmountLabel(); }

void DiscreteSelectionPopup::updateSelectedAmountLabel() {
    if (m_selectedAmountLabel != nullptr && !m_amounts.empty())
        m_selectedAmountLabel->setString(convertMarkerAmountToString(getSelectedAmount()));
}

// The clamp covers an index left over from a longer list. Empty lists return first, since there
// would be no valid range to clamp to.
int64_t DiscreteSelectionPopup::getSelectedAmount() const {
    if (m_amounts.empty()) return 0;
    return m_amounts[static_cast<size_t>(std::clamp(m_selectedIndex, 0, static_cast<int>(m_amounts.size()) - 1))];
}

// Reacts only when the ball is let go or the touch is cancelled; snapping during the drag would
// pull the ball away from the finger.
void DiscreteSelectionPopup::sliderEvent(eng::Ref*, eng::ui::Slider::EventType type) {
    if (type != eng::ui::Slider::EventType::ON_SLIDEBALL_UP && type != eng::ui::Slider::EventType::ON_SLIDEBALL_CANCEL)
        return;
    snapToNearest();
    onAmountChanged();
}

void DiscreteSelectionPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Once the popup is closing, further touches are dropped, so a quick second tap on OK does not
    // report the choice again.
    if (markedToClose()) return;
    eng::RefPtr<DiscreteSelectionPopup> keep(this);
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_okButton) close(true);
        if (sender == m_okButton || sender == m_closeButton) onOkClicked();
    }
    Popup::click(sender, type);
}

void DiscreteSelectionPopup::onOkClicked() {
    if (m_okCallback) m_okCallback(this);
}

// Gives up the retained templates and the callback target as soon as the popup leaves the scene.
// The pointers are cleared for the destructor's sake, and from then on updateAmountMarkers can
// only remove markers.
void DiscreteSelectionPopup::onExit() {
    if (m_sampleMarker != nullptr) m_sampleMarker->release();
    if (m_sampleMarkerText != nullptr) m_sampleMarkerText->release();
    m_sampleMarker = m_sampleMarkerText = nullptr;
    releaseCallbackTarget();
    Popup::onExit();
}
