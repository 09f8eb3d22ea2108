/*
 * Exercises a notification manager component that hands out notifications, keeps the scheduled
 * ones in a pending list and reports misuse through the log. Initialize has to come first, since
 * it fixes the channels; a notification is then created, filled in and scheduled. Cancelling
 * empties the list, and creation can be told to refuse, so that callers can be tried against a
 * null result. Each test gets its own runtime, log capture and manager.
 */
#include "engine/sdk/LocalNotifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::sdk::LocalNotifications;
using engine::sdk::NotificationChannel;
using namespace std::chrono_literals;

// A fixed instant, twelve hours into a UTC day, keeps the comparisons independent of the clock and
// time zone.
const std::chrono::system_clock::time_point Noon{std::chrono::sys_days{std::chrono::year{2027} / 3 / 5} +
                                                 12h};

class LocalNotificationsTest : public testing::Test {
  protected:
    // Members are initialized in the order declared: the runtime and the log capture must exist
    // before the manager's game object is created.
    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
    LocalNotifications& _manager =
        engine::GameObject::Create("Notifications").AddComponent<LocalNotifications>();

    void InitializeTwoChannels() {
        _manager.Initialize(
            {NotificationChannel{.id = "first", .name = "First"},
             NotificationChannel{.id = "second", .name = "Second", .vibrationPattern = {0, 250}}});
    }
};

TEST_F(LocalNotificationsTest, BeforeInitializeGivesNoNotificationAndSchedulesNothing) {
    EXPECT_EQ(_manager.CreateNotification(), nullptr);
    // Built directly with an id, because CreateNotification gives null at this stage.
    _manager.Schedule(engine::sdk::Notification(7));

    EXPECT_TRUE(_manager.Pending().empty());
    EXPECT_EQ(_log.Count(engine::LogLevel::Error,
                         "[LocalNotifications] CreateNotification called before Initialize."),
              1);
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, "[LocalNotifications] Schedule called before Initialize."),
              1);
    // A null from a missing Initialize is a usage error and is not counted as a refusal.
    EXPECT_EQ(_manager.RefusedCount(), 0);
}

TEST_F(LocalNotificationsTest, RecordsChannelsOnceAndSchedulesOnTheFirstChannel) {
    InitializeTwoChannels();
    // The second call is ignored as a whole: "late" is neither added nor put in place of the first
    // two.
    _manager.Initialize({NotificationChannel{.id = "late"}});

    ASSERT_EQ(_manager.Channels().size(), 2u);
    EXPECT_EQ(_manager.Channels()[0].id, "first");
    EXPECT_EQ(_manager.Channels()[1].vibrationPattern, (std::vector<long long>{0, 250}));
    EXPECT_EQ(_log.Count(engine::LogLevel::Warning,
                         "[LocalNotifications] Already initialized; the channels stay as they were."),
              1);

    std::unique_ptr<engine::sdk::Notification> notification = _manager.CreateNotification();
    ASSERT_NE(notification, nullptr);
    notification->SetTitle("Title");
    notification->SetBody("Body");
    notification->SetDeliveryTime(Noon);
    _manager.Schedule(*notification);

    ASSERT_EQ(_manager.Pending().size(), 1u);
    const engine::sdk::ScheduledNotification& pending = _manager.Pending()[0];
    EXPECT_EQ(pending.id, notification->Id());
    EXPECT_EQ(pending.channelId, "first");
    EXPECT_EQ(pending.title, "Title");
    EXPECT_EQ(pending.body, "Body");
    EXPECT_EQ(pending.deliveryTime, Noon);
}

TEST_F(LocalNotificationsTest, SchedulingTheSameNotificationAgainReplacesItAndCancelClearsEverything) {
    InitializeTwoChannels();
    auto first = _manager.CreateNotification();
    auto second = _manager.CreateNotification();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->Id(), second->Id());

    first->SetDeliveryTime(Noon);
    _manager.Schedule(*first);
    _manager.Schedule(*second);
    first->SetDeliveryTime(Noon + 1h);
    _manager.Schedule(*first);

    // Replacing keeps the place in the list: first was scheduled last, yet it stays at index 0
    // with the later time.
    ASSERT_EQ(_manager.Pending().size(), 2u);
    EXPECT_EQ(_manager.Pending()[0].id, first->Id());
    EXPECT_EQ(_manager.Pending()[0].deliveryTime, Noon + 1h);

    _manager.CancelAllNotifications();
    // Cancelling an empty list is harmless and still counts as a cancel.
    _manager.CancelAllNotifications();
    EXPECT_TRUE(_manager.Pending().empty());
    EXPECT_EQ(_manager.CancelCount(), 2);

    // A cancelled system is still usable.
    _manager.Schedule(*second);
    EXPECT_EQ(_manager.Pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, RefusesTheNextCreationsThenGivesAgainAndRefusesAllWhileAsked) {
    InitializeTwoChannels();
    _manager.RefuseNextCreations(2);
    // Requests add up: 2 + 1 = 3 refusals owed, which gives the three nulls below before creation
    // works again.
    _manager.RefuseNextCreations(1);
    _manager.RefuseNextCreations(-5);  // ignored: owes nothing back

    std::vector<bool> given;
    for (int i = 0; i < 5; ++i) {
        given.push_back(_manager.CreateNotification() != nullptr);
    }
    EXPECT_EQ(given, (std::vector<bool>{false, false, false, true, true}));

    // While everything is refused, the two nulls that follow do not use up the refusal owed from
    // the next line.
    _manager.SetRefuseAllCreations(true);
    _manager.RefuseNextCreations(1);
    EXPECT_EQ(_manager.CreateNotification(), nullptr);
    EXPECT_EQ(_manager.CreateNotification(), nullptr);
    _manager.SetRefuseAllCreations(false);
    // The one owed while everything was refused is still owed.
    EXPECT_EQ(_manager.CreateNotification(), nullptr);
    EXPECT_NE(_manager.CreateNotification(), nullptr);

    // Both kinds of refusal are counted: 3 owed at first, 2 while all were refused, and 1 left
    // over.
    EXPECT_EQ(_manager.RefusedCount(), 6);
}

}  // namespace
