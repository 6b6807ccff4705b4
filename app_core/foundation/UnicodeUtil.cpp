/*
 * Checks and classifies text by code point. The utf8_ methods take raw bytes, test that they are
 * valid UTF-8 and only then convert to 32-bit characters, on which the utf32_ predicates and
 * counters work. User-name validation is the longest such path: validity, conversion, then length,
 * control, space and special-character rules. The methods keep no state.
 */
#include "app_core/foundation/UnicodeUtil.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

#include "app_core/foundation/Log.h"

bool UnicodeUtil::utf8_isValid(const std::string& text) { return utf8::is_valid(text.begin(), text.end()); }

// The input must already be valid UTF-8, because utf8to32 throws on a malformed sequence; the
// callers here check with utf8_isValid first.
std::u32string UnicodeUtil::utf8To32String(const std::string& text) {
    std::u32string out;
    utf8::utf8to32(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

bool UnicodeUtil::utf32_isCharInRange(char32_t c, char32_t first, char32_t last) { return first <= c && c <= last; }

// Covers 0x00 to 0x1F, and 0x7F together with the range up to 0x9F.
bool UnicodeUtil::utf32_isControlChar(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// Only the plain space counts; a tab is a control character here, and a no-break space is neither.
bool UnicodeUtil::utf32_isSpace(char32_t c) { return c == 0x20; }

bool UnicodeUtil::utf32_isDoubleQuote(char32_t c) { return c == 0x22; }

bool UnicodeUtil::utf32_isSingleQuote(char32_t c) { return c == 0x27; }

bool UnicodeUtil::utf32_isBackSlash(char32_t c) { return c == 0x5C; }

bool UnicodeUtil::utf32_isForwardSlash(char32_t c) { return c == 0x2F; }

bool UnicodeUtil::utf32_isTilde(char32_t c) { return c == 0x60; }

int UnicodeUtil::utf32_getNumberOfSpaces(const std::u32string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), utf32_isSpace));
}

int UnicodeUtil::utf32_getNumberOfControlChars(const std::u32string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), utf32_isControlChar));
}

int UnicodeUtil::utf32_getNumberOfSpecialChars(const std::u32string& text) {
    // The tests are joined with "or", so each character adds at most one to the count.
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char32_t c) {
        return utf32_isControlChar(c) || utf32_isDoubleQuote(c) || utf32_isSingleQuote(c) || utf32_isTilde(c) ||
               utf32_isBackSlash(c) || utf32_isForwardSlash(c);
    }));
}

bool UnicodeUtil::utf32_isValidName(const std::u32string& name) {
    // The size is in code points, not bytes: 50 Greek letters pass although they take 100 bytes in
    // UTF-8.
    if (name.empty() || name.size() > 50) {
        return false;
    }
    if (utf32_getNumberOfControlChars(name) > 0) {
        return false;
    }
    int spaces = utf32_getNumberOfSpaces(name);
    // "a b c d e f g" has six spaces and fails the first test; a name of three spaces passes that
    // one and is caught by the second.
    if (spaces > 5 || spaces == static_cast<int>(name.size())) {
        return false;
    }
    return utf32_getNumberOfSpecialChars(name) == 0;
}

bool UnicodeUtil::utf8_isValidUserName(const std::string& name) {
    // The order matters: the short-circuit keeps malformed bytes away from the conversion.
    return utf8_isValid(name) && utf32_isValidName(utf8To32String(name));
}

bool UnicodeUtil::utf8_hasArabicChars(const std::string& text) {
    if (!utf8_isValid(text)) {
        return false;
    }
    // One matching character is enough, so mixed text counts too; an empty text returns false.
    for (char32_t c : utf8To32String(text)) {
        if (utf32_isCharInRange(c, 0x060C, 0x06F9) || utf32_isCharInRange(c, 0x1E80, 0x1EF9) ||
            utf32_isCharInRange(c, 0xFB51, 0xFD2C) || utf32_isCharInRange(c, 0xFDF2, 0xFEFC)) {
            return true;
        }
    }
    return false;
}

bool UnicodeUtil::utf8_stringAllCharsInRange(const std::string& text, const std::vector<CodePointRange>& ranges) {
    if (!utf8_isValid(text)) {
        return false;
    }
    // With no ranges there is no restriction, so any valid text passes; malformed text was already
    // refused above.
    if (ranges.empty()) {
        return true;
    }
    for (char32_t c : utf8To32String(text)) {
        // Ranges include both ends and may overlap, since a character needs just one that holds
        // it. An empty text passes because no character fails.
        bool covered = std::any_of(ranges.begin(), ranges.end(), [c](const CodePointRange& range) {
            return utf32_isCharInRange(c, std::get<0>(range), std::get<1>(range));
        });
        if (!covered) {
            return false;
        }
    }
    return true;
}

void UnicodeUtil::test() {
    // The accented sample is split before its last "a" because a hex escape takes in every hex
    // digit that follows, and "\xADa" would be read as one escape. The six spaces and the seven
    // spaced letters exercise the space rules.
    static const char* const kSamples[] = {
            "\xCE\x91\xCE\xBB\xCE\xAD\xCE\xBE\xCE\xB1\xCE\xBD\xCE\xB4\xCF\x81\xCE\xBF\xCF\x82",   // Greek
            "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2",  // Cyrillic
            "Jos\xC3\xA9 Mar\xC3\xAD"
            "a",  // accented Latin
            "      ",
            "a b c d e f g",
            "+++",
            "John Smith",
            "Player_01",
    };
    for (const char* sample : kSamples) {
        // The results are only logged, not compared with expected values, so someone has to read
        // the output.
        Log::outf("%s : valid %d : name %d\n", sample, utf8_isValid(sample) ? 1 : 0,
                  utf8_isValidUserName(sample) ? 1 : 0);
    }
    const char* arabic = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
    Log::outf("Arabic: %d : String :%s\n", utf8_hasArabicChars(arabic) ? 1 : 0, arabic);
}
