/*
 * Builds tiles around an image view taken out of a layout. Both ways in, by file and by template,
 * end in init(ImageView*), which moves the template under the tile and then lets the virtual
 * extractElementsFromBG() look up named parts. Parts that a template lacks stay null, and the
 * setters skip them. The currency tile shows its values through refreshUI(), which create() does
 * not run, so the caller has to.
 */
#include "app_core/ui_core/LayoutkitTile.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"

bool LayoutkitTile::init(const std::string& layoutFile) {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(layoutFile);
    // Holds the loaded tree until the return: the image view is still a child of it when init(bg)
    // starts.
    eng::RefPtr<eng::Node> keep(root);
    auto* bg = root->getChildByName<eng::ui::ImageView*>("bg");
    if (bg == nullptr) {
        eng::log("LayoutkitTile: %s has no image view \"bg\"", layoutFile.c_str());
        bg = eng::ui::ImageView::create();
        bg->ignoreContentAdaptWithSize(false);
        bg->setContentSize(eng::Size(200, 200));
        eng::Node* box = wzui::makePlaceholder("no bg in " + layoutFile, eng::Size(200, 200));
        box->setPosition(100, 100);
        bg->addChild(box);
    }
    // This call is virtual, so a subclass that overrides the template version gets its own set-up
    // here too.
    return init(bg);
}

bool LayoutkitTile::init(eng::ui::ImageView* templateView) {
    if (!eng::ui::Widget::init() || templateView == nullptr) return false;
    m_template = templateView;
    // Leaving the old parent may drop the last other reference to the template; this one bridges
    // the gap until addChild() takes it.
    eng::RefPtr<eng::ui::ImageView> keep(templateView);
    templateView->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    templateView->removeFromParentAndCleanup(false);
    addChild(templateView);
    // Runs last, when the template is attached and m_template is set, so that overrides can rely
    // on both.
    extractElementsFromBG(templateView);
    return true;
}

void LayoutkitTile::extractElementsFromBG(eng::ui::ImageView* templateView) {
    m_bg2 = templateView->getChildByName("bg2");
    if (m_bg2 != nullptr) {
        m_bg2->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        m_bg2->setLocalZOrder(-1);
    }
    // The tile takes the template's size, so the template's normalized position of one half puts
    // it in the middle of the tile.
    setContentSize(templateView->getContentSize());
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
}

// ---------------------------------------------------------------- CSDTileWithTexts

CSDTileWithTexts* CSDTileWithTexts::create(eng::ui::ImageView* templateView) {
    auto* tile = new (std::nothrow) CSDTileWithTexts();
    // After a failed init() the tile is deleted here, before it reaches the autorelease pool, and
    // the caller gets null.
    if (tile == nullptr || !tile->init(templateView)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool CSDTileWithTexts::init(eng::ui::ImageView* templateView) {
    if (!LayoutkitTile::init(templateView)) return false;
    // Drops any earlier callback, so setClickCallback() has to come after init().
    m_clickCallback = nullptr;
    m_tileButton = templateView->getChildByName<eng::ui::Button*>("tile_button");
    if (m_tileButton != nullptr) {
        m_tileButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        m_tileButton->setPressedActionEnabled(true);
        m_tileButton->setZoomScale(-0.2f);
    }
    m_text1 = templateView->getChildByName<eng::ui::Text*>("text1");
    m_text2 = templateView->getChildByName<eng::ui::Text*>("text2");
    m_text3 = templateView->getChildByName<eng::ui::Text*>("text3");
    m_overlay1 = templateView->getChildByName("overlay1");
    m_overlay2 = templateView->getChildByName("overlay2");
    // Overlays start hidden whatever the layout says, until enableOverlay1() or enableOverlay2()
    // shows them.
    if (m_overlay1 != nullptr) m_overlay1->setVisible(false);
    if (m_overlay2 != nullptr) m_overlay2->setVisible(false);
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    return true;
}

void CSDTileWithTexts::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (m_clickCallback && type != eng::ui::TouchEventType::ENDED) m_clickCallback(this);
}

void CSDTileWithTexts::setText1(const std::string& text) {
    if (m_text1 != nullptr) m_text1->setString(text);
}
void CSDTileWithTexts::setText2(const std::string& text) {
    if (m_text2 != nullptr) m_text2->setString(text);
}
void CSDTileWithTexts::setText3(const std::string& text) {
    if (m_text3 != nullptr) m_text3->setString(text);
}
void CSDTileWithTexts::enableOverlay1(bool enable) {
    if (m_overlay1 != nullptr) m_overlay1->setVisible(enable);
}
void CSDTileWithTexts::enableOverlay2(bool enable) {
    if (m_overlay2 != nullptr) m_overlay2->setVisible(enable);
}
void CSDTileWithTexts::setEnableClick(bool enable) {
    if (m_tileButton != nullptr) m_tileButton->setEnabled(enable);
}

// ---------------------------------------------------------------- CurrencyIconAndAmountTile

CurrencyIconAndAmountTile* CurrencyIconAndAmountTile::create(eng::ui::ImageView* templateView, ECurrency currency,
                                                             int64_t amount) {
    auto* tile = new (std::nothrow) CurrencyIconAndAmountTile();
    if (tile == nullptr || !tile->init(templateView, currency, amount)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool CurrencyIconAndAmountTile::init(eng::ui::ImageView* templateView, ECurrency currency, int64_t amount) {
    // The base init() comes last because it calls extractElementsFromBG(), which then finds these
    // fields already set. The display options go back to their defaults here, so callers set them
    // after create() and before refreshUI().
    m_currency = currency;
    m_amount = amount;
    showPlusSign = false;
    useShortForm = false;
    shortFormDigits = 5;
    return LayoutkitTile::init(templateView);
}

void CurrencyIconAndAmountTile::extractElementsFromBG(eng::ui::ImageView* templateView) {
    LayoutkitTile::extractElementsFromBG(templateView);
    m_icon = templateView->getChildByName<eng::ui::ImageView*>("icon");
    m_amountLabel = templateView->getChildByName<eng::ui::Text*>("amount_label");
    if (m_icon == nullptr || m_amountLabel == nullptr)
        eng::log("CurrencyIconAndAmountTile: the template lacks \"icon\" or \"amount_label\"");
}

std::string CurrencyIconAndAmountTile::amountText() const {
    // The digit limit and the numeric system matter for the short form alone. The plus sign below
    // goes in front whatever the amount, which suits amounts of zero or more.
    const std::string number =
            useShortForm ? Utils::getShortStringFromInt64(m_amount, shortFormDigits, wzui::config().getNumericSystem())
                         : Utils::int64ToString(m_amount);
    return showPlusSign ? "+" + number : number;
}

void CurrencyIconAndAmountTile::refreshUI() {
    if (m_icon != nullptr) m_icon->loadTexture(AssetPathHelper::getIconPathForCurrency(m_currency, 1));
    if (m_amountLabel != nullptr) m_amountLabel->setString(amountText());
}

void CurrencyIconAndAmountTile::setIconTexture(const std::string& path) {
    // Lasts until the next refreshUI(), which loads the currency's own icon again.
    if (m_icon != nullptr) m_icon->loadTexture(path);
}
