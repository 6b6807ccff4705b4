/*
 * Declares a tile base that keeps its template as a child and fills itself through virtual hooks,
 * with two subclasses: one is driven by setters, the other by public fields that refreshUI() turns
 * into an icon and a label.
 */
#pragma once
// Tiles built from an image-view template of a layout ("bg", with an optional frame "bg2" drawn
// behind its other children), and the toolkit's two general-purpose tiles.
#include <cstdint>
#include <functional>
#include <string>

#include "app_core/foundation/ECurrency.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class LayoutkitTile : public eng::ui::Widget {
public:
    virtual bool init(const std::string& layoutFile);
    virtual bool init(eng::ui::ImageView* templateView);
    // Called from init(); an override should call the base version, which sets the tile's size and
    // anchor.
    virtual void extractElementsFromBG(eng::ui::ImageView* templateView);
    virtual void refreshUI() {}
    virtual void click(eng::Ref* sender, eng::ui::TouchEventType type) {
        (void)sender;
        (void)type;
    }
    eng::ui::ImageView* getTemplate() const { return m_template; }

protected:
    // A plain pointer: the template stays alive by being a child of this tile.
    eng::ui::ImageView* m_template = nullptr;
    eng::Node* m_bg2 = nullptr;
};

// Three texts, two overlays and a button.
class CSDTileWithTexts : public LayoutkitTile {
public:
    static CSDTileWithTexts* create(eng::ui::ImageView* templateView);
    using LayoutkitTile::init;
    bool init(eng::ui::ImageView* templateView) override;
    void refreshUI() override { LayoutkitTile::refreshUI(); }
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void setText1(const std::string& text);
    void setText2(const std::string& text);
    void setText3(const std::string& text);
    void enableOverlay1(bool enable);
    void enableOverlay2(bool enable);
    void setEnableClick(bool enable);
    // Replaces the previous callback; an empty function turns it off.
    void setClickCallback(std::function<void(CSDTileWithTexts*)> callback) { m_clickCallback = std::move(callback); }

private:
    // These point into the template's children and are null where the layout has no node of that
    // name.
    eng::ui::Button* m_tileButton = nullptr;
    eng::ui::Text* m_text1 = nullptr;
    eng::ui::Text* m_text2 = nullptr;
    eng::ui::Text* m_text3 = nullptr;
    eng::Node* m_overlay1 = nullptr;
    eng::Node* m_overlay2 = nullptr;
    std::function<void(CSDTileWithTexts*)> m_clickCallback;
};

// A currency icon and an amount.
class CurrencyIconAndAmountTile : public LayoutkitTile {
public:
    static CurrencyIconAndAmountTile* create(eng::ui::ImageView* templateView, ECurrency currency, int64_t amount);
    using LayoutkitTile::init;
    // The inherited init() forms do not pass through this one and leave the currency at COIN and
    // the amount at 0.
    virtual bool init(eng::ui::ImageView* templateView, ECurrency currency, int64_t amount);
    void extractElementsFromBG(eng::ui::ImageView* templateView) override;
    void refreshUI() override;
    void setIconTexture(const std::string& path);
    std::string amountText() const;

    // Changing these public fields shows nothing by itself; refreshUI() reads them.
    int64_t m_amount = 0;
    ECurrency m_currency = COIN;
    bool showPlusSign = false;
    bool useShortForm = false;
    int32_t shortFormDigits = 5;

private:
    eng::ui::ImageView* m_icon = nullptr;
    eng::ui::Text* m_amountLabel = nullptr;
};
