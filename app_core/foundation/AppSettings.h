#pragma once
// The user's toggles and preferred language, backed by the preference store; the public-stats choice
// by the server-synced preferences. Engine thread only.
#include "app_core/foundation/ELanguage.h"

class AppSettings {
public:
    static AppSettings* getInstance();

    bool isVibrationOn();
    void setVibrationOn(bool on);
    bool areNotificationsOn() const { return m_notifications; }
    void setNotificationsOn(bool on);
    bool isGameSoundOn() const { return m_gameSound; }
    void setGameSoundOn(bool on);
    bool arePresetChatsOn() const { return m_presetChats; }
    void setPresetChatsOn(bool on);
    bool isBGMusicOn() const { return m_backgroundMusic; }
    void setBGMusicOn(bool on);
    bool areNearbyFeatureOn() const { return m_nearbyFeature; }
    void setNearbyFeatureOn(bool on);
    bool isChatOn() const { return m_chat; }
    void setIsChatOn(bool on) { m_chat = on; }
    bool isEmojisOn() const { return m_emojis; }
    void setIsEmojisOn(bool on) { m_emojis = on; }

    bool areStatsPublic() const;
    void setStatsPublic(bool isPublic);

    ELanguage getPreferedLanguage();
    void setPreferedLanguage(ELanguage language);

    // Drops the singleton so the next getInstance() reads the store again; for tests.
    static void destroyInstanceForTests();

private:
    AppSettings();
    void store(bool& field, const char* key, bool value);

    bool m_vibration;
    bool m_notifications;
    bool m_gameSound;
    bool m_presetChats;
    bool m_backgroundMusic;
    bool m_nearbyFeature;
    bool m_chat = true;
    bool m_emojis = true;
    bool m_statsPublic;
};
