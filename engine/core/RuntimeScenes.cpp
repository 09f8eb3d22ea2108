// Runtime: scene loading and objects kept across loads.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"

namespace engine {

// Walks the subtree with an explicit stack and rewrites only the scene pointers. Ownership of the
// root is moved separately by the caller, and the two must agree: for an object without a parent,
// SiblingsOf picks the root list through _scene.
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

// Moves a root and its whole subtree into the kept scene, which single-mode loads neither tear
// down nor erase. A child object is refused with a warning, and a root already kept is left as it
// is, so repeated calls do nothing.
void Runtime::KeepAcrossLoads(GameObject& object) {
    if (object._parent != nullptr) {
        Log::Warning("[Runtime] DontDestroyOnLoad only works for root objects; {0} is not one",
                     object.Name());
        return;
    }
    if (object._scene == _keptScene) {
        return;
    }
    // Detach comes before SetSceneOfTree because it searches the roots of the object's current
    // scene; with the pointer changed first it would look in the kept scene and throw.
    std::unique_ptr<GameObject> owned = Detach(object);
    _keptScene->_roots.push_back(std::move(owned));
    SetSceneOfTree(object, _keptScene);
    object._keptAcrossLoads = true;
}

// Scenes come in load order with the kept scene last, even when it holds no objects.
// SceneManager's indices and SceneOrder's first path element are positions in this list.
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
    // Without an operation the wait is zero frames, so a load with frames left has an operation,
    // which ProgressSceneLoads relies on when it writes the progress.
    const int frames = operation ? std::max(0, _settings.asyncLoadFrames) : 0;
    _pendingLoads.push_back({buildIndex, mode, std::move(operation), frames});
}

bool Runtime::IsSceneLoadPending(int buildIndex) const {
    return std::ranges::any_of(
        _pendingLoads, [buildIndex](const PendingLoad& load) { return load.buildIndex == buildIndex; });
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
    // Builders and handlers run by LoadSceneNow may request further loads. Those land in the
    // emptied member and leave the local vector being walked alone.
    _pendingLoads.clear();
    std::size_t i = 0;
    for (; i < loads.size(); ++i) {
        PendingLoad& load = loads[i];
        if (load.framesLeft > 0) {
            --load.framesLeft;
            // With asyncLoadFrames at 3, successive calls report 0.3, 0.6 and 0.9, and the fourth
            // goes on to the activation check. Leaving the loop here keeps i on this load, so it
            // heads the list for the next frame.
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
    // Older loads stay ahead of the ones requested during this call, which keeps request order.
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
            // Disabling every outgoing scene first puts the OnDisable callbacks of all of them
            // ahead of the first OnDestroy in TearDownScenes. RootObjects returns a copy, so a
            // callback that adds or moves roots does not disturb this loop.
            for (GameObject* root : scene->RootObjects()) {
                DisableRound(*root);
            }
        }
        std::vector<Scene*> unloaded;
        for (auto& scene : _scenes) {
            if (scene.get() != _keptScene) {
                unloaded.push_back(scene.get());
            }
        }
        TearDownScenes(unloaded);
        // The Scene objects are erased only after teardown, since the unloaded list holds plain
        // pointers to them.
        std::erase_if(_scenes, [this](const auto& scene) { return scene.get() != _keptScene; });
    }

    auto created = std::make_unique<Scene>(name, load.buildIndex);
    Scene& scene = *created;
    _scenes.push_back(std::move(created));
    Scene* previousActive = _activeScene;
    // The new scene is made active before its builder runs so that the roots it creates go there.
    // An additive load puts the earlier scene back afterwards; in single mode previousActive may
    // point to a scene already freed and is not used.
    _activeScene = &scene;

    BeginBuilding();
    // An exception from the builder is logged and goes no further, so EndBuilding still pairs with
    // BeginBuilding and the scene stays loaded with what was made so far.
    try {
        (*builder)();
    } catch (const std::exception& error) {
        Log::Error("[SceneManager] Building scene '{0}' failed: {1}", name, error.what());
    } catch (...) {
        Log::Error("[SceneManager] Building scene '{0}' failed: unknown error", name);
    }
    EndBuilding();

    if (load.mode == LoadSceneMode::Additive) {
        _activeScene = previousActive;
    }
    // Iterates over a copy because handlers may add or remove handlers. One removed during this
    // loop is still called, and one added waits for the next load.
    auto handlers = _sceneLoaded;
    for (auto& entry : handlers) {
        auto& handler = entry.second;
        CallbackGuard::Run("A scene-loaded handler",
                           [&handler, &scene, &load] { handler(scene, load.mode); });
    }
    if (load.operation) {
        load.operation->Finish();
    }
}

}  // namespace engine
