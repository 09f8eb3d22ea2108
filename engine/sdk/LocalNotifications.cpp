/*
 * Holds in memory what a device's notification service would hold: the channels, the waiting
 * notifications and the counters. Initialize has to succeed first, because until then
 * CreateNotification returns null and Schedule drops its request with an error. The game fills in
 * the object it got from CreateNotification and passes it to Schedule, which copies its fields, so
 * later edits need another Schedule to take effect.
 */
#include "engine/sdk/LocalNotifications.h"

#include "engine/core/Log.h"

namespace engine::sdk {

void LocalNotifications::Initialize(std::vector<NotificationChannel> channels) {
    if (_initialized) {
        Log::Warning("[LocalNotifications] Already initialized; the channels stay as they were.");
        return;
    }
    // Schedule reads the first channel without checking, so an empty list must not count as
    // initialized.
    if (channels.empty()) {
        Log::Error("[LocalNotifications] Initialize needs at least one channel.");
        return;
    }
    _channels = std::move(channels);
    _initialized = true;
}

std::unique_ptr<Notification> LocalNotifications::CreateNotification() {
    if (!_initialized) {
        Log::Error("[LocalNotifications] CreateNotification called before Initialize.");
        return nullptr;
    }
    // This test comes first, so a blanket refusal uses up none of the refusals owed in
    // _refuseNext.
    if (_refuseAll) {
        ++_refusedCount;
        return nullptr;
    }
    if (_refuseNext > 0) {
        --_refuseNext;
        ++_refusedCount;
        return nullptr;
    }
    return std::make_unique<Notification>(_nextId++);
}

void LocalNotifications::Schedule(const Notification& notification) {
    if (!_initialized) {
        Log::Error("[LocalNotifications] Schedule called before Initialize.");
        return;
    }
    ScheduledNotification scheduled{
        .id = notification.Id(),
        .channelId = _channels.front().id,
        .title = notification.Title(),
        .body = notification.Body(),
        .deliveryTime = notification.DeliveryTime(),
    };
    // The system keeps one notification per id: scheduling the same one again replaces it.
    for (ScheduledNotification& existing : _pending) {
        if (existing.id == scheduled.id) {
            // The replacement keeps the old entry's place in the list.
            existing = std::move(scheduled);
            return;
        }
    }
    _pending.push_back(std::move(scheduled));
}

void LocalNotifications::CancelAllNotifications() {
    _pending.clear();
    ++_cancelCount;
}

void LocalNotifications::RefuseNextCreations(int count) {
    if (count > 0) {
        _refuseNext += count;
    }
}

}  // namespace engine::sdk
