#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

Runtime* current = nullptr;
std::atomic<std::uint64_t> nextSerial{1};

// Objects of a subtree in pre-order (parents before children), as handles: callbacks run while walking
// may add, move or destroy objects.
std::vector<Ref<GameObject>> SubtreeOf(GameObject& root) {
    std::vector<Ref<GameObject>> result;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        result.emplace_back(o);
        const auto& children = o->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return result;
}

std::vector<Ref<Component>> ComponentsOf(const GameObject& object) {
    std::vector<Ref<Component>> result;
    result.reserve(object.Components().size());
    for (const auto& c : object.Components()) {
        result.emplace_back(c.get());
    }
    return result;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

Runtime::Runtime(RuntimeSettings settings) : _settings(settings), _serial(nextSerial.fetch_add(1)) {
    _previous = current;
    current = this;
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
    // Tear every scene down with the usual callbacks (disable, then destroy), the kept scene last.
    for (int pass = 0; pass < 4; ++pass) {
        for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it) {
            Scene& scene = **it;
            while (!scene._roots.empty()) {
                GameObject& root = *scene._roots.back();
                DisableTree(root);
                DestroyTree(root);
                DestroyObjectNow(Detach(root));
            }
        }
        DestroyPending();
    }
    // Queued work that never ran is dropped; dropping may queue more, so repeat until all are empty.
    for (int pass = 0; pass < 8; ++pass) {
        _streamTimers.Clear();
        _delays.Clear();
        _dispatcher.Clear();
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
    current = _previous;
}

Runtime& Runtime::Current() {
    if (current == nullptr) {
        throw std::logic_error("No engine runtime exists: make an engine::Runtime first");
    }
    return *current;
}

Runtime* Runtime::TryCurrent() {
    return current;
}

// ---- the frame loop --------------------------------------------------------------------------------

void Runtime::Step() {
    if (_inFrame) {
        Log::Error("[Runtime] Step() called from inside a frame; ignored");
        return;
    }
    _inFrame = true;
    AdvanceClock();

    // 1. Input snapshot and UI pointer events.
    _phase = FramePhase::Input;
    RunHooks(FramePhase::Input);

    // 2. Pending Start calls.
    _phase = FramePhase::Start;
    RunStarts();
    RunHooks(FramePhase::Start);

    // 3. Fixed steps: FixedUpdate, then physics, triggers and collisions (hooks).
    _phase = FramePhase::FixedStep;
    RunFixedSteps();

    // 4. Update.
    _phase = FramePhase::Update;
    RunUpdates(&Component::Update);
    RunHooks(FramePhase::Update);

    // 5. Every-frame streams and due stream timers.
    _phase = FramePhase::Streams;
    _streamTimers.RunDue(_gameTime);
    RunHooks(FramePhase::Streams);

    // 6. Main-thread continuations, next-frame work and due delays.
    _phase = FramePhase::Continuations;
    _dispatcher.Drain();
    {
        auto due = std::move(_dueThisFrame);
        _dueThisFrame.clear();
        for (auto& work : due) {
            work();
        }
    }
    _delays.RunDue(_now);
    RunHooks(FramePhase::Continuations);

    // 7. LateUpdate.
    _phase = FramePhase::LateUpdate;
    RunUpdates(&Component::LateUpdate);
    RunHooks(FramePhase::LateUpdate);

    // 8. End of frame: deferred destruction, then scene loads.
    _phase = FramePhase::EndOfFrame;
    RunEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    _inFrame = false;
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
            _dispatcher.WaitForWork(std::chrono::duration_cast<std::chrono::milliseconds>(
                next - std::chrono::steady_clock::now()));
        } else {
            std::this_thread::sleep_until(next);
        }
    } else if (_pendingIo.load() > 0 && _dispatcher.Queued() == 0) {
        // Only I/O is in flight: wait for its answer rather than racing the simulated clock ahead.
        _dispatcher.WaitForWork(std::chrono::milliseconds(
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
    for (auto& [id, fn] : hooks) {
        const bool stillThere =
            std::any_of(_hooks.begin(), _hooks.end(), [id = id](const Hook& h) { return h.id == id; });
        if (stillThere) {
            fn();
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
                c->Start();
            }
        }
    }
}

void Runtime::RunFixedSteps() {
    const double step = _settings.fixedDeltaSeconds;
    _fixedAccumulator = std::min(_fixedAccumulator + _deltaTime, step * 8.0);
    while (_fixedAccumulator >= step - 1e-9) {
        _fixedAccumulator -= step;
        RunUpdates(&Component::FixedUpdate);
        RunHooks(FramePhase::FixedStep);
    }
}

void Runtime::RunUpdates(void (Component::*callback)()) {
    CompactActive();
    // Pointers stay valid for the whole phase: destruction only happens at the end of the frame.
    _snapshot = _activeComponents;
    for (Component* c : _snapshot) {
        if (c->_active && c->_started) {
            (c->*callback)();
        }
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

// ---- activation ------------------------------------------------------------------------------------

void Runtime::RefreshComponent(Component& component) {
    if (_buildingDepth > 0) {
        return;  // the build's end wakes everything it made
    }
    GameObject& object = component.GetGameObject();
    if (!object.ActiveInHierarchy()) {
        if (component._active) {
            DeactivateComponent(component);
        }
        return;
    }
    if (!component._awoken && !component._destroyPending) {
        component._awoken = true;
        component.Awake();
    }
    const bool wanted = component._enabled && !component._destroyPending && object.ActiveInHierarchy();
    if (wanted && !component._active) {
        ActivateComponent(component);
    } else if (!wanted && component._active) {
        DeactivateComponent(component);
    }
}

void Runtime::RefreshActivation(GameObject& object) {
    if (_buildingDepth > 0) {
        return;
    }
    for (const Ref<GameObject>& ref : SubtreeOf(object)) {
        if (GameObject* o = ref.Get()) {
            for (const Ref<Component>& c : ComponentsOf(*o)) {
                if (Component* component = c.Get()) {
                    RefreshComponent(*component);
                }
            }
        }
    }
}

void Runtime::ActivateComponent(Component& component) {
    component._active = true;
    component._activeIndex = static_cast<int>(_activeComponents.size());
    _activeComponents.push_back(&component);
    if (!component._started) {
        QueueStart(component);
    }
    component.OnEnable();
}

void Runtime::DeactivateComponent(Component& component) {
    component._active = false;
    if (component._activeIndex >= 0) {
        _activeComponents[static_cast<std::size_t>(component._activeIndex)] = nullptr;
        ++_activeHoles;
        component._activeIndex = -1;
    }
    component.OnDisable();
    // Copy: a listener may remove itself.
    auto listeners = component._ownerListeners;
    for (const auto& listener : listeners) {
        listener->OnOwnerDisabled();
    }
}

void Runtime::QueueStart(Component& component) {
    if (component._startQueued) {
        return;
    }
    component._startQueued = true;
    _pendingStarts.emplace_back(&component);
}

void Runtime::EndBuilding() {
    if (--_buildingDepth > 0) {
        return;
    }
    // Wake what the build made, in the order it was made (parents before their children).
    auto built = std::move(_builtObjects);
    _builtObjects.clear();
    for (const Ref<GameObject>& ref : built) {
        GameObject* o = ref.Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        for (const Ref<Component>& c : ComponentsOf(*o)) {
            if (Component* component = c.Get()) {
                RefreshComponent(*component);
            }
        }
    }
}

// ---- objects ---------------------------------------------------------------------------------------

GameObject& Runtime::CreateObject(std::string name, Transform* parent, bool ui) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), ui));
    GameObject& ref = *object;
    if (parent != nullptr) {
        GameObject& parentObject = parent->GetGameObject();
        ref._parent = &parentObject;
        ref._scene = parentObject._scene;
        parentObject._children.push_back(std::move(object));
    } else {
        ref._scene = _activeScene;
        _activeScene->_roots.push_back(std::move(object));
    }
    if (_buildingDepth > 0) {
        _builtObjects.emplace_back(ref);
    }
    return ref;
}

GameObject& Runtime::InstantiateTemplate(const Template& source, std::optional<Pose> pose, Transform* parent,
                                         const ObjectBuilder& beforeWake) {
    BeginBuilding();
    GameObject& object = CreateObject(source.Path() + "(Clone)", parent, source.Ui());
    object._templateName = source.Path();
    object._builder = source.Builder();
    if (pose) {
        object.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    }
    try {
        (*source.Builder())(object);
        if (beforeWake) {
            beforeWake(object);
        }
    } catch (...) {
        EndBuilding();
        throw;
    }
    EndBuilding();
    return object;
}

void Runtime::CopyInto(const GameObject& original, GameObject& copy) {
    copy._tag = original._tag;
    copy._layer = original._layer;
    copy._templateName = original._templateName;
    copy._builder = original._builder;
    Transform& t = copy.GetTransform();
    t.SetLocalScale(original.GetTransform().LocalScale());
    if (auto* rect = copy.GetRectTransform(); rect && original.GetRectTransform()) {
        const RectTransform& source = *original.GetRectTransform();
        rect->SetAnchorMin(source.AnchorMin());
        rect->SetAnchorMax(source.AnchorMax());
        rect->SetPivot(source.Pivot());
        rect->SetSizeDelta(source.SizeDelta());
    }
    if (original._builder) {
        (*original._builder)(copy);
    } else {
        for (const auto& child : original._children) {
            GameObject& childCopy =
                CreateObject(child->Name(), &copy.GetTransform(), child->GetRectTransform());
            childCopy.GetTransform().SetLocalPosition(child->GetTransform().LocalPosition());
            childCopy.GetTransform().SetLocalRotation(child->GetTransform().LocalRotation());
            CopyInto(*child, childCopy);
        }
    }
    copy._activeSelf = original._activeSelf;
}

GameObject& Runtime::InstantiateCopy(const GameObject& original, std::optional<Pose> pose,
                                     Transform* parent) {
    if (!original._builder) {
        Log::Error("[Objects] {0} has no template: its components are not copied", original.Name());
    }
    BeginBuilding();
    GameObject& copy =
        CreateObject(original.Name() + "(Clone)", parent, original.GetRectTransform() != nullptr);
    if (pose) {
        copy.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    } else {
        copy.GetTransform().SetLocalPosition(original.GetTransform().LocalPosition());
        copy.GetTransform().SetLocalRotation(original.GetTransform().LocalRotation());
    }
    try {
        CopyInto(original, copy);
    } catch (...) {
        EndBuilding();
        throw;
    }
    EndBuilding();
    return copy;
}

void Runtime::ScheduleDestroy(GameObject& object) {
    if (object._destroyPending) {
        return;
    }
    object._destroyPending = true;
    _destroyObjects.emplace_back(object);
}

void Runtime::ScheduleDestroy(Component& component) {
    if (component._destroyPending) {
        return;
    }
    component._destroyPending = true;
    _destroyComponents.emplace_back(component);
}

void Runtime::DestroyPending() {
    // Destroy callbacks may destroy more; repeat until nothing is pending.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (const Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (c == nullptr) {
                continue;
            }
            if (c->_active) {
                DeactivateComponent(*c);
            }
            if (c->_awoken) {
                c->OnDestroy();
            }
            auto listeners = std::move(c->_ownerListeners);
            c->_ownerListeners.clear();
            for (const auto& listener : listeners) {
                listener->OnOwnerDestroyed();
            }
            c->MarkDead();
            auto& owned = c->GetGameObject()._components;
            const auto it =
                std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
            if (it != owned.end()) {
                std::unique_ptr<Component> doomed = std::move(*it);
                owned.erase(it);
            }
        }

        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (const Ref<GameObject>& ref : objects) {
            GameObject* o = ref.Get();
            if (o == nullptr) {
                continue;
            }
            DisableTree(*o);
            DestroyTree(*o);  // marks the subtree dead: `ref` reads null from here on, `o` stays valid
            DestroyObjectNow(Detach(*o));
        }
    }
}

void Runtime::DisableTree(GameObject& object) {
    for (const Ref<GameObject>& ref : SubtreeOf(object)) {
        if (GameObject* o = ref.Get()) {
            for (const Ref<Component>& c : ComponentsOf(*o)) {
                if (Component* component = c.Get(); component && component->_active) {
                    DeactivateComponent(*component);
                }
            }
        }
    }
}

void Runtime::DestroyTree(GameObject& object) {
    const auto subtree = SubtreeOf(object);
    for (const Ref<GameObject>& ref : subtree) {
        if (GameObject* o = ref.Get()) {
            o->_destroyPending = true;
            for (const Ref<Component>& c : ComponentsOf(*o)) {
                Component* component = c.Get();
                if (component == nullptr) {
                    continue;
                }
                component->_destroyPending = true;
                if (component->_awoken) {
                    component->_awoken = false;  // OnDestroy runs once
                    component->OnDestroy();
                }
                auto listeners = std::move(component->_ownerListeners);
                component->_ownerListeners.clear();
                for (const auto& listener : listeners) {
                    listener->OnOwnerDestroyed();
                }
            }
        }
    }
    // Every handle to the subtree reads null from here on.
    for (const Ref<GameObject>& ref : subtree) {
        if (GameObject* o = ref.Get()) {
            for (const auto& c : o->_components) {
                c->MarkDead();
            }
            o->MarkDead();
        }
    }
}

void Runtime::DestroyObjectNow(std::unique_ptr<GameObject> object) {
    // Components that a destroy callback re-enabled must not stay in the active list.
    std::vector<GameObject*> stack{object.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->_components) {
            if (c->_activeIndex >= 0) {
                _activeComponents[static_cast<std::size_t>(c->_activeIndex)] = nullptr;
                ++_activeHoles;
                c->_activeIndex = -1;
                c->_active = false;
            }
        }
        for (const auto& child : o->_children) {
            stack.push_back(child.get());
        }
    }
    object.reset();
}

std::vector<std::unique_ptr<GameObject>>& Runtime::SiblingsOf(GameObject& object) {
    return object._parent ? object._parent->_children : object._scene->_roots;
}

std::unique_ptr<GameObject> Runtime::Detach(GameObject& object) {
    auto& siblings = SiblingsOf(object);
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&object](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) {
        throw std::logic_error("object is not among its parent's children");
    }
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Runtime::SetSceneOfTree(GameObject& root, Scene* scene) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_scene = scene;
        for (auto& child : o->_children) {
            stack.push_back(child.get());
        }
    }
}

void Runtime::KeepAcrossLoads(GameObject& object) {
    if (object._parent != nullptr) {
        Log::Warning("[Runtime] DontDestroyOnLoad only works for root objects; {0} is not one",
                     object.Name());
        return;
    }
    if (object._scene == _keptScene) {
        return;
    }
    std::unique_ptr<GameObject> owned = Detach(object);
    _keptScene->_roots.push_back(std::move(owned));
    SetSceneOfTree(object, _keptScene);
    object._keptAcrossLoads = true;
}

void Runtime::BroadcastApplicationQuit() {
    if (_quitBroadcast) {
        return;
    }
    _quitBroadcast = true;
    for (GameObject* root : Objects::AllRootObjects()) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->_awoken) {
                c->OnApplicationQuit();
            }
        }
    }
}

void Runtime::BroadcastApplicationPause(bool paused) {
    for (GameObject* root : Objects::AllRootObjects()) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->_awoken) {
                c->OnApplicationPause(paused);
            }
        }
    }
}

// ---- scenes ----------------------------------------------------------------------------------------

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : _scenes) {
        if (scene.get() != _keptScene) {
            scenes.push_back(scene.get());
        }
    }
    // Objects kept across loads are found too, after the loaded scenes.
    scenes.push_back(_keptScene);
    return scenes;
}

void Runtime::RequestSceneLoad(int buildIndex, LoadSceneMode mode,
                               std::shared_ptr<AsyncOperation> operation) {
    const int frames = operation ? std::max(0, _settings.asyncLoadFrames) : 0;
    _pendingLoads.push_back({buildIndex, mode, std::move(operation), frames});
}

int Runtime::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler) {
    const int id = _nextSceneLoadedId++;
    _sceneLoaded.emplace_back(id, std::move(handler));
    return id;
}

void Runtime::RemoveSceneLoaded(int id) {
    std::erase_if(_sceneLoaded, [id](const auto& entry) { return entry.first == id; });
}

void Runtime::ProgressSceneLoads() {
    if (_pendingLoads.empty()) {
        return;
    }
    // Loads complete in request order; a load still in progress holds back the ones after it.
    auto loads = std::move(_pendingLoads);
    _pendingLoads.clear();
    std::size_t i = 0;
    for (; i < loads.size(); ++i) {
        PendingLoad& load = loads[i];
        if (load.framesLeft > 0) {
            --load.framesLeft;
            const int total = std::max(1, _settings.asyncLoadFrames);
            const float done = static_cast<float>(total - load.framesLeft) / static_cast<float>(total);
            load.operation->_progress = std::min(0.9f, done * 0.9f);
            break;
        }
        if (load.operation && !load.operation->AllowSceneActivation()) {
            load.operation->_progress = 0.9f;
            break;
        }
        LoadSceneNow(load);
    }
    // Whatever is left (and anything requested during the loads) waits for the next frame.
    std::vector<PendingLoad> rest(std::make_move_iterator(loads.begin() + static_cast<long>(i)),
                                  std::make_move_iterator(loads.end()));
    for (auto& later : _pendingLoads) {
        rest.push_back(std::move(later));
    }
    _pendingLoads = std::move(rest);
}

void Runtime::LoadSceneNow(const PendingLoad& load) {
    const std::string name = SceneRegistry::NameOf(load.buildIndex);
    const SceneBuilder* builder = SceneRegistry::Find(name);
    if (builder == nullptr) {
        Log::Error("[SceneManager] Scene '{0}' is not registered", name);
        return;
    }
    if (load.mode == LoadSceneMode::Single) {
        // Everything not kept across loads goes first: disabled, then destroyed, before the new scene wakes.
        for (auto& scene : _scenes) {
            if (scene.get() == _keptScene) {
                continue;
            }
            for (GameObject* root : scene->RootObjects()) {
                DisableTree(*root);
            }
        }
        for (auto& scene : _scenes) {
            if (scene.get() == _keptScene) {
                continue;
            }
            for (GameObject* root : scene->RootObjects()) {
                DestroyTree(*root);
            }
            while (!scene->_roots.empty()) {
                DestroyObjectNow(Detach(*scene->_roots.back()));
            }
        }
        std::erase_if(_scenes, [this](const auto& scene) { return scene.get() != _keptScene; });
    }

    auto created = std::make_unique<Scene>(name, load.buildIndex);
    Scene& scene = *created;
    _scenes.push_back(std::move(created));
    Scene* previousActive = _activeScene;
    _activeScene = &scene;

    BeginBuilding();
    try {
        (*builder)();
    } catch (const std::exception& error) {
        Log::Error("[SceneManager] Building scene '{0}' failed: {1}", name, error.what());
    }
    EndBuilding();

    if (load.mode == LoadSceneMode::Additive) {
        _activeScene = previousActive;
    }
    auto handlers = _sceneLoaded;
    for (auto& [id, handler] : handlers) {
        handler(scene, load.mode);
    }
    if (load.operation) {
        load.operation->Finish();
    }
}

}  // namespace engine
