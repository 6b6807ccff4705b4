/*
 * Keeps one relay user's record next to the id it was asked for and draws it on the template's
 * label and avatar. A new id and a user-info signal both lead to the same refresh, which copies
 * the record from the relay's cache or requests it. The signal's arrival then runs that refresh
 * again, this time with the cache filled.
 */
#include "app_core/social/RelayUserInfoTile.h"

#include <algorithm>

#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/social/SocialScreenParts.h"
#include "app_core/ui_core/ProfilePicSprite.h"

RelayUserInfoTile* RelayUserInfoTile::create(eng::ui::ImageView* templateView) {
    return eng::createHelper<RelayUserInfoTile>(templateView);
}

bool RelayUserInfoTile::init(eng::ui::ImageView* templateView) {
    if (templateView == nullptr || !eng::ui::Widget::init()) return false;
    m_template = templateView;
    economy::holdTemplate(this, templateView);
    m_nameLabel = templateView->getChildByName<eng::ui::Text*>("name_label");
    m_avatar = social::addTileAvatar(templateView, kAvatarScale,
                                     [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    // The signal carries a batch of user ids, so batches without this tile's id end at the search
    // and touch neither the cache nor the UI.
    m_userInfoConnection = SignalManager::onRelayServerUserInfoMsg.connect([this](std::vector<long> ids) {
        if (std::find(ids.begin(), ids.end(), m_userId) != ids.end()) refreshUserInfoAndUIIfNeeded();
    });
    return true;
}

void RelayUserInfoTile::onExit() {
    m_userInfoConnection.disconnect();
    eng::ui::Widget::onExit();
}

void RelayUserInfoTile::setUserID(long userId) {
    m_userId = userId;
    refreshUserInfoAndUIIfNeeded();
}

void RelayUserInfoTile::refreshUserInfoAndUIIfNeeded() {
    // Ids below 1, such as the initial -1, are never looked up, and a record already held for this
    // id is not fetched or drawn again.
    if (m_userId < 1 || (m_user && m_user->userID == m_userId)) return;
    auto* relay = RelayServer::WebSocketHandler::getInstance();
    if (const RelayServer::UserInfo* cached = relay->getUserInfoByUserID(m_userId)) {
        m_user = *cached;
    } else {
        relay->requestUserInfo(m_userId);
    }
    refreshUI();
}

void RelayUserInfoTile::refreshUI() {
    if (!m_user) return;
    if (m_nameLabel != nullptr) m_nameLabel->setString(Utils::truncateStringToMaxLength(m_user->name, 15, false));
    social::setAvatarPicture(m_avatar, *m_user);
}
