/*
 * Fills the app's settings from packaged INI files and from the backend's configuration reply, and
 * derives screen scales, server time and update checks from them. Packaged text goes through
 * AppConfigIniParse, a reply through mayConfigReplySet; both end in applyKnownKey, which looks the
 * key up in one table and runs its setter under m_mutex. Later values replace earlier ones, so the
 * base file is read before the one for the environment. initInstance has to run before Ins returns
 * anything but null.
 */
#include "app_core/foundation/AppConfig.h"

#include <ini.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "app_core/foundation/Log.h"
#include "engine/base/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

namespace {

// Null until setInstance. The release store there pairs with the acquire load in Ins, so a thread
// that sees the pointer also sees the settings written before it was published.
std::atomic<AppConfig*> gInstance{nullptr};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holds for bytes above 127 where it is signed.
std::string lowerCase(std::string text) {
    for (char& ch : text) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

// ---- conversions of the key table
void asText(std::string& field, const std::string& value) { field = value; }
void asInt(int& field, const std::string& value) { field = Utils::stringToInt(value); }
void asInt64(int64_t& field, const std::string& value) { field = Utils::stringToInt64(value); }
void asBool(bool& field, const std::string& value) { field = Utils::stringToBool(value); }
// Reads the flag as a number, so 0 is off and anything else, 2 included, is on; asBool leaves the
// reading to Utils::stringToBool instead.
void asNumberFlag(bool& field, const std::string& value) { field = Utils::stringToInt(value) != 0; }

using Setter = std::function<void(AppConfig&, const std::string&)>;

// The macro uses one name both as the key text and as the field, so renaming a field also renames
// the key that the INI files and the reply must use.
#define TEXT_KEY(name)                                                        \
    {                                                                         \
#name, [](AppConfig & c, const std::string& v) { asText(c.name, v); } \
    }
#define INT_KEY(name)                                                        \
    {                                                                        \
#name, [](AppConfig & c, const std::string& v) { asInt(c.name, v); } \
    }
#define INT64_KEY(name)                                                        \
    {                                                                          \
#name, [](AppConfig & c, const std::string& v) { asInt64(c.name, v); } \
    }
#define BOOL_KEY(name)                                                        \
    {                                                                         \
#name, [](AppConfig & c, const std::string& v) { asBool(c.name, v); } \
    }
#define FLAG_KEY(name)                                                              \
    {                                                                               \
#name, [](AppConfig & c, const std::string& v) { asNumberFlag(c.name, v); } \
    }
// A version list that turns its flag on when the running version is in it; it never turns a flag off.
#define VERSIONS_KEY(name)                                                \
    {                                                                     \
#name "_appversions", [](AppConfig& c, const std::string& v) {          \
         if (c.isCurrentVersionInVersionRangeStr(v)) c.name = true;          \
     } \
    }

// Built once, on the first call; the string_view keys point at literals, which live as long as the
// program. The setters run while applyKnownKey holds m_mutex, so none may call a method that locks
// it again, such as getCurrentServerTimeMs: a std::mutex locked twice by one thread is undefined
// and usually hangs.
const std::unordered_map<std::string_view, Setter>& keyTable() {
    static const std::unordered_map<std::string_view, Setter> table = {
            INT_KEY(app_id),
            INT_KEY(app_version),
            TEXT_KEY(env),
            TEXT_KEY(google_play_app_key),
            TEXT_KEY(google_playstore_url),
            TEXT_KEY(appstore_url),
            FLAG_KEY(ping_enabled),
            INT_KEY(protocol_minor_version),
            INT_KEY(protocol_major_version),
            TEXT_KEY(local_quarn_server_ip),
            INT_KEY(local_quarn_server_port),
            TEXT_KEY(remote_quarn_server_ip),
            INT_KEY(remote_quarn_server_port),
            TEXT_KEY(remote_quarn_server_ip2),
            INT_KEY(remote_quarn_server_port2),
            TEXT_KEY(remote_quarn_server_ip3),
            INT_KEY(remote_quarn_server_port3),
            TEXT_KEY(rest_server_base_url),
            BOOL_KEY(banner_ads_enabled),
            BOOL_KEY(interstitial_ads_enabled),
            TEXT_KEY(android_whats_app_deep_link_text),
            TEXT_KEY(private_keychain_identifier),
            BOOL_KEY(rest_calls_enabled),
            BOOL_KEY(ranking_enabled),
            {"supported_languages",
             [](AppConfig& c, const std::string& v) {
                 // Cleared first, so a list from a later file or a reply replaces the earlier one
                 // instead of adding to it.
                 c.supported_languages.clear();
                 for (const std::string& piece : Utils::split(v, ',')) {
                     c.supported_languages.push_back(ELanguage_fromString(piece));
                 }
             }},
            BOOL_KEY(rewarded_videos_enabledv2),
            INT64_KEY(rewarded_video_amount),
            BOOL_KEY(admob_interstitial_enabled),
            BOOL_KEY(unity_interstitial_enabled),
            BOOL_KEY(admob_rewarded_ad_enabled),
            BOOL_KEY(unity_rewarded_ad_enabled),
            INT_KEY(rest_401_max_retries),
            INT64_KEY(max_buy_in_amount),
            {"server_unix_timestamp",
             [](AppConfig& c, const std::string& v) {
                 // The steady clock is read together with the timestamp; getCurrentServerTimeMs
                 // needs the pair to work out how much time has passed since.
                 c.server_unix_timestamp = Utils::stringToInt64(v);
                 c.serverTimeReceiptSteadyMs = Utils::getSteadyTimeInMillis();
             }},
            TEXT_KEY(lfs_url),
            TEXT_KEY(packagename),
            INT64_KEY(reconnect_timeout_secs),
            INT64_KEY(private_room_buyin),
            INT_KEY(min_appversion_prompt),
            INT_KEY(min_appversion_forceupdate),
            INT64_KEY(app_specific_num1),
            INT64_KEY(app_specific_num2),
            INT64_KEY(app_specific_num3),
            INT64_KEY(app_specific_num4),
            INT64_KEY(app_specific_num5),
            INT64_KEY(app_specific_num6),
            INT64_KEY(app_specific_num7),
            INT64_KEY(app_specific_num8),
            TEXT_KEY(preference_cipher_key),
            VERSIONS_KEY(admob_interstitial_enabled),
            VERSIONS_KEY(unity_interstitial_enabled),
            VERSIONS_KEY(admob_rewarded_ad_enabled),
            VERSIONS_KEY(unity_rewarded_ad_enabled),
    };
    return table;
}

#undef TEXT_KEY
#undef INT_KEY
#undef INT64_KEY
#undef BOOL_KEY
#undef FLAG_KEY
#undef VERSIONS_KEY

// Marks a line that was too long for the INI parser's line buffer: the parser sees the line's head
// and this marker in place of the rest, and the handler puts the rest back.
constexpr char kLongLineMark = '\x1F';

bool isIniSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The keys that hold an amount of coins the app takes or pays.
bool isAmountKey(const std::string& key) {
    // mayConfigReplySet uses this list to pick the values it checks as amounts, and
    // onConfigFromServer uses it to pick the log message. A new fee or prize key gets the digit
    // check only once it is listed here.
    return key == "private_room_buyin" || key == "rewarded_video_amount" || key == "max_buy_in_amount";
}

// Decimal digits only, short enough to fit a 64-bit amount: a sign, a space or a fraction is not an
// amount the app should guess at.
bool isAmountText(const std::string& value) {
    // Eighteen nines is still below the 64-bit maximum of about 9.22e18, while nineteen digits
    // could pass it. "0" and "500" are accepted; an empty text, "-5" and "1.5" are not.
    return !value.empty() && value.size() <= 18 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Feeds packaged INI text to the parser line by line. Line feed, carriage return and both two-byte
// pairs end a line. Lines are delivered whole, however long: the parser's line buffer is fixed, so a
// longer line is handed over as its head up to the "="/":" plus a marker, and its tail is kept here.
struct AppConfigIniParse {
    AppConfig* config = nullptr;
    // position and left move together: left is the count of unread bytes starting at position. The
    // text itself belongs to the caller and must outlive the parse.
    const char* position = nullptr;
    size_t left = 0;
    // The number between two marks is an index into this list, so entries are only added, never
    // removed or reordered, during a parse.
    std::vector<std::string> longTails;

    // Plays the part of fgets for the parser: it returns the buffer with one line, or null at the
    // end of the text. A blank line comes back as an empty string, not null, so parsing goes on
    // past it. The line ending is not copied.
    static char* readLine(char* buffer, int size, void* stream) {
        auto* self = static_cast<AppConfigIniParse*>(stream);
        if (self->left == 0 || size <= 1) {
            return nullptr;
        }
        const char* start = self->position;
        size_t length = 0;
        while (length < self->left && start[length] != '\n' && start[length] != '\r') {
            ++length;
        }
        size_t consumed = length;
        if (consumed < self->left) {
            char end = start[consumed++];
            if (consumed < self->left) {
                char next = start[consumed];
                // Only two different bytes count as a pair. "a\r\nb" uses up three bytes for the
                // first line, while "\n\n" ends two lines, so blank lines are still counted.
                if ((end == '\n' && next == '\r') || (end == '\r' && next == '\n')) {
                    ++consumed;
                }
            }
        }
        self->position += consumed;
        self->left -= consumed;

        // One byte is kept back for the terminating zero.
        size_t capacity = static_cast<size_t>(size) - 1;
        std::string_view line(start, length);
        if (line.size() <= capacity) {
            std::memcpy(buffer, line.data(), line.size());
            buffer[line.size()] = '\0';
            return buffer;
        }
        std::string head;
        size_t separator = line.find_first_of("=:");
        if (separator != std::string_view::npos) {
            std::string mark(1, kLongLineMark);
            mark.append(std::to_string(self->longTails.size()));
            mark.push_back(kLongLineMark);
            // The mark is used only if key, separator and mark fit together. With a 200-byte
            // buffer, a 300-character line starting "supported_languages=" becomes those 20
            // characters plus a 3-character mark holding 0, and the other 280 characters go to
            // longTails.
            if (separator + 1 + mark.size() <= capacity) {
                self->longTails.emplace_back(line.substr(separator + 1));
                head.assign(line.substr(0, separator + 1));
                head.append(mark);
            }
        }
        // position is already past the whole line, so the part cut off here is dropped and not
        // read as a line of its own.
        if (head.empty()) {
            // A comment, a section name or a key that alone fills the buffer: keep what fits.
            head = std::string(line.substr(0, capacity));
        }
        std::memcpy(buffer, head.data(), head.size());
        buffer[head.size()] = '\0';
        return buffer;
    }

    // The value of a long line as the parser would have read it whole: an inline ";" comment (after
    // white space) cut off and surrounding white space removed.
    std::string restoreLongValue(const std::string& value) const {
        // The shortest mark is three characters: the mark byte, one digit and the mark byte. A
        // value that merely ends in the mark byte fails one of the tests below and is returned as
        // it came.
        if (value.size() < 3 || value.back() != kLongLineMark) {
            return value;
        }
        // The search starts one before the end to skip the closing mark. For a mark around 12 and
        // nothing before it, open is 0, the size is 4, and the digits are the 4 - 0 - 2 = 2
        // characters after open.
        size_t open = value.rfind(kLongLineMark, value.size() - 2);
        if (open == std::string::npos) {
            return value;
        }
        std::string digits = value.substr(open + 1, value.size() - open - 2);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return value;
        }
        size_t index = std::stoul(digits);
        if (index >= longTails.size()) {
            return value;
        }
        std::string tail = longTails[index];
        // Starts at 1 because a semicolon opens a comment only after white space: "a;b ;c" is cut
        // to "a;b ", and the trim below leaves "a;b".
        for (size_t i = 1; i < tail.size(); ++i) {
            if (tail[i] == ';' && isIniSpace(tail[i - 1])) {
                tail.erase(i);
                break;
            }
        }
        Utils::rtrim(tail);
        std::string before = value.substr(0, open);
        // Leading white space is removed only when the tail begins the value; after other text it
        // lies inside the value and stays.
        if (before.empty()) {
            Utils::ltrim(tail);
        }
        return before + tail;
    }

    // Long values are put back before they are logged or applied, so neither sees the mark. The
    // section is ignored: a key counts the same under any heading. The parser takes a return of 0
    // as an error, hence the 1, even for a key the table does not know.
    static int onEntry(void* user, const char* /*section*/, const char* name, const char* value) {
        auto* self = static_cast<AppConfigIniParse*>(user);
        std::string key = name != nullptr ? name : "";
        std::string text = self->restoreLongValue(value != nullptr ? value : "");
        Log::devicef("ini load : (%s,%s)", key.c_str(), AppConfig::valueForLog(key, text).c_str());
        self->config->setValueForKey(key, text);
        return 1;
    }
};

// ---- AppConfig ------------------------------------------------------------------------------------

AppConfig::AppConfig() {
    // Needs the Director to know the frame size already. The version set next is only a starting
    // value, since an app_version key in a file replaces it.
    setScreenSizeRelatedConfigs();
    app_version = Utils::appVersionToInt(getRunningAppVersionText());
}

AppConfig* AppConfig::Ins() { return gInstance.load(std::memory_order_acquire); }

void AppConfig::setInstance(AppConfig* instance) {
    gInstance.store(instance, std::memory_order_release);
    ConnectionSettingsSource::install(instance);
}

void AppConfig::setScreenSizeRelatedConfigs() {
    eng::Size size = eng::Director::getInstance()->getFrameSize();
    Log::devicef("frameSize = %fx%f", static_cast<double>(size.width), static_cast<double>(size.height));
    isLargeScreen = size.width == 500.f || size.width > 1200.f;
    const eng::Size design = eng::Director::getInstance()->getVisibleSize();
    // The visible height is scaled as if the width were kReferenceFrameWidth, so it depends on the
    // screen's shape and not its pixel count. With no visible width yet, the frame height stands
    // in and a division by zero is avoided.
    referenceHeight = design.width > 0.f ? design.height * kReferenceFrameWidth / design.width : size.height;
    // A referenceHeight of 640 gives 1, and 1280 gives about 1.62; the cap of 2 is reached near
    // 1723. highResSpriteScale is half of this and so never exceeds 1.
    fontScale = std::min(2.f, std::pow(referenceHeight / 640.f, 0.7f));
    highResSpriteScale = fontScale * 0.5f;
    highResAssetFolder = "assets_highres/";
    frameSize = {size.width, size.height};
}

// The base file goes first because it can set app_id and env, which name the second file; keys
// found in both take the second file's value.
void AppConfig::load() {
    loadEnvConfig("base");
    loadEnvConfig(env);
}

void AppConfig::loadEnvConfig(const std::string& part) {
    // For app_id 5 and part "test" the name is appconfig.5.test.ini. part can be a reference to
    // env itself, which the file may change while it loads, so it is used only before loading.
    std::string fileName =
            part == "base" ? "appconfig." + part + ".ini" : "appconfig." + std::to_string(app_id) + "." + part + ".ini";
    Log::devicef("loading config for enironment: %s", part.c_str());
    // A missing file reads as empty text: nothing is applied.
    loadConfigFromText(eng::FileUtils::getInstance()->getStringFromFile(fileName));
}

void AppConfig::loadConfigFromText(const std::string& text) {
    AppConfigIniParse parse;
    parse.config = this;
    // strlen sets the length, so the text ends at its first zero byte even if the string goes on.
    parse.position = text.c_str();
    parse.left = std::strlen(text.c_str());
    int result = ini_parse_stream(&AppConfigIniParse::readLine, &parse, &AppConfigIniParse::onEntry, &parse);
    // A negative result means the parse itself failed, for example for want of memory. A line the
    // parser cannot read gives a positive line number, which is not logged here.
    if (result < 0) {
        Log::out("Can't load buffer");
        Log::device("error while parsing .ini file", LOGLEVEL_ERROR);
    }
}

bool AppConfig::applyKnownKey(const std::string& key, const std::string& value) {
    const auto& table = keyTable();
    auto it = table.find(key);
    if (it == table.end()) {
        return false;
    }
    // The lookup needs no lock, as the table does not change once built. The lock covers the
    // write, so getConnectionSettings never copies a string while it is being replaced.
    std::lock_guard<std::mutex> lock(m_mutex);
    it->second(*this, value);
    return true;
}

void AppConfig::setValueForKey(std::string key, std::string value) { applyKnownKey(key, value); }

bool AppConfig::mayConfigReplySet(const std::string& key, const std::string& value) {
    // The in-app server is this app's own: games against the computer and on one phone never leave
    // the device. It listens on the one address the packaged files give, so any other address
    // (another host, or the loopback written another way) only stops those games.
    if (key == "local_quarn_server_ip" || key == "local_quarn_server_port") return false;
    // The cipher of the stored preferences: a new key would make every stored value unreadable.
    if (key == "preference_cipher_key") return false;
    // The handshake version chooses the transport (1.1 has no key agreement and sends in the clear);
    // the remote addresses a reply sets are reached only over the one the packaged files chose.
    if (key == "protocol_major_version" || key == "protocol_minor_version") return false;
    // A fee or a prize below zero pays the player when it is taken (the backend speaks plain http,
    // so the player can answer for it).
    if (isAmountKey(key)) return isAmountText(value);
    // What is not refused above is open to the reply, so a new key that only the packaged files
    // may set needs its own test here. Keys without a table entry pass too and are then ignored by
    // applyKnownKey.
    return true;
}

void AppConfig::onConfigFromServer(std::map<std::string, std::string> config) {
    // Entries are judged one by one, so a refused key does not hold up the others. The map runs in
    // key order, which puts admob_interstitial_enabled before its _appversions list; the list can
    // therefore still turn on a flag that the same reply sets to false.
    for (const auto& [key, value] : config) {
        if (!mayConfigReplySet(key, value)) {
            if (isAmountKey(key)) {
                Log::device("configuration reply: " + key + "=\"" + value +
                                    "\" is not an amount of 0 or more; the packaged value stays",
                            LOGLEVEL_ERROR);
            } else {
                Log::devicef("configuration reply: %s is not the backend's to set; kept", key.c_str());
            }
            continue;
        }
        setValueForKey(key, value);
    }
}

// Takes single versions and inclusive ranges: "120-130,145" holds for 120, 125 and 145 but not for
// 131. A piece with more than one dash, such as "1-2-3", matches nothing. An exception ends the
// search and counts as no match, so the pieces after it are not tried.
bool AppConfig::isCurrentVersionInVersionRangeStr(std::string versions) {
    try {
        int running = Utils::appVersionToInt(getRunningAppVersionText());
        for (const std::string& piece : Utils::split(versions, ',')) {
            if (piece.empty()) {
                continue;
            }
            if (piece.find('-') != std::string::npos) {
                std::vector<std::string> bounds = Utils::split(piece, '-');
                if (bounds.size() == 2 && Utils::stringToInt(bounds[0]) <= running &&
                    running <= Utils::stringToInt(bounds[1])) {
                    return true;
                }
            } else if (Utils::stringToInt(piece) == running) {
                return true;
            }
        }
    } catch (...) {
    }
    return false;
}

// Gives -1 until a timestamp has arrived. A timestamp of 1000000 received at steady time 5000
// reads as 1002500 at steady time 7500. Both fields are read under one lock, so they belong to the
// same timestamp.
int64_t AppConfig::getCurrentServerTimeMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (server_unix_timestamp < 0 || serverTimeReceiptSteadyMs < 0) {
        return -1;
    }
    return server_unix_timestamp + (Utils::getSteadyTimeInMillis() - serverTimeReceiptSteadyMs);
}

float AppConfig::getAbsoluteFontSize(float size) const { return size * fontScale; }

float AppConfig::getAbsoluteFontSize(FontSize size) const {
    static constexpr float kBaseSizes[] = {15.f, 24.f, 28.f, 34.f, 40.f};
    // The clamp keeps an out-of-range enum value inside the five sizes. Index 2 at a fontScale of
    // 1.62 gives 28 * 1.62, about 45.
    int index = std::clamp(static_cast<int>(size), 0, 4);
    return kBaseSizes[index] * fontScale;
}

// Grows in step with referenceHeight: 640 gives a pad of 10.
float AppConfig::getDefaultPad() const { return referenceHeight * 5.f / 320.f; }

// app_id comes from the configuration, so this and getMainGameId give their final answers only
// after load.
ENumericSystem AppConfig::getNumericSystem() const { return app_id == 9 ? INDIAN : INTERNATIONAL; }

EGameId AppConfig::getMainGameId() const { return app_id == 5 ? EGameId::LUDO : EGameId::NONE; }

std::string AppConfig::getFontName(const std::string& name) const { return "fonts/" + name + ".ttf"; }

int AppConfig::getNumberOfProfilePics() const { return 14; }

// Either kind of ad is enough; before an instance is set the answer is false.
bool AppConfig::unityAdsEnabled() {
    AppConfig* config = Ins();
    return config != nullptr && (config->unity_rewarded_ad_enabled || config->unity_interstitial_enabled);
}

// The upper bounds are inclusive: a fee of 1000 uses app_specific_num3, 1001 and 10000 use
// app_specific_num4, 30000 uses app_specific_num5, and anything above counts once.
int64_t AppConfig::lbPointsMultiplier(long entryFee) const {
    if (entryFee <= 1000) {
        return app_specific_num3;
    }
    if (entryFee <= 10000) {
        return app_specific_num4;
    }
    if (entryFee <= 30000) {
        return app_specific_num5;
    }
    return 1;
}

// Copies just the ConnectionSettings part of the object. The caller gets its own copy, which it
// can go on reading without the lock while later keys are applied.
ConnectionSettings AppConfig::getConnectionSettings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<const ConnectionSettings&>(*this);
}

// Matches parts of names in any letter case and would rather hide too much: google_play_app_key
// and preference_cipher_key are both masked because they contain "key". A new secret whose name
// has none of these words must be added by name.
bool AppConfig::isSecretKey(const std::string& key) {
    std::string lower = lowerCase(key);
    return lower == "private_keychain_identifier" || lower.find("token") != std::string::npos ||
           lower.find("key") != std::string::npos || lower.find("secret") != std::string::npos ||
           lower.find("password") != std::string::npos;
}

// The mask has a fixed length, so the log does not give away how long the value is.
std::string AppConfig::valueForLog(const std::string& key, const std::string& value) {
    return isSecretKey(key) ? std::string("****") : value;
}

// Asks the platform, not the app_version field, which a configuration key can overwrite; the
// version checks rely on this.
std::string AppConfig::getRunningAppVersionText() { return eng::Application::getVersion(); }

// ---- GameSpecificAppConfig ------------------------------------------------------------------------

void GameSpecificAppConfig::initInstance() {
    auto* config = new GameSpecificAppConfig();  // lives until the process ends
    // Loaded before it is published, so no other thread can get a half-filled configuration from
    // Ins.
    config->load();
    setInstance(config);
}

// Null before initInstance, and also when the installed instance is of another type.
GameSpecificAppConfig* GameSpecificAppConfig::Ins() { return dynamic_cast<GameSpecificAppConfig*>(AppConfig::Ins()); }

void GameSpecificAppConfig::setValueForKey(std::string key, std::string value) {
    AppConfig::setValueForKey(std::move(key), std::move(value));
}

// ---- AppVersionUpdateNotifier ---------------------------------------------------------------------

AppVersionUpdateNotifier* AppVersionUpdateNotifier::getInstance() {
    static AppVersionUpdateNotifier instance;
    return &instance;
}

// The minimum itself is still allowed: with a minimum of 120, version 119 must update and 120 need
// not. Without a configuration no update is demanded.
bool AppVersionUpdateNotifier::forceUpdateRequired() const {
    AppConfig* config = AppConfig::Ins();
    return config != nullptr &&
           Utils::appVersionToInt(AppConfig::getRunningAppVersionText()) < config->min_appversion_forceupdate;
}

// The same strict comparison against a separate limit. A version below both limits makes both
// answers true, so a caller that treats them differently should ask forceUpdateRequired first.
bool AppVersionUpdateNotifier::updatePromptRequired() const {
    AppConfig* config = AppConfig::Ins();
    return config != nullptr &&
           Utils::appVersionToInt(AppConfig::getRunningAppVersionText()) < config->min_appversion_prompt;
}
