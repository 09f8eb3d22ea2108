/*
 * Computes a component's position in the hierarchy by climbing from its object to the root, so
 * nothing is cached and the cost grows with depth and sibling counts.
 */
#include "engine/core/SceneOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

SceneOrder SceneOrder::Of(const Component& component) {
    SceneOrder order;
    const GameObject& object = component.GetGameObject();
    const auto& components = object.Components();
    const auto own = std::find_if(components.begin(), components.end(),
                                  [&component](const auto& c) { return c.get() == &component; });
    order.component = static_cast<int>(own - components.begin());

    const GameObject* o = &object;
    for (; o->Parent() != nullptr; o = o->Parent()) {
        order.path.push_back(o->GetTransform().GetSiblingIndex());
    }
    order.path.push_back(o->GetTransform().GetSiblingIndex());
    const std::vector<Scene*> scenes = Runtime::Current().LoadedScenes();
    const auto scene = std::find(scenes.begin(), scenes.end(), o->GetScene());
    order.path.push_back(static_cast<int>(scene - scenes.begin()));
    // Indices were gathered from the object upwards, but comparison needs the scene first. The
    // third child of the first root in scene 0 gives 2, 0, 0, reversed to 0, 0, 2.
    std::reverse(order.path.begin(), order.path.end());
    return order;
}

}  // namespace engine
