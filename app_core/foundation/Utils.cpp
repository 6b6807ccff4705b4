/*
 * Static helpers for clocks, number and text conversion, UTF-8 cutting, random choice, files,
 * key=value maps and Base64. The clock getters look at a process-wide test clock first and fall
 * back to the system clocks, so setting it shifts time for all their callers. Text helpers
 * classify bytes with the ASCII functions below, which keeps results independent of the locale.
 * Both map loaders hand their text to one shared line parser. Buffers returned by getFileData,
 * base64_encode and base64_decode come from the C allocator and belong to the caller, who must
 * release them with std::free.
 */
#include "app_core/foundation/Utils.h"

#include <dirent.h>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "app_core/foundation/Log.h"

namespace {

// Marks "no test clock". The extreme value leaves 0 and negative times usable as test times.
constexpr int64_t kNoTestClock = INT64_MIN;

// The test clock: the frozen wall-clock time, and the distance from it to the steady clock reading
// that goes with it, so both clocks move together while tests move time.
std::atomic<int64_t> gTestNowMs{kNoTestClock};
// Only meaningful while gTestNowMs holds a test time.
std::atomic<int64_t> gTestSteadyOffsetMs{0};

int64_t realWallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t realSteadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// "C"-locale character classes: bytes of 0x80 and above are never letters, digits, spaces or punctuation.
bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(unsigned char c) { return isAlpha(c) || isDigit(c); }
bool isPunct(unsigned char c) { return c > 0x20 && c < 0x7f && !isAlnum(c); }

// Holds 62 characters; generateRandomString uses that number as its modulus, so both must change
// together.
constexpr char kRandomAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// A character's position is its 6-bit value: the encoder indexes this string and makeDecodingTable
// inverts it.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time, so decoders on any thread always read a complete table.
constexpr std::array<unsigned char, 256> makeDecodingTable() {
    // Entries start at zero, so a byte outside the alphabet decodes to the same value as 'A'.
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<unsigned char>(i);
    }
    return table;
}
constexpr std::array<unsigned char, 256> kDecodingTable = makeDecodingTable();

// Accepts ASCII letters, digits and the listed extras. Tab, slash, semicolon and square brackets
// are not among them.
bool isEnglishChar(unsigned char c) {
    if (isAlnum(c)) {
        return true;
    }
    static constexpr char kExtra[] = "_.,?<>!#$%^&*():+-='\"@\n ";
    // strchr also finds the terminating zero of the list, so a zero byte has to be excluded first.
    return c != 0 && std::strchr(kExtra, c) != nullptr;
}

// A comma goes before a digit when the number of digits still to come, itself included, is a
// multiple of three. "-1234567" has seven digits, so commas precede the second and fifth:
// "-1,234,567".
std::string groupThousands(const std::string& digits) {
    // The sign is left out of the count; otherwise "-123" would become "-,123".
    size_t signLength = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    size_t count = digits.size() - signLength;
    std::string out;
    out.reserve(digits.size() + count / 3);
    out.append(digits, 0, signLength);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            out += ',';
        }
        out += digits[signLength + i];
    }
    return out;
}

struct ShortAmountRow {
    long upTo;  // inclusive; the last row of each table has no bound
    const char* suffix;
    double divisor;
};

// Rows must ascend, because the search stops at the first one that fits. Each upTo plus one equals
// the next row's divisor (999,999 + 1 = 1e6), which the rounding check in getShortStringFromInt64
// relies on. The Indian table follows the same rule.
constexpr ShortAmountRow kInternationalRows[] = {
        {999999L, "K", 1e3},           {999999999L, "M", 1e6},           {999999999999L, "B", 1e9},
        {999999999999999L, "T", 1e12}, {999999999999999999L, "Q", 1e15}, {LONG_MAX, "QT", 1e18},
};

constexpr ShortAmountRow kIndianRows[] = {
        {99999L, " K", 1e3},          {9999999L, " Lakh", 1e5},        {999999999L, " Cr", 1e7},
        {99999999999L, " Arab", 1e9}, {9999999999999L, " Khrb", 1e11}, {LONG_MAX, " Neel", 1e13},
};

// Below 10 one decimal is always shown, so 5 gives "5.0". From 10 on, the decimal is dropped when
// the fraction is under 0.1: 12.04 gives "12", while 12.5 gives "12.5".
std::string formatShortQuotient(float q) {
    const char* format;
    if (q < 10.0f) {
        format = "%1.1f";
    } else {
        float fraction = q - std::trunc(q);
        if (q < 100.0f) {
            format = fraction < 0.1f ? "%2.0f" : "%2.1f";
        } else {
            format = fraction < 0.1f ? "%3.0f" : "%3.1f";
        }
    }
    return Utils::string_format(format, static_cast<double>(q));
}

}  // namespace

// ---- Time -----------------------------------------------------------------------------------------

int64_t Utils::getTimeInMillis() {
    int64_t test = gTestNowMs.load(std::memory_order_acquire);
    return test != kNoTestClock ? test : realWallMillis();
}

// The adjustment by 999 is needed because integer division truncates towards zero: -1 ms gives -1
// s, -1000 ms gives -1 s and -1001 ms gives -2 s.
int64_t Utils::getTimeInSecs() {
    int64_t ms = getTimeInMillis();
    // Whole seconds, rounding towards the past also for (test) times before the epoch.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

int64_t Utils::getSteadyTimeInMillis() {
    int64_t test = gTestNowMs.load(std::memory_order_acquire);
    if (test != kNoTestClock) {
        // If the steady clock read 5000 when the test time was set to 1000, the offset is 4000.
        // Moving the test time to 1200 then makes this return 5200.
        return test + gTestSteadyOffsetMs.load(std::memory_order_acquire);
    }
    return realSteadyMillis();
}

void Utils::setTestClockMillis(int64_t epochMillis) {
    // The offset is computed only on the change from real to test time; recomputing it on later
    // calls would tie steady time to the real clock again.
    if (gTestNowMs.load(std::memory_order_acquire) == kNoTestClock) {
        // Stored before gTestNowMs: a reader that acquires the new test time is then sure to see
        // the matching offset as well.
        gTestSteadyOffsetMs.store(realSteadyMillis() - epochMillis, std::memory_order_release);
    } else {
        // Keep the steady clock continuous: it moves by the same amount as the wall clock.
        // (A jump backwards of the wall clock moves steady time back too; tests only move forward.)
    }
    gTestNowMs.store(epochMillis, std::memory_order_release);
}

// Without a test clock, this freezes wall time at the real time plus the delta; otherwise it adds
// the delta to the frozen time.
void Utils::advanceTestClockMillis(int64_t deltaMillis) {
    int64_t current = gTestNowMs.load(std::memory_order_acquire);
    if (current == kNoTestClock) {
        setTestClockMillis(realWallMillis() + deltaMillis);
        return;
    }
    // A failed exchange reloads current, so the sum is recomputed and advances made by several
    // threads add up.
    while (!gTestNowMs.compare_exchange_weak(current, current + deltaMillis, std::memory_order_acq_rel)) {
    }
}

// The offset may keep its old value, since the next setTestClockMillis finds no test clock and
// computes it afresh.
void Utils::clearTestClock() { gTestNowMs.store(kNoTestClock, std::memory_order_release); }

bool Utils::isTestClockSet() { return gTestNowMs.load(std::memory_order_acquire) != kNoTestClock; }

// Seeds the generator shared by generateRandomString, getRandomInt64WithProbability and the guest
// names, so a fixed seed makes their draws repeatable.
void Utils::seedRandom(unsigned int seed) { std::srand(seed); }

// The fields are in the device's local time zone. localtime_r fills the caller's struct, whereas
// localtime would share one static result between threads.
std::tm Utils::epochSecondsToSTDTM(long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm result{};
    localtime_r(&t, &result);
    return result;
}

// 93784 seconds give "01d, 02:03:04" with days and "26:03:04" without, since the hours then hold
// the whole time.
std::string Utils::intSecondsToTimerString(int seconds, bool withDays) {
    int days = seconds / 86400;
    int hours = seconds / 3600;
    int minutes = (seconds / 60) % 60;
    int secs = seconds % 60;
    if (withDays) {
        return string_format("%02dd, %02d:%02d:%02d", days, hours % 24, minutes, secs);
    }
    return string_format("%02d:%02d:%02d", hours, minutes, secs);
}

// ---- Numbers to text ------------------------------------------------------------------------------

std::string Utils::intToString(int value) { return std::to_string(value); }
std::string Utils::int64ToString(long value) { return std::to_string(value); }
std::string Utils::longToString(long value) { return std::to_string(value); }
std::string Utils::uint64ToString(unsigned long value) { return std::to_string(value); }
std::string Utils::intToCommaFormatted(int value) { return groupThousands(std::to_string(value)); }
std::string Utils::int64ToCommaFormatted(long value) { return groupThousands(std::to_string(value)); }

std::string Utils::floatToString(float value) {
    // Both formats print two decimals, 12.5 as "12.50"; the leading digit is just a minimum width.
    return string_format(value < 10.0f ? "%1.2f" : "%2.2f", static_cast<double>(value));
}

// Zero and negative values count as one digit, because the loop runs only from 10 upwards.
int Utils::getNumberOfDigits(long value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Amounts of at most maxDigits digits are written in full with commas, longer ones with a unit.
// With maxDigits 4, 1234567 gives "1.2M" in the international system and "12.3 Lakh" in the Indian
// one. Negative amounts count as one digit, so with maxDigits of 1 or more they are written in
// full.
std::string Utils::getShortStringFromInt64(long amount, int maxDigits, ENumericSystem system) {
    if (getNumberOfDigits(amount) <= maxDigits) {
        return int64ToCommaFormatted(amount);
    }
    // Reached when maxDigits is below 3: there is no unit under a thousand, so the number is
    // printed as it is.
    if (amount <= 999) {
        return int64ToString(amount);
    }
    const ShortAmountRow* rows = system == INDIAN ? kIndianRows : kInternationalRows;
    // One row count serves both tables; the assertion stops the build if their sizes drift apart.
    constexpr size_t kRowCount = std::size(kInternationalRows);
    static_assert(std::size(kIndianRows) == kRowCount);
    size_t row = 0;
    while (row + 1 < kRowCount && amount > rows[row].upTo) {
        ++row;
    }
    // Runs at most once per remaining row, as the last row never rounds onwards. In the Indian
    // table 99,999 prints as "100.0" thousands, which reaches 1e5, so the second pass returns "1.0
    // Lakh".
    for (;;) {
        float q = static_cast<float>(static_cast<double>(amount) / rows[row].divisor);
        std::string number = formatShortQuotient(q);
        // A quotient that prints as the next unit's threshold (999,999 as "1000.0" thousands) is
        // shown in the next unit instead ("1.0M").
        bool roundsIntoNextRow = row + 1 < kRowCount && std::strtod(number.c_str(), nullptr) * rows[row].divisor >=
                                                                static_cast<double>(rows[row].upTo) + 1.0;
        if (!roundsIntoNextRow) {
            return number + rows[row].suffix;
        }
        ++row;
    }
}

// Returns what vsnprintf returns: the length the full text needs without its terminator. A result
// of size or more means the text was cut, and a negative one means formatting failed.
int Utils::formatInto(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

// Writes each byte as a signed decimal with no separator, so the bytes 0x01 0xFF give "1-1".
std::string Utils::bufferToString(const char* data, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        out += std::to_string(static_cast<int>(static_cast<signed char>(data[i])));
    }
    return out;
}

// ---- Text to numbers ------------------------------------------------------------------------------

int64_t Utils::stringToInt64(const char* text) {
    // strtoll must not be given a null pointer. For other text it reads the leading number, so
    // "12abc" gives 12 and text without a number gives 0.
    if (text == nullptr) {
        return 0;
    }
    return std::strtoll(text, nullptr, 10);
}

long Utils::stringToLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Clamps to the int range, because a plain cast of a larger value would not keep its size or sign:
// "3000000000" gives INT_MAX.
int Utils::stringToInt(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Unlike the integer parsers, std::stod throws: std::invalid_argument when there is no number,
// std::out_of_range when it does not fit a double.
float Utils::stringToFloat(const std::string& text) { return static_cast<float>(std::stod(text)); }

// Exact match: "True" and "1" are false.
bool Utils::stringToBool(const std::string& text) { return text == "true"; }

int64_t Utils::stringWithCommasToInt64(const std::string& text) {
    return stringToInt64(removeCharsFromString(text, ","));
}

// Drops the dots and reads the rest as one number, so "1.12.3" gives 1123. Results order correctly
// only between versions with equally many digits in each part.
int Utils::appVersionToInt(const std::string& version) {
    return static_cast<int>(stringToInt64(removeCharsFromString(version, ".")));
}

// ---- Text -----------------------------------------------------------------------------------------

void Utils::split(const std::string& text, char delimiter, std::vector<std::string>& out) {
    size_t start = 0;
    // Ending at text.size() means a trailing delimiter adds no empty piece, while leading and
    // doubled ones do: "a,,b," gives "a", "" and "b". Pieces are appended; what out already holds
    // stays.
    while (start < text.size()) {
        size_t pos = text.find(delimiter, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::vector<std::string> Utils::split(const std::string& text, char delimiter) {
    std::vector<std::string> out;
    split(text, delimiter, out);
    return out;
}

std::vector<std::string> Utils::split(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> out;
    // An empty delimiter would match at pos without moving on, and the loop below would never end.
    if (delimiter.empty()) {
        if (!text.empty()) {
            out.push_back(text);
        }
        return out;
    }
    // Unlike the char version, this one yields no empty pieces. find looks for the whole
    // delimiter, but find_first_not_of skips any run of its characters: with "->", the text
    // "a->>b" gives "a" and "b".
    size_t pos = text.find_first_not_of(delimiter);
    while (pos != std::string::npos) {
        size_t found = text.find(delimiter, pos);
        if (found == std::string::npos) {
            out.push_back(text.substr(pos));
            break;
        }
        out.push_back(text.substr(pos, found - pos));
        pos = text.find_first_not_of(delimiter, found);
    }
    return out;
}

std::string Utils::capitalizeFirstCharactersOffAllWords(const std::string& text) {
    std::string out = text;
    // Stays set across digits and punctuation until a letter comes, so "3d game" becomes "3D
    // Game". Letters later in a word keep their case.
    bool waitingForLetter = true;
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        if (isSpace(c)) {
            waitingForLetter = true;
        } else if (isAlpha(c) && waitingForLetter) {
            ch = static_cast<char>(std::toupper(c));
            waitingForLetter = false;
        }
    }
    return out;
}

// Changes only ASCII capitals; the bytes of multi-byte UTF-8 characters pass through untouched.
std::string Utils::toLowerCase(const std::string& text) {
    std::string out = text;
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') {
            ch = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool Utils::stringStartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Removes the prefix once: "aab" without "a" is "ab".
std::string Utils::eraseLeft(const std::string& text, const std::string& prefix) {
    return stringStartsWith(text, prefix) ? text.substr(prefix.size()) : text;
}

std::string& Utils::ltrim(std::string& text) {
    size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    text.erase(0, i);
    return text;
}

std::string& Utils::rtrim(std::string& text) {
    size_t n = text.size();
    while (n > 0 && isSpace(static_cast<unsigned char>(text[n - 1]))) {
        --n;
    }
    text.erase(n);
    return text;
}

// Both steps edit the caller's string in place and return a reference to it, not a copy.
std::string& Utils::trim(std::string& text) { return ltrim(rtrim(text)); }

// The characters argument is a set, not a substring; null removes nothing.
std::string Utils::removeCharsFromString(const std::string& text, const char* characters) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // strchr would match a zero byte against the terminator of the set, so zero bytes are kept
        // by a test of their own.
        if (ch == '\0' || characters == nullptr || std::strchr(characters, ch) == nullptr) {
            out += ch;
        }
    }
    return out;
}

// Returns the leading accepted part and does not filter: "ab-cd" without punctuation gives "ab".
// UserNameUtil::checkNameOK depends on this, comparing lengths to detect a refused byte.
std::string Utils::getAlphaNumString(const std::string& text, bool allowSpaces, bool allowPunctuation) {
    size_t n = 0;
    for (; n < text.size(); ++n) {
        auto c = static_cast<unsigned char>(text[n]);
        bool ok = isAlnum(c) || (allowSpaces && isSpace(c)) || (allowPunctuation && isPunct(c));
        if (!ok) {
            break;
        }
    }
    return text.substr(0, n);
}

bool Utils::doesStringContainNonEnglishChars(const std::string& text) {
    for (char ch : text) {
        if (!isEnglishChar(static_cast<unsigned char>(ch))) {
            return true;
        }
    }
    return false;
}

// Allows at most one space and one dot, neither of them first: "Al B." passes, ".Al" does not.
bool Utils::isStringAppropriateName(const std::string& text) {
    if (text.empty() || text[0] == '.' || text[0] == ' ') {
        return false;
    }
    return numberOfOccurencesInString(text, " ") < 2 && numberOfOccurencesInString(text, ".") < 2;
}

int Utils::numberOfOccurencesInString(const std::string& text, const std::string& part) {
    // An empty part is found at the same position again and again, so the loop would not end.
    if (part.empty()) {
        return 0;
    }
    int count = 0;
    // Continues after the whole match, so matches do not overlap: "aa" occurs once in "aaa".
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) {
        ++count;
    }
    return count;
}

// The dots come on top of the limit: "abcdef" with maxLength 3 becomes "abc...".
std::string Utils::truncateStringToMaxLength(const std::string& text, unsigned long maxLength, bool addDots) {
    if (text.size() <= maxLength) {
        return text;
    }
    // utf8_substr takes an unsigned int; without the clamp a huge limit could wrap to a small one.
    unsigned int count = maxLength > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(maxLength);
    std::string out = utf8_substr(text, 0, count);
    if (addDots) {
        out += "...";
    }
    return out;
}

std::string Utils::cutUtf8ToBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out, and it exists because the text is longer than
    // maxBytes. For "aé" (3 bytes) and a limit of 2 it is the second byte of "é", so end moves
    // back to 1 and "a" remains.
    size_t end = maxBytes;
    // The first byte left out continues a character that began before it: that character goes too.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Start and count are in code points; the loop turns them into byte offsets. In "aéb", start 1 and
// count 1 select bytes 1 and 2, the "é". The walk covers the whole text, so an impossible lead
// byte gives an empty result even when it lies after the wanted part.
std::string Utils::utf8_substr(const std::string& text, unsigned int start, unsigned int count) {
    if (count == 0 || text.empty()) {
        return std::string();
    }
    size_t startByte = std::string::npos;
    // Kept when the text ends before endChar, so a count that is too large yields the rest of the
    // text.
    size_t endByte = text.size();
    // Added in 64 bits so that a large start plus count cannot wrap.
    uint64_t endChar = static_cast<uint64_t>(start) + count;
    uint64_t index = 0;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length;
        if (c < 0x80) {
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
        } else {
            return std::string();  // a stray continuation byte or an impossible lead byte
        }
        if (index == start) {
            startByte = i;
        }
        if (index == endChar) {
            endByte = i;
        }
        ++index;
        i += length;
    }
    // start lies at or beyond the end of the text.
    if (startByte == std::string::npos) {
        return std::string();
    }
    endByte = std::min(endByte, text.size());
    return text.substr(startByte, endByte - startByte);
}

// Works byte by byte, so "é" in UTF-8 becomes "%C3%A9" and a space becomes "%20", not "+".
std::string Utils::url_encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The buffer needs room for length + 1 bytes, because the terminator is written after the
// characters.
void Utils::generateRandomString(char* buffer, int length) {
    if (buffer == nullptr) {
        return;
    }
    int i = 0;
    for (; i < length; ++i) {
        buffer[i] = kRandomAlphabet[std::rand() % 62];
    }
    buffer[i] = '\0';
}

// ---- Numbers --------------------------------------------------------------------------------------

bool Utils::areFloatsEqual(float a, float b, float epsilon) { return std::fabs(a - b) < epsilon; }

long Utils::roundOffInt64ToDivisibleBy100(long value, long lower, long upper) {
    // Rounds up, not to the nearest hundred: 1234 gives 1333 / 100 * 100 = 1300.
    long rounded = (value + 99) / 100 * 100;
    long difference = rounded - value;
    if (difference < 0) {
        difference = -difference;
    }
    // Both bounds are exclusive. A rounded value that touches or passes one is discarded and the
    // original returned, so 1234 with upper 1300 stays 1234.
    if (rounded > lower && rounded < upper && difference < 101) {
        return rounded;
    }
    return value;
}

// Picks a value with a chance proportional to its weight. For values 10 and 20 with weights 1 and
// 3, t runs from 0 to 3: 0 selects 10, the other three select 20. Weights are expected not to be
// negative.
long Utils::getRandomInt64WithProbability(const std::vector<long>& values, const std::vector<long>& weights) {
    if (values.empty()) {
        return 0;
    }
    // Lists of unequal length are paired up to the shorter one.
    size_t n = std::min(values.size(), weights.size());
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += weights[i];
    }
    // Also prevents a modulo by zero below when the weights are missing or all zero.
    if (sum <= 0) {
        return values.back();
    }
    int64_t t = std::rand() % sum;
    int64_t running = 0;
    for (size_t i = 0; i < n; ++i) {
        running += weights[i];
        if (running > t) {
            return values[i];
        }
    }
    return values.back();
}

// ---- Files and paths ------------------------------------------------------------------------------

unsigned char* Utils::getFileData(const std::string& path, const char* mode, unsigned long* length) {
    // Cleared first, so each failing return leaves a length of 0.
    if (length != nullptr) {
        *length = 0;
    }
    FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        return nullptr;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
    }
    // A file whose size cannot be found yields an empty buffer, not null; null means that it could
    // not be opened or memory ran out.
    if (size < 0) {
        size = 0;
    }
    // One spare zero byte so callers may read the content as a C string.
    auto* buffer = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size) + 1, 1));
    if (buffer == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    size_t read = size > 0 ? std::fread(buffer, 1, static_cast<size_t>(size), file) : 0;
    std::fclose(file);
    // Reports the bytes actually read, which can be fewer than the measured size.
    if (length != nullptr) {
        *length = read;
    }
    return buffer;
}

void Utils::writeDataToFile(const char* path, const char* data, unsigned long length) {
    // Append mode: existing content stays, and a missing file is created even when there is
    // nothing to write.
    FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        return;
    }
    if (length > 0 && data != nullptr) {
        std::fwrite(data, 1, length, file);
    }
    std::fclose(file);
}

// Gives bare entry names without the path, in the order readdir delivers them, including "." and
// "..". A directory that cannot be opened gives an empty list, the same as no entries.
std::vector<std::string> Utils::getFilesInDirectory(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        Log::errf("%s\n", std::strerror(errno));
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// "a/b/c.txt" gives "a/b". A path without a slash and a file directly under the root both give an
// empty text.
std::string Utils::getDirectoryPathFromFilePath(const std::string& path) {
    size_t pos = path.rfind('/');
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz".
std::string Utils::getFileExtension(const std::string& path) {
    size_t pos = path.rfind('.');
    return pos == std::string::npos ? std::string() : path.substr(pos + 1);
}

std::string Utils::removeFileExtension(const std::string& path) {
    size_t pos = path.rfind('.');
    // A dot in first position starts a hidden file's name rather than an extension, so ".config"
    // stays whole.
    if (pos == std::string::npos || pos == 0) {
        return path;
    }
    return path.substr(0, pos);
}

namespace {

// Shared by both key=value loaders; they differ only in how much of the text after the key they keep.
std::map<std::string, std::string> parseKeyValueLines(const std::string& text, bool keepAllAfterFirstEquals) {
    std::map<std::string, std::string> result;
    // The vector returned by split lives until the loop ends, so its lines can be changed in
    // place.
    for (std::string& line : Utils::split(text, '\n')) {
        // A file saved with CRLF line ends must read the same as one with LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> pieces = Utils::split(line, '=');
        // split adds no piece after a trailing delimiter, so "key=" has one piece and is skipped
        // like a line without "=".
        if (pieces.size() < 2) {
            continue;
        }
        std::string value = pieces[1];
        // For "url=a=b" this gives "a=b"; without it the value is "a".
        if (keepAllAfterFirstEquals) {
            for (size_t i = 2; i < pieces.size(); ++i) {
                value += '=';
                value += pieces[i];
            }
        }
        // A key that occurs again replaces the earlier value.
        result[pieces[0]] = std::move(value);
    }
    return result;
}

}  // namespace

// A file that cannot be read and one without entries both give an empty map.
std::map<std::string, std::string> Utils::loadStringMapFromFile(const std::string& path) {
    unsigned long length = 0;
    unsigned char* data = getFileData(path, "r", &length);
    if (data == nullptr) {
        return {};
    }
    // The text is copied with its length, after which the buffer from getFileData has to be freed
    // here.
    std::string text(reinterpret_cast<const char*>(data), length);
    std::free(data);
    return parseKeyValueLines(text, false);
}

std::map<std::string, std::string> Utils::loadStringMapFromData(const char* data, unsigned long length) {
    if (data == nullptr) {
        return {};
    }
    // The text ends at the first zero byte or at length, whichever comes first, so the data needs
    // no terminator.
    const void* zero = std::memchr(data, '\0', length);
    size_t n = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - data) : length;
    return parseKeyValueLines(std::string(data, n), true);
}

// ---- Base64 ---------------------------------------------------------------------------------------

char* Utils::base64_encode(const unsigned char* data, unsigned long length, unsigned long* outLength) {
    // Four characters for each started group of three bytes: 4 bytes need 8. The result has no
    // terminating zero, so callers need outLength.
    unsigned long encodedLength = 4 * ((length + 2) / 3);
    if (outLength != nullptr) {
        *outLength = 0;
    }
    // Asking for at least one byte keeps empty input from returning null, which stands for
    // failure.
    auto* out = static_cast<char*>(std::malloc(encodedLength > 0 ? encodedLength : 1));
    if (out == nullptr) {
        return nullptr;
    }
    unsigned long j = 0;
    for (unsigned long i = 0; i < length;) {
        uint32_t a = data[i++];
        // Bytes missing from the last group count as zero; the characters they produce are
        // overwritten with "=" below. The single byte 0x41 first becomes "QQAA", then "QQ==".
        uint32_t b = i < length ? data[i++] : 0;
        uint32_t c = i < length ? data[i++] : 0;
        uint32_t triple = (a << 16) | (b << 8) | c;
        out[j++] = kBase64Alphabet[(triple >> 18) & 0x3F];
        out[j++] = kBase64Alphabet[(triple >> 12) & 0x3F];
        out[j++] = kBase64Alphabet[(triple >> 6) & 0x3F];
        out[j++] = kBase64Alphabet[triple & 0x3F];
    }
    // Indexed by length % 3: one leftover byte needs two "=", two leftover bytes need one.
    static constexpr int kPadding[] = {0, 2, 1};
    for (int i = 0; i < kPadding[length % 3]; ++i) {
        out[encodedLength - 1 - i] = '=';
    }
    if (outLength != nullptr) {
        *outLength = encodedLength;
    }
    return out;
}

unsigned char* Utils::base64_decode(const char* text, unsigned long length, unsigned long* outLength) {
    if (outLength != nullptr) {
        *outLength = 0;
    }
    // Padding is required, as the length must be a multiple of 4. Empty input is accepted and
    // returns a buffer with length 0.
    if (length % 4 != 0 || (text == nullptr && length > 0)) {
        return nullptr;
    }
    // Three bytes per group, less one for each trailing "=": "QQ==" gives 3 - 2 = 1.
    unsigned long decodedLength = length / 4 * 3;
    if (length > 0 && text[length - 1] == '=') {
        --decodedLength;
    }
    if (length > 1 && text[length - 2] == '=') {
        --decodedLength;
    }
    auto* out = static_cast<unsigned char*>(std::malloc(decodedLength > 0 ? decodedLength : 1));
    if (out == nullptr) {
        return nullptr;
    }
    unsigned long j = 0;
    for (unsigned long i = 0; i < length; i += 4) {
        uint32_t sextets[4];
        for (int k = 0; k < 4; ++k) {
            char ch = text[i + k];
            sextets[k] = ch == '=' ? 0 : kDecodingTable[static_cast<unsigned char>(ch)];
        }
        uint32_t triple = (sextets[0] << 18) | (sextets[1] << 12) | (sextets[2] << 6) | sextets[3];
        // The bound on j leaves out the bytes that exist only through padding. "QQ==" forms
        // 0x410000, of which just 0x41 is written.
        for (int k = 0; k < 3 && j < decodedLength; ++k) {
            out[j++] = static_cast<unsigned char>((triple >> (16 - 8 * k)) & 0xFF);
        }
    }
    if (outLength != nullptr) {
        *outLength = decodedLength;
    }
    return out;
}

// The decoding table is a compile-time constant; these stay for callers that manage it explicitly.
void Utils::build_decoding_table() {}
void Utils::base64_cleanup() {}
