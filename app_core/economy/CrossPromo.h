#pragma once
// Cross promotion: other apps of ours are offered with an install prize. The promotion popup sends
// the player to the promoted app's store page; when the player comes back to this app with that app
// installed, the prize popup pays its prize in coins, once per promoted app. Which apps are promoted
// depends on the configured app id; this app's own configuration promotes none. Engine thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_core/ui_core/Popup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class CrossPromoGameDetails : public std::enable_shared_from_this<CrossPromoGameDetails> {
public:
    CrossPromoGameDetails(int gameId, std::string name, std::string description, std::string iconPath)
        : gameId(gameId), name(std::move(name)), description(std::move(description)), iconPath(std::move(iconPath)) {}

    bool isInstalled() const;
    bool isPrizeAlreadyClaimed() const;
    void savePrizeClaimedToPreferences() const;
    std::string prizeClaimedKey() const;

    int32_t gameId;
    std::string name;
    std::string description;
    std::string iconPath;
    std::string secondPackageId;
    std::string uriScheme;
    std::string androidPackageId;
    int64_t prize = 0;
    std::string storeLink;
};

class CrossPromoManager {
public:
    // Preference keys (their values are their names).
    static constexpr const char* KEY_PREFIX_CROSSPROMO_CLICKED = "KEY_PREFIX_CROSSPROMO_CLICKED";
    static constexpr const char* KEY_CROSSPROMO_CLICKED_GAMEID = "KEY_CROSSPROMO_CLICKED_GAMEID";
    static constexpr const char* KEY_CROSSPROMO_PRIZE_CLAIMED_PREFIX = "KEY_CROSSPROMO_PRIZE_CLAIMED_PREFIX";

    // The first call fills the list for the configured app id.
    static CrossPromoManager* getInstance();

    void initData();
    // The first promoted app that is neither installed nor paid for; null when none.
    std::shared_ptr<CrossPromoGameDetails> getGameToPromote() const;
    std::shared_ptr<CrossPromoGameDetails> getGameById(int gameId) const;
    // On every return to the foreground: the prize popup when the player followed a store link and
    // the app is now installed.
    void checkAndShowPrizePopup();
    const std::vector<std::shared_ptr<CrossPromoGameDetails>>& getGames() const { return m_games; }

    // Fills the list again for the configuration now installed; for tests.
    void resetForTests();

private:
    CrossPromoManager() { initData(); }
    std::vector<std::shared_ptr<CrossPromoGameDetails>> m_games;
};

// What the two cross-promotion popups share: the row they show, its name and prize, and the layout
// with its looping timeline.
class CrossPromoPopupBase : public Popup {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;
    static constexpr const char* kAnimation = "animation0";
    static constexpr const char* kTimelineFile = "csd_resources/CrossPromoPopup.csb";

    // How a store link is opened: the engine's open-URL service unless replaced; null puts it back.
    static void setUrlOpener(UrlOpener opener);

    using Popup::init;
    virtual bool init(std::shared_ptr<CrossPromoGameDetails> game) = 0;
    eng::Node* getPanel() const { return m_panel; }
    const std::shared_ptr<CrossPromoGameDetails>& getGame() const { return m_game; }

protected:
    bool initWithLayout(std::shared_ptr<CrossPromoGameDetails> game, const std::string& layout);
    static bool openUrl(const std::string& url);

    std::shared_ptr<CrossPromoGameDetails> m_game;
    eng::Node* m_panel = nullptr;
    eng::ui::Button* m_downloadButton = nullptr;
    eng::ui::Button* m_cancelButton = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Text* m_prizeLabel = nullptr;
};

// The invitation to install a promoted app.
class CrossPromoPopup : public CrossPromoPopupBase {
public:
    static constexpr const char* kLayout = "csd_resources/CrossPromoPopup.csb";

    static CrossPromoPopup* show(std::shared_ptr<CrossPromoGameDetails> game);
    static CrossPromoPopup* create(std::shared_ptr<CrossPromoGameDetails> game);

    bool init(std::shared_ptr<CrossPromoGameDetails> game) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
};

// The install prize, shown when the promoted app is found installed.
class CrossPromoPrizePopup : public CrossPromoPopupBase {
public:
    static constexpr const char* kLayout = "csd_resources/CrossPromoPrizePopup.csb";

    static CrossPromoPrizePopup* show(std::shared_ptr<CrossPromoGameDetails> game);
    static CrossPromoPrizePopup* create(std::shared_ptr<CrossPromoGameDetails> game);

    bool init(std::shared_ptr<CrossPromoGameDetails> game) override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
};
