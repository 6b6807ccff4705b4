#pragma once
// The program's side of the app's platform class: each call looks up one static method of that class
// through the platform bridge and converts the result; a method that cannot be found gives a fixed
// fallback and never an error. Also the native callback for a picture picked in the gallery.
#include <string>

extern const char* const PlatformUtilitiesClassName;

class PlatformUtilities {
public:
    static bool isAppInstalled(std::string packageId);
    static std::string getDeviceId1();
    static void quitGame();
    static void hideBottomBar();
    static void sendEmail(const std::string& to, const std::string& subject, const std::string& body);
    static bool isConnectionFast();
    static bool isConnectedToWifi();
    static int isGDPRUser();
    static void shareTextWithShareIntent(const std::string& text);
    static void openGalleryForProfilePicSelection();
    static int getGeoLocationStatus();
    static bool isGeoLocationReceived();
    static void checkAndReceiveLocation(bool askUser);
    static double getGeoLatitude();
    static double getGeoLongitude();
    static std::string getFirebaseNotificationToken();

    // Called by the platform side (any thread) with the path of the chosen picture; the signal
    // onGalleryImagePathForProfilePic fires on the engine thread.
    static void nativeOnGalleryPicSelection(const std::string& filePath);

    // Installs the desktop platform class when no other platform class has been installed.
    static void ensurePlatformInstalled();
};
