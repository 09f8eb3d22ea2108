/*
 * Keeps the daily quest cards and the end of the quest day, and refreshes both from
 * ProfileProvider's answers. A load and a day change are each held as a stored task, so callers
 * that arrive while one runs await the same request. An accepted answer passes through TakeDay,
 * which replaces cards and end time together. GetSecondsToEndDay drives the day change when the
 * countdown has run out.
 */
#include "game/profile/QuestsProvider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Meta {

namespace {

double Now() {
    return engine::Runtime::Current().Now();
}

std::unique_ptr<QuestsProvider>& Slot() {
    static std::unique_ptr<QuestsProvider> instance;
    return instance;
}

}  // namespace

// The day starts out as already over, so asking for the countdown before any load requests a day
// change at once.
QuestsProvider::QuestsProvider() : _dayEndTime(Now()) {}

QuestsProvider& QuestsProvider::Instance() {
    std::unique_ptr<QuestsProvider>& instance = Slot();
    if (!instance) {
        instance.reset(new QuestsProvider());
    }
    return *instance;
}

void QuestsProvider::ResetForTests() {
    Slot().reset();
}

engine::Task<> QuestsProvider::GetNewData() {
    if (!_loadTask.has_value()) {
        _loadTask = LoadDailyQuests();
    }
    // Awaits a local copy, because another waiter may clear the member before this one resumes.
    const engine::Task<> load = *_loadTask;
    co_await load;
    // A load ended by the quit signal stays, so later callers see the same failure.
    if (load.IsCompletedSuccessfully()) {
        _loadTask.reset();
    }
}

// Turns the server's remaining time into a moment on the local clock: at 100 with 3600 seconds
// left, the day ends at 3700. The cards go into a new list, so readers holding the old one keep it
// unchanged.
void QuestsProvider::TakeDay(const Profile::DailyQuestsResponse& data) {
    _dayEndTime = Now() + data.secondsLeft;
    QuestsCards = std::make_shared<const std::vector<Profile::DailyQuestsResponseItem>>(data.items);
}

engine::Task<> QuestsProvider::LoadDailyQuests() {
    const Profile::Result<Profile::DailyQuestsResponse> result =
        co_await Profile::ProfileProvider::Instance().GetDailyQuests();
    if (result.Data.has_value()) {
        TakeDay(*result.Data);
    } else {
        // An answer without data still completes the task normally, so GetNewData clears it and
        // the next call loads again.
        QuestsCards.reset();
    }
}

int QuestsProvider::SecondsLeft() const {
    // Cuts toward zero, so 0.9 seconds left already counts as none; a day long past gives a
    // negative number.
    return static_cast<int>(std::trunc(_dayEndTime - Now()));
}

engine::Task<int> QuestsProvider::GetSecondsToEndDay() {
    const int seconds = SecondsLeft();
    if (seconds > 0) {
        co_return seconds;
    }
    co_await ChangeDay();
    // Read again because both outcomes moved the end time: to the new day's end, or to the retry
    // delay after a refusal.
    co_return SecondsLeft();
}

engine::Task<bool> QuestsProvider::ChangeDay() {
    // A finished change, whatever its end, is never reused: the next call asks the server again.
    if (_dayChangeTask.has_value() && _dayChangeTask->IsCompleted()) {
        _dayChangeTask.reset();
    }
    if (!_dayChangeTask.has_value()) {
        _dayChangeTask = OnDayEnd();
    }
    const engine::Task<bool> change = *_dayChangeTask;
    co_return co_await change;
}

engine::Task<bool> QuestsProvider::OnDayEnd() {
    const Profile::Result<Profile::DailyQuestsResponse> result =
        co_await Profile::ProfileProvider::Instance().GetDailyQuests(true);
    // An absent confirmation counts as a refusal. The old cards then stay, unlike after a failed
    // load, and only the end time moves.
    if (result.Data.has_value() && result.Data->successChangeDay.value_or(false)) {
        TakeDay(*result.Data);
        co_return true;
    }
    _dayEndTime = Now() + DayChangeRetrySeconds;
    co_return false;
}

engine::Task<bool> QuestsProvider::PickUpDailyQuest(std::string questId) {
    const Profile::Result<Profile::DailyQuestsResponse> result =
        co_await Profile::ProfileProvider::Instance().PickUpDailyQuest(std::move(questId));
    if (result.Data.has_value()) {
        TakeDay(*result.Data);
        co_return true;
    }
    QuestsCards.reset();
    co_return false;
}

std::string QuestsProvider::GetTaskName(Profile::DailyQuestType type) {
    switch (type) {
        case Profile::DailyQuestType::Damage:
            return "deal_damage";
        case Profile::DailyQuestType::Frag:
            return "defeat_enemies";
        case Profile::DailyQuestType::Fight:
            return "fight_battles";
        default:
            engine::Log::Error("Not implemented quest type {0}", static_cast<int>(type));
            return "none";
    }
}

}  // namespace Script::Meta
