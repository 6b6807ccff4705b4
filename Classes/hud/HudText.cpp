/*
 * Translates texts, fills their placeholder by plain search and concatenation, and repairs broken
 * UTF-8.
 */
#include "Classes/hud/HudText.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

#include "app_core/foundation/LocalizationManager.h"

namespace hudtext {

std::string tr(const std::string& key) {
    if (LocalizationManager* localization = LocalizationManager::getInstance()) {
        return localization->getTranslationFor(key);
    }
    return key;
}

std::string fill(const std::string& pattern, const std::string& value) {
    const size_t s = pattern.find("%s");
    const size_t d = pattern.find("%d");
    // npos is the largest size_t, so the minimum is the earlier placeholder, and npos only when
    // both are missing. Filling "%d of %s" with "3" gives "3 of %s", as one call replaces one
    // placeholder.
    const size_t at = std::min(s, d);
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

std::string trFill(const std::string& key, const std::string& value) { return fill(tr(key), value); }

std::string repairedUtf8(const std::string& text) {
    if (utf8::is_valid(text.begin(), text.end())) return text;
    std::string repaired;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    return repaired;
}

}  // namespace hudtext
