#pragma once
// The app's persistent key/value store over the engine's user-default store, with a write-through
// cache per value type. 64-bit integers are kept as decimal text. Used from the engine thread.
#include <map>
#include <string>
#include <vector>

#include "rapidjson/document.h"

// Preference key constants. Each text equals the constant's name except where noted.
struct GameUserPreferencesKeys {
#define LUDO_PREF_KEY(name) static constexpr const char* name = #name
    LUDO_PREF_KEY(NUM_TIMES_APP_LAUNCH);
    LUDO_PREF_KEY(NUM_MAIN_MENU_VISITS);
    LUDO_PREF_KEY(NUM_FRIENDS);
    LUDO_PREF_KEY(LF_MAX_COIN_BALANCE);
    LUDO_PREF_KEY(LAST_RATING_PROMPT_TIME);
    LUDO_PREF_KEY(NUM_RATING_POPUP_SHOWN);
    LUDO_PREF_KEY(KEY_PLAYSTORE_RATING_DONE);
    LUDO_PREF_KEY(NUM_TIMES_LUDO_WIN);
    LUDO_PREF_KEY(NUM_NEARBY_CLICKED);
    LUDO_PREF_KEY(NUM_LOCATION_ACCESS_BUTTON_CLICKED);
    LUDO_PREF_KEY(NUM_WHEEL_ROTATED);
    LUDO_PREF_KEY(NUM_LEADERBOARD_ICON_CLICKED);
    LUDO_PREF_KEY(KEY_USER_ID_V2);
    static constexpr const char* KEY_USER_NAME = "PREF_USER_NAME";
    LUDO_PREF_KEY(KEY_PREVIOUS_GUEST_USER_NAME);
    static constexpr const char* KEY_PROFILE_PIC_ID = "PREF_PROFILE_PIC_ID";
    static constexpr const char* KEY_IS_SINGLE_PLAYER = "PREF_IS_SINGLE_PLAYER";
    LUDO_PREF_KEY(KEY_FACEBOOK_ID);
    LUDO_PREF_KEY(KEY_PREFERED_LANGUAGE);
    LUDO_PREF_KEY(SETTINGS_VIBRATION);
    LUDO_PREF_KEY(SETTINGS_GAME_SOUND);
    LUDO_PREF_KEY(SETTINGS_GAME_SOUND_BACKGROUNDMUSIC);
    LUDO_PREF_KEY(SETTINGS_ALL_NOTIFICATIONS);
    LUDO_PREF_KEY(SETTINGS_PRESETCHATS);
    LUDO_PREF_KEY(SETTINGS_NEARBY_FEATURE_ON);
    LUDO_PREF_KEY(ARE_STATS_PUBLIC);
    LUDO_PREF_KEY(GDPR_USER_STATUS);
    LUDO_PREF_KEY(GDPR_GENERAL_CONSENT_STATUS);
    LUDO_PREF_KEY(GDPR_AD_CONSENT_STATUS);
    LUDO_PREF_KEY(DOWNLOADMANAGER_CLEANUP_TIME);
    LUDO_PREF_KEY(DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME);
    LUDO_PREF_KEY(KEY_PREFIX_USERCURRENCYBALANCE);
    LUDO_PREF_KEY(PREF_USER_CURRENCY_TIMESTAMP);
    LUDO_PREF_KEY(KEY_USER_SILVER_AMOUNT);
    LUDO_PREF_KEY(KEY_PREFIX_SALE_START_TIME);
    LUDO_PREF_KEY(KEY_PREFIX_CROSSPROMO_CLICKED);
    LUDO_PREF_KEY(KEY_CROSSPROMO_CLICKED_GAMEID);
    LUDO_PREF_KEY(KEY_CROSSPROMO_PRIZE_CLAIMED_PREFIX);
    LUDO_PREF_KEY(KEY_LAST_DAILY_BONUS_TIME);
    LUDO_PREF_KEY(KEY_LAST_DAILY_BONUS_PRIZE_INDEX);
    LUDO_PREF_KEY(KEY_LAST_SECRET_GIFT_TIME);
    LUDO_PREF_KEY(KEY_LAST_SECRET_GIFT_INDEX);
    LUDO_PREF_KEY(FREE_SPIN_TIME_START);
    LUDO_PREF_KEY(HAS_VIP_MEMBERSHIP);
    LUDO_PREF_KEY(LAST_WEEK_LB_PRIZE_COLLECTED);
    LUDO_PREF_KEY(GUI_SOC_CHANGE_PIC_CLIC);
    LUDO_PREF_KEY(GUI_MAINMENU_PIC_CLIC);
    LUDO_PREF_KEY(FIRST_APPVERSION);
    LUDO_PREF_KEY(PREV_LAUNCH_APPVERSION);
    static constexpr const char* CIPHERED_KEY_PREFIX = "CPRD_PRFX_";
#undef LUDO_PREF_KEY
};

struct UserPreferenceKey {
    enum EKeyType {
        INT = 0,
        INT64 = 1,
        STRING = 2
    };
    UserPreferenceKey() = default;
    UserPreferenceKey(std::string k, EKeyType t) : key(std::move(k)), type(t) {}
    void getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;

    std::string key;
    EKeyType type = INT;
};

enum class EUserPreferenceSecurityError {
    NONE = 0,
    CIPHER_VALUE_NOT_PRESENT = 1,
    CIPHER_VALUE_DOESNT_MATCH = 2,
};
std::string EUserPreferenceSecurityError_toString(EUserPreferenceSecurityError error);

struct PreferenceSecurityStatus {
    UserPreferenceKey key;
    EUserPreferenceSecurityError error = EUserPreferenceSecurityError::NONE;
    void getJsonObject(rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) const;
};

class GameUserPreferences;

// Guards chosen keys with a cipher entry that ties the value to this device.
class PreferenceSecurityManager {
public:
    explicit PreferenceSecurityManager(GameUserPreferences* store) : m_store(store) {}

    void addSecuredKey(std::string key, UserPreferenceKey::EKeyType type);
    bool isKeySecured(std::string key) const;
    void checkAndSetSecureCiphersForInt(const std::string& key, int value);
    void checkAndSetSecureCiphersForInt64(const std::string& key, long value);
    void checkAndSetSecureCiphersForString(const std::string& key, const std::string& value);

    static std::string getKeyWithCipherPrefix(std::string key);
    std::string getCipheredValue(std::string valueText) const;
    std::string getDecipheredValue(std::string cipherText) const;

    std::vector<PreferenceSecurityStatus> verifyAllSecureKeys();
    std::vector<PreferenceSecurityStatus> takeActionOnSecurityIssues(
            const std::vector<PreferenceSecurityStatus>& statuses);
    std::string getJsonStringForSecurityErrors(const std::vector<PreferenceSecurityStatus>& statuses) const;
    void getJsonObject(const std::vector<PreferenceSecurityStatus>& statuses, rapidjson::Value& out,
                       rapidjson::Document::AllocatorType& allocator) const;

    // The XOR key of the cipher comes from the configuration (`preference_cipher_key`), not from the
    // code; it must stay the same in every build that reads existing cipher entries.
    static std::string getCipherKey();

private:
    void writeCipher(const std::string& key, const std::string& valueText);

    GameUserPreferences* m_store;
    std::vector<UserPreferenceKey> m_securedKeys;
};

class GameUserPreferences {
public:
    static GameUserPreferences* getInstance();
    static GameUserPreferences* Inst() { return getInstance(); }
    static void setInstance(GameUserPreferences* instance);

    GameUserPreferences();
    ~GameUserPreferences();
    void initFromUserDefaults();

    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key, int defaultValue);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    long getInt64ForKey(const char* key, long defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setStringForKey(const char* key, const std::string& value);
    void setInt64ForKey(const char* key, long value);

    int getNumberOfAppLaunch();
    void incrementAppLaunch();
    int getNumberOfMainMenuVisits();
    void incrementNumberOfMainMenuVisits();
    int getNumberOfFriends();
    void setNumberOfFriends(int count);
    long getLifeTimeMaxCoinBalance();
    void checkAndSetLifeTimeMaxCoinBalance(long balance);
    long getLastRatingPromptTime();
    void setLastRatingPromptTime();
    long getNumberOfTimesRateAppShown();
    void incrementNumberOfTimesRateAppShown();

    int getFirstLaunchAppVersion() const { return m_firstLaunchAppVersion; }
    int getPreviousLaunchAppVersion() const { return m_previousLaunchAppVersion; }
    bool isFirstLaunchAfterUpgrade() const;
    PreferenceSecurityManager* getSecurityManager() { return m_security; }

    GameUserPreferences(const GameUserPreferences&) = delete;
    GameUserPreferences& operator=(const GameUserPreferences&) = delete;

private:
    int m_firstLaunchAppVersion = -1;
    int m_previousLaunchAppVersion = -1;
    std::map<std::string, bool> m_boolCache;
    std::map<std::string, int> m_intCache;
    std::map<std::string, std::string> m_stringCache;
    PreferenceSecurityManager* m_security;
};
