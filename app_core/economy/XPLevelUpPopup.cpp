/*
 * Shows the prizes of a reached XP level as tiles and pays them through XPPrizeManager. The popup
 * keeps its own copy of one prize, and PrizeTileRow clones the layout's template once per prize.
 * extractElementsFromCSB must run before refreshUIAndTranslations, because filling the row needs
 * the row and template it sets up; onSlideInComplete then reveals the tiles. Button and back key
 * both claim through collectPrizes, where m_collected stops a second claim.
 */
#include "app_core/economy/XPLevelUpPopup.h"

#include <algorithm>

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"

// ---------------------------------------------------------------- XPLevelUpPopupTile

XPLevelUpPopupTile* XPLevelUpPopupTile::create(eng::ui::ImageView* templateView) {
    if (templateView == nullptr) return nullptr;
    auto* copy = static_cast<eng::ui::ImageView*>(templateView->clone());
    copy->setVisible(true);
    return eng::createHelper<XPLevelUpPopupTile>(copy);
}

// refreshUI runs here on a default prize, since the real one is not known yet; whoever calls
// setPrize later has to call refreshUI again, as PrizeTileRow::fill does.
bool XPLevelUpPopupTile::init(eng::ui::ImageView* templateView) {
    if (!LayoutkitTile::init(templateView)) return false;
    m_centerImage = templateView->getChildByName<eng::ui::ImageView*>("center_image");
    m_amountText = templateView->getChildByName<eng::ui::Text*>("amount_text");
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    refreshUI();
    return true;
}

void XPLevelUpPopupTile::refreshUI() {
    // The default case below hides the picture, so a tile that is given another prize must first
    // get its opacity back.
    if (m_centerImage != nullptr) m_centerImage->setOpacity(255);
    if (m_amountText != nullptr) m_amountText->setString(Utils::intToString(static_cast<int32_t>(m_prize.amount)));
    if (m_centerImage == nullptr) return;
    switch (m_prize.type) {
        case GenericPrize::COLLECTABLE: {
            // A text id wins over the number: with an empty prizeIDString and prizeID 7 the
            // picture is looked up as "7".
            const std::string name =
                    m_prize.prizeIDString.empty() ? Utils::intToString(m_prize.prizeID) : m_prize.prizeIDString;
            m_centerImage->loadTexture(AssetPathHelper::getPathForCollectableMain(name));
            break;
        }
        case GenericPrize::CURRENCY:
            // The icon of a handful, whatever the amount.
            m_centerImage->loadTexture(
                    AssetPathHelper::getIconPathForCurrency(static_cast<ECurrency>(m_prize.prizeID), 10));
            break;
        default:
            m_centerImage->setOpacity(0);
            break;
    }
}

// ---------------------------------------------------------------- PrizeTileRow

PrizeTileRow::~PrizeTileRow() {
    if (m_template != nullptr) m_template->release();
}

void PrizeTileRow::attach(eng::Node* panel, eng::ui::ImageView* tileTemplate) {
    m_panel = panel;
    m_row = WzContainer::create();
    panel->addChild(m_row);
    if (tileTemplate != nullptr) {
        m_template = tileTemplate;
        // Retain comes before the removal: the panel may hold the last reference, and taking the
        // template out would then destroy it while fill still has to clone it.
        m_template->retain();
        m_template->removeFromParentAndCleanup(false);
    }
}

void PrizeTileRow::fill(const std::vector<GenericPrize>& prizes,
                        const std::function<void(XPLevelUpPopupTile*)>& dress) {
    if (m_row == nullptr || m_template == nullptr) return;
    // A refresh can run more than once, so the old tiles go first; otherwise the prizes would show
    // twice.
    m_row->removeAllChildren();
    for (const GenericPrize& prize : prizes) {
        XPLevelUpPopupTile* tile = XPLevelUpPopupTile::create(m_template);
        if (tile == nullptr) continue;
        tile->setPrize(prize);
        tile->refreshUI();
        if (dress) dress(tile);
        m_row->addChild(tile);
    }
    // Aligned only after the tiles are in the row, as the spacing depends on all of them. The
    // template is out of the panel but keeps its position, which gives the height.
    m_row->alignItemsHorizontallyWithPadding(10.f);
    m_row->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    m_row->setPosition(m_panel->getContentSize().width / 2, m_template->getPositionY());
    for (eng::Node* tile : m_row->getChildren()) tile->setVisible(false);
}

void PrizeTileRow::stampIn() {
    if (m_row == nullptr) return;
    for (eng::Node* tile : m_row->getChildren()) {
        tile->setVisible(true);
        WzAnimationUtils::addStampAnimation(tile, 3.f, 1.f);
    }
}

// ---------------------------------------------------------------- XPLevelUpPopup

XPLevelUpPopup* XPLevelUpPopup::show(XPLevelUpPrize& prize) { return economy::showOnPopupStack(create(prize)); }

XPLevelUpPopup* XPLevelUpPopup::create(XPLevelUpPrize& prize) { return eng::createHelper<XPLevelUpPopup>(prize); }

XPLevelUpPopup* XPLevelUpPopup::showForFirstQueuedLevel() {
    std::vector<XPLevelUpPrize> queued = XPPrizeManager::getInstance()->getToBeClaimedPrizes();
    if (queued.empty()) return nullptr;
    return show(queued.front());
}

bool XPLevelUpPopup::init(XPLevelUpPrize& prize) {
    // Stored before the base init, so the prize is there however early the layout is filled. It
    // has to be a copy because showForFirstQueuedLevel passes an element of a local vector.
    m_prize = prize;
    if (!SlideInPopup::init()) return false;
    setBGLayerOpacity(230);
    return true;
}

XPLevelUpPopup::~XPLevelUpPopup() = default;

void XPLevelUpPopup::extractElementsFromCSB() {
    m_tiles.attach(m_panel, dynamic_cast<eng::ui::ImageView*>(panelChild("tile_bg")));
    m_claimButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("claim_button")), -0.1f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    m_levelText = dynamic_cast<eng::ui::Text*>(panelChild("current_level_text"));
    m_topLevelText = dynamic_cast<eng::ui::Text*>(panelChild("top_current_level_text"));
}

void XPLevelUpPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    if (m_topLevelText != nullptr) m_topLevelText->setString(Utils::intToString(m_prize.level));
    m_tiles.fill(m_prize.prizes);
}

void XPLevelUpPopup::onSlideInComplete() { m_tiles.stampIn(); }

void XPLevelUpPopup::collectPrizes() {
    if (m_collected) return;
    m_collected = true;
    XPPrizeManager* manager = XPPrizeManager::getInstance();
    // A copy of the queue, so waiting stays valid while the claim takes the level off the live
    // one. With levels 5 and 6 queued, the popup for 5 pays 5 and then finds 6 in front.
    const std::vector<XPLevelUpPrize> queued = manager->getToBeClaimedPrizes();
    auto waiting = std::find_if(queued.begin(), queued.end(),
                                [this](const XPLevelUpPrize& p) { return p.level == m_prize.level; });
    // A level no longer waiting was paid already: nothing is credited twice.
    if (waiting != queued.end()) manager->collectPrizes(*waiting);
    // Every level reached is paid: the next one waiting follows at once.
    showForFirstQueuedLevel();
}

void XPLevelUpPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Testing sender for null keeps a null sender from matching a claim button the layout lacks.
    // After a claim the touch still goes on to the base class.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_claimButton && !m_collected) {
        wzui::playEffect(kClaimSound);
        collectPrizes();
        close(true);
    }
    SlideInPopup::click(sender, type);
}

void XPLevelUpPopup::closeOnBackButton() {
    if (!m_collected) {
        wzui::playEffect(kClaimSound);
        collectPrizes();
    }
    SlideInPopup::closeOnBackButton();
}
