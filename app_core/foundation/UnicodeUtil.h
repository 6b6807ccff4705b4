#pragma once

#include <string>
#include <tuple>
#include <vector>

// Questions about the code points of UTF-8 text: validity, scripts, font coverage and display names.
class UnicodeUtil {
public:
    using CodePointRange = std::tuple<char32_t, char32_t>;  // inclusive (first, last)

    static bool utf8_isValid(const std::string& text);
    // The code points of valid UTF-8; invalid input throws the UTF-8 library's error.
    static std::u32string utf8To32String(const std::string& text);

    static bool utf32_isCharInRange(char32_t c, char32_t first, char32_t last);
    static bool utf32_isControlChar(char32_t c);
    static bool utf32_isSpace(char32_t c);
    static bool utf32_isDoubleQuote(char32_t c);
    static bool utf32_isSingleQuote(char32_t c);
    static bool utf32_isBackSlash(char32_t c);
    static bool utf32_isForwardSlash(char32_t c);
    // The grave accent U+0060.
    static bool utf32_isTilde(char32_t c);
    static int utf32_getNumberOfSpaces(const std::u32string& text);
    static int utf32_getNumberOfControlChars(const std::u32string& text);
    static int utf32_getNumberOfSpecialChars(const std::u32string& text);
    // 1 to 50 code points, no control character, at most 5 spaces, not only spaces, no special character.
    static bool utf32_isValidName(const std::u32string& name);

    static bool utf8_isValidUserName(const std::string& name);
    static bool utf8_hasArabicChars(const std::string& text);
    // True when every code point lies in one of the ranges (and for empty text or an empty range list).
    static bool utf8_stringAllCharsInRange(const std::string& text, const std::vector<CodePointRange>& ranges);

    // Developer self-test: prints validity and name acceptance of sample names to standard output.
    static void test();
};
