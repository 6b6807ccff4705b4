/*
 * Fixes the results of the general helpers: numbers to text and back, splitting, trimming and
 * cutting text, Base64, paths, files and the clock. Helpers that return a raw buffer hand it over
 * to the caller, so the tests check it for null, use the length reported beside it and release it
 * with free. Each file test works in a folder of its own, made before it and deleted after it. The
 * random seed and the test clock are shared by the whole process; the clock is cleared when its
 * scope ends, while the seed stays as last set.
 */
#include "app_core/foundation/Utils.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

struct ShortAmountCase {
    long amount;
    // An amount with more digits than this is shortened: at 5, 12345 stays "12,345" and 123456
    // becomes "123.5K". Below 1000 there is no unit to use, so 999 stays whole even at 2.
    int maxDigits;
    ENumericSystem system;
    const char* expected;
};

TEST(UtilsShortAmounts, TableOfAmounts) {
    // The amount is divided by its unit and shown with at most one decimal: 250000 / 100000 gives
    // "2.5 Lakh". A zero decimal is dropped in "100K" and "10K" but kept after a single digit, as
    // in "1.0K". Rounding can move the unit up: 999950 / 1000 is 999.95, which would round to
    // 1000.0K, so it shows as "1.0M", while 999499 stays at "999.5K".
    const ShortAmountCase cases[] = {
            {12345, 5, INTERNATIONAL, "12,345"},
            {123456, 5, INTERNATIONAL, "123.5K"},
            {100000, 5, INTERNATIONAL, "100K"},
            {1234567, 5, INTERNATIONAL, "1.2M"},
            {25050, 4, INTERNATIONAL, "25K"},
            {10049, 4, INTERNATIONAL, "10K"},
            {250000, 5, INDIAN, "2.5 Lakh"},
            {5000000000L, 5, INDIAN, "5.0 Arab"},
            {999, 2, INTERNATIONAL, "999"},
            {1000, 2, INTERNATIONAL, "1.0K"},
            // Values that round up to the next unit show in that unit.
            {999999, 5, INTERNATIONAL, "1.0M"},
            {999950, 5, INTERNATIONAL, "1.0M"},
            {999999999, 5, INTERNATIONAL, "1.0B"},
            {99999, 4, INDIAN, "1.0 Lakh"},
            {9999999, 5, INDIAN, "1.0 Cr"},
            {999499, 5, INTERNATIONAL, "999.5K"},
            // Any system value other than 1 is the international one.
            {123456, 5, static_cast<ENumericSystem>(7), "123.5K"},
            {-5, 5, INTERNATIONAL, "-5"},
            {2000000000000000000L, 5, INTERNATIONAL, "2.0QT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getShortStringFromInt64(c.amount, c.maxDigits, c.system), c.expected)
                << c.amount << " maxDigits " << c.maxDigits << " system " << c.system;
    }
}

TEST(UtilsNumbersToText, CommasDigitsFloatsAndTimers) {
    EXPECT_EQ(Utils::int64ToCommaFormatted(1000), "1,000");
    EXPECT_EQ(Utils::int64ToCommaFormatted(999), "999");
    EXPECT_EQ(Utils::intToCommaFormatted(1234567), "1,234,567");
    EXPECT_EQ(Utils::int64ToCommaFormatted(-1234567), "-1,234,567");
    // The sign must not count as a digit when grouping, or this would come out as "-,123".
    EXPECT_EQ(Utils::int64ToCommaFormatted(-123), "-123");
    EXPECT_EQ(Utils::intToString(-42), "-42");
    // The largest 64-bit value; passing it through a signed type would print -1.
    EXPECT_EQ(Utils::uint64ToString(18446744073709551615UL), "18446744073709551615");
    EXPECT_EQ(Utils::getNumberOfDigits(0), 1);
    EXPECT_EQ(Utils::getNumberOfDigits(-500), 1);
    EXPECT_EQ(Utils::getNumberOfDigits(10), 2);
    EXPECT_EQ(Utils::getNumberOfDigits(9223372036854775807L), 19);
    EXPECT_EQ(Utils::floatToString(3.14159f), "3.14");
    EXPECT_EQ(Utils::floatToString(12.5f), "12.50");
    // Bytes are written as signed decimal numbers with nothing between them: 0x41 gives 65 and
    // 0xFF gives -1.
    const char bytes[] = {0x41, static_cast<char>(0xFF)};
    EXPECT_EQ(Utils::bufferToString(bytes, 2), "65-1");
    EXPECT_EQ(Utils::intSecondsToTimerString(59, false), "00:00:59");
    EXPECT_EQ(Utils::intSecondsToTimerString(86400, true), "01d, 00:00:00");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Without the day part, the day goes into
    // the hours, which then pass 24.
    EXPECT_EQ(Utils::intSecondsToTimerString(90061, true), "01d, 01:01:01");
    EXPECT_EQ(Utils::intSecondsToTimerString(90061, false), "25:01:01");
    EXPECT_EQ(Utils::string_format("%ld-%s", 7L, "x"), "7-x");
    EXPECT_EQ(Utils::string_format("%ld %d %lu", 1L, 2, 3UL), "1 2 3");
    // A long result must come back whole, not cut to the size of some fixed buffer.
    EXPECT_EQ(Utils::string_format(std::string(300, 'a').c_str()).size(), 300u);
}

TEST(UtilsTextToNumbers, Readings) {
    // Only the exact text "true" counts; other spellings and a trailing blank give false without
    // any sign of an error.
    EXPECT_FALSE(Utils::stringToBool("TRUE"));
    EXPECT_FALSE(Utils::stringToBool("True"));
    EXPECT_FALSE(Utils::stringToBool("1"));
    EXPECT_FALSE(Utils::stringToBool("true "));
    EXPECT_TRUE(Utils::stringToBool("true"));
    // The dots are dropped and the remaining digits read as one number, with no padding of the
    // parts.
    EXPECT_EQ(Utils::appVersionToInt("1.10.2"), 1102);
    EXPECT_EQ(Utils::appVersionToInt("1.2.15"), 1215);
    EXPECT_EQ(Utils::stringToInt(""), 0);
    // Leading blanks are skipped and reading stops at the first character that isn't a digit.
    // StrictParse refuses such text instead.
    EXPECT_EQ(Utils::stringToInt(" 42abc"), 42);
    EXPECT_EQ(Utils::stringToInt("-7"), -7);
    // Past the range the result is clamped to the nearest limit, so a caller can't tell this text
    // from a real 2147483647.
    EXPECT_EQ(Utils::stringToInt("99999999999"), 2147483647);
    EXPECT_EQ(Utils::stringToInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(Utils::stringToInt64("  -9000000000x"), -9000000000LL);
    EXPECT_EQ(Utils::stringToInt64("abc"), 0);
    EXPECT_EQ(Utils::stringToInt64("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(Utils::stringToLong("123"), 123);
    EXPECT_EQ(Utils::stringWithCommasToInt64("1,250,000"), 1250000);
    EXPECT_FLOAT_EQ(Utils::stringToFloat("2.5"), 2.5f);
    // The float reading throws where the integer readings give 0 or a limit, so its callers must
    // be ready to catch.
    EXPECT_THROW(Utils::stringToFloat("abc"), std::invalid_argument);
    EXPECT_THROW(Utils::stringToFloat("1e999"), std::out_of_range);
}

TEST(UtilsSplit, AtCharacter) {
    using V = std::vector<std::string>;
    // Splitting at a character keeps empty pieces at the start and in the middle, so positions
    // hold, but a delimiter at the very end adds no empty piece.
    EXPECT_EQ(Utils::split("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(Utils::split(",a", ','), (V{"", "a"}));
    EXPECT_EQ(Utils::split("a,b,", ','), (V{"a", "b"}));
    EXPECT_EQ(Utils::split("", ','), V{});
    V appended{"x"};
    // This overload adds to the vector without clearing it, so a caller that reuses one must empty
    // it first.
    Utils::split("y,z", ',', appended);
    EXPECT_EQ(appended, (V{"x", "y", "z"}));
}

TEST(UtilsSplit, AtString) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Utils::split(std::string("x-auth-token: abc"), std::string(":")), (V{"x-auth-token", " abc"}));
    // Splitting at a string drops empty pieces, unlike splitting at a character, so a piece's
    // index doesn't tell its original position. The pieces aren't trimmed: " abc" above keeps its
    // blank.
    EXPECT_EQ(Utils::split(std::string("\n\nab\n\ncd\n"), std::string("\n")), (V{"ab", "cd"}));
    EXPECT_EQ(Utils::split(std::string("..."), std::string(".")), V{});
    EXPECT_EQ(Utils::split(std::string("1.2.3"), std::string(".")), (V{"1", "2", "3"}));
}

TEST(UtilsText, CaseTrimAndNames) {
    EXPECT_EQ(Utils::capitalizeFirstCharactersOffAllWords("hello world"), "Hello World");
    // A digit doesn't use up the word's capital; the first letter after it gets it.
    EXPECT_EQ(Utils::capitalizeFirstCharactersOffAllWords("1abc"), "1Abc");
    // Only ASCII letters change. The two bytes of É stay as they are, which keeps the UTF-8 whole.
    EXPECT_EQ(Utils::toLowerCase("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_TRUE(Utils::stringStartsWith("abc", ""));
    EXPECT_TRUE(Utils::stringStartsWith("abc", "ab"));
    EXPECT_FALSE(Utils::stringStartsWith("ab", "abc"));
    EXPECT_EQ(Utils::eraseLeft("prefix_rest", "prefix_"), "rest");
    EXPECT_EQ(Utils::eraseLeft("rest", "prefix_"), "rest");
    std::string t = " \t\r\nvalue \r\n";
    EXPECT_EQ(Utils::trim(t), "value");
    std::string l = "  x ";
    EXPECT_EQ(Utils::ltrim(l), "x ");
    EXPECT_EQ(Utils::removeCharsFromString("a-b_c", "-_"), "abc");
    // The text is cut at the first character not allowed, not filtered. With both flags off it
    // ends at the blank; with the first on it ends at the "!", and the d behind it is lost too.
    EXPECT_EQ(Utils::getAlphaNumString("ab1 c!d", false, false), "ab1");
    EXPECT_EQ(Utils::getAlphaNumString("ab1 c!d", true, false), "ab1 c");
    EXPECT_EQ(Utils::getAlphaNumString("ab1 c!d", true, true), "ab1 c!d");
    EXPECT_EQ(Utils::getAlphaNumString("ab\xC3\xA9", true, true), "ab");
    EXPECT_FALSE(Utils::doesStringContainNonEnglishChars("Hello, World! @#$\"'\n"));
    // A tab and a semicolon count as non-English, although the line break in the text above does
    // not.
    EXPECT_TRUE(Utils::doesStringContainNonEnglishChars("a\tb"));
    EXPECT_TRUE(Utils::doesStringContainNonEnglishChars("a;b"));
    EXPECT_TRUE(Utils::doesStringContainNonEnglishChars("caf\xC3\xA9"));
    EXPECT_TRUE(Utils::isStringAppropriateName("John Smith"));
    EXPECT_FALSE(Utils::isStringAppropriateName(""));
    EXPECT_FALSE(Utils::isStringAppropriateName("a b c"));
    EXPECT_FALSE(Utils::isStringAppropriateName("a.b.c"));
    EXPECT_FALSE(Utils::isStringAppropriateName(".ab"));
    EXPECT_FALSE(Utils::isStringAppropriateName(" ab"));
    // Matches don't overlap: "aaaa" holds "aa" at 0 and 2, and the one at 1 isn't counted. An
    // empty pattern gives 0.
    EXPECT_EQ(Utils::numberOfOccurencesInString("aaaa", "aa"), 2);
    EXPECT_EQ(Utils::numberOfOccurencesInString("aaaa", ""), 0);
}

TEST(UtilsText, ByteCutsKeepWholeCharacters) {
    const std::string e = "\xC3\xA9";             // 2 bytes
    const std::string clef = "\xF0\x9D\x84\x9E";  // 4 bytes
    const struct {
        std::string text;
        // Counted in bytes. When the limit falls inside a character, the whole character goes:
        // "aéb" is 1 + 2 + 1 bytes, so a limit of 2 leaves only the "a".
        size_t max;
        std::string cut;
    } cases[] = {
            {"abcdef", 4, "abcd"},
            {"abc", 3, "abc"},
            {"abc", 10, "abc"},
            {"a" + e + "b", 2, "a"},  // the cut would fall inside the é
            {"a" + e + "b", 3, "a" + e},
            {clef + clef, 7, clef},  // three bytes of the second character are not kept
            {clef, 3, ""},
            {"", 0, ""},
            {"\x80\x80\x80", 2, ""},  // not UTF-8: still never longer than asked
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::cutUtf8ToBytes(c.text, c.max), c.cut) << c.text << " / " << c.max;
        EXPECT_LE(Utils::cutUtf8ToBytes(c.text, c.max).size(), c.max);
    }
}

TEST(UtilsText, Utf8CutsAndEncoding) {
    // The dots come on top of the limit, so a limit of 5 can give 8 characters. Text that fits
    // exactly gets none.
    EXPECT_EQ(Utils::truncateStringToMaxLength("abcdefgh", 5, true), "abcde...");
    EXPECT_EQ(Utils::truncateStringToMaxLength("abcdefgh", 5, false), "abcde");
    EXPECT_EQ(Utils::truncateStringToMaxLength("abcde", 5, true), "abcde");
    std::string tenTwoByte;
    for (int i = 0; i < 10; ++i) {
        tenTwoByte += "\xC3\xA9";
    }
    EXPECT_EQ(Utils::truncateStringToMaxLength(tenTwoByte, 15, true), tenTwoByte + "...");
    // The literal is split because b is a hex digit: written together, \xA9b would be read as one
    // escape.
    EXPECT_EQ(Utils::utf8_substr("a\xC3\xA9"
                                 "b",
                                 1, 1),
              "\xC3\xA9");
    // Start and length count characters, not bytes, and a length past the end takes what is left.
    EXPECT_EQ(Utils::utf8_substr("a\xC3\xA9"
                                 "b",
                                 1, 10),
              "\xC3\xA9"
              "b");
    EXPECT_EQ(Utils::utf8_substr("abc", 3, 1), "");
    EXPECT_EQ(Utils::utf8_substr("abc", 0, 0), "");
    // Malformed bytes anywhere give an empty result, even when the part asked for lies before
    // them.
    EXPECT_EQ(Utils::utf8_substr("ab\x80zz", 0, 1), "");
    EXPECT_EQ(Utils::utf8_substr("ab\xF8", 0, 1), "");
    EXPECT_EQ(Utils::url_encode("~a-b_c.d"), "~a-b_c.d");
    // A plus must be encoded, since form decoding reads a bare one as a blank. A blank itself
    // becomes %20.
    EXPECT_EQ(Utils::url_encode("a+b"), "a%2Bb");
    EXPECT_EQ(Utils::url_encode("a b/\xC3\xA9"), "a%20b%2F%C3%A9");
}

TEST(UtilsNumbers, RoundingRandomAndFloats) {
    EXPECT_TRUE(Utils::areFloatsEqual(1.0f, 1.05f, 0.1f));
    // 1.1f - 1.0f comes out slightly above 0.1f, so this pair is outside the tolerance however the
    // exact edge is treated.
    EXPECT_FALSE(Utils::areFloatsEqual(1.0f, 1.1f, 0.1f));
    EXPECT_EQ(Utils::roundOffInt64ToDivisibleBy100(1234, 0, 10000), 1300);
    // Rounding goes up, 1234 to 1300, but only if the result stays under the upper bound. Here
    // 1300 equals the bound, so the number is returned unchanged.
    EXPECT_EQ(Utils::roundOffInt64ToDivisibleBy100(1234, 0, 1300), 1234);
    EXPECT_EQ(Utils::roundOffInt64ToDivisibleBy100(1200, 0, 10000), 1200);
    Utils::seedRandom(7);
    // A value with weight 0 can't be drawn, so 2 is certain whatever the seed. With all weights at
    // 0 the last value comes back.
    EXPECT_EQ(Utils::getRandomInt64WithProbability({1, 2, 3}, {0, 5, 0}), 2);
    EXPECT_EQ(Utils::getRandomInt64WithProbability({1, 2, 3}, {0, 0, 0}), 3);
    // One byte more than the 16 characters asked for, because the function also writes the closing
    // zero.
    char buffer[17];
    Utils::generateRandomString(buffer, 16);
    EXPECT_EQ(std::string(buffer).size(), 16u);
    // getAlphaNumString cuts at the first character that isn't a letter or digit, so equality
    // shows that the whole string is made of them.
    EXPECT_EQ(Utils::getAlphaNumString(buffer, false, false), buffer);
    Utils::generateRandomString(buffer, 0);
    EXPECT_EQ(buffer[0], '\0');
    // Seeding makes draws repeatable.
    Utils::seedRandom(42);
    int first = std::rand();
    Utils::seedRandom(42);
    EXPECT_EQ(std::rand(), first);
}

TEST(UtilsBase64, PaddingAndRoundTrip) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The last row gives its length explicitly; without it the leading zero byte would end the
    // string and leave nothing to encode.
    const Case cases[] = {
            {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
            {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff", 2), "AP8="},
    };
    for (const auto& c : cases) {
        // Starts at 99 so that the row with empty text shows the length being set to 0.
        unsigned long n = 99;
        char* enc = Utils::base64_encode(reinterpret_cast<const unsigned char*>(c.plain.data()), c.plain.size(), &n);
        ASSERT_NE(enc, nullptr);
        EXPECT_EQ(std::string(enc, n), c.encoded);
        std::free(enc);
        unsigned char* dec = Utils::base64_decode(c.encoded.data(), c.encoded.size(), &n);
        ASSERT_NE(dec, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(dec), n), c.plain);
        std::free(dec);
    }
    unsigned long n = 0;
    // Five characters are not a multiple of four, so the text is refused with null.
    EXPECT_EQ(Utils::base64_decode("Zm9vY", 5, &n), nullptr);
    Utils::base64_cleanup();
    // Decoding must still work after the cleanup, so cleaning up may not be a final step.
    unsigned char* again = Utils::base64_decode("Zg==", 4, &n);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(again[0], 'f');
    std::free(again);
}

TEST(UtilsPaths, NamesAndExtensions) {
    EXPECT_EQ(Utils::getDirectoryPathFromFilePath("a/b/c.txt"), "a/b");
    // A file in the root gives the same empty text as a file with no folder at all.
    EXPECT_EQ(Utils::getDirectoryPathFromFilePath("/c.txt"), "");
    EXPECT_EQ(Utils::getDirectoryPathFromFilePath("file.txt"), "");
    EXPECT_EQ(Utils::getFileExtension("sound.mp3"), "mp3");
    EXPECT_EQ(Utils::getFileExtension("noext"), "");
    EXPECT_EQ(Utils::removeFileExtension("music/bg.mp3"), "music/bg");
    // A dot at the very start is part of the name, not the start of an extension.
    EXPECT_EQ(Utils::removeFileExtension(".hidden"), ".hidden");
    EXPECT_EQ(Utils::removeFileExtension("plain"), "plain");
}

class UtilsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("utils_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string write(const std::string& name, const std::string& content) {
        std::string path = (m_dir / name).string();
        // Binary mode keeps \r\n as written. The unnamed stream is destroyed at the end of this
        // statement, so the file is flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path m_dir;
};

TEST_F(UtilsFilesTest, KeyValueLinesBothLoaders) {
    using M = std::map<std::string, std::string>;
    // Covers the odd lines: "b=" and "c" are dropped, "=d" is stored under an empty key, and the
    // later a wins. The loaders differ on a second "=": from data url is "x=y", while from a file
    // the value ends there and is "x".
    const std::string text = "a=1\nb=\nc\n=d\na=2\nurl=x=y\nk==v\n";
    M fromData = Utils::loadStringMapFromData(text.data(), text.size());
    EXPECT_EQ(fromData, (M{{"", "d"}, {"a", "2"}, {"url", "x=y"}, {"k", "=v"}}));
    M fromFile = Utils::loadStringMapFromFile(write("kv.conf", text));
    EXPECT_EQ(fromFile, (M{{"", "d"}, {"a", "2"}, {"url", "x"}, {"k", ""}}));
    // A missing file gives an empty map, just as an empty file would.
    EXPECT_EQ(Utils::loadStringMapFromFile((m_dir / "missing.conf").string()), M{});
    // The data loader stops at a zero byte.
    const char withZero[] = "a=1\0b=2";
    // The length leaves out the literal's closing zero but includes the one in the middle, so it
    // is that zero, not the length, that ends the reading.
    EXPECT_EQ(Utils::loadStringMapFromData(withZero, sizeof(withZero) - 1), (M{{"a", "1"}}));
}

TEST_F(UtilsFilesTest, KeyValueLinesSavedWithCrlfAndLongLines) {
    using M = std::map<std::string, std::string>;
    std::string longValue(5000, 'v');
    const std::string text = "flag=true\r\nempty=\r\nlong=" + longValue + "\r\n";
    M fromData = Utils::loadStringMapFromData(text.data(), text.size());
    // The carriage return goes before the value is judged, so "empty=\r" counts as having no value
    // and is dropped. The 5000-character value must arrive uncut.
    EXPECT_EQ(fromData, (M{{"flag", "true"}, {"long", longValue}}));
    // Since stringToBool takes only the exact text, a leftover carriage return would turn this
    // setting off.
    EXPECT_TRUE(Utils::stringToBool(fromData["flag"]));
    EXPECT_EQ(Utils::loadStringMapFromFile(write("crlf.conf", text)), fromData);
}

TEST_F(UtilsFilesTest, FileDataAppendAndListing) {
    std::string path = (m_dir / "data.bin").string();
    Utils::writeDataToFile(path.c_str(), "ab", 2);
    // The second write appends, making 2 + 3 bytes. The zero byte inside shows that the given
    // length is used, not the end of a C string.
    Utils::writeDataToFile(path.c_str(), "c\0d", 3);
    unsigned long n = 0;
    unsigned char* data = Utils::getFileData(path, "rb", &n);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), n), std::string("abc\0d", 5));
    // A zero follows the data and isn't counted in n, so a text file can be used as a C string.
    EXPECT_EQ(data[n], 0);
    std::free(data);
    // Set to 7 so that the reset to 0 on failure can be seen.
    n = 7;
    EXPECT_EQ(Utils::getFileData((m_dir / "none").string(), "rb", &n), nullptr);
    EXPECT_EQ(n, 0u);
    auto names = Utils::getFilesInDirectory(m_dir.string());
    EXPECT_EQ(names.size(), 3u);  // ".", ".." and the file
    EXPECT_TRUE(Utils::getFilesInDirectory((m_dir / "none").string()).empty());
}

TEST(UtilsTestClock, FreezesMovesAndClears) {
    {
        Utils::ScopedTestClock clock(1700000000000LL);
        EXPECT_TRUE(Utils::isTestClockSet());
        EXPECT_EQ(Utils::getTimeInMillis(), 1700000000000LL);
        EXPECT_EQ(Utils::getTimeInSecs(), 1700000000LL);
        // The steady clock is checked only by how far it moves, as its starting point has no fixed
        // meaning.
        int64_t steady = Utils::getSteadyTimeInMillis();
        clock.advance(1500);
        EXPECT_EQ(Utils::getTimeInMillis(), 1700000001500LL);
        EXPECT_EQ(Utils::getTimeInSecs(), 1700000001LL);
        EXPECT_EQ(Utils::getSteadyTimeInMillis() - steady, 1500);
        // Moving the clock from other threads is safe.
        std::thread a([] {
            for (int i = 0; i < 1000; ++i) Utils::advanceTestClockMillis(1);
        });
        std::thread b([] {
            for (int i = 0; i < 1000; ++i) Utils::advanceTestClockMillis(1);
        });
        a.join();
        b.join();
        // The 1500 from before plus 2 x 1000 from the threads gives 3500; a lost update would
        // leave it short. Both threads must be joined before this reading.
        EXPECT_EQ(Utils::getTimeInMillis(), 1700000003500LL);
    }
    EXPECT_FALSE(Utils::isTestClockSet());
    int64_t now = Utils::getTimeInMillis();
    EXPECT_GT(now, 1700000000000LL);
    // The two clock readings may fall on either side of a second's change, hence the tolerance of
    // 1.
    EXPECT_NEAR(static_cast<double>(Utils::getTimeInSecs()), static_cast<double>(now / 1000), 1.0);
}

}  // namespace
