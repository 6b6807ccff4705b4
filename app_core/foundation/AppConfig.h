#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app_core/foundation/ConnectionSettings.h"
#include "app_core/foundation/EGameId.h"
#include "app_core/foundation/ELanguage.h"
#include "app_core/foundation/Utils.h"

// Text size classes; their base sizes are 15, 24, 28, 34 and 40 before the screen's font scale.
enum class FontSize : int {
    TINY = 0,
    SMALL = 1,
    MEDIUM = 2,
    LARGE = 3,
    XLARGE = 4,
};

// The app's configuration: built-in defaults, screen-derived sizes, then the packaged INI files, then
// the REST backend's configuration map. Every keyed value goes through setValueForKey, so a key means
// the same in a file and from the server. Fields are named after their keys.
//
// The fields the game connections read are those of its ConnectionSettings base, so each is declared
// once and named after its key as well. Written on the engine thread. Connection threads take a copy
// through getConnectionSettings(), which is guarded against a configuration update arriving meanwhile;
// the installed instance is their ConnectionSettingsSource.
class AppConfig : public ConnectionSettings, public ConnectionSettingsSource {
public:
    struct FrameSize {
        float width = 0.f;
        float height = 0.f;
    };

    AppConfig();
    ~AppConfig() override = default;
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // The installed instance; null until the launch installs one. Installing it also makes it the
    // connections' settings source.
    static AppConfig* Ins();
    static void setInstance(AppConfig* instance);

    // Recomputes the screen-derived values from the engine view's current frame size.
    void setScreenSizeRelatedConfigs();

    // Reads "appconfig.base.ini", then "appconfig.<app_id>.<env>.ini" from the packaged files.
    void load();
    void loadEnvConfig(const std::string& part);
    // Parses INI text as if it were the content of a packaged file.
    void loadConfigFromText(const std::string& text);

    // Applies one key; an unknown key (case included) changes nothing.
    virtual void setValueForKey(std::string key, std::string value);
    // Applies every pair in ascending key order (a key precedes its own "_appversions" key), except
    // those a reply may not set (mayConfigReplySet), which keep their values.
    void onConfigFromServer(std::map<std::string, std::string> config);
    // False for the in-app server's address and port, the preference cipher key, the handshake version
    // (the transport every game connection uses) and a fee or prize below zero or not a number.
    static bool mayConfigReplySet(const std::string& key, const std::string& value);

    // True when the running app version is in a list such as "120-125,130".
    bool isCurrentVersionInVersionRangeStr(std::string versions);

    // The server's time now (ms since the epoch), or -1 while not known.
    int64_t getCurrentServerTimeMs() const;

    float getAbsoluteFontSize(float size) const;
    float getAbsoluteFontSize(FontSize size) const;
    float getDefaultPad() const;
    ENumericSystem getNumericSystem() const;
    EGameId getMainGameId() const;
    std::string getFontName(const std::string& name) const;
    int getNumberOfProfilePics() const;
    static bool unityAdsEnabled();
    int64_t lbPointsMultiplier(long entryFee) const;

    ConnectionSettings getConnectionSettings() const override;

    // Keys whose values must never reach a log: the keychain identifier and anything naming a token or key.
    static bool isSecretKey(const std::string& key);
    // The value as it may be logged: masked for secret keys.
    static std::string valueForLog(const std::string& key, const std::string& value);

    // The version text the engine reports for the running app.
    static std::string getRunningAppVersionText();

    // ---- fields without a key
    // Texts and paddings are sized in design units, as every layout is: they follow the design area
    // (the height it would have on a phone 1080 pixels across), never the frame's pixel count, so a
    // screen keeps its proportions on a small phone and a large one of the same shape.
    static constexpr float kReferenceFrameWidth = 1080.f;
    float referenceHeight = 640.f;
    float fontScale = 1.f;
    float highResSpriteScale = 0.5f;
    bool isLargeScreen = false;
    FrameSize frameSize;
    uint8_t popupDimOpacity = 150;
    std::string highResAssetFolder = "assets_highres/";

    // ---- keyed fields (with those of ConnectionSettings)
    int app_id = -1;
    std::string env;
    std::string google_play_app_key;
    std::string google_playstore_url;
    std::string appstore_url;
    std::string rest_server_base_url;
    bool banner_ads_enabled = false;
    bool interstitial_ads_enabled = false;
    std::string android_whats_app_deep_link_text;
    std::string private_keychain_identifier;
    bool rest_calls_enabled = false;
    bool ranking_enabled = false;
    std::vector<ELanguage> supported_languages;
    bool rewarded_videos_enabledv2 = false;
    int64_t rewarded_video_amount = 1000;
    bool admob_interstitial_enabled = false;
    bool unity_interstitial_enabled = false;
    bool admob_rewarded_ad_enabled = false;
    bool unity_rewarded_ad_enabled = false;
    int rest_401_max_retries = 4;
    int friendRequestLimit = 10;  // no key
    int friendLimit = 30;         // no key
    int64_t max_buy_in_amount = 0;
    int64_t server_unix_timestamp = -1;
    int64_t serverTimeReceiptSteadyMs = -1;  // no key: steady-clock time the server time arrived
    std::string lfs_url;
    std::string packagename;
    int64_t private_room_buyin = 1000;
    int min_appversion_prompt = 0;
    int min_appversion_forceupdate = 0;
    bool leaderboardEnabled = true;  // no key
    int64_t app_specific_num1 = 1;
    int64_t app_specific_num2 = 5;
    int64_t app_specific_num3 = 1;
    int64_t app_specific_num4 = 2;
    int64_t app_specific_num5 = 3;
    int64_t app_specific_num6 = 5;
    int64_t app_specific_num7 = 0;
    int64_t app_specific_num8 = 0;
    // XOR key of the preference guard, kept in configuration rather than in code.
    std::string preference_cipher_key = "Lw9#k";

private:
    friend struct AppConfigIniParse;
    bool applyKnownKey(const std::string& key, const std::string& value);

    mutable std::mutex m_mutex;  // guards the fields copied by getConnectionSettings
};

// The game's own configuration: forwards every key to AppConfig and adds the in-memory
// ignore-all-room-invitations flag.
class GameSpecificAppConfig : public AppConfig {
public:
    // Creates the game's configuration, loads the packaged files and installs it.
    static void initInstance();
    // The installed instance when it is a GameSpecificAppConfig, else null.
    static GameSpecificAppConfig* Ins();

    void setValueForKey(std::string key, std::string value) override;

    void setIgnoreAllRoomInvites(bool ignore) { m_ignoreAllRoomInvites = ignore; }
    bool getIsIgnoreAllRoomInvitesSet() const { return m_ignoreAllRoomInvites; }

private:
    bool m_ignoreAllRoomInvites = false;
};

// Whether the running app is older than the configured minimum versions.
class AppVersionUpdateNotifier {
public:
    static AppVersionUpdateNotifier* getInstance();
    bool forceUpdateRequired() const;
    bool updatePromptRequired() const;
};
