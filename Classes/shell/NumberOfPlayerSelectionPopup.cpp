/*
 * Runs the popup for players and entry fee, and its variant with power tiles. Taps change a small
 * state (player count, ladder index, tile states), and a refresh then derives the labels,
 * opacities and visibility from it. The base class finds its widgets in the layout and treats each
 * as optional, so a missing one is skipped. The variant extends the same extract and refresh
 * steps, calling the base version first. Tiles only report taps; the popup decides their state,
 * because one choice affects what the others may do.
 */
#include "Classes/shell/NumberOfPlayerSelectionPopup.h"

#include "Classes/server/LudoGameRoom.h"
#include "Classes/shell/MenuHooks.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/RewardedVideoOfferPopup.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {
// Indexed by the value of EPopupType, so the order must follow the enum.
constexpr const char* kSubTitles[] = {"VS Computer", "Local Multiplayer", "Online Multiplayer"};
// Index i stands for i + 2 players, here and in m_checkBoxes.
constexpr const char* kCheckBoxNames[] = {"2player_checkbox", "3player_checkbox", "4player_checkbox"};

int64_t balanceOf(ECurrency currency) { return UserCurrencyManager::getInstance()->getUserBalance(currency); }

template <class T>
T* childOf(eng::Node* parent, const char* name) {
    return parent != nullptr ? parent->getChildByName<T*>(name) : nullptr;
}
}  // namespace

NumberOfPlayerSelectionPopup* NumberOfPlayerSelectionPopup::show(EPopupType type, bool online) {
    return economy::showOnPopupStack(create(type, online));
}

NumberOfPlayerSelectionPopup* NumberOfPlayerSelectionPopup::create(EPopupType type, bool online) {
    return eng::createHelper<NumberOfPlayerSelectionPopup>(type, online);
}

// The choices are stored before the base init, so that anything it triggers finds the ladder and
// type already set.
bool NumberOfPlayerSelectionPopup::init(EPopupType type, bool online) {
    m_popupType = type;
    m_online = online;
    // The minus button stops at index 1, so the zero entry is not reached by stepping; the popup
    // opens at 1000.
    m_buyInLadder = {0, 1000, 10000, 30000};
    m_selectedBuyInIndex = 1;
    m_selectedNumberOfPlayers = 2;
    return SlideInPopup::init();
}

// Maps 2, 3 and 4 to indexes 0, 1 and 2. Gives null for other counts and for a box the layout
// lacks.
eng::ui::CheckBox* NumberOfPlayerSelectionPopup::getPlayerCheckBox(int players) const {
    return players >= 2 && players <= 4 ? m_checkBoxes[players - 2] : nullptr;
}

void NumberOfPlayerSelectionPopup::extractElementsFromCSB() {
    m_subTitleLabel = dynamic_cast<eng::ui::Text*>(panelChild("sub_title_label"));
    if (eng::Node* second = m_panel->getChildByName("sub_title_label2")) second->setVisible(false);
    for (int i = 0; i < 3; ++i) {
        m_checkBoxes[i] = dynamic_cast<eng::ui::CheckBox*>(panelChild(kCheckBoxNames[i]));
        if (m_checkBoxes[i] != nullptr)
            m_checkBoxes[i]->addEventListener(
                    [this](eng::Ref* s, eng::ui::CheckBox::EventType e) { onCheckBoxClick(s, e); });
    }
    m_checkBoxContainer = WzContainer::create();
    // Read before the boxes move, since the container takes the place of the middle one.
    const eng::Vec2 middle = m_checkBoxes[1] != nullptr ? m_checkBoxes[1]->getPosition() : eng::Vec2();
    for (eng::ui::CheckBox* box : m_checkBoxes) {
        if (box == nullptr) continue;
        // Leaving the old parent drops its reference; this one keeps the box alive until the
        // container has taken it.
        eng::RefPtr<eng::ui::CheckBox> keep(box);
        box->removeFromParentAndCleanup(false);
        m_checkBoxContainer->addChild(box);
    }
    m_checkBoxContainer->setPosition(middle);
    m_panel->addChild(m_checkBoxContainer);
    // The buttons share one handler, and click() tells them apart by comparing the sender with
    // these fields.
    auto button = [this](const char* name) {
        return economy::listenToButton(dynamic_cast<eng::ui::Button*>(panelChild(name)), -0.1f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    m_playButton = button("play_button");
    m_plusButton = button("plus");
    m_minusButton = button("minus");
    m_buyButton = button("buy");
    m_watchAdButton = button("watch_ad");
    m_entryFeeLabel = dynamic_cast<eng::ui::Text*>(panelChild("buy_in_amount"));
    m_rewardLabel = dynamic_cast<eng::ui::Text*>(panelChild("reward_amount"));
    m_orText = m_panel->getChildByName("or_text");
    // Starts with two players by acting out a tap on the first box. It comes last because the tap
    // refreshes the labels and buttons found above.
    if (m_checkBoxes[0] != nullptr) onCheckBoxClick(m_checkBoxes[0], eng::ui::CheckBox::EventType::SELECTED);
}

// Makes the boxes a radio group: all are cleared, then exactly one is set again. A tap on the
// second box matches i = 1 and selects 3 players.
void NumberOfPlayerSelectionPopup::onCheckBoxClick(eng::Ref* sender, eng::ui::CheckBox::EventType event) {
    GameSoundManager::playEffect(kStepSound);
    for (eng::ui::CheckBox* box : m_checkBoxes)
        if (box != nullptr) box->setSelected(false);
    if (event == eng::ui::CheckBox::EventType::SELECTED) {
        for (int i = 0; i < 3; ++i)
            if (sender == m_checkBoxes[i]) m_selectedNumberOfPlayers = i + 2;
        if (auto* box = dynamic_cast<eng::ui::CheckBox*>(sender)) box->setSelected(true);
    } else {
        // Tapping the selected box keeps it selected.
        if (m_selectedNumberOfPlayers != 3 && m_selectedNumberOfPlayers != 4) m_selectedNumberOfPlayers = 2;
        if (eng::ui::CheckBox* box = getPlayerCheckBox(m_selectedNumberOfPlayers)) box->setSelected(true);
    }
    // The reward depends on the player count, so the labels are redone after a tap.
    refreshUIAndTranslations();
}

// A local game is free whatever the index says, and an index beyond the ladder also counts as no
// fee. Index 2, for example, gives 10000.
int64_t NumberOfPlayerSelectionPopup::getBuyInAmount() const {
    if (m_popupType == LOCAL_MULTIPLAYER || m_selectedBuyInIndex >= m_buyInLadder.size()) return 0;
    return m_buyInLadder[m_selectedBuyInIndex];
}

// Follows both the player count and the fee, so a check box tap changes it as much as a fee step
// does.
int64_t NumberOfPlayerSelectionPopup::getRewardAmount() const {
    return LudoPrizeDataProvider::getPrizeForRank(EGameId::LUDO, m_selectedNumberOfPlayers, getBuyInAmount(), 0, 1,
                                                  COIN);
}

// Adding to the index, instead of subtracting from the size, avoids unsigned wraparound on an
// empty ladder. With four entries, index 2 may still rise and index 3 may not.
bool NumberOfPlayerSelectionPopup::canIncrementBuyInAmount() const {
    return m_popupType != LOCAL_MULTIPLAYER && m_selectedBuyInIndex + 1 < m_buyInLadder.size();
}

bool NumberOfPlayerSelectionPopup::canDecrementBuyInAmount() const {
    return m_popupType != LOCAL_MULTIPLAYER && m_selectedBuyInIndex > 1;
}

// A local game explains itself with a toast; at the top of the ladder the tap simply changes
// nothing.
void NumberOfPlayerSelectionPopup::incrementBuyInAmount() {
    if (m_popupType == LOCAL_MULTIPLAYER)
        MenuHooks::showDefaultToast(kNoLocalFeeText);
    else if (canIncrementBuyInAmount())
        ++m_selectedBuyInIndex;
    refreshUIAndTranslations();
}

void NumberOfPlayerSelectionPopup::decrementBuyInAmount() {
    if (canDecrementBuyInAmount()) --m_selectedBuyInIndex;
    refreshUIAndTranslations();
}

// A balance equal to the fee is enough.
bool NumberOfPlayerSelectionPopup::isBalanceEnoughForSelectedBuyIn() const {
    return getBuyInAmount() <= balanceOf(COIN);
}

void NumberOfPlayerSelectionPopup::refreshUIAndTranslations() {
    SlideInPopup::refreshUIAndTranslations();
    // The buttons are dimmed but not disabled, so a tap on plus in a local game still arrives and
    // shows its toast.
    if (m_plusButton != nullptr) m_plusButton->setOpacity(canIncrementBuyInAmount() ? 255 : 155);
    if (m_minusButton != nullptr) m_minusButton->setOpacity(canDecrementBuyInAmount() ? 255 : 155);
    for (eng::ui::CheckBox* box : m_checkBoxes)
        if (box != nullptr) box->setVisible(true);
    for (eng::Node* hidden : {m_orText, static_cast<eng::Node*>(m_buyButton), static_cast<eng::Node*>(m_watchAdButton)})
        if (hidden != nullptr) hidden->setVisible(false);
    // Dimmed only as a hint; this does not block the tap.
    if (m_playButton != nullptr) m_playButton->setOpacity(balanceOf(COIN) < getBuyInAmount() ? 200 : 255);
    const bool local = m_popupType == LOCAL_MULTIPLAYER;
    // Three players are offered in local games only. The loop above shows all boxes again first,
    // so this must come after it.
    if (!local && m_checkBoxes[1] != nullptr) m_checkBoxes[1]->setVisible(false);
    if (m_checkBoxContainer != nullptr) m_checkBoxContainer->alignItemsVerticallyWithPadding(local ? 5.f : 30.f);
    if (m_subTitleLabel != nullptr) {
        const int type = static_cast<int>(m_popupType);
        if (type >= 0 && type <= 2) m_subTitleLabel->setString(kSubTitles[type]);
    }
    if (m_entryFeeLabel != nullptr)
        m_entryFeeLabel->setString(Utils::getShortStringFromInt64(getBuyInAmount(), 5, INTERNATIONAL));
    if (m_rewardLabel != nullptr)
        m_rewardLabel->setString(Utils::getShortStringFromInt64(getRewardAmount(), 5, INTERNATIONAL));
    // Runs after the subtitle is set, because the font is fitted to the text then in the label.
    if (m_subTitleLabel != nullptr)
        WzAnimationUtils::changeFontSizeToFitRecursive(m_subTitleLabel, eng::Size(445, 100));
}

void NumberOfPlayerSelectionPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr) {
        if (sender == m_plusButton) {
            GameSoundManager::playEffect(kStepSound);
            incrementBuyInAmount();
        } else if (sender == m_minusButton) {
            GameSoundManager::playEffect(kStepSound);
            decrementBuyInAmount();
        } else if (sender == m_watchAdButton) {
            RewardedVideoOfferPopup::show();
        } else if (sender == m_closeButton) {
            // Closing is no choice: the opener hears nothing of it.
            removeTouchEventListener();
        }
    }
    // Reached for every sender and touch phase, including the buttons handled above. On a close
    // tap the listener must already be gone by now.
    SlideInPopup::click(sender, type);
}

// ---- power tiles ----

PowerPopupTile* PowerPopupTile::create(eng::ui::ImageView* templateView, EPiecePower power, int gemCost) {
    if (templateView == nullptr) return nullptr;
    // Each tile gets its own copy, so the one template can serve them all.
    auto* copy = static_cast<eng::ui::ImageView*>(templateView->clone());
    // The popup hides its template before copying it, and a copy would otherwise stay hidden too.
    copy->setVisible(true);
    return eng::createHelper<PowerPopupTile>(copy, power, gemCost);
}

bool PowerPopupTile::init(eng::ui::ImageView* templateView, EPiecePower power, int gemCost) {
    m_clickCallback = nullptr;
    if (!LayoutkitTile::init(templateView)) return false;
    m_selectionState = AFFORDABLE;
    m_gemCost = gemCost;
    m_power = power;
    auto handler = [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); };
    m_tileButton = economy::listenToButton(childOf<eng::ui::Button>(templateView, "tile_button"), -0.05f, handler);
    m_redButton = economy::listenToButton(childOf<eng::ui::Button>(templateView, "button_red"), -0.2f, handler);
    m_greenButton = economy::listenToButton(childOf<eng::ui::Button>(templateView, "button_green"), -0.2f, handler);
    // The two marks show a state; disabled, they do not act as buttons.
    for (eng::ui::Button* mark : {m_redButton, m_greenButton})
        if (mark != nullptr) mark->setEnabled(false);
    m_gemsAmountText = childOf<eng::ui::Text>(templateView, "gems_amount_text");
    m_availableText = childOf<eng::ui::Text>(templateView, "available_text");
    m_gemsImage = childOf<eng::Node>(templateView, "gems_image");
    m_checkMark = childOf<eng::Node>(templateView, "check_mark");
    m_powerImage = childOf<eng::ui::ImageView>(templateView, "power_image");
    m_highlight = childOf<eng::Node>(templateView, "highlight");
    setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    // Needs the widgets looked up above, so it comes last.
    refreshUI();
    return true;
}

void PowerPopupTile::refreshUI() {
    const int64_t count = UserCollectables::inst()->getPowerCount(m_power);
    if (m_availableText != nullptr) m_availableText->setString(std::to_string(count));
    // Hides the state marks first, so the branches below need only switch on what applies.
    for (eng::Node* node : {static_cast<eng::Node*>(m_greenButton), static_cast<eng::Node*>(m_redButton), m_checkMark})
        if (node != nullptr) node->setVisible(false);
    if (m_greenButton != nullptr) m_greenButton->setOpacity(255);
    if (m_powerImage != nullptr) m_powerImage->loadTexture(AssetPathHelper::pathForPowerIcon(m_power));
    if (m_gemsAmountText != nullptr) m_gemsAmountText->setString("x" + std::to_string(m_gemCost));
    // Lets the fading of the whole tile below reach its children.
    setCascadeOpacityEnabled(true);
    // A locked tile is faded and returns early, without a check or colour mark.
    if (m_selectionState == LOCKED) {
        setOpacity(100);
        return;
    }
    setOpacity(255);
    auto show = [](eng::Node* node, bool visible) {
        if (node != nullptr) node->setVisible(visible);
    };
    // An owned power costs no gems, so the price parts vanish and only the check mark can show.
    if (count >= 1) {
        for (eng::Node* node : {static_cast<eng::Node*>(m_gemsAmountText), static_cast<eng::Node*>(m_redButton),
                                static_cast<eng::Node*>(m_greenButton), m_gemsImage})
            show(node, false);
        show(m_checkMark, m_selectionState == SELECTED);
        return;
    }
    show(m_gemsImage, true);
    if (m_selectionState == SELECTED) {
        show(m_greenButton, true);
        // Faded behind the check mark; the reset to 255 near the top undoes this once the tile is
        // deselected.
        if (m_greenButton != nullptr) m_greenButton->setOpacity(50);
        show(m_checkMark, true);
    } else if (m_selectionState == AFFORDABLE) {
        show(m_greenButton, true);
    } else {
        // Shown for TOO_DEAR, when the gems left do not cover the cost.
        show(m_redButton, true);
    }
}

// Reports the finished tap without changing the tile's own state.
void PowerPopupTile::click(eng::Ref*, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && m_clickCallback) m_clickCallback(this);
}

// ---- the popup with powers ----

NumberOfPlayerSelectionPopupWithPowers* NumberOfPlayerSelectionPopupWithPowers::show() {
    return economy::showOnPopupStack(create());
}

NumberOfPlayerSelectionPopupWithPowers* NumberOfPlayerSelectionPopupWithPowers::create() {
    return eng::createHelper<NumberOfPlayerSelectionPopupWithPowers>();
}

bool NumberOfPlayerSelectionPopupWithPowers::init() {
    // Must be filled before the base init, since one tile is built for each entry when the layout
    // is read.
    m_offeredPowers = {EPiecePower_SUPER_SIX, EPiecePower_REROLL, EPiecePower_SEND_HOME, EPiecePower_KEEP_DIE,
                       EPiecePower_FREEZE};
    return NumberOfPlayerSelectionPopup::init(ONLINE_MULTIPLAYER, false);
}

void NumberOfPlayerSelectionPopupWithPowers::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    NumberOfPlayerSelectionPopup::click(sender, type);
}

void NumberOfPlayerSelectionPopupWithPowers::extractElementsFromCSB() {
    // The base step ends with a simulated check box tap, which already calls this class's refresh.
    // At that point the tile list is empty and the gems label null, and the refresh copes with
    // both.
    NumberOfPlayerSelectionPopup::extractElementsFromCSB();
    m_remainingGemsLabel = dynamic_cast<eng::ui::Text*>(panelChild("remaining_gems"));
    auto* tileTemplate = dynamic_cast<eng::ui::ImageView*>(panelChild("power_tile_bg"));
    if (tileTemplate == nullptr) return;
    // Keeps the template alive once it has left the panel; it is then only a source of copies and
    // of the position and size.
    eng::RefPtr<eng::ui::ImageView> keep(tileTemplate);
    tileTemplate->removeFromParentAndCleanup(false);
    tileTemplate->setVisible(false);
    const eng::Vec2 origin = tileTemplate->getPosition();
    const eng::Size size = tileTemplate->getContentSize();
    for (size_t i = 0; i < m_offeredPowers.size(); ++i) {
        const EPiecePower power = m_offeredPowers[i];
        PowerPopupTile* tile = PowerPopupTile::create(tileTemplate, power, EPiecePower_getGemsCost(power));
        if (tile == nullptr) continue;
        const auto column = static_cast<float>(i);
        // Three tiles go in the first row and two centred below. With a width of 200 the offsets
        // from the template are -260, 0 and 260, then -130 and 130.
        const float x =
                i < 3 ? origin.x + (column - 1.f) * size.width * 1.3f : origin.x + (column - 3.5f) * size.width * 1.3f;
        const float y = i < 3 ? origin.y : origin.y - size.height - 100.f;
        // The casts drop fractions, so tiles sit on whole coordinates.
        tile->setPosition(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
        tile->setClickCallback([this](PowerPopupTile* clicked) { clickOnPowerTile(clicked); });
        m_panel->addChild(tile);
        // The panel owns the tiles as their parent; this list only points at them, in the order
        // offered.
        m_tiles.push_back(tile);
    }
}

void NumberOfPlayerSelectionPopupWithPowers::clickOnPowerTile(PowerPopupTile* tile) {
    switch (tile->getSelectionState()) {
        case PowerPopupTile::LOCKED:
            break;
        case PowerPopupTile::SELECTED:
            // Only provisional: the refresh below turns it into OWNED, TOO_DEAR or LOCKED where
            // that fits.
            tile->setSelectionState(PowerPopupTile::AFFORDABLE);
            break;
        case PowerPopupTile::OWNED:
            // No limit check is needed here, because the refresh has already locked unselected
            // tiles once two are chosen.
            tile->setSelectionState(PowerPopupTile::SELECTED);
            break;
        default:
            // Also reached by TOO_DEAR tiles, which fail the gem test and stay as they are.
            if (getRemainingGemsAfterSelection() >= tile->getGemCost() && !hasSelectedMaxPowers())
                tile->setSelectionState(PowerPopupTile::SELECTED);
            break;
    }
    tile->refreshUI();
    // One choice changes the gems left and the limit, so all tiles are judged again.
    refreshUIAndTranslations();
}

// Only selected powers that the player does not own are charged. With 50 gems, one owned power and
// one unowned at 20 leave 30. Nothing is spent here.
int64_t NumberOfPlayerSelectionPopupWithPowers::getRemainingGemsAfterSelection() const {
    int64_t remaining = balanceOf(GEMS);
    for (const PowerPopupTile* tile : m_tiles)
        if (tile->getSelectionState() == PowerPopupTile::SELECTED &&
            UserCollectables::inst()->getPowerCount(tile->getPower()) < 1)
            remaining -= tile->getGemCost();
    return remaining;
}

bool NumberOfPlayerSelectionPopupWithPowers::hasSelectedMaxPowers() const {
    int selected = 0;
    for (const PowerPopupTile* tile : m_tiles)
        if (tile->getSelectionState() == PowerPopupTile::SELECTED) ++selected;
    return selected >= 2;
}

// The result follows the order of the tiles, not the order of the taps.
std::vector<EPiecePower> NumberOfPlayerSelectionPopupWithPowers::getAllPowersSelected() const {
    std::vector<EPiecePower> powers;
    for (const PowerPopupTile* tile : m_tiles)
        if (tile->getSelectionState() == PowerPopupTile::SELECTED) powers.push_back(tile->getPower());
    return powers;
}

void NumberOfPlayerSelectionPopupWithPowers::refreshUIAndTranslations() {
    NumberOfPlayerSelectionPopup::refreshUIAndTranslations();
    if (m_subTitleLabel != nullptr) m_subTitleLabel->setVisible(false);
    // The base refresh makes the boxes visible each time, so they are hidden after it. With no box
    // to tap, the count stays at the initial 2.
    for (eng::ui::CheckBox* box : m_checkBoxes)
        if (box != nullptr) box->setVisible(false);
    // This and the limit depend only on SELECTED tiles, which the loop leaves alone, so computing
    // them once is enough.
    const int64_t remaining = getRemainingGemsAfterSelection();
    if (m_remainingGemsLabel != nullptr)
        m_remainingGemsLabel->setString("Gems Remaining: " + std::to_string(remaining));
    const bool full = hasSelectedMaxPowers();
    for (PowerPopupTile* tile : m_tiles) {
        if (tile->getSelectionState() != PowerPopupTile::SELECTED) {
            // The order of the tests matters: the limit locks even owned powers, and owned ones
            // are never too dear. With 30 gems left, an unowned tile costing 40 becomes TOO_DEAR.
            int state = PowerPopupTile::AFFORDABLE;
            if (full)
                state = PowerPopupTile::LOCKED;
            else if (UserCollectables::inst()->getPowerCount(tile->getPower()) >= 1)
                state = PowerPopupTile::OWNED;
            else if (remaining < tile->getGemCost())
                state = PowerPopupTile::TOO_DEAR;
            tile->setSelectionState(state);
        }
        // Selected tiles keep their state but are redrawn too, as the owned count may have
        // changed.
        tile->refreshUI();
    }
}
