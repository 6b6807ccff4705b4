#pragma once

#include <cstdint>
#include <string>

// The board game a setup, room, join request or REST call is about. Values not listed belong to other titles.
enum class EGameId : int32_t {
    NONE = -1,
    LUDO = 400,
    KESTREL = 500,
    // Snakes and ladders. It has no name: the name functions read it as "INVALID".
    SNL = 600,
};

std::string EGameId_toString(EGameId id);
// Exact, case-sensitive; EGameId::NONE for a text without a value.
EGameId EGameId_fromString(const std::string& name);

// A second identifier; this game always uses NONE. Values 1 to 5 belong to other titles.
enum class EGameVariation : int32_t {
    NONE = 0,
};

// Returned by EGameVariation_fromString for a text that names no variation.
inline constexpr int32_t kUnknownGameVariation = 1000;

std::string EGameVariation_toString(EGameVariation variation);
std::string EGameVariation_toDisplayName(EGameVariation variation);
bool EGameVariation_isValid(int value);
EGameVariation EGameVariation_fromString(const std::string& name);
