#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/CallbackGuard.h"
#include "engine/core/CostProfiler.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The current runtime. Its address may be read from any thread, but only the main thread may use it;
// other threads reach the runtime through its dispatcher, which they hold shared (CurrentDispatcher).
std::atomic<Runtime*> current{nullptr};
std::mutex currentMutex;
std::shared_ptr<MainThreadDispatcher> currentDispatcher;  // guarded by currentMutex
std::atomic<std::thread::id> currentMainThread;
std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

Runtime::Runtime(RuntimeSettings settings)
    : _settings(settings),
      _serial(nextSerial.fetch_add(1)),
      _dispatcher(std::make_shared<MainThreadDispatcher>()) {
    _previous = current.load();
    MakeCurrent(this, _dispatcher);
    auto kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    _keptScene = kept.get();
    _scenes.push_back(std::move(kept));
    auto initial = std::make_unique<Scene>("Untitled", -1);
    _activeScene = initial.get();
    _scenes.push_back(std::move(initial));
    _wallStart = std::chrono::steady_clock::now();
    _lastWall = _wallStart;
}

Runtime::~Runtime() {
    // Every scene goes with the usual callbacks (disable, then destroy), the kept scene last; what their
    // callbacks make or destroy meanwhile goes the same way.
    TearDownEverything();
    // Queued work that never ran is dropped; dropping may queue more, so repeat until all are empty.
    for (int pass = 0; pass < 8; ++pass) {
        _streamTimers.Clear();
        _delays.Clear();
        _dispatcher->Clear();
        auto next = std::move(_nextFrame);
        auto due = std::move(_dueThisFrame);
        _nextFrame.clear();
        _dueThisFrame.clear();
        next.clear();
        due.clear();
        _pendingLoads.clear();
    }
    _hooks.clear();
    _scenes.clear();
    MakeCurrent(_previous, _previous != nullptr ? _previous->_dispatcher : nullptr);
    // Other threads may still hold the queue: from here on it refuses their work.
    _dispatcher->Close();
}

void Runtime::MakeCurrent(Runtime* runtime, std::shared_ptr<MainThreadDispatcher> dispatcher) {
    std::lock_guard lock(currentMutex);
    current.store(runtime);
    currentMainThread.store(dispatcher != nullptr ? dispatcher->MainThreadId() : std::thread::id());
    currentDispatcher = std::move(dispatcher);
}

Runtime& Runtime::Current() {
    Runtime* runtime = current.load();
    if (runtime == nullptr) {
        throw std::logic_error("No engine runtime exists: make an engine::Runtime first");
    }
    return *runtime;
}

Runtime* Runtime::TryCurrent() {
    return current.load();
}

std::thread::id Runtime::CurrentMainThread() {
    return currentMainThread.load();
}

std::shared_ptr<MainThreadDispatcher> Runtime::CurrentDispatcher() {
    std::lock_guard lock(currentMutex);
    return currentDispatcher;
}

// ---- the frame loop --------------------------------------------------------------------------------

namespace {

// Indexed by FramePhase.
constexpr const char* phaseNames[] = {"Input",   "Start",         "FixedStep",  "Update",
                                      "Streams", "Continuations", "LateUpdate", "EndOfFrame"};
constexpr const char* hookNames[] = {
    "Input phase hook",   "Start phase hook",         "FixedStep phase hook",  "Update phase hook",
    "Streams phase hook", "Continuations phase hook", "LateUpdate phase hook", "EndOfFrame phase hook"};

}  // namespace

const char* Runtime::PhaseName(FramePhase phase) {
    return phaseNames[static_cast<int>(phase)];
}

void Runtime::Step() {
    if (_inFrame) {
        Log::Error("[Runtime] Step() called from inside a frame; ignored");
        return;
    }
    // Every callback below runs guarded (CallbackGuard); each phase is guarded once more as a whole, so
    // whatever escapes ends at most the rest of that phase, and the next frame always runs.
    struct FrameScope {
        Runtime& runtime;
        explicit FrameScope(Runtime& r) : runtime(r) { runtime._inFrame = true; }
        ~FrameScope() { runtime._inFrame = false; }
    } frame(*this);
    AdvanceClock();

    // 1. Input snapshot and UI pointer events.
    RunPhase(FramePhase::Input, [this] { RunHooks(FramePhase::Input); });

    // 2. Pending Start calls.
    RunPhase(FramePhase::Start, [this] {
        RunStarts();
        RunHooks(FramePhase::Start);
    });

    // 3. Fixed steps: FixedUpdate, then physics, triggers and collisions (hooks).
    RunPhase(FramePhase::FixedStep, [this] { RunFixedSteps(); });

    // 4. Update.
    RunPhase(FramePhase::Update, [this] {
        RunUpdates(&Component::Update, "Update");
        RunHooks(FramePhase::Update);
    });

    // 5. Every-frame streams and due stream timers.
    RunPhase(FramePhase::Streams, [this] {
        _streamTimers.RunDue(_gameTime);
        RunHooks(FramePhase::Streams);
    });

    // 6. Main-thread continuations, next-frame work and due delays.
    RunPhase(FramePhase::Continuations, [this] {
        _dispatcher->Drain();
        auto due = std::move(_dueThisFrame);
        _dueThisFrame.clear();
        for (auto& work : due) {
            CallbackGuard::Run("Next-frame work", work);
        }
        due.clear();
        _delays.RunDue(_now);
        RunHooks(FramePhase::Continuations);
    });

    // 7. LateUpdate.
    RunPhase(FramePhase::LateUpdate, [this] {
        RunUpdates(&Component::LateUpdate, "LateUpdate");
        RunHooks(FramePhase::LateUpdate);
    });

    // 8. End of frame: deferred destruction, then scene loads.
    RunPhase(FramePhase::EndOfFrame, [this] {
        RunEndOfFrame();
        RunHooks(FramePhase::EndOfFrame);
    });
}

template <typename F>
void Runtime::RunPhase(FramePhase phase, F&& work) {
    _phase = phase;
    CallbackGuard::Run(PhaseName(phase), std::forward<F>(work));
    _inFixedStep = false;
}

void Runtime::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

void Runtime::RunFor(double seconds) {
    const double until = _now + seconds - 1e-9;
    while (_now < until && !_quitRequested) {
        Step();
    }
}

bool Runtime::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        Step();
    }
    return done();
}

int Runtime::Run() {
    while (!_quitRequested) {
        StepPaced();
    }
    return _exitCode;
}

void Runtime::StepPaced() {
    Step();
    if (_settings.clock == ClockKind::RealTime) {
        // Pace to the target frame rate (60 when the platform default is asked for).
        const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        const auto frame = std::chrono::duration<double>(1.0 / rate);
        const auto next = _lastWall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        if (_pendingIo.load() > 0) {
            _dispatcher->WaitForWork(std::chrono::duration_cast<std::chrono::milliseconds>(
                next - std::chrono::steady_clock::now()));
        } else {
            std::this_thread::sleep_until(next);
        }
    } else if (_pendingIo.load() > 0 && _dispatcher->Queued() == 0) {
        // Only I/O is in flight: wait for its answer rather than racing the simulated clock ahead.
        _dispatcher->WaitForWork(std::chrono::milliseconds(
            static_cast<int>(std::max(1.0, _settings.simulatedFrameSeconds * 1000.0))));
    }
}

void Runtime::RequestQuit(int exitCode) {
    _quitRequested = true;
    _exitCode = exitCode;
}

void Runtime::AdvanceClock() {
    ++_frameCount;
    if (_settings.clock == ClockKind::Simulated) {
        _unscaledDelta = _settings.simulatedFrameSeconds;
        _now = _frameCount * _settings.simulatedFrameSeconds;
    } else {
        const auto wall = std::chrono::steady_clock::now();
        // A long stall (a debugger, a slow load) counts as at most a third of a second.
        _unscaledDelta = std::min(std::chrono::duration<double>(wall - _lastWall).count(), 1.0 / 3.0);
        _lastWall = wall;
        _now += _unscaledDelta;
    }
    _deltaTime = _unscaledDelta * _timeScale;
    _gameTime += _deltaTime;
    // Work posted during the previous frame becomes due in this one.
    for (auto& work : _nextFrame) {
        _dueThisFrame.push_back(std::move(work));
    }
    _nextFrame.clear();
}

int Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    const int id = _nextHookId++;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Runtime::RemovePhaseHook(int id) {
    std::erase_if(_hooks, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunHooks(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<std::pair<int, std::function<void()>>> hooks;
    for (const Hook& hook : _hooks) {
        if (hook.phase == phase) {
            hooks.emplace_back(hook.id, hook.fn);
        }
    }
    const char* name = hookNames[static_cast<int>(phase)];
    for (auto& [id, fn] : hooks) {
        const bool stillThere =
            std::any_of(_hooks.begin(), _hooks.end(), [id = id](const Hook& h) { return h.id == id; });
        if (stillThere) {
            CallbackGuard::Run(name, fn);
        }
    }
}

void Runtime::SetFixedDeltaTime(float seconds) {
    if (seconds <= 0.f) {
        Log::Error("[Runtime] Fixed delta time must be greater than zero, got {0}", seconds);
        return;
    }
    _settings.fixedDeltaSeconds = seconds;
}

void Runtime::RunStarts() {
    // Starts may make new components; those start in this same pass, before any Update.
    while (!_pendingStarts.empty()) {
        auto starts = std::move(_pendingStarts);
        _pendingStarts.clear();
        for (const Ref<Component>& ref : starts) {
            Component* c = ref.Get();
            if (c == nullptr) {
                continue;
            }
            c->_startQueued = false;
            if (c->_active && !c->_started) {
                c->_started = true;
                CallbackGuard::Run(*c, "Start", [c] { c->Start(); });
            }
        }
    }
}

void Runtime::RunFixedSteps() {
    const double step = _settings.fixedDeltaSeconds;
    _fixedAccumulator = std::min(_fixedAccumulator + _deltaTime, step * 8.0);
    while (_fixedAccumulator >= step - 1e-9) {
        _fixedAccumulator -= step;
        // Inside the fixed step the frame's delta is the fixed one.
        _inFixedStep = true;
        RunUpdates(&Component::FixedUpdate, "FixedUpdate");
        RunHooks(FramePhase::FixedStep);
        _inFixedStep = false;
    }
}

void Runtime::RunUpdates(void (Component::*callback)(), const char* name) {
    CompactActive();
    // Pointers stay valid for the whole phase: destruction only happens at the end of the frame.
    _snapshot = _activeComponents;
    if (CostProfiler::Enabled()) {
        RunUpdatesCounted(callback, name);
        return;
    }
    for (Component* c : _snapshot) {
        if (c->_active && c->_started) {
            CallbackGuard::Run(*c, name, [c, callback] { (c->*callback)(); });
        }
    }
}

void Runtime::RunUpdatesCounted(void (Component::*callback)(), const char* name) {
    for (Component* c : _snapshot) {
        if (!c->_active || !c->_started) {
            continue;
        }
        const std::optional<CostSection> section = CostProfiler::SectionOf(*c);
        if (!section) {
            CallbackGuard::Run(*c, name, [c, callback] { (c->*callback)(); });
            continue;
        }
        const CostProfiler::Scope cost(*section);
        CallbackGuard::Run(*c, name, [c, callback] { (c->*callback)(); });
    }
}

void Runtime::CompactActive() {
    if (_activeHoles == 0) {
        return;
    }
    std::erase(_activeComponents, nullptr);
    for (std::size_t i = 0; i < _activeComponents.size(); ++i) {
        _activeComponents[i]->_activeIndex = static_cast<int>(i);
    }
    _activeHoles = 0;
}

void Runtime::RunEndOfFrame() {
    DestroyPending();
    ProgressSceneLoads();
    DestroyPending();
}

void Runtime::BroadcastApplicationQuit() {
    if (_quitBroadcast) {
        return;
    }
    _quitBroadcast = true;
    for (GameObject* root : Objects::AllRootObjects()) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->_awoken) {
                CallbackGuard::Run(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
            }
        }
    }
}

void Runtime::BroadcastApplicationPause(bool paused) {
    for (GameObject* root : Objects::AllRootObjects()) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->_awoken) {
                CallbackGuard::Run(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
            }
        }
    }
}

}  // namespace engine
