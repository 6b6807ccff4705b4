#pragma once
// Reminders handed to the phone's own notification service when the app goes to the background:
// the free daily spin, the next day's daily bonus, four about nearby players and three come-back
// messages. The next start cancels them all. The app's activity shows them; the program hands it
// a text, a delay and an id.
#include <string>

// One come-back message.
struct LocalNotificationStruct {
    std::string text;
    double delay;  // seconds
};

// The come-back messages, ids 0 to 2 in this order.
extern const LocalNotificationStruct sAllLocalNotifs[3];

// The two static methods of the app's activity class.
class LocalNotification {
public:
    static constexpr const char* kActivityClassName = "com/ludo/game/AppActivity";
    static constexpr const char* kShowMethod = "showLocalNotification";
    static constexpr const char* kShowSignature = "(Ljava/lang/String;II)V";
    static constexpr const char* kCancelMethod = "cancelLocalNotification";
    static constexpr const char* kCancelSignature = "(I)V";

    // Nothing happens when the activity has no such method.
    static void show(const std::string& text, int delaySeconds, int id);
    static void cancel(int id);
};

class LocalNotificationManager {
public:
    enum NotificationId : int {
        DAILY_SPIN = 1000,
        DAILY_BONUS = 1001,
        NEARBY = 1002,  // shared by the four nearby reminders
    };

    static LocalNotificationManager* getinstance();

    // On the way to the background.
    void scheduleAll();
    // At the next start (loading step 4): the come-back ids in table order, then 1001, 1000, 1002.
    void cancelAll();

    void scheduleForDailySpin();
    void scheduleForCalendarDailyBonus();
    void scheduleForNearby();

private:
    LocalNotificationManager() = default;
};
