/*
 * Implements the scene node and the object-level calls around it. Creation, activation,
 * destruction and instantiation are handed to the current Runtime, while this code keeps each
 * node's own flags and its ownership of components. Lookups walk down from the root objects of the
 * loaded scenes, skipping inactive or destroy-pending objects along with everything below them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name, bool ui) : _name(std::move(name)) {
    if (ui) {
        _transform = std::make_unique<RectTransform>(*this);
    } else {
        _transform = std::make_unique<Transform>(*this);
    }
}

GameObject::~GameObject() {
    // Children go first so that no child ever sees a half-destroyed parent.
    _children.clear();
    // Left to the implicit member teardown, components would go before children, because members
    // are destroyed in reverse order of declaration.
    _components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent, false);
}

GameObject& GameObject::CreateUi(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent, true);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->_parent) {
        if (!o->_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    // The flag changes before the runtime is told, so callbacks run by the refresh already see the
    // new state through ActiveInHierarchy.
    _activeSelf = active;
    Runtime::Current().RefreshActivation(*this);
}

void GameObject::SetBuilder(ObjectBuilder builder) {
    // A holder of the previous builder keeps it alive through its shared pointer when it is
    // replaced here.
    _builder = std::make_shared<const ObjectBuilder>(std::move(builder));
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    // The reference outlives the move below, since only the owning pointer moves and not the
    // component itself.
    Component& ref = *component;
    ref._gameObject = this;
    _components.push_back(std::move(component));
    // Comes last because the refresh may run the component's callbacks, which need its owner set
    // and must find it through GetComponent.
    Runtime::Current().RefreshComponent(ref);
}

namespace {

// Depth first: a child's whole subtree is searched before its next sibling. With children A and X,
// where A also holds an X, the X under A is returned.
GameObject* FindInChildren(const GameObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyPending()) {
            continue;
        }
        if (child->Name() == name) {
            return child.get();
        }
        if (GameObject* found = FindInChildren(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void CollectTagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& out) {
    // The object's own flag is enough here, as the recursion only gets below objects that passed
    // the same test.
    if (!object.ActiveSelf() || object.IsDestroyPending()) {
        return;
    }
    if (object.CompareTag(tag)) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        CollectTagged(*child, tag, out);
    }
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    // For "A/B/C" the root must be named "A", and "B/C" is looked up from its transform. A name
    // with a slash is never compared with whole object names.
    const auto slash = name.find('/');
    for (GameObject* root : Objects::AllRootObjects()) {
        if (!root->ActiveSelf() || root->IsDestroyPending()) {
            continue;
        }
        if (slash != std::string_view::npos) {
            // A path from a root object.
            if (root->Name() == name.substr(0, slash)) {
                Transform* t = root->GetTransform().Find(name.substr(slash + 1));
                // Checks the chain of parents too, since the path may lead through inactive
                // objects. On failure the loop goes on, as another root may share the name.
                if (t && t->GetGameObject().ActiveInHierarchy()) {
                    return &t->GetGameObject();
                }
            }
            continue;
        }
        if (root->Name() == name) {
            return root;
        }
        if (GameObject* found = FindInChildren(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> result;
    for (GameObject* root : Objects::AllRootObjects()) {
        CollectTagged(*root, tag, result);
    }
    return result;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Collects every match before taking the first in depth-first order, so it costs a full walk
    // even when an early object matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

namespace Objects {

void Destroy(GameObject& object) {
    Runtime::Current().ScheduleDestroy(object);
}

void Destroy(Component& component) {
    Runtime::Current().ScheduleDestroy(component);
}

void Destroy(GameObject& object, float seconds) {
    Runtime& runtime = Runtime::Current();
    if (seconds <= 0.f) {
        runtime.ScheduleDestroy(object);
        return;
    }
    // The object may be gone before the timer fires, so the timer holds a handle that then reads
    // null instead of a plain reference. At game time 12 with 3 seconds given, it is due at 15.
    Ref<GameObject> handle(object);
    runtime.StreamTimers().Schedule(runtime.GameTime() + seconds, [handle] {
        if (GameObject* target = handle.Get()) {
            Runtime::Current().ScheduleDestroy(*target);
        }
    });
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    // An empty optional means that no pose was asked for; the overload below passes one.
    return Runtime::Current().InstantiateCopy(original, std::nullopt, parent);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Runtime::Current().InstantiateCopy(original, Pose{position, rotation}, parent);
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    const Template* found = Resources::FindTemplate(templatePath);
    if (found == nullptr) {
        Log::Error("[Objects] No template at '{0}'", templatePath);
        return nullptr;
    }
    return &Runtime::Current().InstantiateTemplate(*found, std::nullopt, parent);
}

GameObject* Instantiate(std::string_view templatePath, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    const Template* found = Resources::FindTemplate(templatePath);
    if (found == nullptr) {
        Log::Error("[Objects] No template at '{0}'", templatePath);
        return nullptr;
    }
    return &Runtime::Current().InstantiateTemplate(*found, Pose{position, rotation}, parent);
}

void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().KeepAcrossLoads(object);
}

// Returns a fresh list, so a caller's loop is unaffected if a scene's roots change meanwhile. The
// pointers do not keep the objects alive.
std::vector<GameObject*> AllRootObjects() {
    std::vector<GameObject*> roots;
    for (Scene* scene : Runtime::Current().LoadedScenes()) {
        for (GameObject* root : scene->RootObjects()) {
            roots.push_back(root);
        }
    }
    return roots;
}

}  // namespace Objects

}  // namespace engine
