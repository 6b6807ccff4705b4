#pragma once
// The desktop stand-in for the app's platform class: it answers from the machine (a device id made
// once and kept in the writable folder, network interfaces, the locale's region) and from settings
// ("platform.ini" in the writable folder, or set by code), registered on the JavaBridge under a class path.
#include <map>
#include <mutex>
#include <string>

namespace plat {

class DesktopPlatformUtilities {
public:
    static DesktopPlatformUtilities& getInstance();

    // Registers the desktop methods under the class path once; later calls do nothing.
    void install(const std::string& classPath);
    bool isInstalled() const;
    // Registers (again) every desktop method under the class path.
    void registerMethods(const std::string& classPath);

    // Settings: device_id, push_token, gdpr_user (1/0), latitude, longitude, installed_apps (comma list),
    // connection_fast, wifi (true/false), gallery_picture (a path handed back when the gallery opens).
    void setSetting(const std::string& key, const std::string& value);
    void clearSettings();
    std::string getSetting(const std::string& key, const std::string& fallback = std::string()) const;
    // Reads "platform.ini" of the writable folder (key = value lines); a missing file changes nothing.
    void loadSettingsFile();

    // The device id: made once from random bytes and kept in the writable folder.
    std::string deviceId();
    // 1 when the locale's region is under the consent rules, 0 when it is not, -1 when there is no region.
    static int consentRegionForLocale(const std::string& locale);
    static bool hasNonLoopbackInterface();

private:
    DesktopPlatformUtilities() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_settings;
    std::string m_deviceId;
    std::string m_classPath;
    bool m_installed = false;
};

}  // namespace plat
