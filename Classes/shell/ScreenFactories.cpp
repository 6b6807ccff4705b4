#include "Classes/shell/ScreenFactories.h"

#include "Classes/table/TableLayers.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"

namespace {

constexpr const char* kTitleFont = "csd_resources/fonts/Roboto-Bold.ttf";

// The night ground of the app with a title in the middle.
void dressPlaceholder(WzLayer* layer, const std::string& title) {
    layer->setName("placeholder_screen");
    const eng::Size size = wzui::visibleSize();
    // The ground goes in at order -10, so it is drawn below the title, which is added without an
    // order of its own.
    layer->addChild(eng::LayerColor::create(eng::Color4B(43, 58, 103, 255), size.width, size.height), -10);
    eng::Label* label = wzui::makeTTFLabel(title, kTitleFont, 64.f);
    label->setName("placeholder_title");
    label->setTextColor(eng::Color4B(255, 200, 61, 255));
    label->setPosition(size.width / 2, size.height / 2);
    layer->addChild(label);
}

// An empty title leaves the layer bare. The player list and both HUD layers depend on that: a
// ground on them would cover the whole visible size and hide the layers beneath.
template <class Layer>
Layer* makeTableLayer(const std::string& title) {
    auto* layer = eng::createHelper<Layer>();
    if (layer != nullptr && !title.empty()) dressPlaceholder(layer, title);
    return layer;
}

// The table's layers until the board and the HUD are installed: an idle board that shows nothing,
// and layers that hear the session and do nothing.
class PlaceholderBoard : public WzLayer, public ICardLayer {
public:
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>, BaseRoomStats*, int,
                                   bool) override {}
    // Nothing is animated here, so no earlier state can still be playing out and the answer is a
    // constant yes.
    bool prevGameStateProcessedCompletely() override { return true; }
    void onChatMessageFromServer(const std::string&, long) override {}
    void onChatEmojiFromServer(long, long) override {}
    void onInGameGiftFromServer(std::shared_ptr<InGameGift>, long, long) override {}
    // Held weakly, so the board does not keep the game session alive after its owners let go of
    // it.
    void setGameManager(std::weak_ptr<GameManager> gameManager) override { m_gameManager = std::move(gameManager); }

private:
    std::weak_ptr<GameManager> m_gameManager;
};

class PlaceholderPlayerList : public WzLayer, public IConnectionStatusLayer {
public:
    void ClientListFromServer(RFBClientListClass&) override {}
    void serverSocketTimeout() override {}
};

class PlaceholderCommonHUD : public WzLayer, public ICommonHUDLayer {
public:
    void showReconnectingSign() override {}
    void hideReconnectingSign() override {}
    void onFriendRequestNotification(std::shared_ptr<ClientInfo>) override {}
    void onFriendRequestAcceptNotification() override {}
};

class PlaceholderGameHUD : public WzLayer, public IBaseHUDLayer {
public:
    void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&, std::shared_ptr<GameState>,
                                   std::shared_ptr<GameState>, std::shared_ptr<GameSetup>) override {}
    void onRoomRankingMsgFromServer(int, int64_t, int) override {}
    void onRoomStatsFromServer(std::shared_ptr<BaseRoomStats>, std::shared_ptr<GameState>,
                               std::shared_ptr<GameState>) override {}
    void setupGameLikeButton() override {}
};

// One object fills both fields, converted once to the node base and once to the interface base.
// With two base classes the addresses may differ, so never turn one pointer into the other with a
// reinterpreting cast. A layer that could not be made gives two nulls.
template <class Interface, class Placeholder>
TableLayer<Interface> placeholderLayer(const std::string& title) {
    Placeholder* layer = makeTableLayer<Placeholder>(title);
    return {layer, layer};
}

}  // namespace

eng::Node* makePlaceholderScreen(const std::string& title) {
    WzLayer* layer = WzLayer::create();
    dressPlaceholder(layer, title);
    return layer;
}

// Built on the first call and kept for the life of the process. The reference is writable: a part
// of the app installs itself by assigning to a slot.
ScreenFactories& ScreenFactories::get() {
    static ScreenFactories factories;
    return factories;
}

// Overwrites the contents of the shared object, not the object itself, so a reference taken
// earlier from get() stays valid and sees the emptied slots.
void ScreenFactories::reset() { get() = ScreenFactories{}; }

eng::Node* ScreenFactories::makeTutorial(int step) {
    if (get().tutorial) return get().tutorial(step);
    return makePlaceholderScreen("Tutorial, step " + std::to_string(step));
}

eng::Node* ScreenFactories::makeMainMenu1() {
    if (get().mainMenu1) return get().mainMenu1();
    return makePlaceholderScreen("Main Menu");
}

eng::Node* ScreenFactories::makeMainMenu2(EGameId gameId) {
    if (get().mainMenu2) return get().mainMenu2(gameId);
    return makePlaceholderScreen("Ludo");
}

TableLayer<ICardLayer> ScreenFactories::makeBoard(int tutorialStep) {
    return get().board ? get().board(tutorialStep) : placeholderBoard(tutorialStep);
}

TableLayer<IConnectionStatusLayer> ScreenFactories::makePlayerList() {
    return get().playerList ? get().playerList() : placeholderPlayerList();
}

TableLayer<ICommonHUDLayer> ScreenFactories::makeCommonHUD() {
    return get().commonHUD ? get().commonHUD() : placeholderCommonHUD();
}

TableLayer<IBaseHUDLayer> ScreenFactories::makeGameHUD() {
    return get().gameHUD ? get().gameHUD() : placeholderGameHUD();
}

TableLayer<ICardLayer> ScreenFactories::placeholderBoard(int tutorialStep) {
    // Step 1 or above gives "Tutorial game"; 0 or a negative step gives "Game table".
    return placeholderLayer<ICardLayer, PlaceholderBoard>(tutorialStep >= 1 ? "Tutorial game" : "Game table");
}

TableLayer<IConnectionStatusLayer> ScreenFactories::placeholderPlayerList() {
    return placeholderLayer<IConnectionStatusLayer, PlaceholderPlayerList>("");
}

TableLayer<ICommonHUDLayer> ScreenFactories::placeholderCommonHUD() {
    return placeholderLayer<ICommonHUDLayer, PlaceholderCommonHUD>("");
}

TableLayer<IBaseHUDLayer> ScreenFactories::placeholderGameHUD() {
    return placeholderLayer<IBaseHUDLayer, PlaceholderGameHUD>("");
}

void ScreenFactories::clearTableChat() {
    // Without an installed slot there is nothing to empty; calling an empty std::function would
    // throw.
    if (get().clearChat) get().clearChat();
}
