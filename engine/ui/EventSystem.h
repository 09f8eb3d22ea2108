#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"

namespace engine::ui {

class Canvas;

// Routes pointers (every finger, and the mouse's left button when a mouse is present) to the UI by hit
// test. It runs in the Input phase of each frame, right after the input snapshot, while it is active,
// enabled and the current one. Per pointer and frame:
// - the hit is the topmost raycast target under the pointer: root canvases in drawing order, inside a
//   canvas later siblings and deeper children on top; only active objects, enabled graphics that are
//   raycast targets, and subtrees whose canvas groups block raycasts;
// - enter / exit go to every object whose hierarchy the pointer entered or left (exits first);
// - down goes to the nearest down handler up the hierarchy from the hit; that object is the press;
// - once the pointer moved `PixelDragThreshold` pixels from its press position, begin-drag goes to the
//   nearest drag handler up the hierarchy, then drag on every move; when that is not the pressed
//   object, the press ends there (up, and no click);
// - up goes to the pressed object wherever the pointer is lifted; click follows when the pointer is
//   lifted over the same object; end-drag ends a drag; a lifted finger then exits everything.
// Every dispatch works on a copy of the receivers, so handlers may add, remove, hide or destroy
// objects; an exception thrown by a handler is logged and the next handler still runs.
class EventSystem : public Component {
  public:
    // The mouse's left button is this pointer id.
    static constexpr int MousePointerId = -1;

    // The first active and enabled event system of the loaded scenes; null when there is none.
    static EventSystem* Current();
    // Event systems the lookup registry holds (enabled ones, and freed ones not yet dropped).
    static std::size_t RegisteredCount();

    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }

    GameObject* SelectedGameObject() const { return _selected.Get(); }
    // Deselects the previous object and selects this one (null: nothing).
    void SetSelectedGameObject(GameObject* object);

    // The objects hit at a screen point, topmost first.
    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
    // The topmost object hit at a screen point, or null.
    static GameObject* Raycast(Vector2 screenPoint);

    // The routing state of a pointer seen in this frame or still pressed; null for an unknown id.
    const PointerEventData* PointerData(int pointerId) const;
    // True while that pointer is over a raycast target (touch controls use it to leave the UI alone).
    bool IsPointerOverGameObject(int pointerId) const;

    // The nearest object from `start` up the hierarchy with an active handler H; null when none.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* start);
    // Sends `fn` to every active handler H on `target`; answers whether there was one.
    template <typename H>
    static bool Execute(GameObject* target, PointerEventData& data, void (H::*fn)(PointerEventData&));
    // Execute on the nearest object up the hierarchy that has a handler; answers that object.
    template <typename H>
    static GameObject* ExecuteHierarchy(GameObject* start, PointerEventData& data,
                                        void (H::*fn)(PointerEventData&));

    // One frame of routing; the Input-phase hook calls it.
    void Process();

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        bool isTouch = true;
    };

    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint, const std::vector<Ref<Canvas>>& roots);
    template <typename H>
    static bool HasActiveHandler(const GameObject& object);

    void ProcessTouch(int fingerId, Vector2 position, bool began, bool ended);
    void ProcessMouse();
    void ProcessPointer(const std::shared_ptr<Pointer>& pointer, bool pressedNow, bool releasedNow);
    void Press(Pointer& pointer);
    void Drag(Pointer& pointer);
    void Release(Pointer& pointer);
    void MoveOver(PointerEventData& data, GameObject* newEnter);
    void ForgetPointers();

    int _hookId = 0;
    int _dragThreshold = 10;
    Ref<GameObject> _selected;
    // Shared so that a pointer being routed survives a handler that disables this event system.
    std::map<int, std::shared_ptr<Pointer>> _pointers;
    std::vector<Ref<Canvas>> _frameRoots;
};

template <typename H>
bool EventSystem::HasActiveHandler(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (dynamic_cast<H*>(component.get()) != nullptr && component->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

template <typename H>
GameObject* EventSystem::GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o != nullptr; o = o->Parent()) {
        if (HasActiveHandler<H>(*o)) {
            return o;
        }
    }
    return nullptr;
}

template <typename H>
bool EventSystem::Execute(GameObject* target, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (target == nullptr) {
        return false;
    }
    std::vector<Ref<Component>> receivers;
    for (const auto& component : target->Components()) {
        if (dynamic_cast<H*>(component.get()) != nullptr && component->IsActiveAndEnabled()) {
            receivers.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        try {
            (dynamic_cast<H*>(component)->*fn)(data);
        } catch (const std::exception& e) {
            Log::Error("[EventSystem] A pointer handler on {0} threw: {1}", component->Name(), e.what());
        }
    }
    return !receivers.empty();
}

template <typename H>
GameObject* EventSystem::ExecuteHierarchy(GameObject* start, PointerEventData& data,
                                          void (H::*fn)(PointerEventData&)) {
    GameObject* handler = GetEventHandler<H>(start);
    Execute<H>(handler, data, fn);
    return handler;
}

}  // namespace engine::ui
