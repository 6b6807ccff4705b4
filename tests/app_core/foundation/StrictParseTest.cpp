/*
 * Checks the strict text readers against tables, where a row holds a text, whether it is accepted
 * and, if so, the value expected. The output variable is set to a known value before a call, so a
 * row can check both the returned flag and that a refused text leaves the output alone. The
 * integer table drives two readers at once, with the 32-bit expectation worked out from the 64-bit
 * one. A failing row prints its description or its text, which is how to find it in the table.
 */
#include "app_core/foundation/StrictParse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A text and what the 64-bit reading gives; the 32-bit reading gives the same where it fits.
struct IntCase {
    const char* text;
    bool ok64;
    // Read only when ok64 is true; the 0 in a refused row is filler.
    int64_t value64;
    const char* shows;
};

TEST(StrictParse, IntegersAreTheWholeText) {
    const IntCase cases[] = {
            {"0", true, 0, "zero"},
            {"42", true, 42, "a number"},
            {"-7", true, -7, "a negative number"},
            {"+5", true, 5, "one leading plus, as the stream read takes it"},
            {"  30000", true, 30000, "leading blanks, as the stream read skips them"},
            {"20\r", true, 20, "the carriage return of a CRLF file"},
            {"\t15 ", true, 15, "tabs and trailing blanks"},
            {"2147483647", true, 2147483647, "the largest int32"},
            {"-2147483648", true, -2147483648LL, "the smallest int32"},
            {"2147483648", true, 2147483648LL, "past int32: no clamp"},
            {"99999999999", true, 99999999999LL, "far past int32"},
            {"9223372036854775807", true, INT64_MAX, "the largest int64"},
            {"9223372036854775808", false, 0, "past int64: no clamp"},
            {"", false, 0, "empty"},
            {"   ", false, 0, "blanks only"},
            {"abc", false, 0, "no digits (the lenient reading gives 0)"},
            {"15000ms", false, 0, "a unit after the number (the lenient reading gives 15000)"},
            {"1.5", false, 0, "a decimal"},
            {"1e3", false, 0, "an exponent"},
            {"0x10", false, 0, "hexadecimal"},
            {"1 2", false, 0, "two numbers"},
            {"+-1", false, 0, "two signs"},
            {"++1", false, 0, "two plus signs"},
            {"-", false, 0, "a sign alone"},
            {"+", false, 0, "a plus alone"},
            {"5\n", false, 0, "a line feed is no blank here: the loaders cut lines at it"},
    };
    for (const IntCase& c : cases) {
        // No row expects -99, so finding it afterwards shows that nothing was written. Starting
        // from 0 would hide a reader that stores 0 when it refuses "abc".
        int64_t wide = -99;
        EXPECT_EQ(StrictParse::toInt64(c.text, wide), c.ok64) << c.shows;
        EXPECT_EQ(wide, c.ok64 ? c.value64 : -99) << c.shows << ": a refused text leaves the output";
        int32_t narrow = -99;
        // 2147483647 must pass both readers, while 2147483648 passes the 64-bit one and must be
        // refused, not clamped, by the 32-bit one. The ok64 test is needed because the filler 0 of
        // a refused row would fit the range.
        const bool ok32 = c.ok64 && c.value64 >= INT32_MIN && c.value64 <= INT32_MAX;
        EXPECT_EQ(StrictParse::toInt32(c.text, narrow), ok32) << c.shows;
        EXPECT_EQ(narrow, ok32 ? static_cast<int32_t>(c.value64) : -99) << c.shows;
    }
}

TEST(StrictParse, DecimalsAreFiniteAndWhole) {
    const struct {
        const char* text;
        bool ok;
        double value;
        const char* shows;
    } cases[] = {
            {"1.0", true, 1.0, "the packaged form"},
            {"0.5", true, 0.5, "a fraction"},
            {"2", true, 2.0, "an integer"},
            {".25", true, 0.25, "no leading digit"},
            {"-1", true, -1.0, "negative: the caller judges the range"},
            {"+3.5", true, 3.5, "a leading plus"},
            {"5e-1", true, 0.5, "an exponent"},
            {" 1.5\r", true, 1.5, "surrounding blanks and a CRLF file's carriage return"},
            {"fast", false, 0, "a word"},
            {"0.5x", false, 0, "something after the number"},
            {"nan", false, 0, "not a number"},
            {"inf", false, 0, "infinity"},
            {"1e999", false, 0, "past a double"},
            {"0x1p3", false, 0, "hexadecimal"},
            {"", false, 0, "empty"},
    };
    for (const auto& c : cases) {
        double value = -99;
        EXPECT_EQ(StrictParse::toDouble(c.text, value), c.ok) << c.shows;
        // This compares doubles exactly, which works because the accepted values, such as 0.25 and
        // 3.5, have exact binary forms.
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.shows;
    }
}

// Nothing is trimmed here, unlike in the number readers: "20\r" reads as 20 but "true\r" is
// refused, so the carriage return must be gone before the call.
TEST(StrictParse, OnOffTextIsTrueOrFalseExactly) {
    const struct {
        const char* text;
        int expected;  // 1 true, 0 false, -1 refused
    } cases[] = {
            {"true", 1}, {"false", 0}, {"1", -1},     {"0", -1},      {"TRUE", -1},   {"True", -1},
            {"yes", -1}, {"on", -1},   {"true ", -1}, {"true\r", -1}, {" false", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        // Starts as true so that a reader storing false on refusal is caught below.
        bool on = true;
        const bool ok = StrictParse::toTrueFalse(c.text, on);
        // Folds flag and value into the table's one number: a refusal gives -1 whatever the output
        // holds.
        EXPECT_EQ(ok ? (on ? 1 : 0) : -1, c.expected) << '"' << c.text << '"';
        if (!ok) {
            EXPECT_TRUE(on) << "a refused text leaves the output";
        }
    }
}

}  // namespace
