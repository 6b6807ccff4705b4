#pragma once

#include <string>

// Languages the app can show its texts in.
enum class ELanguage : int {
    ENGLISH = 0,
    HINDI = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    PORTUGUESE = 6,
};

// "INVALID" for a value outside the list.
std::string ELanguage_toString(ELanguage language);
// Exact, case-sensitive; English for any other text.
ELanguage ELanguage_fromString(const std::string& name);
// The English file for a value outside the list.
std::string ELanguage_getTranslationFile(ELanguage language);
