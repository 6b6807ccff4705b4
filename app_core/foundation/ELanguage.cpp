#include "app_core/foundation/ELanguage.h"

#include <array>

namespace {

struct LanguageRow {
    const char* name;
    const char* file;
};

constexpr std::array<LanguageRow, 7> kLanguages = {{
        {"English", "translations/english.json"},
        {"Hindi", "translations/hindi.json"},
        {"French", "translations/french.json"},
        {"Italian", "translations/italian.json"},
        {"German", "translations/german.json"},
        {"Spanish", "translations/spanish.json"},
        {"Portuguese", "translations/portuguese.json"},
}};

bool inTable(ELanguage language) {
    int value = static_cast<int>(language);
    return value >= 0 && value < static_cast<int>(kLanguages.size());
}

}  // namespace

std::string ELanguage_toString(ELanguage language) {
    return inTable(language) ? kLanguages[static_cast<size_t>(language)].name : "INVALID";
}

ELanguage ELanguage_fromString(const std::string& name) {
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (name == kLanguages[i].name) {
            return static_cast<ELanguage>(i);
        }
    }
    return ELanguage::ENGLISH;
}

std::string ELanguage_getTranslationFile(ELanguage language) {
    return inTable(language) ? kLanguages[static_cast<size_t>(language)].file : kLanguages[0].file;
}
