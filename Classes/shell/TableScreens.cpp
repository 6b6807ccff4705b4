/*
 * Connects the table's screens to the rest of the app through two kinds of hook. The screen
 * factory slots get small functions that build the board, player list and HUD layers when they are
 * called, and the service registries get pointers to three file-level objects that pass each
 * request on to the scene manager, popups or chat helpers. The objects hold no state of their own,
 * so what they return is whatever those singletons hold at the time of the call. Uninstalling
 * clears the same slots and registries.
 */
#include "Classes/shell/TableScreens.h"

#include "Classes/hud/ChatListPopup.h"
#include "Classes/hud/ChatUIHelper.h"
#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/ConnectionStatusLayer.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudTableServices.h"
#include "Classes/hud/InGameGift.h"
#include "Classes/hud/LudoHUDLayer.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ScreenFactories.h"
#include "Classes/shell/SettingsPopup.h"
#include "Classes/table/BoardServices.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/LudoTutorialLayer.h"
#include "Classes/table/TableServices.h"
#include "app_core/foundation/Log.h"
#include "app_core/social/SocialUserInfoPopup.h"

namespace {

class ShellHudServices : public IHudServices {
public:
    // The scene manager is asked afresh on each call, so the HUD gets the current game manager and
    // not one remembered from an earlier table.
    std::shared_ptr<GameManager> getGameManager() override { return SceneManager::getInst()->getGameManager(); }
    std::shared_ptr<UserGameChoices> getUserGameChoices() override {
        return SceneManager::getInst()->getUserGameChoices();
    }
    void disconnectBeforeSceneChange() override { SceneManager::getInst()->disconnectBeforeSceneChage(); }
    void changeScene(int sceneId) override { SceneManager::getInst()->changeScene(sceneId); }
    void showSettingsPopup() override { SettingsPopup::show(); }
    void setDidWinLastLudoGame(bool won) override {
        AppSpecificSessionStats::getInstance()->setDidWinLastLudoGame(won);
    }
};

// What the board asks of the app: a seat's profile and the gift popup open over the table, the
// chat and emoji bubbles and the flying gifts are the HUD's, and the tutorial board lays the intro
// tutorial's screen of its step. The nodes are named so that the table's tests and the autoplay
// can tell them on the board.
class ShellBoardServices : public IBoardServices {
public:
    // A seat without a client opens nothing; the check has to come before the pointer is moved
    // into the popup.
    void showPlayerProfile(std::shared_ptr<ClientInfo> client) override {
        if (client) SocialUserInfoPopup::show(SocialUserInfoPopup::TABLE_PLAYER, std::move(client), nullptr);
    }
    void showGiftPopup(std::shared_ptr<ClientInfo> client) override {
        if (client) InGameGiftPopup::show(std::move(client));
    }
    bool areGiftsAvailable() override { return InGameGiftPopup::hasGiftsToOffer(); }
    eng::Node* getGiftAnimatedNode(const std::shared_ptr<InGameGift>& gift) override {
        if (!gift) return nullptr;
        return named(gift->getAnimatedNode(InGameGift::kAnimatedUpTo), TableScreens::kGiftFlightName);
    }
    eng::Node* getChatBubble(const eng::Vec2& point, const std::string& text, const eng::Size& size) override {
        return named(ChatUIHelper::getChatBubble(point, text, size), TableScreens::kChatBubbleName);
    }
    eng::Node* getChatBubbleForEmoji(const eng::Vec2& point, long emojiId) override {
        return named(ChatUIHelper::getChatBubbleForEmoji(point, emojiId), TableScreens::kEmojiBubbleName);
    }
    bool isEmojiValid(long emojiId) override { return ChatUIHelper::isEmojiValid(emojiId); }
    // The overlay comes from the tutorial slot as it is at the time of the call; with that slot
    // empty the result is null.
    eng::Node* createTutorialOverlay(int step) override {
        const auto& tutorial = ScreenFactories::get().tutorial;
        return tutorial ? tutorial(step) : nullptr;
    }

private:
    // Passes null through, so a helper that could not build its node needs no check by the caller.
    static eng::Node* named(eng::Node* node, const char* name) {
        if (node != nullptr) node->setName(name);
        return node;
    }
};

// The registries are given bare addresses, so these objects live at file scope and outlast any
// table that uses them.
ShellHudServices g_hudServices;
HudTableServices g_tableServices;
ShellBoardServices g_boardServices;

// Fills both members of the pair from one object, each converted to its own pointer type. A layer
// whose creation failed gives two nulls.
template <class Interface, class Layer>
TableLayer<Interface> tableLayer(Layer* layer) {
    return {layer, layer};
}

}  // namespace

void TableScreens::install() {
    ScreenFactories& slots = ScreenFactories::get();
    slots.board = [](int tutorialStep) -> TableLayer<ICardLayer> {
        // Steps count from 1, so 0 or a negative step means an ordinary game on the dice board.
        if (tutorialStep >= 1) return tableLayer<ICardLayer>(LudoTutorialLayer::create(tutorialStep));
        return tableLayer<ICardLayer>(LudoCardLayerWithDices::create());
    };
    slots.playerList = [] { return tableLayer<IConnectionStatusLayer>(ConnectionStatusLayer::create()); };
    slots.commonHUD = [] { return tableLayer<ICommonHUDLayer>(CommonHUDLayer::create()); };
    slots.gameHUD = [] { return tableLayer<IBaseHUDLayer>(LudoHUDLayer::create()); };
    slots.clearChat = [] { ChatListPopup::clearChat(); };
    HudServices::install(&g_hudServices);
    TableServices::install(&g_tableServices);
}

void TableScreens::uninstall() {
    ScreenFactories& slots = ScreenFactories::get();
    slots.board = nullptr;
    slots.playerList = nullptr;
    slots.commonHUD = nullptr;
    slots.gameHUD = nullptr;
    slots.clearChat = nullptr;
    // Only this file's own object is taken out; services that someone else has installed since
    // then stay in place.
    if (HudServices::get() == &g_hudServices) HudServices::install(nullptr);
    TableServices::install(nullptr);
    if (BoardServices::get() == &g_boardServices) BoardServices::install(nullptr);
}

// Kept apart from install(), which leaves the board's registry alone.
void TableScreens::installBoardServices() { BoardServices::install(&g_boardServices); }
