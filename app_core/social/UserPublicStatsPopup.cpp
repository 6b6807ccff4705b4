/*
 * Shows one user's public statistics in a sliding panel, as a spinner, a message that they are
 * hidden, or a list of rows. The base popup loads the layout, asks the cache for data and picks
 * the state; its subclass fills the list through the onLayoutReady, onStatsHidden and onStatsReady
 * hooks. Data already in the cache is shown during init, and later data arrives through a signal
 * that runs the same check again. Rows are clones of templates lifted out of the layout, which the
 * popup holds by its own reference until it leaves the screen.
 */
#include "app_core/social/UserPublicStatsPopup.h"

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/social/UserPublicStats.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kScrollBarWidth = 5.f;
const eng::Vec2 kScrollBarCornerGap(0.f, 2.f);
const eng::Color3B kScrollBarColor(138, 0, 121);
constexpr uint8_t kDimOpacity = 75;
constexpr float kRowGap = 10.f;

// A template taken out of the layout and kept for the rows; null when the layout lacks it.
eng::Node* takeTemplate(eng::ui::ScrollView* view, const char* name) {
    if (view == nullptr) return nullptr;
    eng::Node* node = view->getInnerContainer()->getChildByName(name);
    if (node == nullptr) return nullptr;
    // Retained before the removal, since the parent's reference may be the last one. Each template
    // taken here needs one dropTemplate.
    node->retain();
    node->removeFromParentAndCleanup(false);
    return node;
}

// Clearing the pointer makes a repeated call harmless, which matters because both onExit and the
// destructor drop the same templates.
void dropTemplate(eng::Node*& node) {
    if (node != nullptr) node->release();
    node = nullptr;
}

// Gives null for a null model or a node that is not a widget, so callers must check the result.
eng::Node* cloneOf(eng::Node* model) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(model);
    return widget != nullptr ? widget->clone() : nullptr;
}

}  // namespace

UserPublicStatsPopup::~UserPublicStatsPopup() {
    // onExit runs before, unless the popup never went on the screen.
    dropTemplate(m_sampleTileBg);
    dropTemplate(m_sampleLabelKey);
    dropTemplate(m_sampleLabelValue);
}

bool UserPublicStatsPopup::init(long userId, const std::string& name) {
    m_userId = userId;
    m_userName = name;
    m_collection.reset();
    m_withBackgroundImage = false;
    if (!initWithBG(kDefaultBackground, false, "")) return false;
    setColorForBGLayer(eng::Color4B(0, 0, 0, kDimOpacity));

    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayout);
    root->setNormalizedPosition(eng::Vec2(0.f, 0.f));
    addChild(root);
    m_bg = root->getChildByName("bg");
    if (m_bg == nullptr) {
        m_bg = wzui::makePlaceholder("no bg in the public stats layout", eng::Size(600, 600));
        root->addChild(m_bg);
    }
    m_bg2 = m_bg->getChildByName("bg2");
    m_closeButton = economy::listenToButton(m_bg->getChildByName<eng::ui::Button*>("close_button"), -0.2f,
                                            [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    m_userNameLabel = m_bg->getChildByName<eng::ui::Text*>("title_label");
    m_subtitleLabel = m_bg->getChildByName<eng::ui::Text*>("subtitle_label");
    m_hiddenMessage = m_bg->getChildByName("player_stats_hidden_msg");
    social::setShown(m_hiddenMessage, false);
    m_spinner = m_bg->getChildByName("spinner");
    // The turning starts once and goes on while the spinner is hidden; later code changes only its
    // visibility.
    if (m_spinner != nullptr)
        m_spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinnerTurnSeconds, 360.f)));
    m_scrollView = m_bg->getChildByName<eng::ui::ScrollView*>("scrollview");
    // The templates leave the scroll view before any row is built, so they are not shown as rows
    // themselves.
    m_sampleTileBg = takeTemplate(m_scrollView, "sample_tile_bg");
    m_sampleLabelKey = takeTemplate(m_scrollView, "sample_label_key");
    m_sampleLabelValue = takeTemplate(m_scrollView, "sample_label_value");
    if (m_scrollView != nullptr) {
        m_scrollView->setScrollBarWidth(kScrollBarWidth);
        m_scrollView->setScrollBarPositionFromCorner(kScrollBarCornerGap);
        m_scrollView->setScrollBarColor(kScrollBarColor);
    }

    // The hook runs after the templates are taken and before the first check, which may already
    // build rows from cached data.
    onLayoutReady();
    checkIfDataAndUIRefreshNeeded(true);

    slideIn();
    initSignalConnections();
    return true;
}

void UserPublicStatsPopup::initSignalConnections() {
    // Any user's record: the check reads this popup's own user, without a new request.
    m_statsArrived = SignalManager::onUserPublicStatsFromServer.connect([this](long, RestAPIDataState_ state) {
        // Passing false matters: a refresh from here could answer each reply with another request.
        if (state.dataId == UserPublicStatsManager::kDataId && !state.lastFetchFailed)
            checkIfDataAndUIRefreshNeeded(false);
    });
}

void UserPublicStatsPopup::checkIfDataAndUIRefreshNeeded(bool refresh) {
    if (m_userNameLabel != nullptr) m_userNameLabel->setString(m_userName);
    UserPublicStatsManager* cache = UserPublicStatsManager::getInstance();
    if (refresh) cache->refreshStatsForUserIfNeeded(m_userId);
    const UserPublicStatsManager::EStatsView view = cache->getStatsView(m_userId);
    if (view == UserPublicStatsManager::EStatsView::LOADING) {
        // Only the spinner changes while loading; rows or a hidden message from an earlier check
        // stay as they are.
        social::setShown(m_spinner, true);
        return;
    }
    social::setShown(m_spinner, false);
    // Stored before the hooks run, because onStatsReady reads m_collection instead of taking a
    // parameter.
    m_collection = cache->getUKVCollectionForUserId(m_userId);
    if (view == UserPublicStatsManager::EStatsView::HIDDEN) {
        onStatsHidden();
        social::setShown(m_hiddenMessage, true);
        return;
    }
    social::setShown(m_hiddenMessage, false);
    onStatsReady();
}

void UserPublicStatsPopup::slideIn() { m_slide.slideIn(m_bg, m_bg2); }

void UserPublicStatsPopup::slideOut() {
    // The popup closes from the callback, once the panel has slid out, so closing paths here go
    // through slideOut instead of calling close directly.
    m_slide.slideOut([this] { close(true); });
}

void UserPublicStatsPopup::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Only a finished touch on the close button counts, and a popup already marked to close
    // ignores it.
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_closeButton && !markedToClose())
        slideOut();
}

void UserPublicStatsPopup::closeOnBackButton() { slideOut(); }
void UserPublicStatsPopup::onBackGroundLayerTouchEnded() { slideOut(); }
void UserPublicStatsPopup::onUserInfoFromServer(std::shared_ptr<UserKeyValueDataCollection>) {}

void UserPublicStatsPopup::onExit() {
    // Disconnected first, so that no later reply reaches a popup whose templates are gone.
    m_statsArrived.disconnect();
    dropTemplate(m_sampleTileBg);
    dropTemplate(m_sampleLabelKey);
    dropTemplate(m_sampleLabelValue);
    Popup::onExit();
}

// ---------------------------------------------------------------- the list

UserPublicStatsListPopup* UserPublicStatsListPopup::show(long userId, const std::string& name) {
    return economy::showOnPopupStack(create(userId, name));
}

UserPublicStatsListPopup* UserPublicStatsListPopup::create(long userId, const std::string& name) {
    return eng::createHelper<UserPublicStatsListPopup>(userId, name);
}

void UserPublicStatsListPopup::onLayoutReady() { clearRows(); }

void UserPublicStatsListPopup::onStatsHidden() { clearRows(); }

void UserPublicStatsListPopup::onStatsReady() {
    // Rows are rebuilt from nothing each time, so a second reply does not add a second set.
    clearRows();
    if (!m_collection || m_scrollView == nullptr || m_sampleTileBg == nullptr) return;
    const eng::Size view = m_scrollView->getContentSize();
    const float rowHeight = m_sampleTileBg->getContentSize().height;
    const auto count = static_cast<float>(m_collection->getStats().size());
    // The height holds a gap above, between and below the rows, but is at least the visible
    // height. With rows 60 high, three statistics need 3 * 70 + 10 = 220; in a view 400 high the
    // container stays 400, so the rows start at its top.
    const float height = std::max(view.height, count * (rowHeight + kRowGap) + kRowGap);
    m_scrollView->setInnerContainerSize(eng::Size(view.width, height));
    float top = height - kRowGap;
    // The map gives the rows in order of the raw field name, not of the translated text.
    for (const auto& [fieldName, stat] : m_collection->getStats()) {
        eng::Node* tile = cloneOf(m_sampleTileBg);
        if (tile == nullptr) break;
        // Places the tile by its middle. With a height of 400 and rows of 60, top starts at 390
        // and the first row sits at 360, the next at 290.
        tile->setPosition(m_sampleTileBg->getPositionX(), top - rowHeight / 2);
        // The left edge of the tile in list space, taking its anchor as the centre: a tile 400
        // wide at x 250 starts at 50, so a label template at x 80 goes to x 30 inside the row.
        const eng::Vec2 tileOrigin = tile->getPosition() - eng::Vec2(tile->getContentSize().width / 2, rowHeight / 2);
        auto addLabel = [&](eng::Node* model, const std::string& text) {
            auto* label = dynamic_cast<eng::ui::Text*>(cloneOf(model));
            // A missing template, or one that is not a text, leaves the row without that label but
            // keeps the row.
            if (label == nullptr) return;
            label->setString(text);
            // The templates sit in the list's space; in a row they keep their x and the row's middle.
            label->setPosition(eng::Vec2(model->getPositionX(), rowHeight / 2) - eng::Vec2(tileOrigin.x, 0.f));
            tile->addChild(label);
        };
        addLabel(m_sampleLabelKey, social::translated(fieldName));
        addLabel(m_sampleLabelValue, Utils::int64ToCommaFormatted(static_cast<long>(stat->fieldNumericValue)));
        m_scrollView->addChild(tile);
        m_rows.push_back(tile);
        top -= rowHeight + kRowGap;
    }
    // Done after the container has its new size, so the list opens at the first row.
    m_scrollView->jumpToTop();
}

void UserPublicStatsListPopup::clearRows() {
    // m_rows holds plain pointers that the scroll view keeps alive, so the list is emptied right
    // after the removal and must not be used in between.
    for (eng::Node* row : m_rows) row->removeFromParent();
    m_rows.clear();
}
