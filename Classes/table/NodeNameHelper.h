#pragma once
// The node names under which the dice layer finds a seat's dice nodes again.

#include <string>

class NodeNameHelper {
public:
    static std::string getNameForDiceButton(long sid);
    static std::string getNameForDiceClone(long sid);
    static std::string getNameForDiceSprite(long sid);
    // The sid of a dice button's name; -1 for any other name (a clone's included).
    static long getSIDFromDiceButtonName(const std::string& name);
};
