#pragma once
// The user's toggles and preferred language, backed by the preference store; the public-stats choice
// by the server-synced preferences. Engine thread only.
#include "app_core/foundation/ELanguage.h"

class AppSettings {
 public:
  static AppSettings* getInstance();

  bool isVibrationOn();
  void setVibrationOn(bool on);
  bool areNotificationsOn() const { return _notifications; }
  void setNotificationsOn(bool on);
  bool isGameSoundOn() const { return _gameSound; }
  void setGameSoundOn(bool on);
  bool arePresetChatsOn() const { return _presetChats; }
  void setPresetChatsOn(bool on);
  bool isBGMusicOn() const { return _backgroundMusic; }
  void setBGMusicOn(bool on);
  bool areNearbyFeatureOn() const { return _nearbyFeature; }
  void setNearbyFeatureOn(bool on);
  bool isChatOn() const { return _chat; }
  void setIsChatOn(bool on) { _chat = on; }
  bool isEmojisOn() const { return _emojis; }
  void setIsEmojisOn(bool on) { _emojis = on; }

  bool areStatsPublic() const;
  void setStatsPublic(bool isPublic);

  ELanguage getPreferedLanguage();
  void setPreferedLanguage(ELanguage language);

  // Drops the singleton so the next getInstance() reads the store again; for tests.
  static void destroyInstanceForTests();

 private:
  AppSettings();
  void store(bool& field, const char* key, bool value);

  bool _vibration;
  bool _notifications;
  bool _gameSound;
  bool _presetChats;
  bool _backgroundMusic;
  bool _nearbyFeature;
  bool _chat = true;
  bool _emojis = true;
  bool _statsPublic;
};
