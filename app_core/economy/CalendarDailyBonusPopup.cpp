/*
 * Draws the month of daily prizes and turns a tap on the claim button into a claim. The popup
 * takes the scroll view out of its loaded layout and hands it to the grid, which builds its tiles
 * from clones of the tile template. A tile is given its prize, state and month first and is
 * painted by refreshUI afterwards. The record of collected days stays in CDBDataManager, which the
 * tiles, the button and the tap handler ask when they need it.
 */
#include "app_core/economy/CalendarDailyBonusPopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/base/Log.h"

using CalendarDailyBonus::CDBDataManager;
using CalendarDailyBonus::ETileState;

namespace {

std::string tr(const std::string& text) { return LocalizationManager::getInstance()->getTranslationFor(text); }

}  // namespace

// ---------------------------------------------------------------- CalendarDailyBonusScrollTile

CalendarDailyBonusScrollTile* CalendarDailyBonusScrollTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<CalendarDailyBonusScrollTile>(templateView);
}

// Looks the parts up by name in the cloned layout. A null template fails the init but a missing
// part does not: its pointer stays null, so code that uses these pointers has to check them first.
bool CalendarDailyBonusScrollTile::init(eng::ui::ImageView* templateView) {
    if (!eng::ui::Widget::init() || templateView == nullptr) return false;
    m_template = templateView;
    economy::holdTemplate(this, templateView);
    m_dayText = templateView->getChildByName<eng::ui::Text*>("day_text");
    m_checkMark = templateView->getChildByName("check_mark");
    m_centerIcon = templateView->getChildByName<eng::ui::ImageView*>("center_icon");
    m_amountText = templateView->getChildByName<eng::ui::Text*>("amount_text");
    m_headerPink = templateView->getChildByName("header_pink");
    m_headerViolet = templateView->getChildByName("header_violet");
    m_headerSkyblue = templateView->getChildByName("header_skyblue");
    m_starEmitter = nullptr;
    return true;
}

// Null stands both for a name that is not one of the three and for a header the template lacks.
eng::Node* CalendarDailyBonusScrollTile::getHeader(const std::string& name) const {
    if (name == "header_pink") return m_headerPink;
    if (name == "header_violet") return m_headerViolet;
    if (name == "header_skyblue") return m_headerSkyblue;
    return nullptr;
}

// A month outside the table gives an empty text, so the tile then shows the day number alone.
std::string CalendarDailyBonusScrollTile::monthAbbreviation(int month) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 0 && month < 12 ? kMonths[month] : "";
}

// Paints from the values the setters stored, so they have to run first; without them the tile
// would show its defaults, a collected January 1 with 10 coins.
void CalendarDailyBonusScrollTile::refreshUI() {
    const GenericPrize& prize = m_dayPrize.prize;
    // A prize of another type keeps the picture from the template, though its amount is still
    // written. The icon is chosen by the amount as well as the currency.
    if (prize.type == GenericPrize::CURRENCY && m_centerIcon != nullptr) {
        m_centerIcon->loadTexture(AssetPathHelper::getIconPathForCurrency(static_cast<ECurrency>(prize.prizeID),
                                                                          static_cast<long>(prize.amount)));
    }
    if (m_amountText != nullptr) m_amountText->setString(Utils::int64ToString(static_cast<long>(prize.amount)));

    // The five states reduce to three flags. TODAY_COLLECTED sets both checked and today, while
    // EARLIER_MISSED sets none of them and so ends up without a check mark at opacity 100.
    const bool checked = m_tileState == ETileState::EARLIER_COLLECTED || m_tileState == ETileState::TODAY_COLLECTED;
    const bool today = m_tileState == ETileState::TODAY_OPEN || m_tileState == ETileState::TODAY_COLLECTED;
    const bool later = m_tileState == ETileState::LATER;
    WzUI::setVisibleIfNotNull(m_checkMark, checked);
    // Pink is for later days and sky blue for today and earlier ones, so the two never show
    // together; violet is hidden in every state.
    WzUI::setVisibleIfNotNull(m_headerPink, later);
    WzUI::setVisibleIfNotNull(m_headerViolet, false);
    WzUI::setVisibleIfNotNull(m_headerSkyblue, !later);
    if (m_template != nullptr) m_template->setOpacity(today ? 255 : later ? 230 : 100);

    // The null test keeps a repeated refresh from stacking a second emitter on the tile.
    if (m_starEmitter == nullptr && today) {
        m_starEmitter = WzAnimationUtils::createStarEmitter(kStarImage, 100);
        if (m_starEmitter != nullptr) {
            m_starEmitter->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            addChild(m_starEmitter);
        }
    }
    // The day index counts from 0, hence the 1 added: index 4 in month 2 reads "Mar5".
    if (m_dayText != nullptr) m_dayText->setString(monthAbbreviation(m_month) + Utils::intToString(m_dayPrize.day + 1));
}

// ---------------------------------------------------------------- CalendarDailyBonusScrollView

CalendarDailyBonusScrollView* CalendarDailyBonusScrollView::create(eng::ui::ScrollView* scrollView) {
    return eng::createHelper<CalendarDailyBonusScrollView>(scrollView);
}

// The base init has to come first, since filling the grid needs the scroll view it is given.
bool CalendarDailyBonusScrollView::init(eng::ui::ScrollView* scrollView) {
    if (!BaseScrollViewWithSpinner::init(scrollView)) return false;
    checkDataAndRefreshUI(true);
    return true;
}

void CalendarDailyBonusScrollView::onExit() { BaseScrollViewWithSpinner::onExit(); }

// The prizes come from a table in memory, so there is nothing to wait for: the spinner goes at
// once and the tiles are rebuilt whatever the argument says.
void CalendarDailyBonusScrollView::checkDataAndRefreshUI(bool) {
    hideSpinner();
    repopulateTiles();
}

int CalendarDailyBonusScrollView::numberOfTiles() {
    return static_cast<int>(CDBDataManager::getInstance()->getStaticData().dayPrizes.size());
}

bool CalendarDailyBonusScrollView::isTile(eng::Node* node) {
    return node != nullptr && dynamic_cast<CalendarDailyBonusScrollTile*>(node) != nullptr;
}

// The tile index doubles as the day index, so one number picks both the prize and the state.
eng::ui::Widget* CalendarDailyBonusScrollView::createNewTile(int index) {
    if (getTileTemplate() == nullptr) return nullptr;
    auto* copy = static_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
    CalendarDailyBonusScrollTile* tile = CalendarDailyBonusScrollTile::create(copy);
    if (tile == nullptr) return nullptr;
    CDBDataManager* data = CDBDataManager::getInstance();
    // getDayPrize throws for an index past the table. Such a tile is returned without data and
    // unpainted instead.
    if (index < numberOfTiles()) {
        tile->setDayPrize(data->getStaticData().getDayPrize(index));
        tile->setTileState(data->getTileState(index));
        tile->setMonth(data->getTimeNow().tm_mon);
        tile->refreshUI();
    }
    return tile;
}

// ---------------------------------------------------------------- CalendarDailyBonusPopup

CalendarDailyBonusPopup* CalendarDailyBonusPopup::show() { return economy::showOnPopupStack(create()); }

CalendarDailyBonusPopup* CalendarDailyBonusPopup::create() { return eng::createHelper<CalendarDailyBonusPopup>(); }

bool CalendarDailyBonusPopup::init() {
    if (!SlideInPopup::init()) return false;
    setBGLayerOpacity(245);
    return true;
}

// The claim button is wired before the grid is built, so a layout without a scroll view still
// gives a popup that can claim.
void CalendarDailyBonusPopup::extractElementsFromCSB() {
    m_claimButton = economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild("day_claim_button")), -0.2f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    auto* view = dynamic_cast<eng::ui::ScrollView*>(panelChild("scroll_view"));
    if (view == nullptr) return;
    // Leaving the parent drops the parent's reference to the view; this one keeps it alive until
    // the grid has taken it over.
    eng::RefPtr<eng::ui::ScrollView> keep(view);
    view->removeFromParentAndCleanup(false);
    m_grid = CalendarDailyBonusScrollView::create(view);
    if (m_grid == nullptr) return;
    m_panel->addChild(m_grid);
    // This is the day of the month counted from 1, not the day index: day 15 scrolls to 15 * 100 /
    // 30 = 50 percent.
    const int day = CDBDataManager::getInstance()->getTimeNow().tm_mday;
    m_grid->getInnerScrollView()->scrollToPercentVertical(scrollPercentForDay(day), 1.f, true);
}

void CalendarDailyBonusPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    if (m_claimButton == nullptr) return;
    // A collected day only dims the button. It stays enabled because the tap must still reach
    // click, which explains why there is nothing to claim.
    m_claimButton->setEnabled(true);
    m_claimButton->setOpacity(CDBDataManager::getInstance()->isTodaysPrizeCollected() ? 150 : 255);
}

// Acts when the touch on the claim button ends. The null test on the sender matters when the
// layout had no button, as a null sender would then equal m_claimButton.
void CalendarDailyBonusPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_claimButton) {
        CDBDataManager* data = CDBDataManager::getInstance();
        // Asked again at the tap rather than taken from the button's look, because the popup may
        // have stayed open past midnight since its last refresh.
        if (data->isTodaysPrizeCollected()) {
            auto* message = wzui::GenericTwoButtonPopupV2::show(
                    tr("Daily Bonus"), tr("You have already collected today's reward\n Please come back tomorrow."),
                    tr("OK"), tr("OK"));
            message->setCenterButtonText(tr("OK"));
            message->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
            message->refreshUIAndTranslations();
        } else {
            refreshUIAndTranslations();
            // The day is marked, then credited, through the reward journal.
            const CalendarDailyBonus::EClaimResult result = data->claimTodaysPrize();
            if (result == CalendarDailyBonus::EClaimResult::NOT_SAVED) {
                // Nothing was paid: a prize whose mark is not kept would be paid again at every start.
                auto* message =
                        wzui::GenericTwoButtonPopupV2::show(tr("Daily Bonus"), tr(kNotSavedText), tr("OK"), tr("OK"));
                message->setCenterButtonText(tr("OK"));
                message->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
                message->refreshUIAndTranslations();
                // The popup stays open here, so the claim can be tried again. The return skips the
                // base call at the end of the method, so it is made before leaving.
                SlideInPopup::click(sender, type);
                return;
            }
            // The sound belongs to a credited prize alone; RECORDED_WITHOUT_CREDIT and
            // ALREADY_COLLECTED close the popup without it.
            if (result == CalendarDailyBonus::EClaimResult::CREDITED) wzui::playEffect(kClaimSound);
            close(true);
        }
    }
    SlideInPopup::click(sender, type);
}
