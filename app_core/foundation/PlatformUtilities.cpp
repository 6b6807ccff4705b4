/*
 * Forwards requests to static methods of a platform class, found by name and JNI-style signature,
 * and brings a picked picture's path back. The public methods go through call, directly or by way
 * of a typed helper that unwraps the result. The first call also installs the platform side, so
 * callers need no set-up step. In the other direction, the registered native callback hands the
 * path to the engine thread's scheduler, which then raises the signal.
 */
#include "app_core/foundation/PlatformUtilities.h"


#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "platform/DesktopPlatformUtilities.h"
#include "platform/JavaBridge.h"

// Lookups, the native callback's registration and the desktop installation share this name; they
// must agree for calls to meet in both directions.
const char* const PlatformUtilitiesClassName = "app/ludo/PlatformUtilities";

namespace {

using plat::JValue;

// Looks the method up and calls it; nothing when the class lacks it.
std::optional<JValue> call(const char* name, const char* signature, const std::vector<JValue>& args = {}) {
    // Has to precede the lookup, so that the desktop class can be in place before its methods are
    // searched for.
    PlatformUtilities::ensurePlatformInstalled();
    auto method = plat::JavaBridge::getInstance().findStaticMethod(PlatformUtilitiesClassName, name, signature);
    if (!method) return std::nullopt;
    return (*method)(args);
}

// False covers a missing method and a result of another type as well as a real false. The type
// must match exactly: an int 1 is not taken as true.
bool callBool(const char* name, const char* signature, const std::vector<JValue>& args = {}) {
    auto result = call(name, signature, args);
    if (!result) return false;
    if (auto* b = std::get_if<bool>(&*result)) return *b;
    return false;
}

// Gives -1 when there is no int to return, which keeps a missing answer apart from 0.
int callInt(const char* name, const char* signature) {
    auto result = call(name, signature);
    if (!result) return -1;
    if (auto* i = std::get_if<int>(&*result)) return *i;
    return -1;
}

double callDouble(const char* name, const char* signature) {
    auto result = call(name, signature);
    if (!result) return -1.0;
    if (auto* d = std::get_if<double>(&*result)) return *d;
    return -1.0;
}

std::string callString(const char* name, const char* signature) {
    auto result = call(name, signature);
    if (!result) return std::string();
    if (auto* s = std::get_if<std::string>(&*result)) return *s;
    return std::string();
}

}  // namespace

// The static's initialiser runs once, even when several threads arrive together: the others wait
// for it to finish. Nothing run inside it may call this method again on the same thread, since
// re-entering the initialisation of a static is undefined behaviour.
void PlatformUtilities::ensurePlatformInstalled() {
    static const bool installed = [] {
        plat::JavaBridge::getInstance().registerNativeMethod(
                PlatformUtilitiesClassName, "nativeOnGalleryPicSelection", [](const std::vector<JValue>& args) {
                    // A missing argument or one that is not a string becomes an empty path, and
                    // the signal still fires with it.
                    const std::string* path = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
                    nativeOnGalleryPicSelection(path ? *path : std::string());
                });
        plat::DesktopPlatformUtilities::getInstance().install(PlatformUtilitiesClassName);
        return true;
    }();
    (void)installed;
}

bool PlatformUtilities::isAppInstalled(std::string packageId) {
    Log::outf("PlatformUtilities:: checking if app is installed for uri: %s\n", packageId.c_str());
    // The signature describes the argument list and the result: one string in, a boolean (Z) out.
    // Changing either means changing the signature and the helper with it.
    return callBool("isAppInstalled", "(Ljava/lang/String;)Z", {packageId});
}

std::string PlatformUtilities::getDeviceId1() { return callString("getDeviceId1", "()Ljava/lang/String;"); }
// Asks the platform for sendToBack; nothing here ends the process.
void PlatformUtilities::quitGame() { call("sendToBack", "()V"); }
void PlatformUtilities::hideBottomBar() { call("hideBottomBar", "()V"); }

void PlatformUtilities::sendEmail(const std::string& to, const std::string& subject, const std::string& body) {
    call("sendEmail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {to, subject, body});
}

// The platform's method is spelled isConnectedFast, unlike this one; the lookup goes by that
// string, so renaming this method must leave it alone.
bool PlatformUtilities::isConnectionFast() { return callBool("isConnectedFast", "()Z"); }
bool PlatformUtilities::isConnectedToWifi() { return callBool("isConnectedToWifi", "()Z"); }
// An int rather than a bool, so that -1 can report that no answer was available.
int PlatformUtilities::isGDPRUser() { return callInt("isGDPRUser", "()I"); }

void PlatformUtilities::shareTextWithShareIntent(const std::string& text) {
    Log::outf("PlatformUtilities:: shareTextWithShareIntent text: %s\n", text.c_str());
    call("shareTextWithShareIntent", "(Ljava/lang/String;)V", {text});
}

void PlatformUtilities::openGalleryForProfilePicSelection() {
    Log::out("PlatformUtilities:: openGalleryForProfilePicSelection\n");
    call("openGalleryForProfilePicSelection", "()V");
}

int PlatformUtilities::getGeoLocationStatus() { return callInt("getGeoLocationStatus", "()I"); }
// Asks the platform anew and accepts status 1 alone; any other status, including the fallback -1,
// counts as not received.
bool PlatformUtilities::isGeoLocationReceived() { return callInt("getGeoLocationStatus", "()I") == 1; }
void PlatformUtilities::checkAndReceiveLocation(bool askUser) { call("checkAndReceiveLocation", "(Z)V", {askUser}); }
double PlatformUtilities::getGeoLatitude() { return callDouble("getGeoLatitude", "()D"); }
double PlatformUtilities::getGeoLongitude() { return callDouble("getGeoLongitude", "()D"); }
std::string PlatformUtilities::getFirebaseNotificationToken() {
    return callString("getFirebaseNotificationToken", "()Ljava/lang/String;");
}

void PlatformUtilities::nativeOnGalleryPicSelection(const std::string& filePath) {
    Log::outf("PlatformUtilities:: filePath for GalleryPic: %s\n", filePath.c_str());
    // The lambda captures the path by value, because the caller's string may be gone by the time
    // the engine thread runs it.
    eng::Director::getInstance()->getScheduler()->runOnEngineThread(
            [filePath] { SignalManager::onGalleryImagePathForProfilePic(filePath); });
}
