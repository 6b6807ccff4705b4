#pragma once
// The level-up popup: congratulates the player on a new XP level, shows that level's prizes as a row
// of tiles stamped in once the panel has slid in, and credits them when the player claims (the claim
// button or the back key). When more levels wait in the queue, the next level's popup follows, so
// every level reached is paid. The close button leaves the level queued for the next menu.
#include <functional>
#include <vector>

#include "app_core/economy/GenericPrize.h"
#include "app_core/economy/XPPrizes.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// One prize: its picture and amount. Also used by the leaderboard prize popup.
class XPLevelUpPopupTile : public LayoutkitTile {
public:
    // A tile on a visible copy of the template; null when it cannot be built.
    static XPLevelUpPopupTile* create(eng::ui::ImageView* templateView);
    using LayoutkitTile::init;
    bool init(eng::ui::ImageView* templateView) override;
    void refreshUI() override;

    void setPrize(const GenericPrize& prize) { m_prize = prize; }
    const GenericPrize& getPrize() const { return m_prize; }
    eng::ui::ImageView* getCenterImage() const { return m_centerImage; }
    eng::ui::Text* getAmountText() const { return m_amountText; }

private:
    eng::ui::ImageView* m_centerImage = nullptr;
    eng::ui::Text* m_amountText = nullptr;
    GenericPrize m_prize;
};

// The row of prize tiles a reward popup shows: built from the layout's tile template (taken out of
// the panel and kept for the popup's life), the tiles side by side 10 apart, centred across the
// panel where the template stood, hidden until the panel has slid in and then stamped in together.
class PrizeTileRow {
public:
    PrizeTileRow() = default;
    PrizeTileRow(const PrizeTileRow&) = delete;
    PrizeTileRow& operator=(const PrizeTileRow&) = delete;
    ~PrizeTileRow();

    // Adds the (empty) row to the panel and takes the template out of it; a null template leaves
    // the row empty.
    void attach(eng::Node* panel, eng::ui::ImageView* tileTemplate);
    // One hidden tile per prize, in order; `dress` may adjust each tile after its refresh.
    void fill(const std::vector<GenericPrize>& prizes, const std::function<void(XPLevelUpPopupTile*)>& dress = nullptr);
    void stampIn();
    WzContainer* getRow() const { return m_row; }

private:
    eng::Node* m_panel = nullptr;
    WzContainer* m_row = nullptr;
    eng::ui::ImageView* m_template = nullptr;  // retained
};

class XPLevelUpPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/XPLevelUpPopup.csb";
    static constexpr const char* kClaimSound = "sounds/bet_change.mp3";

    static XPLevelUpPopup* show(XPLevelUpPrize& prize);
    static XPLevelUpPopup* create(XPLevelUpPrize& prize);
    // What the menu calls: the popup for the first level waiting in the queue, or null when none
    // waits.
    static XPLevelUpPopup* showForFirstQueuedLevel();

    using SlideInPopup::init;
    virtual bool init(XPLevelUpPrize& prize);
    ~XPLevelUpPopup() override;

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override;
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void onSlideInComplete() override;
    // Credits this level's prizes once (only while the level still waits in the queue) and opens the
    // next queued level's popup.
    void collectPrizes();

    const XPLevelUpPrize& getPrize() const { return m_prize; }
    WzContainer* getTileRow() const { return m_tiles.getRow(); }
    eng::ui::Button* getClaimButton() const { return m_claimButton; }
    eng::ui::Text* getTopLevelText() const { return m_topLevelText; }
    bool hasCollected() const { return m_collected; }

    XPLevelUpPopup() : m_prize(0, {}) {}

private:
    XPLevelUpPrize m_prize;
    PrizeTileRow m_tiles;
    eng::ui::Button* m_claimButton = nullptr;
    eng::ui::Text* m_levelText = nullptr;
    eng::ui::Text* m_topLevelText = nullptr;
    bool m_collected = false;
};
