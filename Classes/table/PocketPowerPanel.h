#pragma once
// One seat's pocket powers in the powers game: a row of tiles, one per power held, the ones usable
// now lively and tappable, a used power's tile kept with a check mark, and a skip button. The
// board fills the two lists after each state and asks the panel to redraw; taps go back to the
// board through two callbacks.

#include <cstdint>
#include <functional>
#include <vector>

#include "app_core/net/BoardGameRecords.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "engine/2d/Node.h"

class WzContainer;

// One slot of the panel: a power (0: an empty slot) of one seat.
class PowerInGameTile : public LayoutkitTile {
public:
    static constexpr const char* kLayout = "csd_resources/PowerInGameTile.csb";
    static PowerInGameTile* create();
    bool init() override;
    using LayoutkitTile::init;

    void refreshUI() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void enableHighLight(bool on);
    void setEnableClick(bool enable);
    void setClickCallback(std::function<void(eng::Ref*)> callback) { m_clickCallback = std::move(callback); }

    EPiecePower m_power = EPiecePower_NONE;
    int64_t m_sid = -1;

    eng::ui::Button* getTileButton() const { return m_tileButton; }
    eng::Node* getCheckMark() const { return m_checkMark; }

private:
    std::function<void(eng::Ref*)> m_clickCallback;
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::ImageView* m_powerImage = nullptr;
    eng::Node* m_checkMark = nullptr;
    eng::Node* m_highlight = nullptr;
    eng::Node* m_numberBg = nullptr;
    eng::Node* m_numberText = nullptr;
};

class PocketPowerPanel : public eng::Node {
public:
    static constexpr const char* kLayout = "csd_resources/PocketPowerPanel.csb";
    // The tag of a usable tile's wobble.
    static constexpr int kWobbleTag = 0x70E1;

    static PocketPowerPanel* create();
    bool init() override;

    void setClientSID(long sid);
    long getClientSID() const { return static_cast<long>(m_sid); }
    void setClickCallback(std::function<void(eng::Ref*)> callback);
    void setSkipCallback(std::function<void(eng::Ref*)> callback) { m_skipCallback = std::move(callback); }
    void setSkipButtonVisible(bool visible);
    void refreshUI();
    bool isDirty() const;
    PowerInGameTile* getTileByPower(EPiecePower power) const;
    std::vector<EPiecePower> getExtraPowers() const;
    std::vector<PowerInGameTile*> getExtraTiles() const;
    bool shouldHighLight(EPiecePower power) const;
    virtual void click(eng::Ref* sender, eng::ui::TouchEventType type);

    // Filled by the board.
    std::vector<EPiecePower> m_powers;
    std::vector<EPiecePower> m_highlightPowers;

    const std::vector<PowerInGameTile*>& getTiles() const { return m_tiles; }
    eng::ui::Button* getSkipButton() const { return m_skipButton; }

private:
    PowerInGameTile* addTile(EPiecePower power);

    std::function<void(eng::Ref*)> m_clickCallback;
    std::function<void(eng::Ref*)> m_skipCallback;
    int64_t m_sid = -1;
    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    WzContainer* m_container = nullptr;
    eng::ui::Button* m_skipButton = nullptr;
    // Children of the container; a tile stays for the life of the panel.
    std::vector<PowerInGameTile*> m_tiles;
};
