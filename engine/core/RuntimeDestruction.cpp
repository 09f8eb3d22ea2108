// Runtime: deferred destruction and the teardown of object trees.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"

namespace engine {

// Invariants of destruction:
// - every component that woke gets OnDisable (when it is enabled) and then OnDestroy, once each, before it
//   is freed, whatever made it and when: objects and components that teardown callbacks make (a child made
//   in its parent's OnDestroy, a root made during a scene's teardown) are torn down with the tree or scene
//   being torn down, in further rounds;
// - within a round, every OnDisable of the tree comes before any OnDestroy of it;
// - handles to a tree read null only once all of its callbacks ran; the memory goes right after, and only
//   here (end of frame, a single-mode load, the runtime's end), so pointers taken during a phase stay
//   valid through it.

namespace {

// A tree whose callbacks keep making objects would never finish: after this many rounds the rest is
// freed without callbacks, and said so.
constexpr int maxTeardownRounds = 64;

}  // namespace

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
            if (Component* c = ref.Get()) {
                DestroyComponentNow(*c);
            }
        }

        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (const Ref<GameObject>& ref : objects) {
            GameObject* o = ref.Get();
            if (o == nullptr) {
                continue;
            }
            TearDownTree(*o);  // marks the subtree dead: `ref` reads null from here on, `o` stays valid
            DestroyObjectNow(Detach(*o));
        }
    }
}

void Runtime::DestroyComponentNow(Component& component) {
    if (component._active) {
        DeactivateComponent(component);
    }
    if (component._awoken) {
        component._awoken = false;
        CallbackGuard::Run(component, "OnDestroy", [&component] { component.OnDestroy(); });
    }
    if (component._active) {
        DeactivateComponent(component);  // its OnDestroy enabled it again
    }
    NotifyDestroyed(component);
    component.MarkDead();
    auto& owned = component.GetGameObject()._components;
    const auto it = std::find_if(owned.begin(), owned.end(),
                                 [&component](const auto& p) { return p.get() == &component; });
    if (it != owned.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        owned.erase(it);
    }
}

void Runtime::NotifyDestroyed(Component& component) {
    auto listeners = std::move(component._ownerListeners);
    component._ownerListeners.clear();
    for (const auto& listener : listeners) {
        CallbackGuard::Run(component, "OnDestroy listener", [&listener] { listener->OnOwnerDestroyed(); });
    }
}

bool Runtime::DisableRound(GameObject& root) {
    bool ran = false;
    for (const Ref<GameObject>& ref : detail::SubtreeOf(root)) {
        if (GameObject* o = ref.Get()) {
            o->_destroyPending = true;
            for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
                if (Component* component = c.Get(); component && component->_active) {
                    DeactivateComponent(*component);
                    ran = true;
                }
            }
        }
    }
    return ran;
}

bool Runtime::TearDownRound(GameObject& root) {
    // Disabling first, again while OnDisable callbacks enable or make more.
    bool ran = false;
    for (int round = 0; round < maxTeardownRounds && DisableRound(root); ++round) {
        ran = true;
    }
    for (const Ref<GameObject>& ref : detail::SubtreeOf(root)) {
        GameObject* o = ref.Get();
        if (o == nullptr) {
            continue;
        }
        for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
            Component* component = c.Get();
            if (component == nullptr) {
                continue;
            }
            component->_destroyPending = true;
            if (component->_active) {
                DeactivateComponent(*component);  // made or enabled by an OnDestroy of this round
                ran = true;
            }
            if (component->_awoken) {
                component->_awoken = false;  // OnDestroy runs once
                CallbackGuard::Run(*component, "OnDestroy", [component] { component->OnDestroy(); });
                ran = true;
            }
            if (!component->_ownerListeners.empty()) {
                NotifyDestroyed(*component);
                ran = true;
            }
        }
    }
    return ran;
}

void Runtime::TearDownTree(GameObject& root) {
    // A round's callbacks may add objects or components to the tree (which wake) or enable some again:
    // another round takes those, until one finds nothing left to call.
    int rounds = 0;
    while (TearDownRound(root)) {
        if (++rounds == maxTeardownRounds) {
            Log::Error("[Runtime] Destroying {0} keeps making objects; the rest go without their callbacks",
                       root.Name());
            break;
        }
    }
    // Every handle to the subtree reads null from here on.
    for (const Ref<GameObject>& ref : detail::SubtreeOf(root)) {
        if (GameObject* o = ref.Get()) {
            for (const auto& c : o->_components) {
                c->MarkDead();
            }
            o->MarkDead();
        }
    }
}

void Runtime::TearDownScene(Scene& scene) {
    // Roots made while the scene goes (in an OnDisable or OnDestroy) land in it and go in the next round.
    for (int round = 0; !scene._roots.empty(); ++round) {
        if (round == maxTeardownRounds) {
            Log::Error(
                "[Runtime] Unloading scene '{0}' keeps making objects; the rest go without their callbacks",
                scene.Name());
            break;
        }
        std::vector<Ref<GameObject>> roots;
        for (const auto& root : scene._roots) {
            roots.emplace_back(root.get());
        }
        std::vector<GameObject*> tornDown;
        for (const Ref<GameObject>& ref : roots) {
            if (GameObject* o = ref.Get()) {
                TearDownTree(*o);
                tornDown.push_back(o);
            }
        }
        // A root that a callback moved under another object goes with that object's tree.
        std::erase_if(tornDown, [](const GameObject* o) { return o->_parent != nullptr; });
        for (GameObject* o : tornDown) {
            DestroyObjectNow(Detach(*o));
        }
    }
    while (!scene._roots.empty()) {
        DestroyObjectNow(Detach(*scene._roots.back()));
    }
}

void Runtime::TearDownScenes(const std::vector<Scene*>& scenes) {
    // A callback may make a root in the active scene (or move one into a scene) that was torn down
    // already, or destroy objects elsewhere: repeat until every scene is empty.
    for (int pass = 0; pass < maxTeardownRounds; ++pass) {
        bool empty = true;
        for (Scene* scene : scenes) {
            if (scene->RootCount() > 0) {
                empty = false;
                TearDownScene(*scene);
            }
        }
        if (empty) {
            return;
        }
    }
}

void Runtime::TearDownEverything() {
    // The kept scene last.
    std::vector<Scene*> scenes;
    for (auto it = _scenes.rbegin(); it != _scenes.rend(); ++it) {
        scenes.push_back(it->get());
    }
    for (int pass = 0; pass < maxTeardownRounds; ++pass) {
        TearDownScenes(scenes);
        DestroyPending();
        const bool empty = std::all_of(scenes.begin(), scenes.end(),
                                       [](const Scene* scene) { return scene->RootCount() == 0; });
        if (empty) {
            return;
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

}  // namespace engine
