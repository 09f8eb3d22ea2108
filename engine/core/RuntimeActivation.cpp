// Runtime: making objects and waking, enabling and disabling their components.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"

namespace engine {

// Brings one component in line with its current flags. It can be called at any time outside a
// build, because when nothing has changed no callback runs.
void Runtime::RefreshComponent(Component& component) {
    if (_buildingDepth > 0) {
        return;  // the build's end wakes everything it made
    }
    GameObject& object = component.GetGameObject();
    // A component on an inactive object isn't woken here. Its Awake waits for the first refresh
    // that finds the object active.
    if (!object.ActiveInHierarchy()) {
        if (component._active) {
            DeactivateComponent(component);
        }
        return;
    }
    // Awake doesn't look at _enabled, so a disabled component on an active object still wakes,
    // just without OnEnable. The flag is set before the call so that a refresh made from inside
    // Awake can't run it twice.
    if (!component._awoken && !component._destroyPending) {
        component._awoken = true;
        CallbackGuard::Run(component, "Awake", [&component] { component.Awake(); });
    }
    // Worked out only after Awake, which may have disabled the component, deactivated its object
    // or scheduled its destruction.
    const bool wanted = component._enabled && !component._destroyPending && object.ActiveInHierarchy();
    if (wanted && !component._active) {
        ActivateComponent(component);
    } else if (!wanted && component._active) {
        DeactivateComponent(component);
    }
}

void Runtime::RefreshActivation(GameObject& object) {
    if (_buildingDepth > 0) {
        return;
    }
    // The callbacks run inside these loops can change the tree, so each ref is resolved just
    // before it is used.
    for (const Ref<GameObject>& ref : detail::SubtreeOf(object)) {
        if (GameObject* o = ref.Get()) {
            for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
                if (Component* component = c.Get()) {
                    RefreshComponent(*component);
                }
            }
        }
    }
}

void Runtime::ActivateComponent(Component& component) {
    component._active = true;
    // The index counts holes too: with 5 slots of which 2 are null, the new component gets index
    // 5. CompactActive renumbers later.
    component._activeIndex = static_cast<int>(_activeComponents.size());
    _activeComponents.push_back(&component);
    if (!component._started) {
        QueueStart(component);
    }
    // Runs last, once the flag, slot and Start entry are in place, so an OnEnable that disables
    // its own component finds state that DeactivateComponent can undo.
    CallbackGuard::Run(component, "OnEnable", [&component] { component.OnEnable(); });
}

void Runtime::DeactivateComponent(Component& component) {
    component._active = false;
    if (component._activeIndex >= 0) {
        // The slot is nulled rather than erased, which keeps every other component's _activeIndex
        // valid until CompactActive closes the holes.
        _activeComponents[static_cast<std::size_t>(component._activeIndex)] = nullptr;
        ++_activeHoles;
        component._activeIndex = -1;
    }
    CallbackGuard::Run(component, "OnDisable", [&component] { component.OnDisable(); });
    // Copy: a listener may remove itself.
    auto listeners = component._ownerListeners;
    for (const auto& listener : listeners) {
        CallbackGuard::Run(component, "OnDisable listener", [&listener] { listener->OnOwnerDisabled(); });
    }
}

void Runtime::QueueStart(Component& component) {
    // Disabling and re-enabling a component before its Start leaves a single entry. RunStarts
    // clears the flag, so one that was inactive at that moment is queued again on its next
    // activation.
    if (component._startQueued) {
        return;
    }
    component._startQueued = true;
    _pendingStarts.emplace_back(&component);
}

void Runtime::EndBuilding() {
    // Builds nest: an inner one ending takes the depth from 2 to 1 and wakes nothing, leaving its
    // objects to the outermost build.
    if (--_buildingDepth > 0) {
        return;
    }
    // Wake what the build made, in the order it was made (parents before their children).
    auto built = std::move(_builtObjects);
    // The list is emptied before anything wakes, since an Awake may run a build of its own that
    // fills and wakes this same list.
    _builtObjects.clear();
    for (const Ref<GameObject>& ref : built) {
        GameObject* o = ref.Get();
        if (o == nullptr || !o->ActiveInHierarchy()) {
            continue;
        }
        for (const Ref<Component>& c : detail::ComponentsOf(*o)) {
            if (Component* component = c.Get()) {
                RefreshComponent(*component);
            }
        }
    }
}

// ---- objects ---------------------------------------------------------------------------------------

GameObject& Runtime::CreateObject(std::string name, Transform* parent, bool ui) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), ui));
    GameObject& ref = *object;
    if (parent != nullptr) {
        GameObject& parentObject = parent->GetGameObject();
        // A child joins its parent's scene, which need not be the active one.
        ref._parent = &parentObject;
        ref._scene = parentObject._scene;
        parentObject._children.push_back(std::move(object));
    } else {
        ref._scene = _activeScene;
        _activeScene->_roots.push_back(std::move(object));
    }
    if (_buildingDepth > 0) {
        _builtObjects.emplace_back(ref);
    }
    return ref;
}

GameObject& Runtime::InstantiateTemplate(const Template& source, std::optional<Pose> pose, Transform* parent,
                                         const ObjectBuilder& beforeWake) {
    BeginBuilding();
    GameObject& object = CreateObject(source.Path() + "(Clone)", parent, source.Ui());
    object._templateName = source.Path();
    object._builder = source.Builder();
    // The pose is set before the builder runs, so the builder already sees the object in place.
    if (pose) {
        object.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    }
    try {
        (*source.Builder())(object);
        if (beforeWake) {
            beforeWake(object);
        }
    } catch (...) {
        // The depth must come down on a throw as well, or no later refresh would wake anything.
        // What was built so far stays in the tree and wakes if this was the outermost build.
        EndBuilding();
        throw;
    }
    EndBuilding();
    return object;
}

void Runtime::CopyInto(const GameObject& original, GameObject& copy) {
    copy._tag = original._tag;
    copy._layer = original._layer;
    copy._templateName = original._templateName;
    copy._builder = original._builder;
    Transform& t = copy.GetTransform();
    t.SetLocalScale(original.GetTransform().LocalScale());
    if (auto* rect = copy.GetRectTransform(); rect && original.GetRectTransform()) {
        const RectTransform& source = *original.GetRectTransform();
        rect->SetAnchorMin(source.AnchorMin());
        rect->SetAnchorMax(source.AnchorMax());
        rect->SetPivot(source.Pivot());
        rect->SetSizeDelta(source.SizeDelta());
    }
    // With a builder, children and components come from running it again, not from the original's
    // present state. Without one, the children are copied recursively, and a child that has its
    // own builder uses that.
    if (original._builder) {
        (*original._builder)(copy);
    } else {
        for (const auto& child : original._children) {
            GameObject& childCopy =
                CreateObject(child->Name(), &copy.GetTransform(), child->GetRectTransform());
            childCopy.GetTransform().SetLocalPosition(child->GetTransform().LocalPosition());
            childCopy.GetTransform().SetLocalRotation(child->GetTransform().LocalRotation());
            CopyInto(*child, childCopy);
        }
    }
    // Written directly and last, after the builder. EndBuilding reads it through
    // ActiveInHierarchy, so the copy of an inactive original stays asleep.
    copy._activeSelf = original._activeSelf;
}

GameObject& Runtime::InstantiateCopy(const GameObject& original, std::optional<Pose> pose,
                                     Transform* parent) {
    if (!original._builder) {
        Log::Error("[Objects] {0} has no template: its components are not copied", original.Name());
    }
    BeginBuilding();
    GameObject& copy =
        CreateObject(original.Name() + "(Clone)", parent, original.GetRectTransform() != nullptr);
    if (pose) {
        copy.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    } else {
        // Local values are kept under the new parent: local (1, 0, 0) below an unrotated, unscaled
        // parent at (10, 0, 0) ends up at world (11, 0, 0).
        copy.GetTransform().SetLocalPosition(original.GetTransform().LocalPosition());
        copy.GetTransform().SetLocalRotation(original.GetTransform().LocalRotation());
    }
    try {
        CopyInto(original, copy);
    } catch (...) {
        EndBuilding();
        throw;
    }
    EndBuilding();
    return copy;
}

}  // namespace engine
