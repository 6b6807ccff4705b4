#pragma once
// System font names, the consent state (whether consent popups show, how ad services may start and
// personalise), and the device location as the nearby-players feature sees it. Engine thread only.
#include <string>

class SystemFontsHelper {
 public:
  enum ESysFont { MEDIUM = 0, BOLD = 1, SERIF = 2 };
  static std::string getFontName(ESysFont font);
};

class GDPRHelper {
 public:
  static GDPRHelper* getInstance();
  static void resetForTests();

  void forceShowConsentToAll(bool force) { _force = force; }
  void checkAndSetGDPRUserStatus();
  int getGDPRUserStatus() const;
  int getGeneralConsentStatus() const;
  int getAdConsentStatus() const;
  void onPersonalizedAdsResponse(bool allowed);
  void onGeneralConsentResponse(bool accepted);
  bool shouldShowGDPRPopup1() const;
  bool shouldShowGDPRPopup() const;
  bool shouldInitAdmobSDKOnAppStart();
  bool shouldInitUnitySDKOnAppStart();
  bool shouldPersonalizeAdsForAdmob() const;
  bool shouldPersonalizeAdsForUnity() const;

  // Set by the consent popups when they open; limits them to one showing per run.
  void setPopupShown() { _popupShown = true; }
  bool isPopupShown() const { return _popupShown; }

 private:
  GDPRHelper() = default;
  bool inScope() const { return _force || _userStatus == 1; }
  bool shouldInitAds();
  bool shouldPersonalizeAds() const;

  bool _force = false;
  int _userStatus = -1;
  int _generalConsent = -1;
  int _adConsent = -1;
  bool _popupShown = false;
};

class GPSLocationManager {
 public:
  static GPSLocationManager* getInstance();
  // Degrees while the nearby feature is on and a location is known; otherwise -200.0.
  double getLatitude() const;
  double getLongitude() const;
  bool hasGeoLocation() const;

 private:
  GPSLocationManager() = default;
};
