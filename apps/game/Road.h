#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "apps/game/HangarWalk.h"
#include "apps/game/Options.h"
#include "engine/core/Runtime.h"

namespace game_app {

// Watches the game walk its road and reports it on standard output, one "[game] ..." line per step: every
// scene change, the loader's progress, its connection-error panel and new-version button, pages opened,
// the battle record made for the tutorial, and when the loader's target was reached. With autoplay it
// also plays the parts of the road a player would (the new-version button, a visit of the hangar's
// screens) and ends the run at the end of the road built so far.
class Road {
  public:
    Road(engine::Runtime& runtime, const Options& options);
    ~Road();
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    // Set once the run should end, with its exit code.
    std::optional<int> ExitCode() const { return _exitCode; }
    // The reason of a failed run, for the final line.
    const std::string& Failure() const { return _failure; }
    // One line on what the platform services were asked during the run.
    void ReportServices() const;
    // Plays what autoplay plays; called between frames, since a gesture runs frames of its own.
    void Act();

  private:
    void OnSceneLoaded(const std::string& name);
    void Observe();
    void Finish(int code, std::string failure = {});
    double WallSeconds() const;

    engine::Runtime& _runtime;
    Options _options;
    std::chrono::steady_clock::time_point _wallStart;
    int _sceneHook = -1;
    int _frameHook = -1;
    int _progressListener = -1;
    std::optional<int> _exitCode;
    std::string _failure;
    bool _targetReached = false;
    // The loader's last reported state.
    bool _panelShown = false;
    std::string _panelText;
    bool _newVersionButtonShown = false;
    bool _newVersionButtonPressed = false;
    bool _failureReported = false;
    std::string _failureText;
    std::size_t _openedUrls = 0;
    std::unique_ptr<HangarWalk> _hangarWalk;
};

}  // namespace game_app
