#pragma once
// Another user's public statistics in a panel that slides in from the left (0.5 s, easing out) and
// back out (0.3 s) before the popup closes: the user's name, a spinner until the cache holds a
// settled record, then either the hidden-stats message (the user keeps them private and is not the
// player) or the list. The list itself is a subclass's: the base finds the layout's nodes, keeps the
// three row templates, and calls onLayoutReady once, then onStatsHidden or onStatsReady each time
// the cache's record for any user is announced. Engine thread only.
#include <boost/signals2/connection.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app_core/social/SocialScreenParts.h"
#include "app_core/ui_core/Popup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

class UserKeyValueDataCollection;

class UserPublicStatsPopup : public Popup {
public:
    static constexpr const char* kLayout = "csd_resources/UserPublicStatsPopup.csb";
    static constexpr float kSpinnerTurnSeconds = 3.f;

    ~UserPublicStatsPopup() override;
    // False when the base popup cannot be built.
    virtual bool init(long userId, const std::string& name);
    void onExit() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override;
    void onBackGroundLayerTouchEnded() override;

    // Shows the name, asks the cache to refresh when told to, then shows the spinner, the hidden
    // message or the list.
    void checkIfDataAndUIRefreshNeeded(bool refresh);
    void slideIn();
    void slideOut();
    void onUserInfoFromServer(std::shared_ptr<UserKeyValueDataCollection> collection);

    long getUserId() const { return m_userId; }
    const std::string& getUserName() const { return m_userName; }
    std::shared_ptr<UserKeyValueDataCollection> getCollection() const { return m_collection; }
    eng::Node* getPanel() const { return m_bg; }
    eng::Node* getSpinner() const { return m_spinner; }
    eng::Node* getHiddenMessage() const { return m_hiddenMessage; }
    eng::ui::ScrollView* getScrollView() const { return m_scrollView; }
    const eng::Vec2& getRestPosition() const { return m_slide.getRestPosition(); }
    const eng::Vec2& getSlideStartPosition() const { return m_slide.getStartPosition(); }
    bool isSliding() const { return m_slide.isSlidingOut(); }

protected:
    virtual void onLayoutReady() = 0;
    virtual void onStatsHidden() = 0;
    virtual void onStatsReady() = 0;
    void initSignalConnections();

    long m_userId = -1;
    std::string m_userName;
    std::shared_ptr<UserKeyValueDataCollection> m_collection;
    eng::Node* m_bg = nullptr;
    eng::Node* m_bg2 = nullptr;
    eng::ui::Text* m_userNameLabel = nullptr;
    eng::ui::Text* m_subtitleLabel = nullptr;
    eng::Node* m_hiddenMessage = nullptr;
    eng::Node* m_spinner = nullptr;
    eng::ui::ScrollView* m_scrollView = nullptr;
    // Row templates, out of the layout and retained.
    eng::Node* m_sampleTileBg = nullptr;
    eng::Node* m_sampleLabelKey = nullptr;
    eng::Node* m_sampleLabelValue = nullptr;
    social::PanelSlide m_slide;
    boost::signals2::scoped_connection m_statsArrived;
};

// The public statistics as a list, one row a statistic in the order of their names: the name on
// the left, the number with thousands separated on the right.
class UserPublicStatsListPopup : public UserPublicStatsPopup {
public:
    static UserPublicStatsListPopup* show(long userId, const std::string& name);
    static UserPublicStatsListPopup* create(long userId, const std::string& name);

    // The rows on the list (each a tile with its two labels), top first.
    const std::vector<eng::Node*>& getRows() const { return m_rows; }

protected:
    void onLayoutReady() override;
    void onStatsHidden() override;
    void onStatsReady() override;

private:
    void clearRows();
    std::vector<eng::Node*> m_rows;
};
