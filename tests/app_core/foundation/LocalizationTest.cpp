// Translations of the packaged files, the key as fallback, inverse lookups and font coverage.
#include <fstream>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/LocalizationManager.h"

class LocalizationTest : public ClientFoundationTest {
 protected:
  void SetUp() override {
    ClientFoundationTest::SetUp();
    eng::FileUtils::getInstance()->setSearchPaths({LUDO_SOURCE_ASSETS_DIR});
    AppSettings::destroyInstanceForTests();
    LocalizationManager::destroyInstanceForTests();
  }
};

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

TEST_F(LocalizationTest, MissingKeyIsReturnedByteForByte) {
  AppSettings::getInstance()->setPreferedLanguage(ELanguage::GERMAN);
  auto* l = LocalizationManager::getInstance();
  EXPECT_EQ(l->getCurrentLanguage(), ELanguage::GERMAN);
  EXPECT_EQ(l->getTranslationFor("Settings"), "Einstellungen");
  const std::string odd = "No such key \xE2\x9C\x93 \n";
  EXPECT_EQ(l->getTranslationFor(odd), odd);
}

TEST_F(LocalizationTest, InverseTableTurnsShownTextsBackIntoKeys) {
  config->supported_languages = {ELanguage::HINDI, ELanguage::FRENCH};
  auto* l = LocalizationManager::getInstance();
  l->loadInverseTranslations();
  EXPECT_EQ(l->getInverseTranslationFor("Bien joué"), "Good game");
  EXPECT_EQ(l->getInverseTranslationFor("धन्यवाद"), "Thanks");
  EXPECT_EQ(l->getInverseTranslationFor("unknown"), "unknown");
  // The translation tables were emptied by the inverse loads and come back on the next lookup.
  EXPECT_EQ(l->getTranslationFor("Thanks"), "Thanks");
}

TEST_F(LocalizationTest, BrokenOrOddFilesFallBackToKeys) {
  const auto folder = dir / "translations";
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "english.json") << R"({"a":"A","n":5,"b":"B"} trailing)"; }
  { std::ofstream(folder / "italian.json") << R"({"a":)"; }
  eng::FileUtils::getInstance()->setSearchPaths({dir.string()});
  auto* l = LocalizationManager::getInstance();
  EXPECT_EQ(l->getTranslationFor("a"), "A");
  EXPECT_EQ(l->getTranslationFor("b"), "B");  // an entry that is not a text is skipped, the rest stays
  EXPECT_EQ(l->getTranslationFor("n"), "n");
  l->setCurrentLanguageAndLoadData(ELanguage::ITALIAN);
  EXPECT_EQ(l->getTranslationFor("a"), "a");
}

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
