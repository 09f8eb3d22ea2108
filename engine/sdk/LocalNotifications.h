#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine::sdk {

enum class NotificationStyle { Default, BigText };
// What a locked screen shows of a notification.
enum class NotificationPrivacy { Public, Private, Secret };

// A category of notifications the player can tune in the system settings; registered once at start.
// Every member has an initialiser, so a designated initialiser may name only the ones it changes.
struct NotificationChannel {
    std::string id{};
    std::string name{};
    std::string description{};
    NotificationStyle style = NotificationStyle::Default;
    bool showsBadge = true;
    bool showsLights = false;
    bool vibrates = true;
    bool highPriority = false;
    NotificationPrivacy privacy = NotificationPrivacy::Public;
    // Alternating off/on durations in milliseconds; empty for the system's own.
    std::vector<long long> vibrationPattern{};
};

// A notification being put together by the game before it is scheduled.
class Notification {
  public:
    explicit Notification(int id) : _id(id) {}

    int Id() const { return _id; }
    const std::string& Title() const { return _title; }
    void SetTitle(std::string title) { _title = std::move(title); }
    const std::string& Body() const { return _body; }
    void SetBody(std::string body) { _body = std::move(body); }
    std::chrono::system_clock::time_point DeliveryTime() const { return _deliveryTime; }
    void SetDeliveryTime(std::chrono::system_clock::time_point time) { _deliveryTime = time; }

  private:
    int _id;
    std::string _title;
    std::string _body;
    std::chrono::system_clock::time_point _deliveryTime{};
};

// What the system holds for one scheduled notification.
struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string body;
    std::chrono::system_clock::time_point deliveryTime{};
};

// The local-notifications manager that the game places on an object, standing in for the system's
// notification service. Nothing is ever shown: the manager records the channels, the notifications
// waiting for their time and the cancellations, for tests and the headless run's report, and it can be
// told to give no notification object, as a device with notifications switched off does.
//
// The records belong to this component and go with it. Main thread only.
class LocalNotifications : public engine::Component {
  public:
    // Registers the channels; notifications go to the first one. Only the first call counts.
    void Initialize(std::vector<NotificationChannel> channels);
    bool IsInitialized() const { return _initialized; }

    // A new notification object, or null before Initialize and while creations are refused.
    std::unique_ptr<Notification> CreateNotification();
    // Hands the notification to the system: it waits there for its delivery time until cancelled. The
    // same notification scheduled again replaces the one waiting.
    void Schedule(const Notification& notification);
    void CancelAllNotifications();

    // Steering: refuse the next `count` creations (added to any still owed), or every creation.
    void RefuseNextCreations(int count);
    void SetRefuseAllCreations(bool refuse) { _refuseAll = refuse; }

    // Records.
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    // In the order they were scheduled.
    const std::vector<ScheduledNotification>& Pending() const { return _pending; }
    int CancelCount() const { return _cancelCount; }
    int RefusedCount() const { return _refusedCount; }

  private:
    bool _initialized = false;
    std::vector<NotificationChannel> _channels;
    std::vector<ScheduledNotification> _pending;
    int _nextId = 1;
    int _refuseNext = 0;
    bool _refuseAll = false;
    int _cancelCount = 0;
    int _refusedCount = 0;
};

}  // namespace engine::sdk
