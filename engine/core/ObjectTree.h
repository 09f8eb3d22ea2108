#pragma once

#include <vector>

#include "engine/core/GameObject.h"

namespace engine::detail {

// Objects of a subtree in pre-order (parents before children), as handles: callbacks run while walking
// may add, move or destroy objects.
inline std::vector<Ref<GameObject>> SubtreeOf(GameObject& root) {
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

// The components of an object as handles, for the same reason.
inline std::vector<Ref<Component>> ComponentsOf(const GameObject& object) {
    std::vector<Ref<Component>> result;
    result.reserve(object.Components().size());
    for (const auto& c : object.Components()) {
        result.emplace_back(c.get());
    }
    return result;
}

}  // namespace engine::detail
