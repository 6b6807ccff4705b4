/*
 * Keeps the user's toggles in memory and in the preference store. The constructor copies the
 * stored values into fields, the header's inline getters answer from those fields, and store()
 * updates a field and its preference together. The vibration getter and the language go to the
 * store on each call, while the public-stats choice is read from and written to the server-synced
 * preferences.
 */
#include "app_core/foundation/AppSettings.h"

#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"

namespace {
AppSettings* g_settings = nullptr;
GameUserPreferences* prefs() { return GameSpecificUserPreferences::getInstance(); }
}  // namespace

AppSettings* AppSettings::getInstance() {
    if (!g_settings) g_settings = new AppSettings();
    return g_settings;
}

// Pointers taken from an earlier getInstance() dangle after this. The chat and emoji toggles live
// only in the object, so they return to true.
void AppSettings::destroyInstanceForTests() {
    delete g_settings;
    g_settings = nullptr;
}

// Each lookup passes true as its fallback, so a toggle with no stored value starts on. The
// preference instance must be available by the first getInstance(), because it is dereferenced
// here.
AppSettings::AppSettings()
    : m_vibration(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_VIBRATION, true)),
      m_notifications(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_ALL_NOTIFICATIONS, true)),
      m_gameSound(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_GAME_SOUND, true)),
      m_presetChats(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_PRESETCHATS, true)),
      m_backgroundMusic(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_GAME_SOUND_BACKGROUNDMUSIC, true)),
      m_nearbyFeature(prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_NEARBY_FEATURE_ON, true)),
      m_statsPublic(prefs()->getBoolForKey(GameUserPreferencesKeys::ARE_STATS_PUBLIC, true)) {}

// The field passed in must be the one that mirrors the key. An equal value returns before the
// write, so turning on a toggle that is already on leaves the store untouched.
void AppSettings::store(bool& field, const char* key, bool value) {
    if (field == value) return;
    field = value;
    prefs()->setBoolForKey(key, value);
}

bool AppSettings::isVibrationOn() { return prefs()->getBoolForKey(GameUserPreferencesKeys::SETTINGS_VIBRATION, true); }
void AppSettings::setVibrationOn(bool on) { store(m_vibration, GameUserPreferencesKeys::SETTINGS_VIBRATION, on); }
void AppSettings::setNotificationsOn(bool on) {
    store(m_notifications, GameUserPreferencesKeys::SETTINGS_ALL_NOTIFICATIONS, on);
}
void AppSettings::setGameSoundOn(bool on) { store(m_gameSound, GameUserPreferencesKeys::SETTINGS_GAME_SOUND, on); }
void AppSettings::setPresetChatsOn(bool on) { store(m_presetChats, GameUserPreferencesKeys::SETTINGS_PRESETCHATS, on); }
void AppSettings::setBGMusicOn(bool on) {
    store(m_backgroundMusic, GameUserPreferencesKeys::SETTINGS_GAME_SOUND_BACKGROUNDMUSIC, on);
}
void AppSettings::setNearbyFeatureOn(bool on) {
    store(m_nearbyFeature, GameUserPreferencesKeys::SETTINGS_NEARBY_FEATURE_ON, on);
}

bool AppSettings::areStatsPublic() const {
    return ServerUserPreferencesManager::getInstance()->getBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC,
                                                                      false);
}

void AppSettings::setStatsPublic(bool isPublic) {
    // The server-synced value decides whether anything must be sent: the local field starts true while
    // the backend's value is unknown, so comparing with the field alone would drop a first "public".
    m_statsPublic = isPublic;
    ServerUserPreferencesManager::getInstance()->setBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, isPublic);
}

// -1 stands for no stored language and gives the enumerator of value 0. Other integers are cast
// unchecked, so renumbering ELanguage would change what saved choices mean.
ELanguage AppSettings::getPreferedLanguage() {
    int value = prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PREFERED_LANGUAGE, -1);
    return value == -1 ? static_cast<ELanguage>(0) : static_cast<ELanguage>(value);
}

void AppSettings::setPreferedLanguage(ELanguage language) {
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PREFERED_LANGUAGE, static_cast<int>(language));
}
