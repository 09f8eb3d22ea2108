/*
 * Keeps the table of scene builders and turns the game's scene calls into requests to the current
 * runtime. Names are resolved to build indices, which are positions in one process-wide list, and
 * unknown scenes are refused before anything is queued. The runtime later looks the builder up
 * again by index and name, runs it, and finishes the AsyncOperation if the load has one. Scene
 * queries go through the runtime's list of loaded scenes.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct RegisteredScene {
    std::string name;
    SceneBuilder builder;
};

std::vector<RegisteredScene>& Registered() {
    // A function-local static is constructed on first use, so scenes can be registered from static
    // initialisers in other source files whatever their order.
    static std::vector<RegisteredScene> scenes;
    return scenes;
}

}  // namespace

Scene::~Scene() = default;

// Returns a snapshot of non-owning pointers, so callers can run callbacks that change the root
// list while they iterate.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) {
        roots.push_back(root.get());
    }
    return roots;
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : _roots) {
        // Objects already scheduled for destruction are passed over, so a replacement with the
        // same name is found in the same frame. Among equal names the first root wins.
        if (root->Name() == name && !root->IsDestroyPending()) {
            return root.get();
        }
    }
    return nullptr;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    if (_done) {
        handler(*this);
        return;
    }
    _completed.push_back(std::move(handler));
}

void AsyncOperation::Finish() {
    _progress = 1.f;
    // Set before the handlers run, so a handler that calls OnCompleted has its new handler run at
    // once instead of being stored in a list that is not walked again.
    _done = true;
    auto handlers = std::move(_completed);
    _completed.clear();
    for (auto& handler : handlers) {
        CallbackGuard::Run("A scene load's completion handler", [&handler, this] { handler(*this); });
    }
}

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
    for (RegisteredScene& scene : Registered()) {
        if (scene.name == name) {
            // A load already requested picks up the new builder, because the runtime looks it up
            // when the load takes place.
            scene.builder = std::move(builder);
            return;
        }
    }
    Registered().push_back({std::move(name), std::move(builder)});
}

bool SceneRegistry::Has(std::string_view name) {
    return IndexOf(name) >= 0;
}

int SceneRegistry::IndexOf(std::string_view name) {
    const auto& scenes = Registered();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string SceneRegistry::NameOf(int buildIndex) {
    const auto& scenes = Registered();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
        return {};
    }
    return scenes[static_cast<std::size_t>(buildIndex)].name;
}

int SceneRegistry::Count() {
    return static_cast<int>(Registered().size());
}

// Indices start again from 0 after this. Pending loads keep their numbers and resolve them against
// whatever is registered when they run.
void SceneRegistry::Clear() {
    Registered().clear();
}

// The pointer leads into the registry's vector, so it holds only until a new name is registered or
// the registry is cleared.
const SceneBuilder* SceneRegistry::Find(std::string_view name) {
    for (const RegisteredScene& scene : Registered()) {
        if (scene.name == name) {
            return &scene.builder;
        }
    }
    return nullptr;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const int index = SceneRegistry::IndexOf(name);
    if (index < 0) {
        Log::Error("[SceneManager] Scene '{0}' is not registered", name);
        return;
    }
    LoadScene(index, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (SceneRegistry::NameOf(buildIndex).empty()) {
        Log::Error("[SceneManager] No scene with build index {0}", buildIndex);
        return;
    }
    // A null operation marks a load that nobody tracks: it has no frames to wait and no activation
    // to ask for, though it still queues behind earlier loads.
    Runtime::Current().RequestSceneLoad(buildIndex, mode, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    const int index = SceneRegistry::IndexOf(name);
    if (index < 0) {
        Log::Error("[SceneManager] Scene '{0}' is not registered", name);
        // Callers must check for null, which means that nothing was queued.
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (SceneRegistry::NameOf(buildIndex).empty()) {
        Log::Error("[SceneManager] No scene with build index {0}", buildIndex);
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    // The pending load and the caller share the operation, so the caller may drop its pointer
    // without affecting the load.
    Runtime::Current().RequestSceneLoad(buildIndex, mode, operation);
    return operation;
}

bool SceneManager::IsLoadPending(std::string_view name) {
    const int index = SceneRegistry::IndexOf(name);
    return index >= 0 && Runtime::Current().IsSceneLoadPending(index);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().ActiveScene();
}

int SceneManager::SceneCount() {
    // Includes the scene of kept objects, so one loaded scene gives a count of 2 and the last
    // index is the kept scene.
    return static_cast<int>(Runtime::Current().LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index) {
    const auto scenes = Runtime::Current().LoadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size())) {
        return nullptr;
    }
    return scenes[static_cast<std::size_t>(index)];
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    // The same scene loaded additively twice appears under one name; the one loaded first is
    // returned.
    for (Scene* scene : Runtime::Current().LoadedScenes()) {
        if (scene->Name() == name) {
            return scene;
        }
    }
    return nullptr;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler) {
    return Runtime::Current().AddSceneLoaded(std::move(handler));
}

void SceneManager::RemoveSceneLoaded(int id) {
    Runtime::Current().RemoveSceneLoaded(id);
}

}  // namespace engine
