#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Suffixes of short amounts: 0 international (K, M, B ...), 1 Indian (K, Lakh, Cr ...).
// Any value other than INDIAN is read as INTERNATIONAL.
enum ENumericSystem : int {
    INTERNATIONAL = 0,
    INDIAN = 1,
};

// Stateless helpers for numbers, text, time and files, used by the client and the game server alike.
// Text is UTF-8 in byte strings; character classes are those of the "C" locale.
class Utils {
public:
    // ---- Time -------------------------------------------------------------------------------------
    // Wall-clock time since the Unix epoch. Tests can freeze and move it with the test clock below.
    static int64_t getTimeInMillis();
    static int64_t getTimeInSecs();
    // Monotonic milliseconds (arbitrary origin) for measuring intervals. Follows the test clock while
    // it is set, so intervals measured with it move when tests move the clock.
    static int64_t getSteadyTimeInMillis();
    static std::tm epochSecondsToSTDTM(long seconds);
    static std::string intSecondsToTimerString(int seconds, bool withDays);

    // Test clock: freezes the wall clock at the given time; from then on it moves only through
    // advanceTestClockMillis. clearTestClock returns to the real clocks. Safe from any thread.
    static void setTestClockMillis(int64_t epochMillis);
    static void advanceTestClockMillis(int64_t deltaMillis);
    static void clearTestClock();
    static bool isTestClockSet();
    // Seeds the process-wide rand() (dice, bots, key agreement, guest names draw from it).
    static void seedRandom(unsigned int seed);

    // Sets the test clock for one scope and clears it on destruction.
    class ScopedTestClock {
    public:
        explicit ScopedTestClock(int64_t epochMillis = 1700000000000LL) { setTestClockMillis(epochMillis); }
        ~ScopedTestClock() { clearTestClock(); }
        ScopedTestClock(const ScopedTestClock&) = delete;
        ScopedTestClock& operator=(const ScopedTestClock&) = delete;
        void advance(int64_t deltaMillis) { advanceTestClockMillis(deltaMillis); }
    };

    // ---- Numbers to text --------------------------------------------------------------------------
    static std::string intToString(int value);
    static std::string int64ToString(long value);
    static std::string longToString(long value);
    static std::string uint64ToString(unsigned long value);
    static std::string intToCommaFormatted(int value);
    static std::string int64ToCommaFormatted(long value);
    static std::string floatToString(float value);
    static int getNumberOfDigits(long value);
    static std::string getShortStringFromInt64(long amount, int maxDigits, ENumericSystem system);
    static std::string bufferToString(const char* data, int length);

    // printf-style formatting into a new string. Throws std::length_error when formatting fails.
    template <typename... Args>
    static std::string string_format(const char* format, Args... args) {
        static_assert((!std::is_class_v<Args> && ...),
                      "string_format takes C arguments: pass text as .c_str(), not as a std::string");
        int n = std::snprintf(nullptr, 0, format, args...);
        if (n < 0) {
            throw std::length_error("string_format: formatting error");
        }
        std::string out(static_cast<size_t>(n) + 1, '\0');
        formatInto(out.data(), out.size(), format, args...);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    template <typename... Args>
    static std::string string_format(const std::string& format, Args... args) {
        return string_format(format.c_str(), args...);
    }
    // The second pass of string_format, out of line: the buffer is already sized, and the optimiser's
    // truncation analysis of an inline snprintf cannot see that.
    static int formatInto(char* buffer, size_t size, const char* format, ...);

    // ---- Text to numbers --------------------------------------------------------------------------
    static int64_t stringToInt64(const char* text);
    static int64_t stringToInt64(const std::string& text) { return stringToInt64(text.c_str()); }
    static long stringToLong(const std::string& text);
    static int stringToInt(const std::string& text);
    // Throws std::invalid_argument / std::out_of_range like std::stod.
    static float stringToFloat(const std::string& text);
    // True only for the exact text "true".
    static bool stringToBool(const std::string& text);
    static int64_t stringWithCommasToInt64(const std::string& text);
    static int appVersionToInt(const std::string& version);

    // ---- Text -------------------------------------------------------------------------------------
    static void split(const std::string& text, char delimiter, std::vector<std::string>& out);
    static std::vector<std::string> split(const std::string& text, char delimiter);
    // Pieces between occurrences of a (non-empty) delimiter string; empty pieces never returned.
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
    static std::string capitalizeFirstCharactersOffAllWords(const std::string& text);
    static std::string toLowerCase(const std::string& text);
    static bool stringStartsWith(const std::string& text, const std::string& prefix);
    static std::string eraseLeft(const std::string& text, const std::string& prefix);
    static std::string& ltrim(std::string& text);
    static std::string& rtrim(std::string& text);
    static std::string& trim(std::string& text);
    static std::string removeCharsFromString(const std::string& text, const char* characters);
    static std::string getAlphaNumString(const std::string& text, bool allowSpaces, bool allowPunctuation);
    static bool doesStringContainNonEnglishChars(const std::string& text);
    static bool isStringAppropriateName(const std::string& text);
    static int numberOfOccurencesInString(const std::string& text, const std::string& part);
    static std::string truncateStringToMaxLength(const std::string& text, unsigned long maxLength, bool addDots);
    static std::string utf8_substr(const std::string& text, unsigned int start, unsigned int count);
    // The longest start of the text that holds at most maxBytes bytes and ends at a character
    // boundary (a UTF-8 sequence is kept whole or not at all).
    static std::string cutUtf8ToBytes(const std::string& text, size_t maxBytes);
    static std::string url_encode(const std::string& text);
    // Writes length random alphanumeric characters and a terminating zero: buffer holds length + 1 bytes.
    static void generateRandomString(char* buffer, int length);

    // ---- Numbers ----------------------------------------------------------------------------------
    static bool areFloatsEqual(float a, float b, float epsilon);
    static long roundOffInt64ToDivisibleBy100(long value, long lower, long upper);
    static long getRandomInt64WithProbability(const std::vector<long>& values, const std::vector<long>& weights);

    // ---- Files and paths --------------------------------------------------------------------------
    // Whole file in a zero-terminated malloc'd buffer (release with free); null and *length = 0 when
    // the file cannot be opened.
    static unsigned char* getFileData(const std::string& path, const char* mode, unsigned long* length);
    static void writeDataToFile(const char* path, const char* data, unsigned long length);
    static std::vector<std::string> getFilesInDirectory(const std::string& path);
    static std::string getDirectoryPathFromFilePath(const std::string& path);
    static std::string getFileExtension(const std::string& path);
    static std::string removeFileExtension(const std::string& path);
    // key=value lines. The file loader keeps only the text between the first and second "=";
    // the data loader keeps everything after the first "=". Missing file: empty map.
    static std::map<std::string, std::string> loadStringMapFromFile(const std::string& path);
    static std::map<std::string, std::string> loadStringMapFromData(const char* data, unsigned long length);

    // ---- Base64 -----------------------------------------------------------------------------------
    // Both return malloc'd buffers (release with free), not zero-terminated.
    static char* base64_encode(const unsigned char* data, unsigned long length, unsigned long* outLength);
    static unsigned char* base64_decode(const char* text, unsigned long length, unsigned long* outLength);
    static void build_decoding_table();
    static void base64_cleanup();
};
