#pragma once
// The base of every scrolling list: it takes over a scroll view placed in a layout, lays out one
// tile per data item in a grid, keeps chosen "floating" tiles inside the visible area while the
// list scrolls, and can swap the list for a spinning wait indicator or an error text. Subclasses
// say how many tiles there are and build tile i.
#include <cstdint>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

class BaseScrollViewWithSpinner : public eng::ui::Widget {
public:
    static constexpr const char* kDefaultSpinnerText = "Fetching data from server...";
    static constexpr const char* kDefaultErrorText = "Could not connect to our server\n please check your connection.";

    ~BaseScrollViewWithSpinner() override;

    // The scroll view is already out of its layout; the caller puts this widget where it was.
    virtual bool init(eng::ui::ScrollView* scrollView);
    virtual void repopulateTiles();
    virtual void showError(const std::string& text);
    virtual void showSpinner(const std::string& text);
    virtual void hideSpinner();
    virtual float tileWidth();
    virtual float tileHeight();
    virtual eng::ui::ScrollView* getInnerScrollView();
    virtual eng::Size calculateInnerCntrSize();
    virtual eng::Vec2 getPositionForTile(int index);
    virtual int getNumberOfRows();
    virtual int getNumberOfColumns();
    virtual float getHorizontalMargin();
    virtual float getVerticalMargin();
    virtual float getStartXPadding();
    virtual float getEndXPadding();
    virtual float getStartYPadding();
    virtual float getEndYPadding();
    virtual eng::ui::Widget* createNewTile(int index) = 0;
    virtual int numberOfTiles() = 0;
    virtual void checkDataAndRefreshUI(bool force) = 0;
    virtual bool isTile(eng::Node* node) = 0;

    void removeAllTiles();
    void repositionFloatingTiles();
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    const eng::Vector<eng::ui::Widget*>& getTiles() const { return m_tiles; }
    std::vector<int32_t>& floatingTiles() { return m_floatingTiles; }
    eng::ui::ImageView* getTileTemplate() const { return m_tileTemplate; }
    eng::Node* getSpinner() const { return m_spinner; }
    eng::Node* getSpinnerText() const { return m_spinnerText; }

protected:
    void setSpinnerText(const std::string& text);

    eng::ui::ScrollView* m_scrollView = nullptr;
    eng::ui::ImageView* m_tileTemplate = nullptr;  // retained until the list leaves the scene
    eng::Node* m_spinner = nullptr;
    eng::Node* m_spinnerText = nullptr;
    eng::Vector<eng::ui::Widget*> m_tiles;
    std::vector<int32_t> m_floatingTiles;
};
