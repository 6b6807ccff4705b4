#pragma once
// The game table in the app: the board (the dice board, or the tutorial board of an intro
// tutorial step), the player list, the common HUD and the Ludo HUD fill the scene manager's table
// slots; the HUD reaches the shell through its services (the table's session and join request,
// leaving the table, scene changes, the "won the last game" flag), and the table's session reaches
// the chat history, the report lists and the gifts through the HUD's table services.
// The menus' slots are not touched here.
class TableScreens {
public:
    // Fills the table's slots and installs both services. Engine thread.
    static void install();
    // Empties the table's slots (the placeholders come back) and takes both services out again.
    static void uninstall();
};
