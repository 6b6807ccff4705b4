/*
 * Checks user-name rules and Unicode helpers on short texts, many written as raw UTF-8 bytes.
 * Names meet two separate rule sets: one takes a minimum and maximum length, refuses é and reports
 * which rule failed, while the other accepts é and answers only yes or no. Malformed UTF-8 is fed
 * in as well, and makes the yes-or-no functions answer false and the decoder throw. The self-test
 * runs with its log output captured so that the text can be searched.
 */
#include "app_core/foundation/UnicodeUtil.h"
#include "app_core/foundation/UserNameUtil.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(UserNameUtilTest, NameRules) {
    const struct {
        std::string name;
        UserNameUtil::ErrorInName expected;
    } cases[] = {
            {"Alice", UserNameUtil::NAME_OK},
            {"Al", UserNameUtil::NAME_TOO_SHORT},
            {"", UserNameUtil::NAME_TOO_SHORT},
            {"Abcdefghijklmnopq", UserNameUtil::NAME_TOO_LONG},
            {"Abcdefghijklmnop", UserNameUtil::NAME_OK},
            {" Alice", UserNameUtil::NAME_STARTS_WITH_SPACE},
            {".Alice", UserNameUtil::NAME_STARTS_WITH_DOT},
            {"1Alice", UserNameUtil::NAME_NOT_STARTING_WITH_LETTER},
            {"_Alice", UserNameUtil::NAME_NOT_STARTING_WITH_LETTER},
            {"\tAlice", UserNameUtil::NAME_NOT_STARTING_WITH_LETTER},
            {"Al ic e", UserNameUtil::NAME_MORE_THAN_ONE_SPACE},
            {"Al ice", UserNameUtil::NAME_OK},
            {"Alic\xC3\xA9", UserNameUtil::NAME_NOT_ALPHANUMERIC},
            {"Al\xC3\xA9", UserNameUtil::NAME_NOT_ALPHANUMERIC},  // before any length test
            {std::string("Alice\x01", 6), UserNameUtil::NAME_NOT_ALPHANUMERIC},
    };
    for (const auto& c : cases) {
        // Both limits are inclusive: with 5 and 16, "Alice" and the 16-letter name pass, and the
        // 17-letter one is too long.
        EXPECT_EQ(UserNameUtil::checkNameOK(c.name, 5, 16), c.expected) << "'" << c.name << "'";
    }
}

TEST(UserNameUtilTest, FixedMessages) {
    const struct {
        // Kept as an int so that 9, which has no message, can be cast in and checked to give an
        // empty text.
        int error;
        const char* message;
    } cases[] = {
            {0, ""},
            {1, "Minimum 5 characters required."},
            {2, "Maximum 16 characters supported."},
            {3, "Name shouldn't start with space or dot."},
            {4, "Name shouldn't start with space or dot."},
            {5, "Name should start with an alphabet."},
            {6, "Only one space allowed in name."},
            {7, "Only alphanumeric characters supported."},
            {9, ""},
    };
    for (const auto& c : cases) {
        // The limits passed are 3 and 30 while the expected texts say 5 and 16, which shows that
        // the texts don't follow the arguments.
        EXPECT_EQ(UserNameUtil::getErrorString(static_cast<UserNameUtil::ErrorInName>(c.error), 3, 30), c.message)
                << c.error;
    }
}

TEST(UnicodeUtilTest, ValidityAndDecoding) {
    EXPECT_TRUE(UnicodeUtil::utf8_isValid(""));
    // Holds characters of one, two, three and four bytes, so each UTF-8 length is covered.
    EXPECT_TRUE(UnicodeUtil::utf8_isValid("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // In turn: a continuation byte without a lead, a lead byte cut off, an overlong form, a
    // surrogate, and a value past U+10FFFF.
    for (const char* invalid : {"\x80", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(UnicodeUtil::utf8_isValid(invalid)) << invalid;
    }
    EXPECT_EQ(UnicodeUtil::utf8To32String("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x1F600}));
    // Malformed text throws here, so a caller with unchecked text must test utf8_isValid first or
    // catch.
    EXPECT_ANY_THROW(UnicodeUtil::utf8To32String("\xC3"));
}

TEST(UnicodeUtilTest, CharacterClasses) {
    EXPECT_TRUE(UnicodeUtil::utf32_isControlChar(0x00));
    EXPECT_TRUE(UnicodeUtil::utf32_isControlChar(0x1F));
    EXPECT_FALSE(UnicodeUtil::utf32_isControlChar(0x20));
    EXPECT_TRUE(UnicodeUtil::utf32_isControlChar(0x7F));
    EXPECT_TRUE(UnicodeUtil::utf32_isControlChar(0x9F));
    EXPECT_FALSE(UnicodeUtil::utf32_isControlChar(0xA0));
    // Despite the name, this accepts 0x60, the backtick, and refuses 0x7E, the tilde itself. The
    // display-name rows agree: a`b is refused and a~b is valid.
    EXPECT_TRUE(UnicodeUtil::utf32_isTilde(0x60));
    EXPECT_FALSE(UnicodeUtil::utf32_isTilde(0x7E));
    EXPECT_FALSE(UnicodeUtil::utf32_isSpace(0x09));
    EXPECT_TRUE(UnicodeUtil::utf32_isCharInRange(0xFFFFFFFF, 0, 0xFFFFFFFF));
    // The six are the double quote, apostrophe, backtick, backslash, slash and the control
    // character 0x01.
    EXPECT_EQ(UnicodeUtil::utf32_getNumberOfSpecialChars(U"a\"b'c`d\\e/f\x01"), 6);
}

TEST(UnicodeUtilTest, DisplayNameRule) {
    const struct {
        // The length limit is 50 characters. A name of blanks alone is refused although it is
        // within both the length and the space limit.
        std::u32string name;
        bool valid;
    } cases[] = {
            {std::u32string(50, U'x'), true},
            {std::u32string(51, U'x'), false},
            {U"", false},
            {U"a b c d e f", true},     // five spaces
            {U"a b c d e f g", false},  // six
            {U"   ", false},
            {U"a/b", false},
            {U"a`b", false},
            {U"a~b", true},
            {U"a\x7F", false},
            {U"\u0391\u03BB\u03AD\u03BE", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeUtil::utf32_isValidName(c.name), c.valid) << c.name.size();
    }
    EXPECT_TRUE(UnicodeUtil::utf8_isValidUserName("Jos\xC3\xA9"));
    // The UTF-8 form must answer false for a sequence cut off at the end, not let the decoder's
    // exception out.
    EXPECT_FALSE(UnicodeUtil::utf8_isValidUserName("Jos\xC3"));
}

TEST(UnicodeUtilTest, ArabicAndFontCoverage) {
    EXPECT_TRUE(UnicodeUtil::utf8_hasArabicChars("abc \xD8\xA7"));  // U+0627
    EXPECT_FALSE(UnicodeUtil::utf8_hasArabicChars("Plain Latin"));
    EXPECT_FALSE(UnicodeUtil::utf8_hasArabicChars("\xD8\xA7\xFF"));  // invalid after an Arabic letter
    std::vector<UnicodeUtil::CodePointRange> ranges = {{0x0000, 0x05F4}, {0x1D00, 0x21A8}};
    EXPECT_TRUE(UnicodeUtil::utf8_stringAllCharsInRange("A\xE1\xB8\x80", ranges));  // U+0041, U+1E00
    EXPECT_FALSE(UnicodeUtil::utf8_stringAllCharsInRange("A\xD8\xA7", ranges));
    EXPECT_TRUE(UnicodeUtil::utf8_stringAllCharsInRange("", ranges));
    // An empty range list sets no limit, so valid text passes; malformed text is still refused.
    EXPECT_TRUE(UnicodeUtil::utf8_stringAllCharsInRange("\xD8\xA7", {}));
    EXPECT_FALSE(UnicodeUtil::utf8_stringAllCharsInRange("\xFF", {}));
}

TEST(UnicodeUtilTest, SelfTestPrintsTheArabicLine) {
    // Must exist before test() runs, or the lines it logs would not be caught.
    LogCapture capture;
    UnicodeUtil::test();
    std::string out = capture.out();
    EXPECT_NE(out.find("Arabic: 1 : String :"), std::string::npos) << out;
}

}  // namespace
