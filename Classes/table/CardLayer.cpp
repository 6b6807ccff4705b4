/*
 * Draws the background of a table screen and does the avatar and gift work that needs no knowledge
 * of the game. State updates come in through updateUIOnGameStateUpdate(), which keeps weak
 * references only, while the empty methods are hooks with no behaviour at this level. Avatars are
 * looked up by hand id in m_profilePics, a list this code reads but does not fill. Gift messages
 * may arrive on another thread, so they pass through postToEngineThread() before they touch a
 * node.
 */
#include "Classes/table/CardLayer.h"

#include "Classes/table/BoardServices.h"
#include "Classes/table/EngineThread.h"
#include "Classes/table/GameManager.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "app_core/ui_core/WzSprite.h"
#include "engine/actions/Actions.h"

namespace {
// The join request's game mode of several players sharing this device.
constexpr int kGameModeSharedDevice = 1;
const eng::Size kNameBox(240, 100);
}  // namespace

bool CardLayer::init() {
    const bool ok = WzLayer::init();
    if (ok) {
        m_moveSent = false;
        addBG();
    }
    return ok;
}

void CardLayer::onEnter() { WzLayer::onEnter(); }

// Clearing the list drops the pointers only; the avatars belong to their parent nodes.
CardLayer::~CardLayer() {
    m_profilePics.clear();
    m_lastGameState.reset();
    m_lastGameSetup.reset();
    m_gameManager.reset();
}

void CardLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED) WzLayer::click(sender, type);
}

void CardLayer::addBG() {
    m_bgSprite = WzSprite::create(kBackground);
    // Without the picture the board still opens, since init() does not look at this outcome.
    if (m_bgSprite == nullptr) return;
    wzui::stretchOverScreen(m_bgSprite);
    m_bgSprite->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    addChild(m_bgSprite);
}

void CardLayer::checkAndStartTimer(std::shared_ptr<GameState>, std::shared_ptr<GameSetup>, ProfilePicSprite*, long) {}

void CardLayer::updatePlayersUI(std::shared_ptr<GameState>, std::shared_ptr<GameSetup>,
                                const std::vector<std::shared_ptr<ClientInfo>>&) {}

void CardLayer::updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&,
                                          std::shared_ptr<GameState> newState, std::shared_ptr<GameState>,
                                          std::shared_ptr<GameSetup> setup, BaseRoomStats*, int, bool) {
    // Assigned to a weak pointer: once the other owners let go of the state, getLastGameState()
    // returns null.
    m_lastGameState = newState;
    m_lastGameSetup = setup;
    m_moveSent = false;
}

void CardLayer::onChatMessageFromServer(const std::string&, long) {}
void CardLayer::onChatEmojiFromServer(long, long) {}
void CardLayer::addGiftChild(eng::Node* node) { addChild(node); }
void CardLayer::giftButtonClicked(eng::Ref*) {}
void CardLayer::cleanupSprite(eng::Node* node) { WzAnimationUtils::cleanupSprite(node); }

// Gives the first avatar whose hand id matches, or null. Entries are read without a null test, so
// the list must hold none.
ProfilePicSprite* CardLayer::getProfilePicWithHandId(long sid) const {
    for (ProfilePicSprite* avatar : m_profilePics) {
        if (avatar->m_handId == sid) return avatar;
    }
    return nullptr;
}

// Leaves the avatar as it is when the session is gone, no avatar has this id or the room's list
// has no such client.
void CardLayer::updateProfilePicAndUserName(long sid) {
    std::shared_ptr<GameManager> manager = m_gameManager.lock();
    ProfilePicSprite* avatar = getProfilePicWithHandId(sid);
    if (!manager || avatar == nullptr) return;
    std::shared_ptr<ClientInfo> client = manager->getClientList().getClient(sid);
    if (!client) return;
    avatar->showPlayerPicture(client->getCDNProfilePicID(), client->fbId, client->profilePicId);
    avatar->setUserNameOrState(client->shownName());
    // Fitted after the name is set, because the fit depends on the text shown.
    avatar->resizeNameLabelToFit(kNameBox);
    std::shared_ptr<UserGameChoices> choices = manager->getGameChoices();
    // No border is added in shared-device mode, nor when the session has no game choices.
    if (choices && static_cast<int>(choices->getGameMode()) != kGameModeSharedDevice) {
        ProfilePicBorderNode::checkAndAddBorderOn(avatar, static_cast<long>(client->userId));
    }
}

void CardLayer::postToEngineThread(std::function<void()> fn) {
    std::weak_ptr<int> alive = m_aliveToken;
    // The lambda holds the token weakly, so waiting work does not prolong the board's life. Test
    // and call run back to back on the engine thread, so a release on that thread cannot fall
    // between them.
    EngineThread::post([alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void CardLayer::onInGameGiftFromServer(std::shared_ptr<InGameGift> gift, long fromSid, long toSid) {
    postToEngineThread([this, gift, fromSid, toSid] { runGiftFlights(gift, fromSid, toSid); });
}

void CardLayer::runGiftFlights(const std::shared_ptr<InGameGift>& gift, long fromSid, long toSid) {
    ProfilePicSprite* sender = getProfilePicWithHandId(fromSid);
    if (sender == nullptr) return;
    const eng::Vec2 start = sender->convertToWorldSpace(eng::Vec2::ZERO);
    // Half the content size is the centre in the avatar's own space: a 100 by 80 avatar gives (50,
    // 40), which is then turned into a world point.
    auto centreOf = [](ProfilePicSprite* avatar) {
        const eng::Size size = avatar->getContentSize();
        return avatar->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    };
    // -1 addresses the whole table. The sender's avatar is in the same list, so one flight goes to
    // it as well.
    if (toSid == -1) {
        for (ProfilePicSprite* receiver : m_profilePics) showGiftMoveAnimation(gift, start, centreOf(receiver), 0.f);
        return;
    }
    if (ProfilePicSprite* receiver = getProfilePicWithHandId(toSid)) {
        showGiftMoveAnimation(gift, start, centreOf(receiver), 0.f);
    }
}

void CardLayer::showGiftMoveAnimation(std::shared_ptr<InGameGift> gift, eng::Vec2 from, eng::Vec2 to, float delay) {
    eng::Node* node = BoardServices::get()->getGiftAnimatedNode(gift);
    if (node == nullptr) return;
    node->setScale(0.8f);
    addGiftChild(node);
    // Looked up after adding, because an override of addGiftChild() may choose another parent, and
    // both end points must be in that parent's space.
    eng::Node* parent = node->getParent();
    if (parent == nullptr) return;
    node->setPosition(parent->convertToNodeSpace(from));
    // With a delay of 0 the gift lives 0.1 + 1 + 3 + 0.3 = 4.4 seconds and then removes itself.
    // The target is worked out here once, so an avatar that moves later is not followed.
    node->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(0.1f),
                                          eng::MoveTo::create(1.f, parent->convertToNodeSpace(to)),
                                          eng::DelayTime::create(3.f), eng::FadeOut::create(0.3f),
                                          eng::RemoveSelf::create()));
}
