#pragma once
// The popup a player fills in before a game against the computer, on one phone or online: two,
// three or four players (check boxes that act as one radio group), an entry fee stepped along a
// fixed ladder, the coins first place would win, and a play button. It keeps the choice only while
// it is open; its opener listens to its clicks and builds the join request from it. The popup with
// powers adds five power tiles, of which up to two are taken into an online game with powers.
#include <cstdint>
#include <functional>
#include <vector>

#include "app_core/net/BoardGameRecords.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/CheckBox.h"

class WzContainer;
namespace eng::ui {
class ImageView;
}

class NumberOfPlayerSelectionPopup : public SlideInPopup {
public:
    enum EPopupType : int {
        VS_COMPUTER = 0,
        LOCAL_MULTIPLAYER = 1,
        ONLINE_MULTIPLAYER = 2,
    };
    static constexpr const char* kLayoutFile = "csd_resources/NumberOfPlayerSelectionPopup.csb";
    static constexpr const char* kStepSound = "sounds/bet_change.mp3";
    static constexpr const char* kNoLocalFeeText = "No entry fee in local multiplayer.";

    static NumberOfPlayerSelectionPopup* show(EPopupType type, bool online);
    static NumberOfPlayerSelectionPopup* create(EPopupType type, bool online);
    ~NumberOfPlayerSelectionPopup() override = default;

    using SlideInPopup::init;
    virtual bool init(EPopupType type, bool online);
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    std::string getCSBFilePath() override { return kLayoutFile; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;

    int64_t getBuyInAmount() const;
    int64_t getRewardAmount() const;
    bool canIncrementBuyInAmount() const;
    bool canDecrementBuyInAmount() const;
    void incrementBuyInAmount();
    void decrementBuyInAmount();
    bool isBalanceEnoughForSelectedBuyIn() const;
    void onCheckBoxClick(eng::Ref* sender, eng::ui::CheckBox::EventType event);

    EPopupType getPopupType() const { return m_popupType; }
    bool isOnline() const { return m_online; }
    int getSelectedNumberOfPlayers() const { return m_selectedNumberOfPlayers; }
    eng::ui::Button* getPlayButton() const { return m_playButton; }
    eng::ui::Button* getPlusButton() const { return m_plusButton; }
    eng::ui::Button* getMinusButton() const { return m_minusButton; }
    eng::ui::CheckBox* getPlayerCheckBox(int players) const;
    eng::ui::Text* getSubTitleLabel() const { return m_subTitleLabel; }
    eng::ui::Text* getEntryFeeLabel() const { return m_entryFeeLabel; }
    eng::ui::Text* getRewardLabel() const { return m_rewardLabel; }

protected:
    eng::ui::Button* m_playButton = nullptr;
    int m_selectedNumberOfPlayers = 2;
    std::vector<int64_t> m_buyInLadder;
    uint64_t m_selectedBuyInIndex = 1;
    EPopupType m_popupType = VS_COMPUTER;
    bool m_online = false;
    eng::ui::Text* m_subTitleLabel = nullptr;
    eng::ui::Text* m_entryFeeLabel = nullptr;
    eng::ui::Text* m_rewardLabel = nullptr;
    eng::Node* m_orText = nullptr;
    eng::ui::CheckBox* m_checkBoxes[3] = {nullptr, nullptr, nullptr};
    eng::ui::Button* m_plusButton = nullptr;
    eng::ui::Button* m_minusButton = nullptr;
    eng::ui::Button* m_buyButton = nullptr;
    eng::ui::Button* m_watchAdButton = nullptr;
    WzContainer* m_checkBoxContainer = nullptr;
};

// One power offered before a game with powers. States: 0 owned (free), 1 not owned and affordable,
// 2 not owned and too dear, 3 selected, 4 locked (two are selected already).
class PowerPopupTile : public LayoutkitTile {
public:
    enum ESelection : int {
        OWNED = 0,
        AFFORDABLE = 1,
        TOO_DEAR = 2,
        SELECTED = 3,
        LOCKED = 4,
    };
    static PowerPopupTile* create(eng::ui::ImageView* templateView, EPiecePower power, int gemCost);
    using LayoutkitTile::init;
    virtual bool init(eng::ui::ImageView* templateView, EPiecePower power, int gemCost);
    void refreshUI() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;

    EPiecePower getPower() const { return m_power; }
    int getGemCost() const { return m_gemCost; }
    int getSelectionState() const { return m_selectionState; }
    void setSelectionState(int state) { m_selectionState = state; }
    void setClickCallback(std::function<void(PowerPopupTile*)> callback) { m_clickCallback = std::move(callback); }
    eng::ui::Button* getTileButton() const { return m_tileButton; }
    eng::ui::Button* getRedButton() const { return m_redButton; }
    eng::ui::Button* getGreenButton() const { return m_greenButton; }
    eng::Node* getCheckMark() const { return m_checkMark; }
    eng::ui::Text* getAvailableText() const { return m_availableText; }

private:
    EPiecePower m_power = EPiecePower_NONE;
    int m_gemCost = 0;
    std::function<void(PowerPopupTile*)> m_clickCallback;
    int m_selectionState = AFFORDABLE;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::Button* m_redButton = nullptr;
    eng::ui::Button* m_greenButton = nullptr;
    eng::ui::Text* m_gemsAmountText = nullptr;
    eng::ui::Text* m_availableText = nullptr;
    eng::Node* m_gemsImage = nullptr;
    eng::Node* m_checkMark = nullptr;
    eng::ui::ImageView* m_powerImage = nullptr;
    eng::Node* m_highlight = nullptr;
};

class NumberOfPlayerSelectionPopupWithPowers : public NumberOfPlayerSelectionPopup {
public:
    static constexpr const char* kPowersLayoutFile = "csd_resources/NumberOfPlayerSelectionPopupWithPowers.csb";

    static NumberOfPlayerSelectionPopupWithPowers* show();
    static NumberOfPlayerSelectionPopupWithPowers* create();

    using NumberOfPlayerSelectionPopup::init;
    bool init() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    std::string getCSBFilePath() override { return kPowersLayoutFile; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;

    void clickOnPowerTile(PowerPopupTile* tile);
    int64_t getRemainingGemsAfterSelection() const;
    bool hasSelectedMaxPowers() const;
    std::vector<EPiecePower> getAllPowersSelected() const;
    const std::vector<PowerPopupTile*>& getTiles() const { return m_tiles; }
    eng::ui::Text* getRemainingGemsLabel() const { return m_remainingGemsLabel; }

private:
    std::vector<EPiecePower> m_offeredPowers;
    std::vector<PowerPopupTile*> m_tiles;
    eng::ui::Text* m_remainingGemsLabel = nullptr;
};
