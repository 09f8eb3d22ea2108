#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"
#include "engine/sdk/LocalNotifications.h"

namespace Script::Utils {

// Calls the player back into the game with local reminders. Sits with the local-notifications manager
// on one object that lives across scene loads; the first one to start is the scheduler for the whole
// process, later copies remove their object.
//
// At the first background or quit of each calendar day the scheduled reminders are replaced by a fresh
// series of 90; later ones that day leave them alone. The day of the last series is kept in the
// preference store under "PushDate".
class PushNotifications : public engine::Component {
  public:
    static constexpr const char* PushDateKey = "PushDate";
    static constexpr int ReminderCount = 90;

    // Registers the game's notification channel with the manager.
    void Initialize();
    // One reminder at `deliveryTime` (local); skipped when the manager gives no notification object.
    void Create(const std::string& title, const std::string& body, const engine::LocalDateTime& deliveryTime);
    // Replaces the series, unless one was already made today.
    void ScheduleNotification();

    // "{day}{month}{year}" without zero filling. Not unique (1 December and 11 February of a year give the
    // same key), but it is the stored format.
    static std::string DayKey(const engine::LocalDateTime& date);
    // When the first reminder of a series made at `now` is due: 12 o'clock on the clock face, today or
    // tomorrow, minutes and seconds kept; from 23:00 on, 36 hours later.
    static engine::LocalDateTime FirstDeliveryTime(const engine::LocalDateTime& now);

    static PushNotifications* Instance() { return _instance.Get(); }

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    // Logs when the manager is missing.
    bool HasNotificationModule() const;

    // The handle reads null once the live scheduler is destroyed (with its runtime, too), so a later
    // runtime's copy starts as the first one.
    static engine::Ref<PushNotifications> _instance;

    engine::Ref<engine::sdk::LocalNotifications> _notifications;
};

}  // namespace Script::Utils
