#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Template;

// Builds an object's content: components, children. Templates and scenes are such functions.
using ObjectBuilder = std::function<void(GameObject&)>;

// A named node of a scene: tag, layer, own active flag, a transform, ordered children and components.
class GameObject final : public Object {
  public:
    // Makes an object under `parent`, or at the root of the active scene. A UI object gets a RectTransform.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    static GameObject& CreateUi(std::string name, Transform* parent = nullptr);

    // Finds an active object by name in every loaded scene (a slash-separated path from a root also works).
    static GameObject* Find(std::string_view name);
    // Every active object with that tag.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    // Runs OnEnable / OnDisable synchronously on every component that changes state, descendants
    // included (parents before children); wakes components that are active for the first time.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(_transform.get()); }
    GameObject* Parent() const { return _parent; }
    Scene* GetScene() const { return _scene; }
    bool IsDestroyPending() const { return _destroyPending; }

    // The template this object was made from (empty for objects made in code or by a scene).
    const std::string& TemplateName() const { return _templateName; }
    // What re-creates this object's content when it is instantiated as an original.
    const std::shared_ptr<const ObjectBuilder>& Builder() const { return _builder; }
    void SetBuilder(ObjectBuilder builder);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (c->_destroyPending) {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->_destroyPending) {
                result.push_back(typed);
            }
        }
        return result;
    }

    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->template GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

  private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;
    friend class Component;

    GameObject(std::string name, bool ui);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (T* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (const auto& child : _children) {
            child->template CollectInChildren<T>(out, includeInactive);
        }
    }

    void AttachComponent(std::unique_ptr<Component> component);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyPending = false;
    bool _keptAcrossLoads = false;
    std::unique_ptr<Transform> _transform;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::string _templateName;
    std::shared_ptr<const ObjectBuilder> _builder;
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

// Object-level operations in one place, as the game calls them.
namespace Objects {

// Destroys an object (and its children) or one component at the end of the frame: OnDisable first
// if active, then OnDestroy; handles read null afterwards. Destroying twice is harmless.
void Destroy(GameObject& object);
void Destroy(Component& component);
// Destroys after `seconds` of game time (a timer on the runtime's clock).
void Destroy(GameObject& object, float seconds);

// Re-runs the original's template (or builder) under `parent`; the copy wakes before this returns.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Makes an object from a registered template; null when no template has that path.
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templatePath, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Moves a root object out of its scene so that single-mode scene loads keep it.
void DontDestroyOnLoad(GameObject& object);

// Every live component of type T in the loaded scenes (active objects only unless asked).
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> AllRootObjects();

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> result;
    for (GameObject* root : AllRootObjects()) {
        for (T* c : root->GetComponentsInChildren<T>(includeInactive)) {
            result.push_back(c);
        }
    }
    return result;
}

}  // namespace Objects

}  // namespace engine
