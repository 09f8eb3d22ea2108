/*
 * Decides whether an object may be operated or hit by walking from it up through its ancestors and
 * asking the active groups on the way. The first refusal settles it, and objects without groups
 * change nothing.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {

template <typename Allows>
bool AllGroupsAllow(const GameObject& object, Allows allows) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        bool stop = false;
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) {
                continue;
            }
            if (!allows(*group)) {
                return false;
            }
            // Only noted here, so the other groups on the same object are still asked before the
            // walk stops.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) {
            return true;
        }
    }
    return true;
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.Interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    return AllGroupsAllow(object, [](const CanvasGroup& g) { return g.BlocksRaycasts(); });
}

}  // namespace engine::ui
