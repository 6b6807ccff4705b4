#pragma once
// The game table in the app: the board (the dice board, or the tutorial board of an intro
// tutorial step), the player list, the common HUD and the Ludo HUD fill the scene manager's table
// slots; the HUD reaches the shell through its services (the table's session and join request,
// leaving the table, scene changes, the "won the last game" flag), and the table's session reaches
// the chat history, the report lists and the gifts through the HUD's table services.
// The board reaches the profile and gift popups, the bubbles and the gifts' pictures through the
// board services, which the scene manager installs as it builds a table.
// The menus' slots are not touched here.
class TableScreens {
public:
    // The names of the nodes the board shows for a chat line, an emoji and a gift in flight.
    static constexpr const char* kChatBubbleName = "chat_bubble";
    static constexpr const char* kEmojiBubbleName = "emoji_bubble";
    static constexpr const char* kGiftFlightName = "gift_flight";

    // Fills the table's slots and installs both services. Engine thread.
    static void install();
    // Empties the table's slots (the placeholders come back) and takes both services out again.
    static void uninstall();
    // The board's services of the app (over the default); the tutorial board's overlay is the intro
    // tutorial's screen of the step. Engine thread.
    static void installBoardServices();
};
