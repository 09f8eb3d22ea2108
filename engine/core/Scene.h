#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A loaded scene: its root objects in order. Owned by the runtime.
class Scene {
  public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    ~Scene();

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    int RootCount() const { return static_cast<int>(_roots.size()); }
    std::vector<GameObject*> RootObjects() const;
    // A root object by name, active or not.
    GameObject* FindRoot(std::string_view name) const;

  private:
    friend class GameObject;
    friend class Transform;
    friend class Runtime;

    std::string _name;
    int _buildIndex;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous scene load. Progress runs 0..0.9 while loading and 1 when done;
// `Completed` handlers run once, right after the new scene woke (a handler added later runs at once).
class AsyncOperation {
  public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // While false, the load stops at 0.9 and waits.
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    void OnCompleted(std::function<void(AsyncOperation&)> handler);

  private:
    friend class Runtime;
    void Finish();

    float _progress = 0.f;
    bool _done = false;
    bool _allowActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> _completed;
};

// Fills a scene being loaded: root objects made with GameObject::Create go into that scene.
using SceneBuilder = std::function<void()>;

// Scenes are builder functions registered by name; their build index is the order of registration.
class SceneRegistry {
  public:
    // Registering a name again replaces its builder and keeps its index.
    static void Register(std::string name, SceneBuilder builder);
    static bool Has(std::string_view name);
    static int IndexOf(std::string_view name);  // -1 when unknown
    static std::string NameOf(int buildIndex);  // empty when unknown
    static int Count();
    static void Clear();
    static const SceneBuilder* Find(std::string_view name);
};

// Scene loading as the game calls it. Loads take effect at the end of the frame.
class SceneManager {
  public:
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // A requested load of the scene has not built it yet.
    static bool IsLoadPending(std::string_view name);
    static Scene& GetActiveScene();
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);

    // Called after a scene was built and woke; the id can be passed to RemoveSceneLoaded.
    static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> handler);
    static void RemoveSceneLoaded(int id);
};

}  // namespace engine
