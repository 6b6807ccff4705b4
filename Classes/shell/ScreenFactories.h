#pragma once
// Where the scene manager gets the screens that other parts of the app build: the intro tutorial,
// the two main menus and the layers of the game table. Each part installs its factory; until then
// a placeholder stands in, a plain layer that names the screen (and, for the table, does what the
// game session asks of its layers by doing nothing), so every scene still has its layer stack.
#include <functional>
#include <string>

#include "app_core/foundation/EGameId.h"

namespace eng {
class Node;
}
class IBaseHUDLayer;
class ICardLayer;
class ICommonHUDLayer;
class IConnectionStatusLayer;

// A layer of the table: the node the scene holds and the face the game session talks to (usually
// the same object).
template <class Interface>
struct TableLayer {
    eng::Node* node = nullptr;
    Interface* ui = nullptr;
};

struct ScreenFactories {
    // Scene 2: the tutorial screen of a step.
    std::function<eng::Node*(int step)> tutorial;
    // Scene 3 and scene 4 (of a game id).
    std::function<eng::Node*()> mainMenu1;
    std::function<eng::Node*(EGameId gameId)> mainMenu2;
    // Scene 5: the board (the tutorial board when the step is 1 or more, else the dice board), the
    // player list, the common HUD and the game's HUD.
    std::function<TableLayer<ICardLayer>(int tutorialStep)> board;
    std::function<TableLayer<IConnectionStatusLayer>()> playerList;
    std::function<TableLayer<ICommonHUDLayer>()> commonHUD;
    std::function<TableLayer<IBaseHUDLayer>()> gameHUD;
    // Empties the in-game chat history (each visit to the table starts without one).
    std::function<void()> clearChat;

    // The installed factories; an empty slot uses the placeholder.
    static ScreenFactories& get();
    // Back to the placeholders.
    static void reset();

    // What the scene manager calls: the installed factory or the placeholder.
    static eng::Node* makeTutorial(int step);
    static eng::Node* makeMainMenu1();
    static eng::Node* makeMainMenu2(EGameId gameId);
    static TableLayer<ICardLayer> makeBoard(int tutorialStep);
    static TableLayer<IConnectionStatusLayer> makePlayerList();
    static TableLayer<ICommonHUDLayer> makeCommonHUD();
    static TableLayer<IBaseHUDLayer> makeGameHUD();
    static void clearTableChat();

    // The stand-ins themselves (a factory may keep one of them).
    static TableLayer<ICardLayer> placeholderBoard(int tutorialStep);
    static TableLayer<IConnectionStatusLayer> placeholderPlayerList();
    static TableLayer<ICommonHUDLayer> placeholderCommonHUD();
    static TableLayer<IBaseHUDLayer> placeholderGameHUD();
};

// The stand-in screen: a plain layer with the screen's name in the middle. Its node is named
// "placeholder_screen".
eng::Node* makePlaceholderScreen(const std::string& title);
