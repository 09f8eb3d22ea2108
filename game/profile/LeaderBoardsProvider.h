#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "game/profile/records/LeaderBoardResponse.h"

namespace Script::Meta {

// The leaderboards of the last load, fetched again at most every 10 minutes when the leaderboard screen
// opens; the loader always loads afresh. Times are read from the runtime's clock. Main thread only.
class LeaderBoardsProvider {
  public:
    static constexpr double RefreshSeconds = 600.0;

    static LeaderBoardsProvider& Instance();
    // A new cache, as at program start (tests).
    static void ResetForTests();

    // The boards of the last successful load, shared with the readers; null before it and after a
    // failed one.
    std::shared_ptr<const std::vector<Profile::LeaderBoardItem>> LeaderBoards;

    // Loads now, sharing a running load.
    engine::Task<> GetNewData();
    // Loads only when the last successful load is older than 10 minutes, sharing a running load.
    engine::Task<> TryGetNewData();

  private:
    LeaderBoardsProvider();

    engine::Task<> LoadLeaderBoards();
    engine::Task<> AwaitLoad();

    double _updateTime;
    std::optional<engine::Task<>> _loadTask;
};

}  // namespace Script::Meta
