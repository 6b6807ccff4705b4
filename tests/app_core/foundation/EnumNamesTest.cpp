/*
 * Checks the conversions between enum values, their names and, for languages, translation files.
 * Each test walks a table of known values, then feeds in values and spellings that have no match.
 * The fallback differs by enum: an unknown game or variation name gives a number outside the named
 * values, while an unknown language becomes English. The numbers are written out as literals, so
 * renumbering an enum fails here.
 */
#include "app_core/foundation/EGameId.h"
#include "app_core/foundation/ELanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(EGameIdNames, BothWays) {
    const struct {
        EGameId id;
        const char* name;
    } named[] = {{EGameId::LUDO, "LUDO"}, {EGameId::KESTREL, "KESTREL"}};
    for (const auto& row : named) {
        EXPECT_EQ(EGameId_toString(row.id), row.name);
        EXPECT_EQ(EGameId_fromString(row.name), row.id);
    }
    EXPECT_EQ(static_cast<int>(EGameId::LUDO), 400);
    EXPECT_EQ(static_cast<int>(EGameId::KESTREL), 500);
    EXPECT_EQ(EGameId_toString(EGameId::NONE), "INVALID");
    // 401 lies between the two named ids, so only exact values have a name, not ranges.
    EXPECT_EQ(EGameId_toString(static_cast<EGameId>(401)), "INVALID");
    // Matching is exact: case, an empty string and a leading or trailing space each make a name
    // unknown.
    for (const char* unknown : {"ludo", "Ludo", "", " LUDO", "KESTREL "}) {
        EXPECT_EQ(static_cast<int>(EGameId_fromString(unknown)), -1) << unknown;
    }
}

TEST(EGameVariationNames, BothWaysAndValidity) {
    EXPECT_EQ(EGameVariation_toString(EGameVariation::NONE), "NONE");
    EXPECT_EQ(EGameVariation_toDisplayName(EGameVariation::NONE), "NONE");
    EXPECT_EQ(EGameVariation_toString(static_cast<EGameVariation>(3)), "INVALID");
    EXPECT_EQ(EGameVariation_fromString("NONE"), EGameVariation::NONE);
    // An unmatched variation name gives 1000, not the -1 used for game ids, so callers cannot
    // share one check for both.
    EXPECT_EQ(static_cast<int>(EGameVariation_fromString("none")), 1000);
    const struct {
        int value;
        // The valid range is 1 to 4; 0 and 5 probe just outside each end.
        bool valid;
    } validity[] = {{0, false}, {1, true}, {4, true}, {5, false}, {-1, false}};
    for (const auto& row : validity) {
        EXPECT_EQ(EGameVariation_isValid(row.value), row.valid) << row.value;
    }
}

TEST(ELanguageNames, BothWaysAndFiles) {
    const struct {
        int value;
        const char* name;
        const char* file;
    } table[] = {
            {0, "English", "translations/english.json"},       {1, "Hindi", "translations/hindi.json"},
            {2, "French", "translations/french.json"},         {3, "Italian", "translations/italian.json"},
            {4, "German", "translations/german.json"},         {5, "Spanish", "translations/spanish.json"},
            {6, "Portuguese", "translations/portuguese.json"},
    };
    for (const auto& row : table) {
        auto language = static_cast<ELanguage>(row.value);
        EXPECT_EQ(ELanguage_toString(language), row.name);
        EXPECT_EQ(ELanguage_fromString(row.name), language);
        EXPECT_EQ(ELanguage_getTranslationFile(language), row.file);
    }
    EXPECT_EQ(ELanguage_fromString("hindi"), ELanguage::ENGLISH);
    EXPECT_EQ(ELanguage_fromString(" Hindi"), ELanguage::ENGLISH);
    // 7 and -1 are the neighbours of the valid range 0 to 6; both fall back to the English file
    // instead of indexing outside it.
    EXPECT_EQ(ELanguage_getTranslationFile(static_cast<ELanguage>(7)), "translations/english.json");
    EXPECT_EQ(ELanguage_getTranslationFile(static_cast<ELanguage>(-1)), "translations/english.json");
}

}  // namespace
