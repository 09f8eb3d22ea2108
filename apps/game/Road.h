#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "apps/game/BattleWalk.h"
#include "apps/game/Options.h"
#include "apps/game/Walk.h"
#include "engine/core/Runtime.h"

namespace game_app {

// Watches the game walk its road and reports it on standard output, one "[game] ..." line per step: every
// scene change, the loader's progress, its connection-error panel and new-version button, pages opened,
// the battle record made for the tutorial, and when the loader's target was reached. With autoplay it
// also plays the road a player would: the new-version button, the tutorial, a visit of the hangar's
// screens, one battle and the hangar after it, each scene with a walk of its own; the run ends once the
// hangar after the battle was read, or with a failure when a step of a walk did not end in time.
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
    // A soldier that keeps dying on the tutorial map ends the run.
    static constexpr int MaxTutorialAttempts = 3;
    // A walk whose last step saw its scene go waits this long for the next one.
    static constexpr double NextSceneSeconds = 30.0;

    void OnSceneLoaded(const std::string& name);
    // The walk of the scene that just loaded; null for a scene autoplay only waits through.
    std::unique_ptr<Walk> WalkFor(const std::string& scene);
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
    // The scene loaded since the last Act: its walk starts between frames, never inside a gesture.
    std::optional<std::string> _loadedScene;
    std::unique_ptr<Walk> _walk;
    bool _finalWalk = false;
    // When the last walk ended waiting for its next scene.
    double _walkEndedAt = -1.0;
    int _tutorialAttempts = 0;
    int _battles = 0;
    BattleOutcome _outcome;
};

}  // namespace game_app
