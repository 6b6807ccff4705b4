// The toolkit's gallery. With --screenshot DIR it renders, off-screen, every popup (the toolkit's
// and the economy's: the store, the video offer, cross promotion, the calendar, the spin wheel and
// level-up), each toast style, the busy indicator, a tile grid, avatars and the effects mid-animation
// into one PNG each,
// prints one line naming what it wrote, and fails when a picture comes out blank. With --verify DIR
// it checks that every picture of the gallery is in DIR and is not blank.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/shell/DesignResolution.h"
#include "Classes/shell/NumberOfPlayerSelectionPopup.h"
#include "app_core/economy/AdsHelper.h"
#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/CalendarDailyBonusPopup.h"
#include "app_core/economy/CrossPromo.h"
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/economy/InAppItem.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/economy/RewardedVideoOfferPopup.h"
#include "app_core/economy/SpinWheelPopup.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/economy/XPPrizes.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/StaticDatabase.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/CardSprite.h"
#include "app_core/ui_core/GenericPopups.h"
#include "app_core/ui_core/LayoutkitTile.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/ScreenShapeCheck.h"
#include "app_core/ui_core/SimpleSceneManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "platform/AdBridges.h"
#include "rapidjson/document.h"

namespace {

// A smaller screen of the design's own shape (the design is scaled down) unless --size names one.
constexpr int kFrameW = 608, kFrameH = 1040;
// Each frame advances by the same amount whatever the machine's speed, so a given number of
// seconds runs the same frames and stops an animation at the same point on every run.
constexpr float kDt = 1.f / 60.f;

// Set by screenshots() before a shot is built and null until then. The toast shots reach their
// layer through it, so a build function must not run in the --verify mode, which makes no scene
// manager.
SimpleSceneManager* g_scenes = nullptr;

// The design area the screen's shape gives, as the app lays it out.
float screenW() { return eng::Director::getInstance()->getVisibleSize().width; }
float screenH() { return eng::Director::getInstance()->getVisibleSize().height; }

// Runs whole frames until the time asked for is covered, so the last one may overshoot by part of
// a frame: 0.5 gives about 30 frames, 0.15 about 9, and 0 gives none at all.
void step(float seconds) {
    for (float t = 0; t < seconds; t += kDt) eng::Director::getInstance()->step(kDt);
}

// A screen behind the popups, so the dimming shows: the night ground with the dice and a title.
void backdrop(WzLayer* layer) {
    // The low z order keeps the ground beneath whatever a shot adds at the default order, and its
    // size comes from the visible area so that it fills a screen of another shape too.
    layer->addChild(eng::LayerColor::create(eng::Color4B(43, 58, 103, 255), screenW(), screenH()), -10);
    eng::Label* title = wzui::makeTTFLabel("Ludo", "csd_resources/fonts/Roboto-Bold.ttf", 120.f);
    title->setTextColor(eng::Color4B(255, 200, 61, 255));
    title->setPosition(screenW() / 2, screenH() - 200);
    layer->addChild(title);
    for (int v = 1; v <= 6; ++v) {
        // The frames come from the dice sheet that setUp() loads. One that is not found is left
        // out and the others keep their places, since x depends on v alone: 120, 254, 388, 522,
        // 656 and 790.
        eng::Sprite* die = eng::Sprite::createWithSpriteFrameName("dice" + std::to_string(v) + ".png");
        if (die == nullptr) continue;
        die->setScale(1.3f);
        die->setPosition(120.f + static_cast<float>(v - 1) * 134.f, 200.f);
        layer->addChild(die);
    }
}

// The gallery's list: seven tiles in three columns from a layout's scroll view.
class GalleryList : public BaseScrollViewWithSpinner {
public:
    // Two-step creation: init() can refuse the view, and then the half-made list is deleted and
    // the caller gets nullptr. On success the list is autoreleased, so the caller has to add it to
    // a parent before the pool is drained or it is gone.
    static GalleryList* create(eng::ui::ScrollView* view) {
        auto* list = new GalleryList();
        if (!list->init(view)) {
            delete list;
            return nullptr;
        }
        list->autorelease();
        return list;
    }
    // Builds one tile from a clone, so the template itself stays untouched for the next index. The
    // index is zero-based while the first text counts from one: index 2 reads "3" and "Meera", and
    // is the single tile with the overlay on.
    eng::ui::Widget* createNewTile(int index) override {
        auto* copy = static_cast<eng::ui::ImageView*>(getTileTemplate()->clone());
        CSDTileWithTexts* tile = CSDTileWithTexts::create(copy);
        tile->setText1(std::to_string(index + 1));
        static const char* names[] = {"Asha", "Ravi", "Meera", "Kabir", "Tara", "Dev", "Nina"};
        // The remainder keeps the lookup inside the seven names even if numberOfTiles() is raised;
        // index 7 would start again at "Asha".
        tile->setText2(names[index % 7]);
        tile->enableOverlay1(index == 2);
        return tile;
    }
    int numberOfTiles() override { return 7; }
    // The tile data is built in, so there is nothing to fetch and the flag is ignored. The spinner
    // goes first, then the tiles are made afresh.
    void checkDataAndRefreshUI(bool) override {
        hideSpinner();
        repopulateTiles();
    }
    // The type of the node is the test, so it has to match what createNewTile() returns. If the
    // tiles change class, change it here as well.
    bool isTile(eng::Node* node) override { return dynamic_cast<CSDTileWithTexts*>(node) != nullptr; }
};

// One picture of the gallery. The name is the file's stem both when the picture is written and
// when --verify looks for it, so it must be unique: two shots sharing a name would write over the
// same PNG. The build function receives the content layer of a scene made for that shot.
struct Shot {
    std::string name;
    std::function<void(WzLayer*)> build;
    float seconds;  // how long to run before the picture
};

eng::ui::ScrollView* takeScrollView(eng::Node* root, const std::string& name) {
    // The lookup gives nullptr when the layout has no scroll view of that name, and
    // addGalleryList() hands that on to its callers.
    auto* view = root->findChildByName<eng::ui::ScrollView*>(name);
    if (view == nullptr) return nullptr;
    eng::RefPtr<eng::ui::ScrollView> keep(view);
    view->removeFromParentAndCleanup(false);
    return view;
}

// The gallery's tile grid layout on its ground, with the list taking over its scroll view.
GalleryList* addGalleryList(WzLayer* layer) {
    // Returns nullptr when the layout has no scroll view called "list". The ground and the layout
    // are on the layer by then, so the shot still yields a picture, only without tiles or spinner;
    // both callers test the result before using it.
    eng::Node* root = wzui::loadLayoutOrPlaceholder("csd_resources/ui_gallery/TileGrid.csb");
    layer->addChild(eng::LayerColor::create(eng::Color4B(27, 35, 64, 255), screenW(), screenH()), -10);
    layer->addChild(root);
    eng::ui::ScrollView* view = takeScrollView(root, "list");
    if (view == nullptr) return nullptr;
    GalleryList* list = GalleryList::create(view);
    // The list goes under the layout's root and not straight onto the layer, so it shares the
    // coordinate space the scroll view was laid out in.
    root->addChild(list);
    return list;
}

// The economy's screens read balances, the catalogue, the calendar record and the server time: the
// gallery gives them a run of their own in a scratch folder, talking to no backend.
struct NoBackend : IEconomyRestCalls {
    // Both calls drop what they are given, so a balance change or a purchase event made while a
    // shot runs goes nowhere.
    void saveUserCurrencyOnServer(ECurrency, int64_t, int64_t, const std::string&, int64_t) override {}
    void sendPurchaseEventOnServer(const std::string&) override {}
};

// In milliseconds. The calendar's "today" and the free spin's start time both hang on this value,
// so moving it changes which calendar tiles count as past.
constexpr int64_t kGalleryServerTimeMs = 1710072000000LL;  // 10 March 2024, noon UTC

// Sets absolute amounts and adds nothing to what is there, so a shot can call it to undo whatever
// an earlier shot spent or won.
void setBalances(int64_t coins, int64_t gems) {
    UserCurrencyManager::getInstance()->setUserBalance(COIN, coins, UNKOWN);
    UserCurrencyManager::getInstance()->setUserBalance(GEMS, gems, UNKOWN);
}

// Runs once, before the first shot, and leaves state that the economy's shots share. The caller
// must already have installed the preferences and the test clock, since both are read here, and
// AppConfig must have been installed by setUp().
void setUpEconomy() {
    // Static because install() is handed its address, and the economy's code may call it long
    // after this function has returned.
    static NoBackend noBackend;
    EconomyRestCalls::install(&noBackend);
    AppConfig* config = AppConfig::Ins();
    config->setValueForKey("server_unix_timestamp", std::to_string(kGalleryServerTimeMs));
    DBConnectionManager::getInstance()->initStaticDBConnection();
    auto* prefs = GameUserPreferences::getInstance();
    prefs->incrementAppLaunch();
    prefs->incrementAppLaunch();  // sales run from the second launch on
    setBalances(25000, 5);
    InAppItemsManager::getInstance()->registerLiveCatalogue();
    // The sale is built around the current time so that its window is open: it began 60 seconds
    // ago and ends 86400 seconds from now. The shots together move the clock by less than a
    // minute, so the window stays open through the whole run.
    const int64_t now = Utils::getTimeInSecs();
    const std::string sales = "[{\"productId\":\"coin_sale_1\",\"type\":\"ONCE_BETWEEN_TIME\",\"saleStartTime\":" +
                              std::to_string(now - 60) + ",\"saleEndTime\":" + std::to_string(now + 86400) +
                              ",\"validityDuration\":3600}]";
    rapidjson::Document document;
    // The sale goes in as JSON through applyActiveSalesReply(), the same shape a server's reply
    // has, so the store shots show a sale without any request being sent.
    document.Parse(sales.c_str());
    applyActiveSalesReply(document);
    // The calendar: the 10th of the month, with some earlier days collected.
    auto* calendar = CalendarDailyBonus::CDBDataManager::getInstance();
    calendar->getTileState(0);
    // The month key is taken from the calendar's own time, so the marks land in the month that the
    // popup then shows.
    const int64_t month = CalendarDailyBonus::CDBDataManager::monthKeyOf(calendar->getTimeNow());
    // The days are counted from zero, so the 10th is index 9. Indices 3, 6 and 8 are left out,
    // which puts missed days between the collected ones in the picture.
    for (int day : {0, 1, 2, 4, 5, 7}) calendar->markDayCollected(month, day);
    XPPrizeManager::getInstance()->initialize(std::make_unique<XPDataProvider>());
    // A rewarded video ready on the second network.
    config->rewarded_videos_enabledv2 = true;
    // Both switches are turned on before the listeners are set up, and the placement is declared
    // ready last. No ad is loaded for it; the state alone is set.
    config->unity_rewarded_ad_enabled = true;
    AdsHelper::Ins()->checkAndInitListeners();
    plat::UnityAdsBridge::getInstance().setPlacementState(AdsHelper::kUnityRewarded, plat::EPlacementState::READY);
}

// Turns the wheel as a tap on its spin button would.
void spin(SpinWheelPopup* popup) {
    // A popup that could not be shown leaves nothing to turn, hence the null test. ENDED is the
    // phase of a touch that completes a tap; the earlier phases would not stand for a press of the
    // button.
    if (popup != nullptr) popup->click(popup->getSpinButton(), eng::ui::TouchEventType::ENDED);
}

// The build functions run later, in this order, against the same managers and preferences. What
// one shot leaves behind is there for the next, so a shot that depends on a balance or on the
// random source sets it itself.
std::vector<Shot> economyShots() {
    std::vector<Shot> all;
    all.push_back({"store_coins",
                   [](WzLayer* l) {
                       backdrop(l);
                       PurchasePopup::show(PurchasePopup::COINS_TAB);
                   },
                   0.5f});
    all.push_back({"store_gems",
                   [](WzLayer* l) {
                       backdrop(l);
                       PurchasePopup::show(PurchasePopup::GEMS_TAB);
                   },
                   0.5f});
    all.push_back({"video_offer",
                   [](WzLayer* l) {
                       backdrop(l);
                       RewardedVideoOfferPopup::show();
                   },
                   2.2f});
    all.push_back({"cross_promo",
                   [](WzLayer* l) {
                       backdrop(l);
                       // The game is looked up by id among the promoted ones, which depends on the
                       // app id chosen in setUp(). Change one and the other has to be checked.
                       CrossPromoPopup::show(CrossPromoManager::getInstance()->getGameById(7));
                   },
                   2.2f});
    all.push_back({"cross_promo_prize",
                   [](WzLayer* l) {
                       backdrop(l);
                       CrossPromoPrizePopup::show(CrossPromoManager::getInstance()->getGameById(7));
                   },
                   1.0f});
    all.push_back({"calendar_daily_bonus",
                   [](WzLayer* l) {
                       backdrop(l);
                       CalendarDailyBonusPopup::show();
                   },
                   1.6f});
    all.push_back({"spin_wheel",
                   [](WzLayer* l) {
                       backdrop(l);
                       // Each wheel shot sets its own balances because a spin in the shot before
                       // may have spent or paid out some.
                       setBalances(25000, 5);
                       SpinWheelPopup::show();
                   },
                   0.5f});
    all.push_back({"spin_wheel_turning",
                   [](WzLayer* l) {
                       backdrop(l);
                       setBalances(25000, 5);
                       // A fixed draw makes the wheel head for the same place on every run. The
                       // source must be set before the spin starts, and it stays installed for
                       // later shots until another replaces it.
                       SpinWheelRules::setRandomSource([] { return 100; });
                       spin(SpinWheelPopup::show());
                   },
                   1.2f});
    all.push_back({"spin_wheel_result",
                   [](WzLayer* l) {
                       backdrop(l);
                       setBalances(25000, 5);
                       // This shot differs from the turning one in its draw and in its time: 1.2
                       // seconds catches the wheel on its way, 9.8 seconds leaves room for it to
                       // stop and for the result to appear.
                       SpinWheelRules::setRandomSource([] { return 170; });
                       spin(SpinWheelPopup::show());
                   },
                   9.8f});
    all.push_back({"spin_wheel_no_gems",
                   [](WzLayer* l) {
                       backdrop(l);
                       setBalances(25000, 0);
                       // Puts the start of the free spin's wait three hours, or 10800000 ms,
                       // before the gallery's server time. With the gems at 0 as well, the popup
                       // has neither to offer. The value stays in the preferences, so a wheel shot
                       // added after this one would see it too.
                       GameUserPreferences::getInstance()->setInt64ForKey(
                               GameUserPreferencesKeys::FREE_SPIN_TIME_START,
                               static_cast<long>(kGalleryServerTimeMs - 3 * 3600 * 1000));
                       SpinWheelPopup::show();
                   },
                   1.2f});
    all.push_back({"xp_level_up",
                   [](WzLayer* l) {
                       backdrop(l);
                       // The level-up is queued first, because the popup takes its content from
                       // the queue: going from 11 to 12 gives it one to show. The prize manager
                       // was initialised in setUpEconomy().
                       XPPrizeManager::getInstance()->onXPLevelUP(11, 12);
                       XPLevelUpPopup::showForFirstQueuedLevel();
                   },
                   1.3f});
    return all;
}

// The pre-game popups of the menus: against the computer, on one phone, online and with powers.
std::vector<Shot> pregameShots() {
    std::vector<Shot> all;
    const struct {
        const char* name;
        NumberOfPlayerSelectionPopup::EPopupType type;
        bool online;
    } kinds[] = {{"pregame_vs_computer", NumberOfPlayerSelectionPopup::VS_COMPUTER, false},
                 {"pregame_pass_and_play", NumberOfPlayerSelectionPopup::LOCAL_MULTIPLAYER, false},
                 {"pregame_online", NumberOfPlayerSelectionPopup::ONLINE_MULTIPLAYER, true}};
    for (const auto& kind : kinds) {
        // The lambda copies the type and the flag out of the table entry. The table is local and
        // the shot is built after this function has returned, so a captured reference to the entry
        // would dangle.
        all.push_back({kind.name,
                       [type = kind.type, online = kind.online](WzLayer* l) {
                           backdrop(l);
                           NumberOfPlayerSelectionPopup::show(type, online);
                       },
                       1.2f});
    }
    all.push_back({"pregame_powers",
                   [](WzLayer* l) {
                       backdrop(l);
                       NumberOfPlayerSelectionPopupWithPowers::show();
                   },
                   1.2f});
    return all;
}

// The one list behind both modes: screenshots() builds and pictures each entry, while verify()
// reads the names alone. Each call makes a new list, which is cheap, as nothing on screen is
// created until a build function runs.
std::vector<Shot> shots() {
    std::vector<Shot> all = economyShots();
    // The temporary list lives as long as the loop, so its entries can be moved out rather than
    // copied.
    for (Shot& shot : pregameShots()) all.push_back(std::move(shot));
    all.push_back({"popup_base",
                   [](WzLayer* l) {
                       backdrop(l);
                       // Made by hand, as this is the bare base class with no content of its own.
                       // autorelease() gives up the reference from new, so the popup must be
                       // handed to the manager within the same frame.
                       auto* popup = new Popup();
                       popup->init();
                       popup->autorelease();
                       popup->setTitle("Settings");
                       PopupManager::getInstance()->addPopup(popup);
                   },
                   2.2f});
    all.push_back({"popup_generic_two_buttons",
                   [](WzLayer* l) {
                       backdrop(l);
                       wzui::GenericTwoButtonPopupV2::show("Quit Game", "Do you want to quit?", "YES", "NO");
                   },
                   0.7f});
    all.push_back({"popup_generic_centre_button",
                   [](WzLayer* l) {
                       backdrop(l);
                       auto* p = wzui::GenericTwoButtonPopupV2::show(
                               "Connection Error!", "Could not reach the game server. Please try again in a moment.",
                               "", "");
                       // The popup opens with both button texts empty and is switched to its
                       // single centre button afterwards, through the pointer that show() returns.
                       // No frame runs in between, so the two-button form is not seen.
                       p->setCenterButtonText("OK");
                       p->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
                   },
                   0.7f});
    // The same popup as the two-button shot, pictured after 0.15 seconds instead of 0.7, while it
    // is still sliding in. The shape check passes over it as long as it moves.
    all.push_back({"popup_slide_in_half_way",
                   [](WzLayer* l) {
                       backdrop(l);
                       wzui::GenericTwoButtonPopupV2::show("Quit Game", "Do you want to quit?", "YES", "NO");
                   },
                   0.15f});
    all.push_back({"popup_text",
                   [](WzLayer* l) {
                       backdrop(l);
                       GenericTextPopup::show("Connection Problem!", "Network Lost, Reconnecting...");
                   },
                   2.2f});
    all.push_back({"popup_two_buttons",
                   [](WzLayer* l) {
                       backdrop(l);
                       GenericTwoButtonPopup::show("Play Again?", "Start a new game with the same players?", "YES",
                                                   "NO");
                   },
                   2.2f});
    all.push_back({"popup_selection",
                   [](WzLayer* l) {
                       backdrop(l);
                       auto* popup = new DiscreteSelectionPopup();
                       popup->initWithRootNode(
                               wzui::loadLayoutOrPlaceholder("csd_resources/DiscreteSelectionPopup.csb"));
                       popup->autorelease();
                       PopupManager::getInstance()->addPopup(popup);
                   },
                   2.2f});
    for (int style : {0, 1, 2, 5, 6}) {
        // The style number is copied into the lambda and also names the file, as in
        // toast_style_5.png, so renumbering the styles changes which pictures --verify expects.
        // Style 5 is given twice the time of the others before its picture is taken.
        all.push_back({"toast_style_" + std::to_string(style),
                       [style](WzLayer* l) {
                           backdrop(l);
                           g_scenes->getToastLayer()->showToastMessage(
                                   style == 1 ? "You rolled a six!" : "Welcome back! Your daily bonus is ready.", 3.f,
                                   0.f, static_cast<EToastStyle>(style), false, {}, eng::Vec2::ZERO, TOAST_ANIM_RISE);
                       },
                       style == 5 ? 1.2f : 0.6f});
    }
    all.push_back({"toast_utils",
                   [](WzLayer* l) {
                       backdrop(l);
                       wzui::ToastUtils::addToastToLayer(l, wzui::ToastUtils::getDefaultToastConfig("+ 250 coins"));
                   },
                   0.5f});
    all.push_back({"toast_xp_gain",
                   [](WzLayer* l) {
                       backdrop(l);
                       g_scenes->getToastLayer()->showCurrencyGain(XP, 15, static_cast<ECurrencySource>(0));
                   },
                   0.3f});
    all.push_back({"activity_indicator",
                   [](WzLayer* l) {
                       backdrop(l);
                       ActivityIndicator::show("Connecting.. Expected time 5 seconds");
                   },
                   0.8f});
    all.push_back({"tile_grid",
                   [](WzLayer* l) {
                       // Goes through the refresh, which hides the spinner and fills in the tiles;
                       // the next shot only shows the spinner, so it pictures the list before any
                       // data has arrived.
                       if (GalleryList* list = addGalleryList(l)) list->checkDataAndRefreshUI(true);
                   },
                   0.3f});
    all.push_back({"tile_grid_spinner",
                   [](WzLayer* l) {
                       if (GalleryList* list = addGalleryList(l)) list->showSpinner("");
                   },
                   0.4f});
    all.push_back({"avatars",
                   [](WzLayer* l) {
                       l->addChild(eng::LayerColor::create(eng::Color4B(43, 58, 103, 255), screenW(), screenH()), -10);
                       const char* names[] = {"Asha", "Kabir the Magnificent", "Meera", "Ravi"};
                       // Four avatars in two rows of two, each in a different state: plain,
                       // flagged as the second with a long name, with its timer running, and with
                       // a picture still to be downloaded.
                       for (int i = 0; i < 4; ++i) {
                           ProfilePicSprite* avatar =
                                   ProfilePicSprite::create("profile_pics/profilepic_bg.png", i, i == 1, 1.f);
                           // Gives the bundled ids 1, 4, 7 and 10, so the four faces differ. The
                           // amounts below grow with the square of the position: 2500, 10000,
                           // 22500 and 40000.
                           avatar->setBundledProfilePicID(std::to_string(i * 3 + 1));
                           avatar->setUserNameOrState(names[i]);
                           avatar->setMoneyInHand(static_cast<int64_t>(2500) * (i + 1) * (i + 1));
                           // The remainder picks the column and the whole-number division the row:
                           // i = 3 gives column 1 and row 1, at 680 by 730. The division must stay
                           // in integers, or the third and fourth avatars would not line up.
                           avatar->setPosition(230.f + static_cast<float>(i % 2) * 450.f,
                                               1150.f - static_cast<float>(i / 2) * 420.f);
                           avatar->setScale(1.4f);
                           if (i == 2) {
                               avatar->getTimerRing()->setPercentage(35.f);
                               avatar->startTimer(20.f);
                           }
                           // Set after the bundled picture, with an id that nothing has
                           // downloaded, to show how the avatar looks while its own picture is not
                           // there.
                           if (i == 3) avatar->setCdnProfilePicID("gallery_not_downloaded");
                           l->addChild(avatar);
                       }
                   },
                   1.5f});
    all.push_back({"effects",
                   [](WzLayer* l) {
                       l->addChild(eng::LayerColor::create(eng::Color4B(43, 58, 103, 255), screenW(), screenH()), -10);
                       eng::Sprite* coin = wzui::spriteOrPlaceholder("ui/golden_coin.png");
                       coin->setScale(2.5f);
                       coin->setPosition(220, 1300);
                       l->addChild(coin);
                       WzAnimationUtils::addRoundedShineAround(coin, 1.f);
                       WzAnimationUtils::moveRewardCoinsTowardsProgressBar(l, eng::Vec2(200, 500),
                                                                           eng::Vec2(760, 1400));
                       // An empty node with a size: the effect gets a box to work from, while
                       // nothing but the coins is drawn.
                       auto* chest = eng::Node::create();
                       chest->setContentSize(eng::Size(260, 60));
                       chest->setPosition(560, 1180);
                       l->addChild(chest);
                       WzAnimationUtils::addBouncingCoinsMultiple(chest, 1);
                       WzAnimationUtils::showBlastFireAtPosition3(l, eng::Vec2(456, 820), 5, 220, 600, 700, 1040, 220);
                       WzAnimationUtils::showAfterBlastSpotAtPosition(l, eng::Vec2(456, 820), 0);
                       WzAnimationUtils::addWinParticleEffect(l, eng::Vec2(700, 500));
                       auto* target = eng::Node::create();
                       target->setContentSize(eng::Size(100, 100));
                       target->setPosition(120, 860);
                       l->addChild(target);
                       WzAnimationUtils::addArrowPointerToNode(target, eng::Vec2(1.2f, 0.5f), eng::Size(100, 100));
                       eng::Sprite* a = eng::Sprite::createWithSpriteFrameName("dice6.png");
                       eng::Sprite* b = eng::Sprite::createWithSpriteFrameName("dice3.png");
                       std::vector<eng::Node*> choices;
                       // The callout gets both dice or none, so a frame missing from the sheet
                       // cannot put a null node into the list.
                       if (a != nullptr && b != nullptr) choices = {a, b};
                       GenericCallout* callout = GenericCallout::create(0.5f, choices);
                       callout->setPosition(456, 300);
                       l->addChild(callout);
                       WzAnimationUtils::addPointGainAnim(l, eng::Vec2(760, 980), 3, "csd_resources/PointGainAnim.csb",
                                                          "+ 40");
                   },
                   0.9f});
    all.push_back({"cards",
                   [](WzLayer* l) {
                       l->addChild(eng::LayerColor::create(eng::Color4B(67, 160, 71, 255), screenW(), screenH()), -10);
                       // The cards are spread evenly, at x = 140, 298, 456, 614 and 772, and fan
                       // out by -12, -6, 0, 6 and 12 degrees, with the middle one upright and
                       // highlighted.
                       const int ids[] = {1, 27, 14, 52, 0};
                       for (int i = 0; i < 5; ++i) {
                           CardSprite* card = CardSprite::create(ids[i]);
                           card->setFinalPosition(eng::Vec2(140.f + static_cast<float>(i) * 158.f, 800.f), 0.f, true);
                           card->setfinalScale(1.2f);
                           card->setFinalRotation(static_cast<float>(i - 2) * 6.f);
                           // Position, scale and rotation are set first, and this applies them at
                           // once, so the cards do not fly in. The turn to face up is asked for
                           // after it, which leaves that movement to play.
                           card->moveToFinalTransformInstantly();
                           card->setfinalFaceUp(true, 0.f);  // turning over: caught half way for the last
                           l->addChild(card);
                           if (i == 2) card->highLight();
                       }
                   },
                   0.6f});
    return all;
}

// Puts in place what both modes need, and the order counts: the search paths come before the
// sheets and fonts looked up through them, and the frame size before the design size worked out
// from it.
void setUp(int frameWidth, int frameHeight, bool drawn) {
    auto* files = eng::FileUtils::getInstance();
    files->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
    auto* director = eng::Director::getInstance();
    director->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    const DesignResolution design =
            DesignResolution::forFrame(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    // A factor of zero or less means the design names none, and the director keeps its own.
    if (design.contentScaleFactor > 0.f) director->setContentScaleFactor(design.contentScaleFactor);
    director->setDesignResolutionSize(design.width, design.height, design.policy);
    // Only pictures need drawing: a check of shapes reads the node tree alone, much faster.
    if (drawn) director->getRenderer()->setClearColor(eng::Color4B(27, 35, 64, 255));
    // Static because setInstance() is given its address, and the shots read it until the program
    // ends. The screen-related values are filled in after the design resolution is set, since they
    // depend on the screen.
    static AppConfig config;
    config.setScreenSizeRelatedConfigs();
    config.app_id = 6;  // the configuration that promotes another app, so the gallery can show it
    AppConfig::setInstance(&config);
    // Local time becomes UTC whatever the machine's zone, so the calendar falls on the same day
    // everywhere. tzset() makes the C library take up the new value.
    setenv("TZ", "UTC0", 1);
    tzset();
    eng::Label::setFontFallbackChain(
            {"csd_resources/fonts/NotoSans-Regular-hindi.ttf", "csd_resources/fonts/Roboto-Regular.ttf"});
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/dice/game.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cards/cards.plist");
    wzui::setSoundSink([](const std::string&) {});  // the gallery is silent
    // A fixed seed gives std::rand() the same sequence on every run, so effects that draw from it
    // come out alike.
    std::srand(7);
}

// Checks files alone: no shot is built and no scene exists. It goes on after a bad picture so that
// one run names them all, and other files in the folder are ignored. Returns 0 when every picture
// passes and 1 otherwise.
int verify(const std::string& dir) {
    int bad = 0;
    for (const Shot& shot : shots()) {
        const std::string file = (std::filesystem::path(dir) / (shot.name + ".png")).string();
        if (!std::filesystem::exists(file)) {
            std::fprintf(stderr, "ui_gallery: %s is missing\n", file.c_str());
            ++bad;
        } else if (wzui::pictureLooksBlank(file)) {
            std::fprintf(stderr, "ui_gallery: %s is blank\n", file.c_str());
            ++bad;
        }
    }
    if (bad == 0) std::printf("ui_gallery: all %zu pictures present and not blank\n", shots().size());
    return bad == 0 ? 0 : 1;
}

// Every shot, written into dir when it is not empty, and checked for faults of shape if asked.
int screenshots(const std::string& dir, bool checkShapes) {
    // With an error code the call does not throw. The code itself is not what decides: the test
    // below asks whether the folder is there, which also accepts one that existed before.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (!dir.empty() && !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "ui_gallery: cannot make the folder '%s'\n", dir.c_str());
        return 1;
    }
    // A scratch writable folder: the economy's preferences and files go there, and go with it.
    const std::filesystem::path scratch =
            std::filesystem::temp_directory_path() / ("ui_gallery_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch, ec);
    // Must come before the preferences are created, so that they read and write in the scratch
    // folder and not in a user's own data. The process id in its name keeps runs at the same time
    // apart.
    eng::FileUtils::getInstance()->setWritablePath(scratch.string() + "/");
    auto* prefs = new GameUserPreferences();
    prefs->initFromUserDefaults();
    GameUserPreferences::setInstance(prefs);
    // The scene manager comes first because the popup manager is given it, and the shots use both.
    g_scenes = new SimpleSceneManager();
    BaseSceneManager::setInstance(g_scenes);
    PopupManager::initSharedInstance(nullptr, g_scenes);
    std::string wrote;
    int blank = 0;
    size_t faults = 0;
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    const std::string size =
            std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
    // Time moves only when advance() is called below. The clock has to exist before
    // setUpEconomy(), which takes the sale's start and end from the current time.
    Utils::ScopedTestClock clock;
    setUpEconomy();
    int sceneId = 0;
    for (const Shot& shot : shots()) {
        // A new scene for each shot, so its picture does not show what the one before put on its
        // layer. The ids count up from 1 and do not repeat.
        g_scenes->changeScene(++sceneId);
        eng::Director::getInstance()->step(kDt);  // the new scene starts
        shot.build(g_scenes->getContentLayer());
        step(shot.seconds);
        // The clock catches up after the frames have run, so it stands still while a shot plays: a
        // 9.8 second shot adds 9800 ms in one go.
        clock.advance(static_cast<int64_t>(shot.seconds * 1000));
        if (checkShapes) {
            // What an animation is still moving is on its way: only what has come to rest is looked at.
            wzui::ShapeCheckOptions options;
            options.skipMoving = true;
            for (const wzui::ShapeFault& fault :
                 wzui::checkScreenShape(eng::Director::getInstance()->getRunningScene(),
                                        eng::Director::getInstance()->getVisibleSize(), options)) {
                // A fault is reported and counted but does not stop the run, so one pass lists the
                // faults of every screen. The frame size in the line tells runs at different sizes
                // apart.
                std::fprintf(stderr, "shape: %s %s: %s: %s\n", size.c_str(), shot.name.c_str(), fault.node.c_str(),
                             fault.what.c_str());
                ++faults;
            }
        }
        // A shape check without a folder ends here for this shot: nothing is drawn or saved.
        if (dir.empty()) continue;
        const std::string file = (std::filesystem::path(dir) / (shot.name + ".png")).string();
        if (!eng::Director::getInstance()->saveScreenshot(file)) {
            std::fprintf(stderr, "ui_gallery: cannot write '%s'\n", file.c_str());
            return 1;
        }
        // Reads back the file just written, so it is the picture on disk that is judged. A blank
        // one is counted and the run goes on, while a file that cannot be written ends it.
        if (wzui::pictureLooksBlank(file)) {
            std::fprintf(stderr, "ui_gallery: %s came out blank\n", file.c_str());
            ++blank;
        }
        wrote += (wrote.empty() ? "" : " ") + shot.name + ".png";
    }
    if (!dir.empty()) std::printf("ui_gallery: wrote %s to %s\n", wrote.c_str(), dir.c_str());
    if (checkShapes)
        std::printf("shape: %zu screens looked at at %s, %zu faults\n", shots().size(), size.c_str(), faults);
    // The popups go while their managers still exist, and one more frame lets the removal finish
    // before the director is destroyed. The shared pointer to the scene manager is cleared before
    // the object is deleted, so nobody can fetch a dead one.
    PopupManager::getInstance()->removeAll();
    eng::Director::getInstance()->step(kDt);
    eng::Director::destroyInstance();
    BaseSceneManager::setInstance(nullptr);
    delete g_scenes;
    // Last, once nothing is left that might still write there.
    std::filesystem::remove_all(scratch, ec);
    // Either count alone makes the run fail. Without a folder blank stays 0, and without the shape
    // check faults does.
    return blank == 0 && faults == 0 ? 0 : 1;
}

}  // namespace

// Exit codes: 0 for success, 1 when a picture or a shape fails, 2 for a command line that is not
// understood. No arguments at all counts as the last.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string mode, dir;
    int width = kFrameW, height = kFrameH;
    bool checkShapes = false, bad = args.empty();
    for (size_t i = 0; i < args.size() && !bad; ++i) {
        // The value must follow, and only one mode is accepted: a second --screenshot or --verify,
        // or one at the very end, drops through to the last branch and brings up the usage text.
        if ((args[i] == "--screenshot" || args[i] == "--verify") && i + 1 < args.size() && mode.empty()) {
            mode = args[i];
            dir = args[++i];
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            // Both numbers must be read and lie from 64 to 8192: "608x1040" passes, "608" yields
            // one number and fails, and "32x900" is too narrow.
            bad = std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
                  width > 8192 || height > 8192;
        } else if (args[i] == "--check-shapes") {
            checkShapes = true;
        } else {
            bad = true;
        }
    }
    // --size alone asks for no work, so it ends in the usage text as well.
    if (!bad && (!mode.empty() || checkShapes)) {
        // The 0 keeps a driver that the caller has already chosen in the environment. Otherwise no
        // display or sound device is needed. Both must be set before setUp() first touches the
        // director.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setUp(width, height, mode == "--screenshot");
        // With --check-shapes alone the folder is empty, which screenshots() takes as a check with
        // no pictures.
        return mode == "--verify" ? verify(dir) : screenshots(dir, checkShapes);
    }
    std::fprintf(stderr,
                 "usage: ui_gallery [--screenshot DIR] [--size WxH] [--check-shapes]\n"
                 "                                 render every gallery picture into DIR, on a screen of that\n"
                 "                                 size (608x1040 by default), and/or check each for faults of\n"
                 "                                 shape (without DIR nothing is drawn)\n"
                 "       ui_gallery --verify DIR   check that DIR holds them all, none blank\n");
    // --help is not an option the loop knows, so it arrives here like any unknown word, but as the
    // first argument it counts as success.
    return !args.empty() && args[0] == "--help" ? 0 : 2;
}
