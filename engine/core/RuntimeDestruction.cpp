// Runtime: deferred destruction and the teardown of object trees.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"

namespace engine {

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
    for (const Ref<GameObject>& ref : detail::SubtreeOf(object)) {
        if (GameObject* o = ref.Get()) {
            for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
                if (Component* component = c.Get(); component && component->_active) {
                    DeactivateComponent(*component);
                }
            }
        }
    }
}

void Runtime::DestroyTree(GameObject& object) {
    const auto subtree = detail::SubtreeOf(object);
    for (const Ref<GameObject>& ref : subtree) {
        if (GameObject* o = ref.Get()) {
            o->_destroyPending = true;
            for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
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

}  // namespace engine
