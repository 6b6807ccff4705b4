// Translations of the packaged files, the key as fallback, inverse lookups and font coverage.
#include <fstream>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/LocalizationManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/LabelTTF.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// Fixture that starts a test with the translation files on the search path and with no AppSettings
// or LocalizationManager left by an earlier test. A test can therefore change m_config or the
// settings first and ask for the manager afterwards.
class LocalizationTest : public ClientFoundationTest {
protected:
    void SetUp() override {
        ClientFoundationTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
        AppSettings::destroyInstanceForTests();
        LocalizationManager::destroyInstanceForTests();
    }
};

// A missing key comes back as the key itself, so a text that differs from its key shows that the
// file was found, parsed and holds that key. English is checked before the loop because there the
// text equals the key.
TEST_F(LocalizationTest, EveryLanguageFileParsesAndHoldsTheEnglishKeys) {
    auto* l = LocalizationManager::getInstance();
    EXPECT_EQ(l->getCurrentLanguage(), ELanguage::ENGLISH);
    EXPECT_EQ(l->getTranslationFor("Connection Problem!"), "Connection Problem!");
    for (int i = 1; i <= 6; ++i) {
        const auto language = static_cast<ELanguage>(i);
        l->setCurrentLanguageAndLoadData(language);
        const std::string text = l->getTranslationFor("Settings");
        EXPECT_NE(text, "Settings") << ELanguage_toString(language);
        EXPECT_NE(l->getTranslationFor("Network Lost, Reconnecting..."), "Network Lost, Reconnecting...");
    }
}

// The preferred language goes into the settings before the manager exists, and the manager then
// starts in German without a load call.
TEST_F(LocalizationTest, MissingKeyIsReturnedByteForByte) {
    AppSettings::getInstance()->setPreferedLanguage(ELanguage::GERMAN);
    auto* l = LocalizationManager::getInstance();
    EXPECT_EQ(l->getCurrentLanguage(), ELanguage::GERMAN);
    EXPECT_EQ(l->getTranslationFor("Settings"), "Einstellungen");
    // A check mark in UTF-8, a trailing space and a newline: trimming or re-encoding on the way
    // back would show as a difference.
    const std::string odd = "No such key \xE2\x9C\x93 \n";
    EXPECT_EQ(l->getTranslationFor(odd), odd);
}

// Loading the inverse translations gathers both supported languages in one table, so a French and
// a Hindi text are resolved without switching the language in between. A text the table does not
// hold comes back unchanged.
TEST_F(LocalizationTest, InverseTableTurnsShownTextsBackIntoKeys) {
    m_config->supported_languages = {ELanguage::HINDI, ELanguage::FRENCH};
    auto* l = LocalizationManager::getInstance();
    l->loadInverseTranslations();
    EXPECT_EQ(l->getInverseTranslationFor("Bien joué"), "Good game");
    EXPECT_EQ(l->getInverseTranslationFor("धन्यवाद"), "Thanks");
    EXPECT_EQ(l->getInverseTranslationFor("unknown"), "unknown");
    // The translation tables were emptied by the inverse loads and come back on the next lookup.
    EXPECT_EQ(l->getTranslationFor("Thanks"), "Thanks");
}

// The English file has a number among its texts and stray characters after the closing brace, yet
// a and b are still read. The Italian file stops before its first value and yields nothing.
TEST_F(LocalizationTest, BrokenOrOddFilesFallBackToKeys) {
    const auto folder = m_dir / "translations";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "english.json") << R"({"a":"A","n":5,"b":"B"} trailing)"; }
    { std::ofstream(folder / "italian.json") << R"({"a":)"; }
    eng::FileUtils::getInstance()->setSearchPaths({m_dir.string()});
    auto* l = LocalizationManager::getInstance();
    EXPECT_EQ(l->getTranslationFor("a"), "A");
    EXPECT_EQ(l->getTranslationFor("b"), "B");  // an entry that is not a text is skipped, the rest stays
    EXPECT_EQ(l->getTranslationFor("n"), "n");
    l->setCurrentLanguageAndLoadData(ELanguage::ITALIAN);
    // The result is the key a, not the A loaded before, so switching the language leaves no
    // English entries behind.
    EXPECT_EQ(l->getTranslationFor("a"), "a");
}

// Two choices are tested. The font for a language is replaced for Hindi and kept for English. The
// font for a text follows its characters while the language stays English: the default file for
// plain text, an empty name for Arabic and kFallbackFont for Devanagari.
TEST_F(LocalizationTest, FontsFollowTheLanguageAndTheTextsCoverage) {
    auto* l = LocalizationManager::getInstance();
    EXPECT_EQ(l->getLocalizedFontFile("f.ttf"), "f.ttf");
    EXPECT_EQ(l->getLocalizedFontFile("f.ttf", ELanguage::HINDI), LocalizationManager::kHindiFont);
    EXPECT_EQ(l->getFontPathForString("plain", "d.ttf"), "d.ttf");
    EXPECT_EQ(l->getFontPathForString("\xD8\xA7", "d.ttf"), "");  // Arabic: the system font
    EXPECT_EQ(l->getFontPathForString("\xE0\xA4\x95", "d.ttf"), LocalizationManager::kFallbackFont);

    const std::string vietnamese = "Vi\xE1\xBB\x87t";  // U+1EC7
    const std::string devanagari = "\xE0\xA4\x95";     // U+0915
    EXPECT_TRUE(LocalizationManager::isTextCoveredByFont(vietnamese, "csd_resources/fonts/Roboto-Bold.ttf"));
    EXPECT_FALSE(LocalizationManager::isTextCoveredByFont(devanagari, "csd_resources/fonts/Roboto-Bold.ttf"));
    EXPECT_FALSE(LocalizationManager::isTextCoveredByFont("\xD8\xA7", "csd_resources/fonts/Oswald-Heavy.ttf"));
    EXPECT_TRUE(LocalizationManager::isTextCoveredByFont("\xD8\xA7", "csd_resources/fonts/Arimo-Bold.ttf") == false);
    EXPECT_EQ(LocalizationManager::getSupportedFontRangesByTTFPath("Other.ttf").size(), 1u);
}

// Setting a text keeps the widget's font file when it covers the new text. Otherwise the name is
// cleared, which selects the system font, and the size stays.
TEST_F(LocalizationTest, WidgetsKeepOrDropTheirFontByCoverage) {
    auto* l = LocalizationManager::getInstance();
    auto* text = eng::ui::Text::create("x", "csd_resources/fonts/Roboto-Bold.ttf", 20);
    l->setFontAndStringForUIText(text, "Vi\xE1\xBB\x87t");
    EXPECT_EQ(text->getFontName(), "csd_resources/fonts/Roboto-Bold.ttf");
    l->setFontAndStringForUIText(text, "\xE0\xA4\x95");
    EXPECT_EQ(text->getFontName(), "");
    EXPECT_EQ(text->getFontSize(), 20);
    EXPECT_EQ(text->getString(), "\xE0\xA4\x95");

    // Any real font file will do: coverage is decided by the family in its name.
    const auto fontFolder = m_dir / "csd_resources" / "fonts";
    std::filesystem::create_directories(fontFolder);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fontFolder / "Oswald-Heavy.ttf");
    // The bytes must be a loadable font for the label to be created, while the name Oswald-Heavy
    // is what makes Arabic count as not covered.
    auto* label = eng::Label::createWithTTF("x", (fontFolder / "Oswald-Heavy.ttf").string(), 18);
    ASSERT_NE(label, nullptr);
    l->setFontAndStringForUILabel(label, "\xD8\xA7");
    EXPECT_TRUE(label->isSystemFont());
    EXPECT_EQ(label->getSystemFontSize(), 18);
    EXPECT_EQ(label->getString(), "\xD8\xA7");
    l->setFontAndStringForUIText(nullptr, "x");  // nothing happens
    eng::AutoreleasePool::getInstance()->clear();
}

// The tree is root, panel, then a button and a text, with one more text inside the button. The
// walk uses the shown text as the key and overwrites it, so the English pass leaves the keys in
// place for the Spanish one.
TEST_F(LocalizationTest, ScreenTranslationVisitsPanelsButNotInsideButtons) {
    auto* l = LocalizationManager::getInstance();
    auto* root = eng::Node::create();
    auto* panel = eng::ui::Panel::create();
    auto* button = eng::ui::Button::create();
    button->setTitleText("Play");
    auto* inner = eng::ui::Text::create("Play", "f.ttf", 10);
    button->addChild(inner);
    auto* text = eng::ui::Text::create("Settings", "f.ttf", 10);
    panel->addChild(button);
    panel->addChild(text);
    root->addChild(panel);
    l->translateNodeRecursive(root);  // English: nothing changes
    EXPECT_EQ(button->getTitleText(), "Play");
    l->setCurrentLanguageAndLoadData(ELanguage::SPANISH);
    l->translateNodeRecursive(root);
    EXPECT_EQ(button->getTitleText(), "Jugar");
    EXPECT_EQ(text->getString(), "Ajustes");
    EXPECT_EQ(inner->getString(), "Play");
    l->translateNodeRecursive(nullptr);
    // The older TTF label changes its text and its font as a whole.
    auto* older = eng::LabelTTF::create("Play", "csd_resources/fonts/Roboto-Regular.ttf", 20);
    // Added after the Spanish pass, so it still shows the English key Play when Hindi is loaded.
    root->addChild(older);
    l->setCurrentLanguageAndLoadData(ELanguage::HINDI);
    l->translateNodeRecursive(root);
    EXPECT_EQ(older->getString(), "\xE0\xA4\x96\xE0\xA5\x87\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x82");
    EXPECT_EQ(older->getFontName(), LocalizationManager::kHindiFont);
    eng::AutoreleasePool::getInstance()->clear();
}
