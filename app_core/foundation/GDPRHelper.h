#pragma once
// System font names, the consent state (whether consent popups show, how ad services may start and
// personalise), and the device location as the nearby-players feature sees it. Engine thread only.
#include <string>

class SystemFontsHelper {
public:
    enum ESysFont {
        MEDIUM = 0,
        BOLD = 1,
        SERIF = 2
    };
    static std::string getFontName(ESysFont font);
};

class GDPRHelper {
public:
    static GDPRHelper* getInstance();
    static void resetForTests();

    void forceShowConsentToAll(bool force) { m_force = force; }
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
    void setPopupShown() { m_popupShown = true; }
    bool isPopupShown() const { return m_popupShown; }

private:
    GDPRHelper() = default;
    bool inScope() const { return m_force || m_userStatus == 1; }
    bool shouldInitAds();
    bool shouldPersonalizeAds() const;

    bool m_force = false;
    int m_userStatus = -1;
    int m_generalConsent = -1;
    int m_adConsent = -1;
    bool m_popupShown = false;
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
