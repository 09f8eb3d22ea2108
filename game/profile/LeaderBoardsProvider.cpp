#include "game/profile/LeaderBoardsProvider.h"

#include "engine/core/Runtime.h"
#include "game/profile/ProfileProvider.h"

namespace Script::Meta {

namespace {

double Now() {
    return engine::Runtime::Current().Now();
}

std::unique_ptr<LeaderBoardsProvider>& Slot() {
    static std::unique_ptr<LeaderBoardsProvider> instance;
    return instance;
}

}  // namespace

LeaderBoardsProvider::LeaderBoardsProvider() : _updateTime(Now()) {}

LeaderBoardsProvider& LeaderBoardsProvider::Instance() {
    std::unique_ptr<LeaderBoardsProvider>& instance = Slot();
    if (!instance) {
        instance.reset(new LeaderBoardsProvider());
    }
    return *instance;
}

void LeaderBoardsProvider::ResetForTests() {
    Slot().reset();
}

engine::Task<> LeaderBoardsProvider::AwaitLoad() {
    const engine::Task<> load = *_loadTask;
    co_await load;
    // A load ended by the quit signal stays, so later callers see the same failure.
    if (load.IsCompletedSuccessfully()) {
        _loadTask.reset();
    }
}

engine::Task<> LeaderBoardsProvider::GetNewData() {
    if (!_loadTask.has_value()) {
        _loadTask = LoadLeaderBoards();
    }
    co_await AwaitLoad();
}

engine::Task<> LeaderBoardsProvider::TryGetNewData() {
    if (!_loadTask.has_value()) {
        // Not before the update time; at it, so that the first call loads even on a clock that has not
        // moved since the cache was made.
        if (Now() < _updateTime) {
            co_return;
        }
        _loadTask = LoadLeaderBoards();
    }
    co_await AwaitLoad();
}

engine::Task<> LeaderBoardsProvider::LoadLeaderBoards() {
    const Profile::Result<Profile::LeaderBoardResponse> result =
        co_await Profile::ProfileProvider::Instance().GetLeaderBoard();
    if (result.Data.has_value()) {
        LeaderBoards = std::make_shared<const std::vector<Profile::LeaderBoardItem>>(result.Data->items);
        _updateTime = Now() + RefreshSeconds;
    } else {
        LeaderBoards.reset();
    }
}

}  // namespace Script::Meta
