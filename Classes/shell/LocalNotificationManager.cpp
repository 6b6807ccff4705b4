/*
 * Schedules and cancels reminders through two static Java methods of the app's activity. The
 * manager works out texts, delays in seconds and ids, and the thin wrapper class makes the call.
 * Reminders that depend on server data are left out while that data is unknown, but the come-back
 * messages are always requested. The ids tie both halves together: whatever is scheduled can be
 * withdrawn only by the same id.
 */
#include "Classes/shell/LocalNotificationManager.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "app_core/economy/SpinWheel.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Utils.h"
#include "platform/JavaBridge.h"

// The delays are 1, 2 and 6 days.
const LocalNotificationStruct sAllLocalNotifs[3] = {
        {"Come back and roll some dice !", 86400},
        {"Play Ludo with Friends and Family !", 172800},
        {"We miss you, Come back and roll some dice !", 518400},
};

// The arguments must keep the order and types of the Java signature: string, delay, id.
void LocalNotification::show(const std::string& text, int delaySeconds, int id) {
    auto method = plat::JavaBridge::getInstance().findStaticMethod(kActivityClassName, kShowMethod, kShowSignature);
    if (!method) return;
    (*method)({text, delaySeconds, id});
}

void LocalNotification::cancel(int id) {
    auto method = plat::JavaBridge::getInstance().findStaticMethod(kActivityClassName, kCancelMethod, kCancelSignature);
    if (!method) return;
    (*method)({id});
}

LocalNotificationManager* LocalNotificationManager::getinstance() {
    // Created on first use and never deleted, so it stays valid until the process ends.
    static LocalNotificationManager* instance = new LocalNotificationManager();
    return instance;
}

void LocalNotificationManager::scheduleAll() {
    scheduleForDailySpin();
    scheduleForCalendarDailyBonus();
    scheduleForNearby();
    // The first two texts trade places at random; the delays keep their order, and the last
    // message always goes with the longest delay.
    std::array<LocalNotificationStruct, 3> messages = {sAllLocalNotifs[0], sAllLocalNotifs[1], sAllLocalNotifs[2]};
    // An odd random number swaps the texts: id 0 then still fires after 86400 s, but with the
    // second text.
    if (std::rand() % 2 == 1) std::swap(messages[0], messages[1]);
    for (int i = 0; i < 3; ++i)
        LocalNotification::show(messages[static_cast<size_t>(i)].text, static_cast<int>(sAllLocalNotifs[i].delay), i);
}

// Has to cover each id that the schedule methods use; a new one must be added here too, or its
// reminder outlives the next start.
void LocalNotificationManager::cancelAll() {
    for (int i = 0; i < 3; ++i) LocalNotification::cancel(i);
    LocalNotification::cancel(DAILY_BONUS);
    LocalNotification::cancel(DAILY_SPIN);
    LocalNotification::cancel(NEARBY);
}

void LocalNotificationManager::scheduleForDailySpin() {
    std::shared_ptr<SpinWheelPrizesResponse> prizes = SpinWheelPrizeManager::getInstance()->getPrizes();
    // Missing prizes give -1 and no reminder. Zero, a spin that is free already, still gets one.
    const int64_t remainingMs = prizes ? prizes->getFreeSpinRemainingTimeMs() : -1;
    if (remainingMs < 0) return;
    // One hour after the spin becomes free: 7,200,000 ms left gives 7200 + 3600 = 10800 s.
    LocalNotification::show("Come back and collect your Daily Spin Now !", static_cast<int>(remainingMs / 1000 + 3600),
                            DAILY_SPIN);
}

void LocalNotificationManager::scheduleForCalendarDailyBonus() {
    AppConfig* config = AppConfig::Ins();
    const int64_t serverMs = config != nullptr ? config->getCurrentServerTimeMs() : -1;
    if (serverMs <= 0) return;
    // The next day at 9 o'clock local time, with the present minutes and seconds.
    const std::tm local = Utils::epochSecondsToSTDTM(static_cast<long>(serverMs / 1000));
    // 33 is 24 + 9. At 20:15 the delay is 13 hours, which ends at 09:15 the next day; at 00:30 it
    // is 33 hours, so it is still the following day and not the same morning.
    LocalNotification::show("Collect your Daily Bonus !", (33 - local.tm_hour) * 3600, DAILY_BONUS);
}

void LocalNotificationManager::scheduleForNearby() {
    AppConfig* config = AppConfig::Ins();
    // The server time serves only as a condition here; the delays count from now.
    if (config == nullptr || config->getCurrentServerTimeMs() <= 0) return;
    for (int hours : {8, 16, 24, 32})
        LocalNotification::show("New players found nearby, Challenge them !", hours * 3600, NEARBY);
}
