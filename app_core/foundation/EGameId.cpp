#include "app_core/foundation/EGameId.h"

std::string EGameId_toString(EGameId id) {
    switch (id) {
        case EGameId::LUDO:
            return "LUDO";
        case EGameId::KESTREL:
            return "KESTREL";
        default:
            return "INVALID";
    }
}

EGameId EGameId_fromString(const std::string& name) {
    if (name == "LUDO") {
        return EGameId::LUDO;
    }
    if (name == "KESTREL") {
        return EGameId::KESTREL;
    }
    return EGameId::NONE;
}

std::string EGameVariation_toString(EGameVariation variation) {
    return variation == EGameVariation::NONE ? "NONE" : "INVALID";
}

std::string EGameVariation_toDisplayName(EGameVariation variation) { return EGameVariation_toString(variation); }

bool EGameVariation_isValid(int value) { return value >= 1 && value <= 4; }

EGameVariation EGameVariation_fromString(const std::string& name) {
    if (name == "NONE") {
        return EGameVariation::NONE;
    }
    return static_cast<EGameVariation>(kUnknownGameVariation);
}
