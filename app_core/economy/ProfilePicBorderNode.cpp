/*
 * Shows one border sprite over a picture and swaps it as the data changes. For a user the path
 * runs from the user id to the owned borders, the highest-priority id, its asset path and a new
 * sprite; the setters stop early when their value is unchanged. The first pass asks for a refresh,
 * and the signal for that user's list repeats the lookup without one. A node made for a fixed
 * border has user id 0 and ignores such updates.
 */
#include "app_core/economy/ProfilePicBorderNode.h"

#include <algorithm>
#include <new>

#include "app_core/economy/UserCollectableManager.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/SignalManager.h"
#include "engine/2d/Sprite.h"

int getCollectableShowPriority(const std::shared_ptr<UserCollectable>& record) {
    if (!record) return 0;
    switch (ECollectable_fromString(record->collectableId)) {
        case PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1:
            return 5;
        case PROFILE_BORDER_DAILYLEADERBOARD_RANK_1:
            return 4;
        case PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2:
            return 3;
        case PROFILE_BORDER_DAILYLEADERBOARD_RANK_2:
            return 2;
        case PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3:
            return 1;
        default:
            return 0;
    }
}

std::string getBorderIDToShowFromVector(const std::vector<std::shared_ptr<UserCollectable>>& records) {
    if (records.empty()) return std::string();
    // Among equals the first record wins, so a list of borders with priority 0 shows its first. A
    // null record also ranks 0 and gives an empty id if it comes out on top.
    auto best = std::max_element(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return getCollectableShowPriority(a) < getCollectableShowPriority(b);
    });
    return *best ? (*best)->collectableId : std::string();
}

ProfilePicBorderNode* ProfilePicBorderNode::checkAndAddBorderOn(eng::Node* parent, long userId) {
    if (!parent) return nullptr;
    // A picture reused for another user keeps one border node: the existing child is pointed at
    // the new id.
    if (auto* existing = parent->getChildByName<ProfilePicBorderNode*>(kNodeName)) {
        existing->setUserId(userId);
        return existing;
    }
    ProfilePicBorderNode* node = create(userId);
    if (!node) return nullptr;
    node->setName(kNodeName);
    parent->addChild(node, kLocalZOrder);
    return node;
}

ProfilePicBorderNode* ProfilePicBorderNode::create(long userId) {
    auto* node = new (std::nothrow) ProfilePicBorderNode();
    if (node && node->initWithUserId(userId)) return static_cast<ProfilePicBorderNode*>(node->autorelease());
    delete node;
    return nullptr;
}

ProfilePicBorderNode* ProfilePicBorderNode::create(const std::string& collectableId) {
    auto* node = new (std::nothrow) ProfilePicBorderNode();
    if (node && node->initWithCollectableId(collectableId)) {
        return static_cast<ProfilePicBorderNode*>(node->autorelease());
    }
    delete node;
    return nullptr;
}

ProfilePicBorderNode::~ProfilePicBorderNode() = default;

bool ProfilePicBorderNode::initWithUserId(long userId) {
    if (!eng::Node::init()) return false;
    m_userId = userId;
    setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    updateFromCollectable(true);
    connectSignal();
    return true;
}

bool ProfilePicBorderNode::initWithCollectableId(const std::string& collectableId) {
    if (!eng::Node::init()) return false;
    m_userId = 0;
    setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    setCollectableId(collectableId);
    connectSignal();
    return true;
}

void ProfilePicBorderNode::connectSignal() {
    // The handler holds a bare this; the scoped connection member cuts it off when the node is
    // destroyed. Passing false keeps an arriving list from requesting another refresh.
    m_userCollectablesConnection = SignalManager::onUserCollectablesFromServer.connect([this](long userId) {
        if (userId == m_userId) updateFromCollectable(false);
    });
}

void ProfilePicBorderNode::setUserId(long userId) {
    if (userId == m_userId) return;
    m_userId = userId;
    updateFromCollectable(true);
}

void ProfilePicBorderNode::updateFromCollectable(bool refresh) {
    if (m_userId < 1) return;
    UserCollectableManager* manager = UserCollectableManager::getInstance();
    if (refresh) manager->refreshUserCollectablesIfNeeded(m_userId);
    auto borders = manager->getUserCollectablesOfType(m_userId, ECollectableType::PROFILE_PIC_BORDER);
    // Until the user's list (or the catalogue) arrives, the node keeps what it shows.
    if (!borders.empty()) setCollectableId(getBorderIDToShowFromVector(borders));
}

void ProfilePicBorderNode::setCollectableId(const std::string& collectableId) {
    if (collectableId == m_collectableId) return;
    m_collectableId = collectableId;
    if (m_borderSprite) {
        // The child list, not this pointer, keeps the sprite alive, so the pointer must be cleared
        // with the removal.
        m_borderSprite->removeFromParent();
        m_borderSprite = nullptr;
    }
    if (!collectableId.empty()) updateFilePath(AssetPathHelper::getPathForCollectableMain(collectableId));
}

void ProfilePicBorderNode::updateFilePath(const std::string& path) {
    // The sprite test matters after setCollectableId has removed the sprite: the old path is still
    // stored, and going from a border to none and back to the same one must build it again.
    if (path == m_borderFilePath && m_borderSprite) return;
    if (m_borderSprite) {
        m_borderSprite->removeFromParent();
        m_borderSprite = nullptr;
    }
    m_borderFilePath = path;
    if (path.empty()) return;
    m_borderSprite = eng::Sprite::create(path);
    if (m_borderSprite) addChild(m_borderSprite);
}
