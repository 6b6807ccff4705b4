#pragma once
// Paths of the packaged images and animations that screens load by rule rather than through a layout.
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"

class AssetPathHelper {
public:
    static std::string getIconPathForCurrency(ECurrency currency, long amount);
    static std::string getIconPathForPoints();
    static std::string getPathForCollectableMain(const std::string& name);
    static std::string getPathForCollectableStore(const std::string& name);
    static std::string pathForPiece(signed char pocket);
    // `power` is the EPiecePower number.
    static std::string pathForPieceWithPower(signed char pocket, int power);
    static std::string pathForPowerIcon(int power);
    static std::string pathForPieceHighLight();
    static std::string pathForPowerApplyAnimCsb(int power);
    static std::string pathForReachHomeAnimCsb();
    static std::string pathForHUDIconSound();
    static std::string pathForHUDIconSoundDisabled();
    static std::string pathForHUDIconChat();
    static std::string pathForHUDIconChat2();
    static std::string pathForHUDIconEmoji();
    static std::string pathForHUDIconSettings();
    static std::string pathForHUDIconSocial();
    static std::string pathForHUDIconHome();
    static std::string pathForHUDIconInfo();
    static std::string getPathForRankBadgeOnBoard(int rank);
    static std::vector<std::string> getFilesToCacheOnGameLoad();
};
