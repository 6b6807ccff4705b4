#include "app_core/foundation/LocalizationManager.h"


#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/UnicodeUtil.h"
#include "app_core/foundation/Utils.h"
#include "engine/2d/Label.h"
#include "engine/2d/LabelTTF.h"
#include "engine/2d/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rapidjson/document.h"

namespace {
LocalizationManager* g_localization = nullptr;
}

LocalizationManager* LocalizationManager::getInstance() {
    if (!g_localization) {
        g_localization = new LocalizationManager();
        g_localization->loadTranslationsForLanguage(g_localization->m_current, false);
    }
    return g_localization;
}

void LocalizationManager::destroyInstanceForTests() {
    delete g_localization;
    g_localization = nullptr;
}

LocalizationManager::LocalizationManager() : m_current(AppSettings::getInstance()->getPreferedLanguage()) {}

void LocalizationManager::setCurrentLanguageAndLoadData(ELanguage language) {
    m_current = language;
    loadTranslationsForLanguage(language, false);
}

void LocalizationManager::loadTranslationsForLanguage(ELanguage language, bool inverse) {
    m_tables.clear();
    const std::string file = ELanguage_getTranslationFile(language);
    const std::string content = eng::FileUtils::getInstance()->getStringFromFile(file);
    std::map<std::string, std::string> table;
    rapidjson::Document doc;
    doc.Parse(content.c_str(), content.size());
    if (doc.HasParseError()) {
        Log::device("Language file parsing error! (" + file + ")");
    } else if (doc.IsObject()) {
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            // An entry whose value is not a text is a fault of the file; it is skipped so the rest still translates.
            if (!it->value.IsString()) continue;
            std::string key(it->name.GetString(), it->name.GetStringLength());
            std::string text(it->value.GetString(), it->value.GetStringLength());
            Log::outf("\n translation value for key = %s = \t%s\t \n", key.c_str(), text.c_str());
            if (inverse) {
                m_inverse[text] = key;
            } else {
                table[key] = text;
            }
        }
    }
    if (!inverse) m_tables[language] = std::move(table);
}

std::string LocalizationManager::getTranslationFor(std::string key) {
    return getTranslationFor(std::move(key), m_current);
}

std::string LocalizationManager::getTranslationFor(std::string key, ELanguage language) {
    auto table = m_tables.find(language);
    if (table == m_tables.end()) {
        loadTranslationsForLanguage(language, false);
        table = m_tables.find(language);
    }
    auto it = table->second.find(key);
    return it == table->second.end() ? key : it->second;
}

void LocalizationManager::loadInverseTranslations() {
    AppConfig* config = AppConfig::Ins();
    if (!config) return;
    for (ELanguage language : config->supported_languages) loadTranslationsForLanguage(language, true);
}

std::string LocalizationManager::getInverseTranslationFor(std::string text) const {
    auto it = m_inverse.find(text);
    return it == m_inverse.end() ? text : it->second;
}

std::string LocalizationManager::getLocalizedFontFile(std::string fontPath) const {
    return getLocalizedFontFile(std::move(fontPath), m_current);
}

std::string LocalizationManager::getLocalizedFontFile(std::string fontPath, ELanguage language) const {
    return language == ELanguage::HINDI ? std::string(kHindiFont) : fontPath;
}

std::string LocalizationManager::getFontPathForString(const std::string& text, std::string defaultFontPath) const {
    if (!Utils::doesStringContainNonEnglishChars(text)) return defaultFontPath;
    if (UnicodeUtil::utf8_hasArabicChars(text)) return std::string();
    return m_current == ELanguage::HINDI ? kHindiFont : kFallbackFont;
}

LocalizationManager::FontRanges LocalizationManager::getSupportedFontRangesByTTFPath(std::string fontPath) {
    if (fontPath.find("Arimo-") != std::string::npos)
        return {{0x0000, 0x05F4}, {0x1D00, 0x21A8}, {0x2202, 0x2248}, {0x2260, 0x2265}, {0x2C60, 0x2E17},
                {0xA717, 0xA721}, {0xA788, 0xA78C}, {0xFB1D, 0xFB4F}, {0xFE20, 0xFE20}};
    if (fontPath.find("Oswald-") != std::string::npos)
        return {{0x0000, 0x04E9}, {0x1E02, 0x1E0B}, {0x1E1E, 0x1E6B},
                {0x1E80, 0x1E85}, {0x1E9E, 0x1EF9}, {0x2010, 0x2265}};
    if (fontPath.find("Roboto-") != std::string::npos)
        return {{0x0000, 0x0513}, {0x1E00, 0x1EF9}, {0x1F4D, 0x2265}, {0xFB01, 0xFB04}};
    return {{0x0000, 0x00FB}};
}

bool LocalizationManager::isTextCoveredByFont(const std::string& text, const std::string& fontPath) {
    return UnicodeUtil::utf8_stringAllCharsInRange(text, getSupportedFontRangesByTTFPath(fontPath));
}

void LocalizationManager::setFontAndStringForUIText(eng::ui::Text* text, std::string value) {
    if (!text) return;
    if (Utils::doesStringContainNonEnglishChars(value)) {
        const float size = text->getFontSize();
        const std::string font = text->getFontName();
        // An empty font name makes the engine draw with its system font.
        text->setFontName(isTextCoveredByFont(value, font) ? font : std::string());
        text->setFontSize(size);
    }
    text->setString(value);
}

void LocalizationManager::setFontAndStringForUILabel(eng::Label* label, std::string value) {
    if (!label) return;
    if (Utils::doesStringContainNonEnglishChars(value) && !label->getTTFConfig().fontFilePath.empty()) {
        eng::TTFConfig config = label->getTTFConfig();
        if (isTextCoveredByFont(value, config.fontFilePath)) {
            label->setTTFConfig(config);
        } else {
            // The label's system font (an empty name) can show what its own font cannot.
            const float size = config.fontSize;
            label->setSystemFontName(std::string());
            label->setSystemFontSize(size);
        }
    }
    label->setString(value);
}

void LocalizationManager::translateNodeRecursive(eng::Node* node) {
    if (!node || m_current == ELanguage::ENGLISH) return;
    if (auto* button = dynamic_cast<eng::ui::Button*>(node)) {
        button->setTitleText(getTranslationFor(button->getTitleText()));
        button->setTitleFontName(getLocalizedFontFile(button->getTitleFontName()));
        return;
    }
    if (auto* text = dynamic_cast<eng::ui::Text*>(node)) {
        setFontAndStringForUIText(text, getTranslationFor(text->getString()));
        return;
    }
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        setFontAndStringForUILabel(label, label->getString());
        return;
    }
    if (auto* older = dynamic_cast<eng::LabelTTF*>(node)) {
        older->setFontName(getLocalizedFontFile(older->getFontName()));
        older->setString(getTranslationFor(older->getString()));
        return;
    }
    for (eng::Node* child : node->getChildren()) translateNodeRecursive(child);
}
