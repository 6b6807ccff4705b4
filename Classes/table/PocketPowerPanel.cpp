/*
 * Draws a seat's row of power tiles from two lists, m_powers and m_highlightPowers, and passes
 * taps on through stored callbacks. Changing the lists alters nothing on screen until refreshUI
 * runs: it adds tiles for new powers, pads the row to two, checks off tiles whose power has left
 * the list, and then lights or greys each tile. Tiles are matched to powers by value. The seat id
 * and the click callback are copied into the tiles, so their setters also push them to the tiles
 * already made.
 */
#include "Classes/table/PocketPowerPanel.h"

#include <algorithm>

#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {
constexpr float kSkipGap = 10.f;
const eng::Color3B kGrey(128, 128, 128);

void pressable(eng::ui::Button* button) {
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.2f);
}
}  // namespace

// ------------------------------------------------------------------------------- PowerInGameTile

PowerInGameTile* PowerInGameTile::create() { return eng::createHelper<PowerInGameTile>(); }

bool PowerInGameTile::init() {
    if (!LayoutkitTile::init(std::string(kLayout))) return false;
    m_clickCallback = nullptr;
    m_sid = -1;
    eng::ui::ImageView* bg = getTemplate();
    m_tileButton = bg->getChildByName<eng::ui::Button*>("tile_button");
    if (m_tileButton != nullptr) {
        m_tileButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        pressable(m_tileButton);
    }
    m_powerImage = bg->getChildByName<eng::ui::ImageView*>("power_image");
    m_checkMark = bg->getChildByName("check_mark");
    if (m_checkMark != nullptr) m_checkMark->setVisible(false);
    m_highlight = bg->getChildByName("highlight");
    if (m_highlight != nullptr) {
        m_highlight->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.9f), eng::ScaleTo::create(0.5f, 1.0f))));
    }
    m_numberBg = bg->getChildByName("number_bg");
    m_numberText = bg->getChildByName("number_text");
    // A layout without these nodes is only logged: the methods that use them check for null, so
    // the tile still loads but shows or does less.
    if (m_tileButton == nullptr || m_powerImage == nullptr) {
        eng::log("PowerInGameTile: %s lacks \"tile_button\" or \"power_image\"", kLayout);
    }
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    return true;
}

void PowerInGameTile::refreshUI() {
    if (m_numberText != nullptr) m_numberText->setVisible(false);
    if (m_numberBg != nullptr) m_numberBg->setVisible(false);
    if (m_powerImage == nullptr) return;
    if (m_power == EPiecePower_NONE) {
        m_powerImage->setVisible(false);
    } else {
        m_powerImage->setVisible(true);
        m_powerImage->loadTexture(AssetPathHelper::pathForPowerIcon(m_power));
    }
}

void PowerInGameTile::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || !m_clickCallback) return;
    // The callback may drop the last other reference to this tile; without this one the tile, and
    // the function being called inside it, could be destroyed in mid-call.
    eng::RefPtr<PowerInGameTile> keep(this);
    m_clickCallback(this);
}

void PowerInGameTile::enableHighLight(bool on) {
    // The colour and opacity set below are the tile's own; cascading carries them to the picture
    // and the other children.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    if (m_powerImage != nullptr) {
        if (on) {
            // refreshUI calls this again for tiles that are already lively, so the tag check keeps
            // a second wobble from piling onto the first.
            if (m_powerImage->getActionByTag(PocketPowerPanel::kWobbleTag) == nullptr) {
                auto* swing =
                        eng::Sequence::create(eng::RotateTo::create(0.1f, 15.f), eng::RotateTo::create(0.1f, -15.f),
                                              eng::RotateTo::create(0.05f, 0.f));
                // One round is 3 swings of 0.25 s and a rest of 0.5 s, 1.25 s in all.
                auto* wobble = eng::RepeatForever::create(
                        eng::Sequence::create(eng::Repeat::create(swing, 3), eng::DelayTime::create(0.5f)));
                wobble->setTag(PocketPowerPanel::kWobbleTag);
                m_powerImage->runAction(wobble);
            }
        } else {
            m_powerImage->stopAllActions();
            // Stopping can catch the picture in mid-swing, say at 10 degrees, so it is set upright
            // again.
            m_powerImage->setRotation(0.f);
        }
    }
    setColor(on ? eng::Color3B::WHITE : kGrey);
    setOpacity(on ? 255 : 150);
    if (m_highlight != nullptr) m_highlight->setVisible(false);
}

void PowerInGameTile::setEnableClick(bool enable) {
    if (m_tileButton != nullptr) m_tileButton->setEnabled(enable);
}

// ------------------------------------------------------------------------------ PocketPowerPanel

PocketPowerPanel* PocketPowerPanel::create() { return eng::createHelper<PocketPowerPanel>(); }

bool PocketPowerPanel::init() {
    if (!eng::Node::init()) return false;
    m_clickCallback = nullptr;
    m_skipCallback = nullptr;
    m_sid = -1;
    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayout);
    eng::RefPtr<eng::Node> keepRoot(root);
    m_bg = root->getChildByName("bg");
    if (m_bg == nullptr) {
        eng::log("PocketPowerPanel: %s has no \"bg\"", kLayout);
        return false;
    }
    // Detaching takes away root's hold on bg, so this reference keeps bg alive until addChild
    // gives it a new parent; init's hold on root ends when it returns.
    eng::RefPtr<eng::Node> keepBg(m_bg);
    m_bg->removeFromParentAndCleanup(false);
    addChild(m_bg);
    m_bg2 = m_bg->getChildByName("bg2");
    m_container = WzContainer::create();
    m_container->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    m_bg->addChild(m_container);
    m_skipButton = m_bg->getChildByName<eng::ui::Button*>("skip_button");
    if (m_skipButton != nullptr) {
        m_skipButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        pressable(m_skipButton);
        m_skipButton->setVisible(false);
    }
    return true;
}

void PocketPowerPanel::setClientSID(long sid) {
    m_sid = sid;
    for (PowerInGameTile* tile : m_tiles) tile->m_sid = sid;
}

void PocketPowerPanel::setClickCallback(std::function<void(eng::Ref*)> callback) {
    m_clickCallback = std::move(callback);
    for (PowerInGameTile* tile : m_tiles) tile->setClickCallback(m_clickCallback);
}

void PocketPowerPanel::setSkipButtonVisible(bool visible) {
    if (m_skipButton != nullptr) m_skipButton->setVisible(visible);
}

bool PocketPowerPanel::isDirty() const {
    if (m_tiles.size() != m_powers.size()) return true;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i]->m_power != m_powers[i]) return true;
    }
    return false;
}

PowerInGameTile* PocketPowerPanel::getTileByPower(EPiecePower power) const {
    for (PowerInGameTile* tile : m_tiles) {
        if (tile->m_power == power) return tile;
    }
    return nullptr;
}

std::vector<EPiecePower> PocketPowerPanel::getExtraPowers() const {
    std::vector<EPiecePower> extra;
    for (EPiecePower power : m_powers) {
        // One tile is enough to cover a power here: with tiles for 2 and 5 and powers 2, 5 and 6,
        // only 6 is returned.
        if (getTileByPower(power) == nullptr) extra.push_back(power);
    }
    return extra;
}

std::vector<PowerInGameTile*> PocketPowerPanel::getExtraTiles() const {
    std::vector<PowerInGameTile*> extra;
    for (PowerInGameTile* tile : m_tiles) {
        // Besides the tiles of powers no longer held, this finds the padding slots, unless NONE is
        // itself listed.
        if (std::find(m_powers.begin(), m_powers.end(), tile->m_power) == m_powers.end()) extra.push_back(tile);
    }
    return extra;
}

bool PocketPowerPanel::shouldHighLight(EPiecePower power) const {
    return std::find(m_highlightPowers.begin(), m_highlightPowers.end(), power) != m_highlightPowers.end();
}

PowerInGameTile* PocketPowerPanel::addTile(EPiecePower power) {
    PowerInGameTile* tile = PowerInGameTile::create();
    if (tile == nullptr) return nullptr;
    tile->m_power = power;
    tile->m_sid = m_sid;
    tile->refreshUI();
    m_container->addChild(tile);
    m_tiles.push_back(tile);
    return tile;
}

void PocketPowerPanel::refreshUI() {
    for (EPiecePower power : getExtraPowers()) {
        if (PowerInGameTile* tile = addTile(power)) tile->setClickCallback(m_clickCallback);
    }
    // A first refresh with one power adds one empty slot beside it. The break matters when a tile
    // can't be created: the count would never reach two and the loop would not end.
    while (m_tiles.size() < 2) {
        if (addTile(EPiecePower_NONE) == nullptr) break;
    }
    for (PowerInGameTile* tile : getExtraTiles()) {
        // With tiles 2 and 5 and only 5 still listed, tile 2 gets the check mark; empty slots are
        // left out, as they stand for no power.
        if (tile->m_power != EPiecePower_NONE && tile->getCheckMark() != nullptr)
            tile->getCheckMark()->setVisible(true);
        tile->setEnableClick(false);
    }
    for (PowerInGameTile* tile : m_tiles) {
        const bool usable = shouldHighLight(tile->m_power);
        tile->enableHighLight(usable);
        // This has the last word on taps: for a power in the highlight list it overrides the
        // disabling above.
        tile->setEnableClick(usable);
    }
    m_container->alignItemsHorizontallyWithPadding(0.f);
    m_container->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // Read after the row is laid out, because the backdrop, the skip button and the panel all take
    // their measure from it.
    const eng::Size size = m_container->getContentSize();
    if (m_bg2 != nullptr) m_bg2->setContentSize(size);
    if (m_skipButton != nullptr) {
        // Above the row, not beside it: the local panel stands at the bottom of the screen, where
        // the HUD's chat and emoji buttons sit beside it.
        const float buttonHeight = m_skipButton->getContentSize().height * m_skipButton->getScaleY();
        // The scaled height is used so that the gap allows for the button's scale: a row of 80 and
        // a button of 40 give y = 40 + 20 + 10 = 70.
        m_skipButton->setPosition(eng::Vec2(0.f, size.height / 2 + buttonHeight / 2 + kSkipGap));
    }
    setContentSize(size);
}

void PocketPowerPanel::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || sender != m_skipButton || !m_skipCallback) return;
    eng::RefPtr<PocketPowerPanel> keep(this);
    m_skipCallback(sender);
}
