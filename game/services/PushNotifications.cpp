/*
 * Keeps a series of local reminders scheduled ahead of the player's absence. Start binds the
 * notifications component and registers the channel; pausing or quitting then leads to
 * ScheduleNotification, which compares today's key with the stored one and rebuilds the series
 * through Create when they differ. Scheduling therefore depends on Start having run first.
 */
#include "game/services/PushNotifications.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Script::Utils {
namespace {

constexpr const char* ReminderTitle = "Hey comrade!";
constexpr const char* ReminderBody = "Soldiers need you!";

engine::sdk::NotificationChannel ReminderChannel() {
    return engine::sdk::NotificationChannel{
        .id = "Quorvane",
        .name = "Quorvale",
        .description = "Quorvale",
        .style = engine::sdk::NotificationStyle::Default,
        .showsBadge = true,
        .showsLights = false,
        .vibrates = true,
        .highPriority = false,
        .privacy = engine::sdk::NotificationPrivacy::Public,
        .vibrationPattern = {},
    };
}

}  // namespace

engine::Ref<PushNotifications> PushNotifications::_instance;

void PushNotifications::Start() {
    // A later copy leaves before it binds a manager, so it never registers the channel or takes
    // over the instance.
    if (_instance) {
        engine::Objects::Destroy(GetGameObject());
        return;
    }
    engine::Objects::DontDestroyOnLoad(GetGameObject());
    _instance = this;
    // Must precede Initialize, which quietly does nothing while this handle is null.
    _notifications = GetComponent<engine::sdk::LocalNotifications>();
    Initialize();
}

void PushNotifications::OnApplicationPause(bool paused) {
    if (!HasNotificationModule()) {
        return;
    }
    if (paused) {
        ScheduleNotification();
    }
}

void PushNotifications::OnApplicationQuit() {
    if (!HasNotificationModule()) {
        return;
    }
    // If a pause already made today's series, the stored key turns this call into a no-op.
    ScheduleNotification();
}

void PushNotifications::Initialize() {
    if (!_notifications) {
        return;
    }
    _notifications->Initialize({ReminderChannel()});
}

void PushNotifications::Create(const std::string& title, const std::string& body,
                               const engine::LocalDateTime& deliveryTime) {
    if (!_notifications) {
        return;
    }
    const std::unique_ptr<engine::sdk::Notification> notification = _notifications->CreateNotification();
    if (!notification) {
        return;
    }
    notification->SetTitle(title);
    notification->SetBody(body);
    notification->SetDeliveryTime(engine::WallClock::FromLocal(deliveryTime));
    _notifications->Schedule(*notification);
}

void PushNotifications::ScheduleNotification() {
    if (!_notifications) {
        return;
    }
    const engine::LocalDateTime now = engine::WallClock::LocalNow();
    const std::string key = DayKey(now);
    if (key == engine::PlayerPrefs::GetString(PushDateKey, "")) {
        return;
    }
    // Stored before the series is built, so another pause on the same day does not cancel and
    // rebuild it.
    engine::PlayerPrefs::SetString(PushDateKey, key);
    _notifications->CancelAllNotifications();

    // The gaps grow by a day each time: the k-th reminder is k(k+1)/2 days after the first.
    engine::LocalDateTime deliveryTime = FirstDeliveryTime(now);
    for (int k = 0; k < ReminderCount; ++k) {
        // The step is added to the previous delivery time, not to the first: k = 0, 1, 2, 3 gives
        // offsets of 0, 1, 3 and 6 days, and the last, k = 89, lands 4005 days after the first.
        deliveryTime = deliveryTime.AddDays(k);
        Create(ReminderTitle, ReminderBody, deliveryTime);
    }
}

std::string PushNotifications::DayKey(const engine::LocalDateTime& date) {
    return fmt::format("{0}{1}{2}", date.day, date.month, date.year);
}

engine::LocalDateTime PushNotifications::FirstDeliveryTime(const engine::LocalDateTime& now) {
    // Tested before the next branch, which would otherwise take hour 23 too.
    if (now.hour >= 23) {
        return now.AddDays(1).AddHours(12);
    }
    if (now.hour >= 10) {
        // The hour difference may be negative: at 22:15 it is -10, giving 12:15 tomorrow. Before
        // 10:00 the reminder stays on the same day, so 09:30 gives 12:30 today.
        return now.AddDays(1).AddHours(12 - now.hour);
    }
    return now.AddHours(12 - now.hour);
}

bool PushNotifications::HasNotificationModule() const {
    if (!_notifications) {
        engine::Log::Error("[PushNotifications] Notification module is null.");
        return false;
    }
    return true;
}

}  // namespace Script::Utils
