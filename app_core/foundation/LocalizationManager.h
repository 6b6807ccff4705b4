#pragma once
// Translation of every user-facing text: the English text is the key, the current language's file
// gives the text shown, and the key itself stands when the file has no entry. An inverse table turns a
// text shown in any supported language back into its key. Also picks fonts for texts a font cannot
// show. Engine thread only.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app_core/foundation/ELanguage.h"

namespace eng {
class Label;
class Node;
namespace ui {
class Text;
}
}  // namespace eng

class LocalizationManager {
public:
    using FontRanges = std::vector<std::tuple<char32_t, char32_t>>;

    static LocalizationManager* getInstance();
    // Drops the singleton; the next getInstance() starts from the stored preference again. For tests.
    static void destroyInstanceForTests();

    void setCurrentLanguageAndLoadData(ELanguage language);
    ELanguage getCurrentLanguage() const { return m_current; }
    void loadTranslationsForLanguage(ELanguage language, bool inverse);
    std::string getTranslationFor(std::string key);
    std::string getTranslationFor(std::string key, ELanguage language);
    void loadInverseTranslations();
    std::string getInverseTranslationFor(std::string text) const;

    std::string getLocalizedFontFile(std::string fontPath) const;
    std::string getLocalizedFontFile(std::string fontPath, ELanguage language) const;
    std::string getFontPathForString(const std::string& text, std::string defaultFontPath) const;
    static FontRanges getSupportedFontRangesByTTFPath(std::string fontPath);
    // Whether every character of the text lies in the font's coverage.
    static bool isTextCoveredByFont(const std::string& text, const std::string& fontPath);

    // Sets the text, switching the widget to the system font when its font cannot show it.
    void setFontAndStringForUIText(eng::ui::Text* text, std::string value);
    void setFontAndStringForUILabel(eng::Label* label, std::string value);
    // Translates the texts of a node tree in place (nothing while the language is English).
    void translateNodeRecursive(eng::Node* node);

    static constexpr const char* kHindiFont = "csd_resources/fonts/NotoSans-Regular-hindi.ttf";
    static constexpr const char* kFallbackFont = "csd_resources/fonts/Roboto-Regular.ttf";

private:
    LocalizationManager();

    ELanguage m_current = ELanguage::ENGLISH;
    std::map<ELanguage, std::map<std::string, std::string>> m_tables;
    std::map<std::string, std::string> m_inverse;
};
