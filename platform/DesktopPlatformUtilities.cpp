#include "platform/DesktopPlatformUtilities.h"

#include <ifaddrs.h>
#include <ini.h>
#include <net/if.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "platform/JavaBridge.h"

namespace plat {

namespace {

const char* const kDeviceIdFile = "device_id";
const char* const kSettingsFile = "platform.ini";

std::string writablePath(const std::string& name) { return eng::FileUtils::getInstance()->getWritablePath() + name; }

std::string makeDeviceId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back(hex[device() & 0xF]);
    return id;
}

bool truthy(const std::string& v) { return v == "true" || v == "1"; }

std::string asString(const std::vector<JValue>& args, size_t i) {
    if (i < args.size())
        if (auto* s = std::get_if<std::string>(&args[i])) return *s;
    return std::string();
}

}  // namespace

DesktopPlatformUtilities& DesktopPlatformUtilities::getInstance() {
    static DesktopPlatformUtilities* instance = new DesktopPlatformUtilities();
    return *instance;
}

void DesktopPlatformUtilities::setSetting(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings[key] = value;
}

void DesktopPlatformUtilities::clearSettings() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.clear();
    m_deviceId.clear();
}

std::string DesktopPlatformUtilities::getSetting(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_settings.find(key);
    return it == m_settings.end() ? fallback : it->second;
}

void DesktopPlatformUtilities::loadSettingsFile() {
    const std::string path = writablePath(kSettingsFile);
    ini_parse(
            path.c_str(),
            [](void* user, const char*, const char* name, const char* value) -> int {
                static_cast<DesktopPlatformUtilities*>(user)->setSetting(name, value);
                return 1;
            },
            this);
}

std::string DesktopPlatformUtilities::deviceId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_deviceId.empty()) return m_deviceId;
    auto it = m_settings.find("device_id");
    if (it != m_settings.end() && !it->second.empty()) return m_deviceId = it->second;
    auto* files = eng::FileUtils::getInstance();
    const std::string path = writablePath(kDeviceIdFile);
    std::string stored = files->isFileExist(path) ? files->getStringFromFile(path) : std::string();
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r' || stored.back() == ' '))
        stored.pop_back();
    if (stored.empty()) {
        stored = makeDeviceId();
        if (!files->writeStringToFile(stored + "\n", path, true))
            eng::log("DesktopPlatformUtilities: could not keep the device id");
    }
    // The id doubles as the login password: only this user may read the kept copy.
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    return m_deviceId = stored;
}

int DesktopPlatformUtilities::consentRegionForLocale(const std::string& locale) {
    // Regions of the European Economic Area, the United Kingdom and Switzerland.
    static const std::set<std::string> kRegions = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                                   "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                                   "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};
    auto underscore = locale.find('_');
    if (underscore == std::string::npos || underscore + 3 > locale.size()) return -1;
    std::string region = locale.substr(underscore + 1, 2);
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kRegions.count(region) ? 1 : 0;
}

bool DesktopPlatformUtilities::hasNonLoopbackInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
            found = true;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

bool DesktopPlatformUtilities::isInstalled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_installed;
}

void DesktopPlatformUtilities::install(const std::string& classPath) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_installed) return;
        m_installed = true;
        m_classPath = classPath;
    }
    loadSettingsFile();
    registerMethods(classPath);
}

void DesktopPlatformUtilities::registerMethods(const std::string& classPath) {
    auto& bridge = JavaBridge::getInstance();
    auto reg = [&](const char* name, const char* sig, StaticMethod m) {
        bridge.registerStaticMethod(classPath, name, sig, std::move(m));
    };
    reg("isAppInstalled", "(Ljava/lang/String;)Z", [this](const std::vector<JValue>& args) -> JValue {
        std::stringstream list(getSetting("installed_apps"));
        const std::string wanted = asString(args, 0);
        for (std::string item; std::getline(list, item, ',');)
            if (!wanted.empty() && item == wanted) return true;
        return false;
    });
    reg("getDeviceId1", "()Ljava/lang/String;", [this](const std::vector<JValue>&) -> JValue { return deviceId(); });
    reg("sendToBack", "()V", [](const std::vector<JValue>&) -> JValue { return {}; });
    reg("hideBottomBar", "()V", [](const std::vector<JValue>&) -> JValue { return {}; });
    reg("sendEmail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        [](const std::vector<JValue>&) -> JValue {
            eng::log("DesktopPlatformUtilities: no e-mail composer on this machine");
            return {};
        });
    reg("isConnectedFast", "()Z", [this](const std::vector<JValue>&) -> JValue {
        const std::string v = getSetting("connection_fast");
        return v.empty() ? hasNonLoopbackInterface() : truthy(v);
    });
    reg("isConnectedToWifi", "()Z",
        [this](const std::vector<JValue>&) -> JValue { return truthy(getSetting("wifi")); });
    reg("isGDPRUser", "()I", [this](const std::vector<JValue>&) -> JValue {
        const std::string v = getSetting("gdpr_user");
        if (!v.empty()) return std::atoi(v.c_str()) == 1 ? 1 : 0;
        const char* locale = std::getenv("LC_ALL");
        if (!locale || !*locale) locale = std::getenv("LANG");
        return consentRegionForLocale(locale ? locale : "");
    });
    reg("shareTextWithShareIntent", "(Ljava/lang/String;)V", [](const std::vector<JValue>&) -> JValue {
        eng::log("DesktopPlatformUtilities: no share sheet on this machine");
        return {};
    });
    reg("openGalleryForProfilePicSelection", "()V", [this, classPath](const std::vector<JValue>&) -> JValue {
        const std::string picture = getSetting("gallery_picture");
        if (picture.empty()) return {};
        // The picture comes back later, from a thread of the platform side, as on a phone.
        std::thread([classPath, picture] {
            JavaBridge::getInstance().callNativeMethod(classPath, "nativeOnGalleryPicSelection", {picture});
        }).detach();
        return {};
    });
    reg("getGeoLocationStatus", "()I", [this](const std::vector<JValue>&) -> JValue {
        return !getSetting("latitude").empty() && !getSetting("longitude").empty() ? 1 : 0;
    });
    reg("checkAndReceiveLocation", "(Z)V", [](const std::vector<JValue>&) -> JValue { return {}; });
    reg("getGeoLatitude", "()D",
        [this](const std::vector<JValue>&) -> JValue { return std::atof(getSetting("latitude", "-1").c_str()); });
    reg("getGeoLongitude", "()D",
        [this](const std::vector<JValue>&) -> JValue { return std::atof(getSetting("longitude", "-1").c_str()); });
    reg("getFirebaseNotificationToken", "()Ljava/lang/String;",
        [this](const std::vector<JValue>&) -> JValue { return getSetting("push_token"); });
}

}  // namespace plat
