#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

enum class ClockKind {
    // Each frame advances a fixed step; runs as fast as the machine allows and repeats exactly.
    Simulated,
    // The wall clock, paced by the target frame rate.
    RealTime,
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

struct RuntimeSettings {
    ClockKind clock = ClockKind::Simulated;
    double simulatedFrameSeconds = 1.0 / 60.0;
    double fixedDeltaSeconds = 0.02;
    // Frames an asynchronous scene load takes before it completes (progress rises over them).
    int asyncLoadFrames = 3;
};

// The phases of one frame, in the order they run.
enum class FramePhase {
    Input,          // input snapshot and UI pointer events
    Start,          // pending Start calls
    FixedStep,      // fixed steps: FixedUpdate, then physics, triggers and collisions
    Update,         // Update
    Streams,        // every-frame streams and due stream timers
    Continuations,  // main-thread continuations and due delays
    LateUpdate,     // LateUpdate
    EndOfFrame,     // deferred destruction, then scene load completion
};

// Owns the frame loop, the loaded scenes, the clocks and the main-thread queue. One runtime is current
// at a time (the game makes one; each test makes its own); the game's statics reach it through Current().
class Runtime {
  public:
    explicit Runtime(RuntimeSettings settings = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime, for the main thread. Another thread may compare the address but must not use
    // the runtime: the main thread may destroy it at any moment.
    static Runtime& Current();
    static Runtime* TryCurrent();
    // The current runtime's main-thread queue, for any thread. It is shared: a thread that holds it may
    // post after the runtime went away, and the closed queue then refuses (and destroys) the work.
    static std::shared_ptr<MainThreadDispatcher> CurrentDispatcher();
    // The current runtime's main thread (an empty id when there is none), for any thread.
    static std::thread::id CurrentMainThread();
    static const char* PhaseName(FramePhase phase);
    // Unique among the runtimes of this process; a runtime made later may reuse the address of one
    // destroyed before, never its serial.
    std::uint64_t Serial() const { return _serial; }

    // Runs one frame.
    void Step();
    void StepFrames(int frames);
    // Runs frames until `seconds` of the runtime's clock have passed.
    void RunFor(double seconds);
    // Runs frames until `done` answers true (tested before each frame) or `maxFrames` ran; answers `done()`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);
    // Runs until quit is requested; answers the exit code.
    int Run();
    // One frame of Run(): the frame, then on the wall clock the wait for the next one; on the simulated
    // clock, while only I/O is in flight, a short wait for its answer instead of racing ahead of it.
    void StepPaced();

    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return _quitRequested; }

    // Hooks run by the frame loop in their phase, after the built-in work of that phase (for the
    // Input phase, before). Returns an id for RemovePhaseHook.
    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    MainThreadDispatcher& Dispatcher() { return *_dispatcher; }
    // Due callbacks on the scaled game clock, run in the Streams phase (stream timers).
    Scheduler& StreamTimers() { return _streamTimers; }
    // Due callbacks on the unscaled clock, run in the Continuations phase (awaited delays).
    Scheduler& Delays() { return _delays; }
    // Callbacks for the next frame's Continuations phase (no clock involved).
    void PostNextFrame(std::function<void()> work) { _nextFrame.push_back(std::move(work)); }

    // I/O in flight (HTTP requests and the like). While some is pending, the simulated clock waits for
    // the main-thread queue instead of racing ahead of the wall clock.
    void BeginIo() { ++_pendingIo; }
    void EndIo() { --_pendingIo; }
    int PendingIo() const { return _pendingIo.load(); }

    const RuntimeSettings& Settings() const { return _settings; }

    // Clocks (seconds). `Now` is unscaled runtime time; `GameTime` is scaled.
    double Now() const { return _now; }
    double GameTime() const { return _gameTime; }
    // Inside a fixed step (FixedUpdate, physics) the fixed delta, else the frame's scaled delta.
    double DeltaTime() const { return _inFixedStep ? _settings.fixedDeltaSeconds : _deltaTime; }
    double UnscaledDeltaTime() const { return _unscaledDelta; }
    int FrameCount() const { return _frameCount; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.f ? 0.f : scale; }
    float FixedDeltaTime() const { return static_cast<float>(_settings.fixedDeltaSeconds); }
    void SetFixedDeltaTime(float seconds);
    FramePhase CurrentPhase() const { return _phase; }

    // Scenes.
    Scene& ActiveScene() { return *_activeScene; }
    std::vector<Scene*> LoadedScenes() const;
    Scene& KeptScene() { return *_keptScene; }
    void RequestSceneLoad(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> operation);
    // A load of the scene was requested and has not built it yet (also one held back behind another).
    bool IsSceneLoadPending(int buildIndex) const;
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler);
    void RemoveSceneLoaded(int id);

    // Object lifetime, used by GameObject and Objects.
    GameObject& CreateObject(std::string name, Transform* parent, bool ui);
    // The copy wakes before these return. A given pose is in world space; without one, a copy keeps the
    // original's local pose and a template's root starts at the origin of its parent. `beforeWake` runs
    // on the built root after the template's builder and before anything the build made wakes (the
    // realtime client gives network views their id and owner there).
    GameObject& InstantiateTemplate(const Template& source, std::optional<Pose> pose, Transform* parent,
                                    const ObjectBuilder& beforeWake = {});
    GameObject& InstantiateCopy(const GameObject& original, std::optional<Pose> pose, Transform* parent);
    void ScheduleDestroy(GameObject& object);
    void ScheduleDestroy(Component& component);
    void KeepAcrossLoads(GameObject& object);
    void BroadcastApplicationQuit();
    void BroadcastApplicationPause(bool paused);

    // Called by GameObject when activity or enabled state may have changed.
    void RefreshActivation(GameObject& object);
    void RefreshComponent(Component& component);

    std::size_t ActiveComponentCount() const { return _activeComponents.size() - _activeHoles; }

  private:
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
        int framesLeft;
    };

    static void MakeCurrent(Runtime* runtime, std::shared_ptr<MainThreadDispatcher> dispatcher);
    void AdvanceClock();
    void RunHooks(FramePhase phase);
    void RunStarts();
    void RunFixedSteps();
    template <typename F>
    void RunPhase(FramePhase phase, F&& work);
    void RunUpdates(void (Component::*callback)(), const char* name);
    // RunUpdates while the cost profiler is on: the callbacks of attributed components count to their
    // section.
    void RunUpdatesCounted(void (Component::*callback)(), const char* name);
    void RunEndOfFrame();
    void DestroyPending();
    void ProgressSceneLoads();
    void LoadSceneNow(const PendingLoad& load);
    void DestroyObjectNow(std::unique_ptr<GameObject> object);
    void DestroyComponentNow(Component& component);
    void NotifyDestroyed(Component& component);
    // OnDisable of what in the tree is enabled; answers whether anything was called.
    bool DisableRound(GameObject& root);
    // One round of a tree's teardown: OnDisable of what is enabled, then OnDestroy of what woke; answers
    // whether anything was called.
    bool TearDownRound(GameObject& root);
    // Rounds until nothing is left to call; the tree reads dead afterwards (its memory is not freed).
    void TearDownTree(GameObject& root);
    // Tears down and frees every root of the scene, including roots made meanwhile.
    void TearDownScene(Scene& scene);
    // Tears down every given scene, until all of them are empty.
    void TearDownScenes(const std::vector<Scene*>& scenes);
    void TearDownEverything();
    void WakeTree(GameObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void QueueStart(Component& component);
    void BeginBuilding() { ++_buildingDepth; }
    void EndBuilding();
    void CopyInto(const GameObject& original, GameObject& copy);
    void SetSceneOfTree(GameObject& root, Scene* scene);
    void CompactActive();
    std::unique_ptr<GameObject> Detach(GameObject& object);
    std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);

    friend class GameObject;
    friend class Transform;

    RuntimeSettings _settings;
    std::uint64_t _serial;
    Runtime* _previous = nullptr;

    std::shared_ptr<MainThreadDispatcher> _dispatcher;
    Scheduler _streamTimers;
    Scheduler _delays;
    std::vector<std::function<void()>> _nextFrame;     // posted this frame
    std::vector<std::function<void()>> _dueThisFrame;  // posted in an earlier frame
    std::atomic<int> _pendingIo{0};

    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> _sceneLoaded;
    int _nextSceneLoadedId = 1;

    std::vector<std::unique_ptr<Scene>> _scenes;  // loaded scenes, the kept scene first
    Scene* _keptScene = nullptr;
    Scene* _activeScene = nullptr;
    std::vector<PendingLoad> _pendingLoads;

    std::vector<Component*> _activeComponents;  // in activation order; null slots are removed ones
    std::size_t _activeHoles = 0;
    std::vector<Component*> _snapshot;
    std::vector<Ref<Component>> _pendingStarts;
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    int _buildingDepth = 0;
    std::vector<Ref<GameObject>> _builtObjects;

    std::chrono::steady_clock::time_point _wallStart;
    std::chrono::steady_clock::time_point _lastWall;
    double _now = 0.0;
    double _gameTime = 0.0;
    double _deltaTime = 0.0;
    double _unscaledDelta = 0.0;
    double _fixedAccumulator = 0.0;
    float _timeScale = 1.f;
    int _frameCount = 0;
    FramePhase _phase = FramePhase::EndOfFrame;
    bool _quitRequested = false;
    int _exitCode = 0;
    bool _quitBroadcast = false;
    bool _inFrame = false;
    bool _inFixedStep = false;
};

}  // namespace engine
