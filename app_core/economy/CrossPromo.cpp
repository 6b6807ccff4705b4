/*
 * Promotes another app through two popups and pays a coin prize once that app is installed.
 * getGameToPromote picks a candidate, and the invitation popup records the tapped game in the
 * preferences and opens its store link. checkAndShowPrizePopup later reads that record and, if the
 * game is installed, shows the prize popup, whose collecting tap clears the record, credits the
 * wallet and stores a claimed key for the game. The step from one popup to the other goes through
 * these preference keys, so both sides must agree on them.
 */
#include "app_core/economy/CrossPromo.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/Application.h"

namespace {

GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

// Returned by reference so that setUrlOpener can assign to the one shared instance. An empty
// function tests as false, which is how openUrl knows to use the engine instead.
CrossPromoPopupBase::UrlOpener& urlOpener() {
    static CrossPromoPopupBase::UrlOpener opener;
    return opener;
}

}  // namespace

// ---------------------------------------------------------------- CrossPromoGameDetails

bool CrossPromoGameDetails::isInstalled() const {
    eng::log("CrossPromo:: before checking if app is installed gameid: %d, bundleidAndroid: %s", gameId,
             androidPackageId.c_str());
    return PlatformUtilities::isAppInstalled(androidPackageId);
}

// The game id is appended to the prefix, so game 7 has a key ending in "PREFIX7". Changing the
// prefix or an existing id would make a prize that was already paid count as unclaimed.
std::string CrossPromoGameDetails::prizeClaimedKey() const {
    return std::string(CrossPromoManager::KEY_CROSSPROMO_PRIZE_CLAIMED_PREFIX) + Utils::intToString(gameId);
}

bool CrossPromoGameDetails::isPrizeAlreadyClaimed() const {
    const bool claimed = prefs()->getBoolForKey(prizeClaimedKey().c_str(), false);
    eng::log("CrossPromoGameDetails :: for game id %d prize claimed: %s", gameId, claimed ? "YES" : "NO");
    return claimed;
}

void CrossPromoGameDetails::savePrizeClaimedToPreferences() const {
    prefs()->setBoolForKey(prizeClaimedKey().c_str(), true);
}

// ---------------------------------------------------------------- CrossPromoManager

CrossPromoManager* CrossPromoManager::getInstance() {
    // The constructor runs initData, so AppConfig must hold its app id before the first call; a
    // later configuration is not picked up without resetForTests. The instance is never deleted.
    static CrossPromoManager* instance = new CrossPromoManager();
    return instance;
}

void CrossPromoManager::resetForTests() {
    // initData only appends, so without this the promoted game would be listed twice.
    m_games.clear();
    initData();
}

void CrossPromoManager::initData() {
    const AppConfig* config = AppConfig::Ins();
    // With no configuration, or with any other app id, the list stays empty, and then both lookups
    // return null and no prize popup is shown.
    if (config != nullptr && config->app_id == 6) {
        // Our snakes-and-ladders app, promoted from the app with id 6 only.
        auto game = std::make_shared<CrossPromoGameDetails>(
                7, "Snakes & Ladders", "Climb the ladders, dodge the snakes", "csd_resources/ui/crosspromo/game_7.png");
        game->androidPackageId = "app.crosspromo.game7";
        game->secondPackageId = game->androidPackageId;
        game->uriScheme = "game7://";
        game->prize = 20000;
        game->storeLink = "market://details?id=app.crosspromo.game7";
        m_games.push_back(game);
        eng::log("CrossPromoManager :: Added game to crosspromo");
    }
    eng::log("CrossPromoManager :: number of games %zu ", m_games.size());
}

std::shared_ptr<CrossPromoGameDetails> CrossPromoManager::getGameToPromote() const {
    for (const auto& game : m_games) {
        // List order is the priority. An installed game is skipped before its claimed key is read,
        // and a game that was paid for and then removed is not offered again.
        if (!game->isInstalled() && !game->isPrizeAlreadyClaimed()) return game;
    }
    return nullptr;
}

std::shared_ptr<CrossPromoGameDetails> CrossPromoManager::getGameById(int gameId) const {
    for (const auto& game : m_games) {
        if (game->gameId == gameId) return game;
    }
    return nullptr;
}

// Each test that fails returns without touching the keys, so a player who has not finished
// installing can still get the popup on a later call. The clicked flag is not cleared here either:
// it stays set until the prize is collected, and until then the popup can come up again.
void CrossPromoManager::checkAndShowPrizePopup() {
    if (!prefs()->getBoolForKey(KEY_PREFIX_CROSSPROMO_CLICKED, false)) return;
    // The default of -1 covers a flag stored without an id; it fails the check below, as does 0.
    const int gameId = prefs()->getIntegerForKey(KEY_CROSSPROMO_CLICKED_GAMEID, -1);
    if (gameId < 1) return;
    std::shared_ptr<CrossPromoGameDetails> game = getGameById(gameId);
    if (game == nullptr || !game->isInstalled()) return;
    CrossPromoPrizePopup::show(game);
}

// ---------------------------------------------------------------- CrossPromoPopupBase

void CrossPromoPopupBase::setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

bool CrossPromoPopupBase::openUrl(const std::string& url) {
    if (urlOpener()) return urlOpener()(url);
    return eng::Application::openURL(url);
}

bool CrossPromoPopupBase::initWithLayout(std::shared_ptr<CrossPromoGameDetails> game, const std::string& layout) {
    m_game = std::move(game);
    // The game is tested before any base set-up because the labels below read it without a further
    // check. A null game makes init fail.
    if (m_game == nullptr) return false;
    // The layout brings its own panel.
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;

    m_panel = economy::addPopupLayout(this, layout, true, getPopUpPosition());
    // Both popups play the promotion's timeline, on the nodes their layouts share.
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(kTimelineFile)) {
        // The timeline runs on the panel's parent rather than on the panel itself. Without a
        // timeline file the popup still opens, only without the animation.
        m_panel->getParent()->runAction(timeline);
        timeline->play(kAnimation, true);
    }
    // Finds a button by its layout name and routes its touches to click, which is virtual, so the
    // same wiring reaches the handler of whichever popup is being built. The callback captures
    // this and is valid only as long as the popup lives.
    auto button = [this](const char* name) {
        return economy::listenToButton(m_panel->getChildByName<eng::ui::Button*>(name), -0.2f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    m_closeButton = button("close_button");
    m_downloadButton = button("download");
    m_cancelButton = button("cancel");
    m_nameLabel = m_panel->getChildByName<eng::ui::Text*>("game_name_label");
    m_prizeLabel = m_panel->getChildByName<eng::ui::Text*>("prize_label");
    // A layout without one of these labels is accepted; the text is then left out.
    if (m_nameLabel != nullptr) m_nameLabel->setString(m_game->name);
    if (m_prizeLabel != nullptr)
        m_prizeLabel->setString(Utils::int64ToCommaFormatted(static_cast<long>(m_game->prize)));
    return true;
}

// ---------------------------------------------------------------- CrossPromoPopup

CrossPromoPopup* CrossPromoPopup::show(std::shared_ptr<CrossPromoGameDetails> game) {
    return economy::showOnPopupStack(create(std::move(game)));
}

CrossPromoPopup* CrossPromoPopup::create(std::shared_ptr<CrossPromoGameDetails> game) {
    return eng::createHelper<CrossPromoPopup>(std::move(game));
}

// The animation needs m_panel, which is set by initWithLayout, so it comes after the success
// check.
bool CrossPromoPopup::init(std::shared_ptr<CrossPromoGameDetails> game) {
    if (!initWithLayout(std::move(game), kLayout)) return false;
    addPopAnimation(m_panel, 0);
    return true;
}

void CrossPromoPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Acts on the end of a touch only, and not once the popup is closing, so a second tap during
    // the close cannot open the store again.
    if (type == eng::ui::TouchEventType::ENDED && !markedToClose()) {
        // The null test matters because a button pointer may itself be null, and a null sender
        // would then compare equal to it.
        if (sender != nullptr && sender == m_downloadButton) {
            // Both keys are written before the store opens, as this app may leave the foreground
            // at that point and checkAndShowPrizePopup needs the flag and the id together on
            // return.
            prefs()->setBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, true);
            prefs()->setIntegerForKey(CrossPromoManager::KEY_CROSSPROMO_CLICKED_GAMEID, m_game->gameId);
            openUrl(m_game->storeLink);
            close(true);
        } else if (sender != nullptr && sender == m_cancelButton) {
            close(true);
        }
    }
    // Reached for every touch, including those handled above, so that the base class sees them
    // all.
    Popup::click(sender, type);
}

// ---------------------------------------------------------------- CrossPromoPrizePopup

CrossPromoPrizePopup* CrossPromoPrizePopup::show(std::shared_ptr<CrossPromoGameDetails> game) {
    return economy::showOnPopupStack(create(std::move(game)));
}

CrossPromoPrizePopup* CrossPromoPrizePopup::create(std::shared_ptr<CrossPromoGameDetails> game) {
    return eng::createHelper<CrossPromoPrizePopup>(std::move(game));
}

bool CrossPromoPrizePopup::init(std::shared_ptr<CrossPromoGameDetails> game) {
    return initWithLayout(std::move(game), kLayout);
}

void CrossPromoPrizePopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // The layout's "download" button collects the prize here. Other senders go straight to
    // Popup::click and leave the clicked flag set.
    if (type == eng::ui::TouchEventType::ENDED && !markedToClose() && sender != nullptr && sender == m_downloadButton) {
        // Ends the pending promotion: checkAndShowPrizePopup returns at its first test until
        // another store link is followed.
        prefs()->setBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, false);
        // Once per promoted app: a second prize popup (shown again before the first was collected)
        // pays nothing.
        if (!m_game->isPrizeAlreadyClaimed()) {
            // For game 7 this adds 20000 coins. The source tells the backend's balance report why
            // the balance changed.
            UserCurrencyManager::getInstance()->changeUserBalance(COIN, m_game->prize, CROSS_PROMO_PRIZE);
            m_game->savePrizeClaimedToPreferences();
        }
        close(true);
    }
    Popup::click(sender, type);
}
