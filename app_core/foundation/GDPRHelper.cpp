#include "app_core/foundation/GDPRHelper.h"


#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/PlatformUtilities.h"

namespace {
GDPRHelper* g_gdpr = nullptr;
GameUserPreferences* prefs() { return GameSpecificUserPreferences::getInstance(); }
const char* boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

std::string SystemFontsHelper::getFontName(ESysFont font) {
    switch (font) {
        case MEDIUM:
            return "Roboto-Medium";
        case BOLD:
            return "Roboto-Bold";
        default:
            return "Droid Serif";
    }
}

GDPRHelper* GDPRHelper::getInstance() {
    if (!g_gdpr) g_gdpr = new GDPRHelper();
    return g_gdpr;
}

void GDPRHelper::resetForTests() {
    delete g_gdpr;
    g_gdpr = nullptr;
}

void GDPRHelper::checkAndSetGDPRUserStatus() {
    Log::out("checkAndSetGDPRUserStatus = 1\n");
    if (m_userStatus == -1) {
        Log::out("checkAndSetGDPRUserStatus = 2\n");
        m_userStatus = prefs()->getIntegerForKey(GameUserPreferencesKeys::GDPR_USER_STATUS, -1);
        if (m_userStatus == -1) {
            Log::out("checkAndSetGDPRUserStatus = 3\n");
            int answer = PlatformUtilities::isGDPRUser();
            if (answer != -1) {
                Log::out("checkAndSetGDPRUserStatus = 3\n");
                m_userStatus = answer;
                prefs()->setIntegerForKey(GameUserPreferencesKeys::GDPR_USER_STATUS, answer);
            }
        }
    }
    if (m_adConsent == -1) m_adConsent = prefs()->getIntegerForKey(GameUserPreferencesKeys::GDPR_AD_CONSENT_STATUS, -1);
    if (m_generalConsent == -1)
        m_generalConsent = prefs()->getIntegerForKey(GameUserPreferencesKeys::GDPR_GENERAL_CONSENT_STATUS, -1);
    Log::outf("checkAndSetGDPRUserStatus = 4, status= %d\n", m_userStatus);
}

int GDPRHelper::getGDPRUserStatus() const {
    Log::outf("getGDPRUserStatus: status = %d\n", m_userStatus);
    return m_userStatus;
}
int GDPRHelper::getGeneralConsentStatus() const {
    Log::outf("generalConsentStatus: status = %d\n", m_generalConsent);
    return m_generalConsent;
}
int GDPRHelper::getAdConsentStatus() const {
    Log::outf("getAdConsentStatus: status = %d\n", m_adConsent);
    return m_adConsent;
}

void GDPRHelper::onPersonalizedAdsResponse(bool allowed) {
    m_adConsent = allowed ? 1 : 0;
    prefs()->setIntegerForKey(GameUserPreferencesKeys::GDPR_AD_CONSENT_STATUS, m_adConsent);
}

void GDPRHelper::onGeneralConsentResponse(bool accepted) {
    m_generalConsent = accepted ? 0 : -1;
    prefs()->setIntegerForKey(GameUserPreferencesKeys::GDPR_GENERAL_CONSENT_STATUS, m_generalConsent);
}

bool GDPRHelper::shouldShowGDPRPopup1() const {
    bool show = !m_popupShown && inScope() && m_adConsent == -1;
    Log::outf("shouldShowGDPRPopup returning : %s\n", boolText(show));
    return show;
}

bool GDPRHelper::shouldShowGDPRPopup() const {
    bool show = !m_popupShown && inScope() && (m_generalConsent == -1 || m_adConsent == -1);
    Log::outf("shouldShowGDPRPopup returning : %s\n", boolText(show));
    return show;
}

bool GDPRHelper::shouldInitAds() {
    checkAndSetGDPRUserStatus();
    if (m_force) Log::outf("generalConsentStatus: status = %d\n", m_generalConsent);
    return (m_force && m_generalConsent == 0) || m_userStatus == 0;
}

bool GDPRHelper::shouldInitAdmobSDKOnAppStart() {
    bool result = shouldInitAds();
    Log::outf("shouldInitAdmobSDKOnAppStart returning %s\n", boolText(result));
    return result;
}

bool GDPRHelper::shouldInitUnitySDKOnAppStart() {
    bool result = shouldInitAds();
    Log::outf("shouldInitUnitySDKOnAppStart returning %s\n", boolText(result));
    return result;
}

bool GDPRHelper::shouldPersonalizeAds() const {
    if (m_force) return m_adConsent == 1;
    return m_userStatus == 0 || (m_userStatus == 1 && m_adConsent == 1);
}

bool GDPRHelper::shouldPersonalizeAdsForAdmob() const {
    bool result = shouldPersonalizeAds();
    Log::outf("shouldPersonalizeAdsForAdmob returning %s\n", boolText(result));
    return result;
}

bool GDPRHelper::shouldPersonalizeAdsForUnity() const {
    bool result = shouldPersonalizeAds();
    Log::outf("shouldPersonalizeAdsForUnity returning %s\n", boolText(result));
    return result;
}

GPSLocationManager* GPSLocationManager::getInstance() {
    static GPSLocationManager* instance = new GPSLocationManager();
    return instance;
}

double GPSLocationManager::getLatitude() const {
    if (AppSettings::getInstance()->areNearbyFeatureOn() && PlatformUtilities::isGeoLocationReceived())
        return PlatformUtilities::getGeoLatitude();
    return -200.0;
}

double GPSLocationManager::getLongitude() const {
    if (AppSettings::getInstance()->areNearbyFeatureOn() && PlatformUtilities::isGeoLocationReceived())
        return PlatformUtilities::getGeoLongitude();
    return -200.0;
}

bool GPSLocationManager::hasGeoLocation() const { return PlatformUtilities::isGeoLocationReceived(); }
