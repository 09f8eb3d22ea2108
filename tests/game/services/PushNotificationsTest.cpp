/*
 * Checks when PushNotifications replaces its series of 90 local reminders and at which local times
 * they fall. Pausing or quitting the application drives the scheduler: it compares today's day key
 * with the one stored under "PushDate" and, if they differ, cancels the old series, creates a new
 * one through the LocalNotifications manager on the same object and stores the key. The wall clock
 * and the preferences are global, so the fixture fixes the clock and opens a preference file, then
 * resets the one and closes the other. Tests move the clock between pauses to reach a new day.
 */
#include "game/services/PushNotifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/WallClock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/sdk/LocalNotifications.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace {

using engine::LocalDateTime;
using engine::WallClock;
using engine::sdk::LocalNotifications;
using Script::Utils::PushNotifications;
using namespace std::chrono_literals;

constexpr const char* ModuleNullLine = "[PushNotifications] Notification module is null.";

// The clock runs in UTC and is stopped at whatever local time a test names; every test has its own
// preference file, so no "PushDate" leaks from one test into the next.
class PushNotificationsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. A parameterised test's name contains a slash,
        // as in "FirstReminderFollowsTheHourOfTheBackground/0", so the path can be nested and
        // needs create_directories rather than create_directory.
        _directory = std::filesystem::temp_directory_path() /
                     ("push-notifications-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_directory);
        std::filesystem::create_directories(_directory);
        engine::PlayerPrefs::Open(_directory / "prefs.db");
        // The offset comes first because SetLocalNow turns a local time into a clock time with it.
        // With 8:15 as the start, a background today leads to a first reminder today at 12:15.
        WallClock::SetUtcOffset(0min);
        SetLocalNow({2027, 3, 5, 8, 15, 0});
    }

    void TearDown() override {
        WallClock::Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_directory);
    }

    static void SetLocalNow(const LocalDateTime& local) { WallClock::SetFixed(WallClock::FromLocal(local)); }

    // The object the loader scene holds: the manager and the scheduler side by side, started.
    LocalNotifications& AddScheduler(const std::string& name = "PushNotifications") {
        engine::GameObject& object = engine::GameObject::Create(name);
        LocalNotifications& manager = object.AddComponent<LocalNotifications>();
        object.AddComponent<PushNotifications>();
        // Both components start in this frame, so the channel is registered by the time this
        // returns. The manager is returned because it holds what the tests check: channels,
        // pending reminders and the number of cancellations.
        _runtime.StepFrames(1);
        return manager;
    }

    static void GoToBackgroundAndBack() {
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);
    }

    // Converts back to local time so that tests can compare calendar fields. The order is the
    // manager's own, which the tests expect to be the order of creation.
    static std::vector<LocalDateTime> DeliveryTimes(const LocalNotifications& manager) {
        std::vector<LocalDateTime> times;
        for (const engine::sdk::ScheduledNotification& pending : manager.Pending()) {
            times.push_back(WallClock::ToLocal(pending.deliveryTime));
        }
        return times;
    }

    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
    std::filesystem::path _directory;
};

TEST_F(PushNotificationsTest, StartKeepsTheObjectAndRegistersTheReminderChannel) {
    LocalNotifications& manager = AddScheduler();
    PushNotifications* scheduler = manager.GetComponent<PushNotifications>();

    EXPECT_EQ(PushNotifications::Instance(), scheduler);
    // The kept scene is where an object goes to outlive the scene it was made in, so changing
    // scenes does not end the scheduling.
    EXPECT_EQ(manager.GetGameObject().GetScene(), &_runtime->KeptScene());
    ASSERT_EQ(manager.Channels().size(), 1u);
    const engine::sdk::NotificationChannel& channel = manager.Channels()[0];
    // Reminders refer to the channel by this id, not by the name, so the two must not be swapped.
    EXPECT_EQ(channel.id, "Quorvane");
    EXPECT_EQ(channel.name, "Quorvale");
    EXPECT_EQ(channel.description, "Quorvale");
    EXPECT_EQ(channel.style, engine::sdk::NotificationStyle::Default);
    EXPECT_TRUE(channel.showsBadge);
    EXPECT_FALSE(channel.showsLights);
    EXPECT_TRUE(channel.vibrates);
    EXPECT_FALSE(channel.highPriority);
    EXPECT_EQ(channel.privacy, engine::sdk::NotificationPrivacy::Public);
    EXPECT_TRUE(channel.vibrationPattern.empty());
    // Nothing is scheduled until the game goes to the background.
    EXPECT_TRUE(manager.Pending().empty());
    EXPECT_EQ(manager.CancelCount(), 0);
}

TEST_F(PushNotificationsTest, BackgroundAtQuarterPastEightMakesNinetyRemindersWithGrowingGaps) {
    LocalNotifications& manager = AddScheduler();
    engine::Application::SetPaused(true);

    const std::vector<LocalDateTime> times = DeliveryTimes(manager);
    ASSERT_EQ(times.size(), 90u);
    EXPECT_EQ(times[0], (LocalDateTime{2027, 3, 5, 12, 15, 0}));
    EXPECT_EQ(times[1], (LocalDateTime{2027, 3, 6, 12, 15, 0}));
    EXPECT_EQ(times[2], (LocalDateTime{2027, 3, 8, 12, 15, 0}));
    // The gap grows by a day each time, so reminder k comes 1 + 2 + ... + k days after the first:
    // reminder 2 is 3 days on, from 5 to 8 March, and reminder 89 is 89 * 90 / 2 = 4005 days on.
    for (int k = 0; k < 90; ++k) {
        ASSERT_EQ(times[k], times[0].AddDays(k * (k + 1) / 2)) << "reminder " << k;
    }
    EXPECT_EQ(times[89], (LocalDateTime{2038, 2, 20, 12, 15, 0}));  // 4005 days after the first

    for (const engine::sdk::ScheduledNotification& pending : manager.Pending()) {
        ASSERT_EQ(pending.title, "Hey comrade!");
        ASSERT_EQ(pending.body, "Soldiers need you!");
        ASSERT_EQ(pending.channelId, "Quorvane");
    }
    EXPECT_EQ(manager.CancelCount(), 1);
    // The key is day, month and year without padding: 5, 3 and 2027.
    EXPECT_EQ(engine::PlayerPrefs::FindString("PushDate"), "532027");
}

struct FirstReminderCase {
    LocalDateTime now;
    LocalDateTime first;
};

class PushNotificationsFirstReminderTest : public PushNotificationsTest,
                                           public testing::WithParamInterface<FirstReminderCase> {};

TEST_P(PushNotificationsFirstReminderTest, FirstReminderFollowsTheHourOfTheBackground) {
    // The base SetUp fixes the clock at 8:15 first, and each case then overrides it before the
    // scheduler is made.
    SetLocalNow(GetParam().now);
    LocalNotifications& manager = AddScheduler();
    engine::Application::SetPaused(true);

    const std::vector<LocalDateTime> times = DeliveryTimes(manager);
    ASSERT_EQ(times.size(), 90u);
    EXPECT_EQ(times[0], GetParam().first);
    EXPECT_EQ(times[1], GetParam().first.AddDays(1));
    EXPECT_EQ(PushNotifications::FirstDeliveryTime(GetParam().now), GetParam().first);
}

// The rows sit around the edges of three ranges of the hour. Hours 0 to 9 give the same day at 12,
// hours 10 to 22 the next day at 12, and hour 23 two days later at 11. Minutes and seconds are
// kept, so 9:59:30 becomes 12:59:30, and 23:30 on the 5th becomes 11:30 on the 7th. The last two
// rows cross a year's end and reach a leap day.
INSTANTIATE_TEST_SUITE_P(
    ByHour, PushNotificationsFirstReminderTest,
    testing::Values(FirstReminderCase{{2027, 3, 5, 0, 0, 0}, {2027, 3, 5, 12, 0, 0}},
                    FirstReminderCase{{2027, 3, 5, 9, 59, 30}, {2027, 3, 5, 12, 59, 30}},
                    FirstReminderCase{{2027, 3, 5, 10, 0, 0}, {2027, 3, 6, 12, 0, 0}},
                    FirstReminderCase{{2027, 3, 5, 12, 40, 0}, {2027, 3, 6, 12, 40, 0}},
                    FirstReminderCase{{2027, 3, 5, 22, 59, 0}, {2027, 3, 6, 12, 59, 0}},
                    FirstReminderCase{{2027, 3, 5, 23, 30, 0}, {2027, 3, 7, 11, 30, 0}},
                    FirstReminderCase{{2027, 12, 31, 23, 30, 0}, {2028, 1, 2, 11, 30, 0}},
                    FirstReminderCase{{2028, 2, 28, 22, 5, 9}, {2028, 2, 29, 12, 5, 9}}));

TEST_F(PushNotificationsTest, OnlyTheFirstBackgroundOfADayReplacesTheSeries) {
    LocalNotifications& manager = AddScheduler();
    GoToBackgroundAndBack();
    const int firstId = manager.Pending().front().id;

    // One second before midnight still gives the key of 5 March.
    SetLocalNow({2027, 3, 5, 23, 59, 59});
    GoToBackgroundAndBack();
    EXPECT_EQ(manager.CancelCount(), 1);
    ASSERT_EQ(manager.Pending().size(), 90u);
    EXPECT_EQ(manager.Pending().front().id, firstId);
    EXPECT_EQ(DeliveryTimes(manager).front(), (LocalDateTime{2027, 3, 5, 12, 15, 0}));

    SetLocalNow({2027, 3, 6, 0, 5, 0});
    GoToBackgroundAndBack();
    EXPECT_EQ(manager.CancelCount(), 2);
    ASSERT_EQ(manager.Pending().size(), 90u);
    for (const engine::sdk::ScheduledNotification& pending : manager.Pending()) {
        // The first series used the ids up to 90 and numbering runs on, so a new reminder has a
        // higher one.
        ASSERT_GT(pending.id, 90) << "a reminder of the old series survived";
    }
    EXPECT_EQ(DeliveryTimes(manager).front(), (LocalDateTime{2027, 3, 6, 12, 5, 0}));
    EXPECT_EQ(engine::PlayerPrefs::FindString("PushDate"), "632027");
}

TEST_F(PushNotificationsTest, DayKeysRunTheFieldsTogetherSoSomeDaysShareOne) {
    // 1 December and 11 February both run together to "1122027", from 1, 12, 2027 and from 11, 2,
    // 2027.
    const std::pair<LocalDateTime, std::string> keys[] = {
        {{2027, 3, 5, 8, 0, 0}, "532027"},   {{2027, 12, 31, 8, 0, 0}, "31122027"},
        {{2028, 1, 1, 8, 0, 0}, "112028"},   {{2027, 12, 1, 8, 0, 0}, "1122027"},
        {{2027, 2, 11, 8, 0, 0}, "1122027"},
    };
    for (const auto& [date, key] : keys) {
        EXPECT_EQ(PushNotifications::DayKey(date), key);
    }

    // 11 February made the last series; on 1 December the stored key matches and nothing is renewed.
    SetLocalNow({2027, 2, 11, 8, 15, 0});
    LocalNotifications& manager = AddScheduler();
    GoToBackgroundAndBack();
    SetLocalNow({2027, 12, 1, 8, 15, 0});
    GoToBackgroundAndBack();

    EXPECT_EQ(manager.CancelCount(), 1);
    EXPECT_EQ(DeliveryTimes(manager).front(), (LocalDateTime{2027, 2, 11, 12, 15, 0}));
}

TEST_F(PushNotificationsTest, ResumeSchedulesNothingEvenOnANewDay) {
    LocalNotifications& manager = AddScheduler();
    engine::Application::SetPaused(true);
    // The day changes before the resume, so the stored key no longer matches and only the
    // direction of the change holds the scheduler back.
    SetLocalNow({2027, 3, 9, 8, 15, 0});
    engine::Application::SetPaused(false);

    EXPECT_EQ(manager.CancelCount(), 1);
    EXPECT_EQ(DeliveryTimes(manager).front(), (LocalDateTime{2027, 3, 5, 12, 15, 0}));
    EXPECT_EQ(engine::PlayerPrefs::FindString("PushDate"), "532027");
}

TEST_F(PushNotificationsTest, QuitSchedulesTheSeriesOncePerDayLikeABackground) {
    LocalNotifications& manager = AddScheduler();
    engine::Application::Quit();

    ASSERT_EQ(manager.Pending().size(), 90u);
    EXPECT_EQ(DeliveryTimes(manager).front(), (LocalDateTime{2027, 3, 5, 12, 15, 0}));
    GoToBackgroundAndBack();
    EXPECT_EQ(manager.CancelCount(), 1);
}

TEST_F(PushNotificationsTest, WithoutAManagerEveryPauseResumeAndQuitLogsAndNothingIsStored) {
    engine::GameObject::Create("PushNotifications").AddComponent<PushNotifications>();
    _runtime.StepFrames(1);

    GoToBackgroundAndBack();
    engine::Application::Quit();

    // One line each for the pause, the resume and the quit: the manager is looked for before the
    // direction of the change matters.
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, ModuleNullLine), 3);
    // The day is left unmarked, so a background later that day would still find it unscheduled.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PushDate"));
}

TEST_F(PushNotificationsTest, AManagerDestroyedLaterCountsAsMissing) {
    LocalNotifications& manager = AddScheduler();
    engine::Objects::Destroy(manager);
    _runtime.StepFrames(1);

    engine::Application::SetPaused(true);
    EXPECT_EQ(_log.Count(engine::LogLevel::Error, ModuleNullLine), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PushDate"));
}

TEST_F(PushNotificationsTest, RemindersTheManagerRefusesAreSkippedAndTheRestStillMade) {
    LocalNotifications& manager = AddScheduler();
    // The refusals hit reminders 0, 1 and 2, so reminder 3 leads, 3 * 4 / 2 = 6 days after 5
    // March.
    manager.RefuseNextCreations(3);
    engine::Application::SetPaused(true);

    const std::vector<LocalDateTime> times = DeliveryTimes(manager);
    ASSERT_EQ(times.size(), 87u);
    // The fourth reminder leads: the refused ones still moved the date on.
    EXPECT_EQ(times.front(), (LocalDateTime{2027, 3, 11, 12, 15, 0}));
    EXPECT_EQ(times.back(), (LocalDateTime{2038, 2, 20, 12, 15, 0}));
    EXPECT_EQ(_log.Count(ModuleNullLine), 0);
}

TEST_F(PushNotificationsTest, AManagerRefusingEveryReminderStillMarksTheDayAndCancelsTheOldSeries) {
    LocalNotifications& manager = AddScheduler();
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    ASSERT_EQ(manager.Pending().size(), 90u);

    manager.SetRefuseAllCreations(true);
    // A new day is needed here, or the key stored above would end the attempt before the manager
    // is asked.
    SetLocalNow({2027, 3, 6, 8, 15, 0});
    engine::Application::SetPaused(true);

    EXPECT_TRUE(manager.Pending().empty());
    EXPECT_EQ(manager.CancelCount(), 2);
    // Each of the 90 was tried; refusals do not cut the loop short.
    EXPECT_EQ(manager.RefusedCount(), 90);
    EXPECT_EQ(engine::PlayerPrefs::FindString("PushDate"), "632027");
}

TEST_F(PushNotificationsTest, ALaterCopyRemovesItsObjectAndTheFirstKeepsScheduling) {
    LocalNotifications& first = AddScheduler("First");
    // The copy starts in the frame below and removes its object at the end of that frame.
    engine::GameObject& copyObject = engine::GameObject::Create("Copy");
    copyObject.AddComponent<LocalNotifications>();
    copyObject.AddComponent<PushNotifications>();
    // A Ref turns false once its object is destroyed, where the plain reference would be left
    // dangling.
    const engine::Ref<engine::GameObject> copy = &copyObject;
    _runtime.StepFrames(1);

    EXPECT_FALSE(copy);
    EXPECT_EQ(PushNotifications::Instance(), first.GetComponent<PushNotifications>());
    engine::Application::SetPaused(true);
    EXPECT_EQ(first.Pending().size(), 90u);
    EXPECT_EQ(_log.Count(ModuleNullLine), 0);
}

TEST_F(PushNotificationsTest, WhenTheSchedulerIsDestroyedTheNextOneTakesOver) {
    LocalNotifications& first = AddScheduler("First");
    engine::Objects::Destroy(first.GetGameObject());
    _runtime.StepFrames(1);
    // The instance is cleared on destruction; were it kept, the second scheduler would take itself
    // for a copy and remove its object.
    EXPECT_EQ(PushNotifications::Instance(), nullptr);

    LocalNotifications& second = AddScheduler("Second");
    EXPECT_EQ(PushNotifications::Instance(), second.GetComponent<PushNotifications>());
    EXPECT_EQ(second.Channels().size(), 1u);
}

}  // namespace
