/*
 * Builds a seat's node names from a prefix and the sid, and reads the sid back from a dice
 * button's name.
 */
#include "Classes/table/NodeNameHelper.h"

#include <cstdio>

#include "app_core/foundation/Utils.h"

std::string NodeNameHelper::getNameForDiceButton(long sid) { return "dice_button_" + Utils::int64ToString(sid); }

std::string NodeNameHelper::getNameForDiceClone(long sid) { return "dice_button_clone" + Utils::int64ToString(sid); }

std::string NodeNameHelper::getNameForDiceSprite(long sid) { return "dice" + Utils::int64ToString(sid); }

long NodeNameHelper::getSIDFromDiceButtonName(const std::string& name) {
    long sid = -1;
    // For "dice_button_clone5" the %ld meets a "c", so nothing is converted and the count is 0.
    if (std::sscanf(name.c_str(), "dice_button_%ld", &sid) != 1) {
        return -1;
    }
    return sid;
}
