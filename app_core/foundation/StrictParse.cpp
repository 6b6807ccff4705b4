/*
 * Parses whole texts into numbers or flags, reporting failure through the return value. The number
 * readers first strip the text to its bare number, then demand that std::from_chars consume all of
 * it, and assign the output only as the last step. The 32-bit reader builds on the 64-bit one.
 */
#include "app_core/foundation/StrictParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text without its surrounding blanks and without a leading '+', which from_chars does not
// take; empty when nothing is left to read. A second sign ("+-1", "++1") stays and fails.
std::string_view numberPart(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // The size check protects text[1]; a lone "+" therefore stays and is refused by from_chars.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

namespace StrictParse {

bool toInt64(std::string_view text, int64_t& out) {
    const std::string_view number = numberPart(text);
    if (number.empty()) return false;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, 10);
    // from_chars succeeds on a leading number, so "12ab" stops at 'a' and only the end check
    // refuses it.
    if (error != std::errc() || end != number.data() + number.size()) return false;
    out = value;
    return true;
}

bool toInt32(std::string_view text, int32_t& out) {
    int64_t wide = 0;
    if (!toInt64(text, wide)) return false;
    // 2147483648 parses as 64 bits but is one past the int32_t maximum, so it is refused rather
    // than narrowed.
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(wide);
    return true;
}

bool toDouble(std::string_view text, double& out) {
    const std::string_view number = numberPart(text);
    if (number.empty()) return false;
    double value = 0;
    const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as doubles, which is why finiteness is tested separately.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool toTrueFalse(std::string_view text, bool& out) {
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace StrictParse
