/*
 * Turns touches and the mouse into pointer events on UI objects. An input-phase hook runs Process,
 * which lists the root canvases once and then takes each pointer through hover, press, drag and
 * release. Hits are collected in drawing order and reversed, so the topmost object comes first.
 * Pointer state lives in _pointers between frames. Handlers may destroy objects, change the
 * selection or disable the system in the middle of this, so objects are held through Ref and
 * looked up again after handlers have run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

ComponentRegistry<EventSystem>& EnabledSystems() {
    static ComponentRegistry<EventSystem> registry;
    return registry;
}

// Held through Ref because the list is used for a whole frame, during which a handler may destroy
// a canvas.
std::vector<Ref<Canvas>> CurrentRoots() {
    std::vector<Ref<Canvas>> roots;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        roots.emplace_back(canvas);
    }
    return roots;
}

// One enabled raycast target under the point is enough. The groups are asked last, since that
// walks up the ancestors, and their answer is the same for every graphic on the object.
bool IsHit(const GameObject& object, Vector2 point) {
    for (const Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget() &&
            graphic->ContainsScreenPoint(point)) {
            return CanvasGroup::AllowsRaycasts(object);
        }
    }
    return false;
}

// Depth first in drawing order: an object before its children, children in sibling order.
void CollectHits(const GameObject& object, Vector2 point, bool isRoot, std::vector<GameObject*>& hits) {
    // The object's own flag is enough: the ancestors were checked on the way down, and the root
    // canvas before the walk began.
    if (!object.ActiveSelf()) {
        return;
    }
    if (!isRoot) {
        // A disabled nested canvas hides its whole subtree.
        const Canvas* nested = object.GetComponent<Canvas>();
        if (nested != nullptr && !nested->Enabled()) {
            return;
        }
    }
    if (IsHit(object, point)) {
        hits.push_back(const_cast<GameObject*>(&object));
    }
    // Children are visited even when the object itself was missed, as they may reach outside its
    // rectangle.
    for (const auto& child : object.Children()) {
        CollectHits(*child, point, false, hits);
    }
}

// The objects from `object` up to the root, deepest first.
std::vector<Ref<GameObject>> Chain(GameObject* object) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = object; o != nullptr; o = o->Parent()) {
        chain.emplace_back(o);
    }
    return chain;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// The first enabled system in scene order is the current one, so disabling it hands routing to the
// next.
EventSystem* EventSystem::Current() {
    const std::vector<EventSystem*> systems = EnabledSystems().InSceneOrder();
    return systems.empty() ? nullptr : systems.front();
}

std::size_t EventSystem::RegisteredCount() {
    return EnabledSystems().Size();
}

void EventSystem::OnEnable() {
    EnabledSystems().Add(*this);
    // The input state installs its own Input hook first, so the snapshot is taken before we route it.
    InputState::Instance().Attach();
    // The hook captures a Ref and not the bare pointer, so it can tell when the system is gone.
    const Ref<EventSystem> self(this);
    _hookId = Runtime::Current().AddPhaseHook(FramePhase::Input, [self] {
        // With several event systems in the loaded scenes only the current one routes, so no pointer is
        // delivered twice.
        EventSystem* system = self.Get();
        if (system != nullptr && system->IsActiveAndEnabled() && Current() == system) {
            system->Process();
        }
    });
}

void EventSystem::OnDisable() {
    EnabledSystems().Remove(*this);
    // Zero means that no hook is installed.
    if (_hookId != 0) {
        // There may be no current runtime by now, and then there is nothing to remove the hook
        // from.
        if (Runtime* runtime = Runtime::TryCurrent()) {
            runtime->RemovePhaseHook(_hookId);
        }
        _hookId = 0;
    }
    ForgetPointers();
    SetSelectedGameObject(nullptr);
}

void EventSystem::ForgetPointers() {
    // Pointers over the UI leave it, as they would when lifted; presses end without an up or click.
    auto pointers = std::move(_pointers);
    // A moved-from map may still hold entries, so it is emptied explicitly. The exit handlers then
    // run over the local map, and changes they cause in _pointers cannot disturb the loop.
    _pointers.clear();
    for (auto& [id, pointer] : pointers) {
        MoveOver(pointer->data, nullptr);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = _selected.Get();
    if (previous == object) {
        return;
    }
    // Stored before the handlers run, so they already see the new selection, and a nested call
    // with the same object returns at once.
    _selected = Ref<GameObject>(object);
    if (previous != nullptr) {
        for (IDeselectHandler* handler : previous->GetComponents<IDeselectHandler>()) {
            handler->OnDeselect();
        }
    }
    // A deselect handler may have selected something else or destroyed the object; it then gets no
    // OnSelect.
    if (object != nullptr && _selected.Get() == object) {
        for (ISelectHandler* handler : object->GetComponents<ISelectHandler>()) {
            handler->OnSelect();
        }
    }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint) {
    return RaycastAll(screenPoint, CurrentRoots());
}

GameObject* EventSystem::Raycast(Vector2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPoint, const std::vector<Ref<Canvas>>& roots) {
    std::vector<GameObject*> hits;
    for (const Ref<Canvas>& canvas : roots) {
        // The canvas may have been destroyed or disabled since the roots were listed.
        if (!canvas || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        if (const std::optional<Vector2> point = canvas->ScreenToCanvasPoint(screenPoint)) {
            CollectHits(canvas->GetGameObject(), *point, true, hits);
        }
    }
    // Collected in drawing order; the last drawn lies on top.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    const auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second->data;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = PointerData(pointerId);
    return data != nullptr && data->currentRaycast.Get() != nullptr;
}

void EventSystem::Process() {
    InputState::Instance().EnsureFrame();
    const Ref<EventSystem> self(this);
    // Listed once per frame, so the canvases are fitted and sorted once and not again for each
    // pointer.
    _frameRoots = CurrentRoots();

    const std::vector<Touch> touches = Input::Touches();
    for (const Touch& touch : touches) {
        // A handler of the previous touch may have disabled or destroyed this system, so self is
        // tested before the member call.
        if (!self || !IsActiveAndEnabled()) {
            return;
        }
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        ProcessTouch(touch.fingerId, touch.position, touch.phase == TouchPhase::Began, ended);
    }

    // A finger that vanished from the snapshot without an end is lifted where it was last seen.
    std::vector<int> vanished;
    // The ids are collected first because ProcessTouch erases entries, which would invalidate this
    // iteration.
    for (const auto& [id, pointer] : _pointers) {
        const bool seen = std::any_of(touches.begin(), touches.end(),
                                      [id = id](const Touch& t) { return t.fingerId == id; });
        if (pointer->isTouch && !seen) {
            vanished.push_back(id);
        }
    }
    for (int id : vanished) {
        if (!self || !IsActiveAndEnabled()) {
            return;
        }
        // Looked up again, since a handler run for an earlier finger may have emptied the map.
        const auto it = _pointers.find(id);
        if (it != _pointers.end()) {
            ProcessTouch(id, it->second->data.position, false, true);
        }
    }

    if (self && IsActiveAndEnabled() && Input::MousePresent()) {
        ProcessMouse();
    }
    _frameRoots.clear();
}

void EventSystem::ProcessTouch(int fingerId, Vector2 position, bool began, bool ended) {
    std::shared_ptr<Pointer>& slot = _pointers[fingerId];
    if (!slot) {
        slot = std::make_shared<Pointer>();
        slot->data.pointerId = fingerId;
        // Starting at the current position makes the first delta zero, even for a finger first
        // seen in the middle of its movement.
        slot->data.position = position;
    }
    // This copy keeps the pointer alive while handlers run, even if one of them disables the
    // system and the map drops its entry.
    const std::shared_ptr<Pointer> pointer = slot;
    // The movement since the last frame: from (100, 50) to (110, 50) gives (10, 0). A new touch
    // starts at zero.
    pointer->data.delta = began ? Vector2{} : position - pointer->data.position;
    pointer->data.position = position;
    ProcessPointer(pointer, began, ended);
    if (ended) {
        // A finger has no hover: once lifted it leaves everything it was over.
        MoveOver(pointer->data, nullptr);
        const auto it = _pointers.find(fingerId);
        // Erased only if the entry is still this pointer, as a handler may have changed the map
        // meanwhile.
        if (it != _pointers.end() && it->second == pointer) {
            _pointers.erase(it);
        }
    }
}

void EventSystem::ProcessMouse() {
    // Unlike a finger's, this entry stays after the button is released, so hovering carries on
    // between clicks.
    std::shared_ptr<Pointer>& slot = _pointers[MousePointerId];
    const Vector2 position = Input::MousePosition();
    if (!slot) {
        slot = std::make_shared<Pointer>();
        slot->data.pointerId = MousePointerId;
        // Keeps the mouse out of the search for vanished fingers in Process, which would otherwise
        // release it every frame.
        slot->isTouch = false;
        slot->data.position = position;
    }
    const std::shared_ptr<Pointer> pointer = slot;
    pointer->data.delta = position - pointer->data.position;
    pointer->data.position = position;
    ProcessPointer(pointer, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
}

void EventSystem::ProcessPointer(const std::shared_ptr<Pointer>& pointer, bool pressedNow, bool releasedNow) {
    PointerEventData& data = pointer->data;
    GameObject* hit = nullptr;
    if (const auto hits = RaycastAll(data.position, _frameRoots); !hits.empty()) {
        hit = hits.front();
    }
    data.currentRaycast = Ref<GameObject>(hit);

    // Hover is updated first, so an object receives its enter before its down.
    MoveOver(data, hit);
    if (pressedNow) {
        if (pointer->pressed) {
            // A new press on a pointer whose release never came: finish the old press first.
            Release(*pointer);
        }
        Press(*pointer);
        return;
    }
    // Drag comes before the release, so movement in the last frame is still delivered and can
    // still take the press away from a button before its click is considered.
    Drag(*pointer);
    if (releasedNow) {
        Release(*pointer);
    }
}

void EventSystem::Press(Pointer& pointer) {
    PointerEventData& data = pointer.data;
    GameObject* hit = data.currentRaycast.Get();
    pointer.pressed = true;
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.pressPosition = data.position;
    data.clickCount = 1;

    // The selection changes before the down event, so the deselect and select handlers run first.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit));

    // The hit may have been hidden by the selection change.
    hit = data.currentRaycast.Get();
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, data, &IPointerDownHandler::OnPointerDown);
    // Nobody took the down, so the object that would receive the click counts as pressed; Release
    // needs it for the comparison that allows the click.
    if (pressed == nullptr) {
        pressed = GetEventHandler<IPointerClickHandler>(hit);
    }
    data.pointerPress = Ref<GameObject>(pressed);
    data.rawPointerPress = Ref<GameObject>(hit);
    data.pointerDrag = Ref<GameObject>(GetEventHandler<IDragHandler>(hit));
}

void EventSystem::Drag(Pointer& pointer) {
    PointerEventData& data = pointer.data;
    if (!pointer.pressed || !data.pointerDrag) {
        return;
    }
    const float threshold = static_cast<float>(_dragThreshold);
    // Squares are compared to save the root. With a threshold of 10, a move of (6, 8) gives 36 +
    // 64 = 100 and starts the drag. The distance is measured from the press position, so slow
    // movement adds up over frames.
    if (!data.dragging && (data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold) {
        data.dragging = true;
        Execute<IBeginDragHandler>(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
    }
    if (!data.dragging) {
        return;
    }
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        // Something else took the gesture over (a scroll view under a button): the press ends here.
        GameObject* pressed = data.pointerPress.Get();
        // The press is cleared before the up handler is called, so Release later finds no pressed
        // object and sends neither a second up nor a click.
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp);
    }
    // A finger at rest sends no drag events, while the frame that begins the drag can send both
    // the begin and the first drag.
    if (data.delta != Vector2{}) {
        Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
    }
}

void EventSystem::Release(Pointer& pointer) {
    PointerEventData& data = pointer.data;
    // Cleared before any handler runs, so the pointer already counts as lifted.
    pointer.pressed = false;
    GameObject* pressed = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, data, &IPointerUpHandler::OnPointerUp);

    // The click goes through only if the object now under the pointer leads to the same handler
    // that was pressed. Pressing one button and lifting over another gives the first its up and
    // neither a click.
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(data.currentRaycast.Get());
    if (pressed != nullptr && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
        Execute<IPointerClickHandler>(pressed, data, &IPointerClickHandler::OnPointerClick);
    }
    // The end of the drag comes after the up and the click, and the drag target is cleared only
    // afterwards because it is needed here.
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag);
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void EventSystem::MoveOver(PointerEventData& data, GameObject* newEnter) {
    // `pointerEnter` is the deepest object entered; `hovered` is its chain as it was entered, so that
    // ancestors still receive their exit when the entered object itself is gone.
    if (data.pointerEnter.Get() == newEnter && newEnter != nullptr) {
        // Null does not stop here, because an entered object that was destroyed also reads as null
        // while its ancestors are still waiting for their exit.
        return;
    }
    const std::vector<Ref<GameObject>> oldChain = std::move(data.hovered);
    const std::vector<Ref<GameObject>> newChain = Chain(newEnter);
    // The new state is stored before any handler runs, so a nested call works from the new chain
    // and does not send the old exits twice.
    data.hovered = newChain;
    data.pointerEnter = Ref<GameObject>(newEnter);
    // Objects in both chains get no event: moving from Panel/A to Panel/B sends an exit to A and
    // an enter to B, and nothing to Panel. The exits go out first, deepest object first.
    for (const Ref<GameObject>& left : oldChain) {
        if (left && !Contains(newChain, left)) {
            Execute<IPointerExitHandler>(left.Get(), data, &IPointerExitHandler::OnPointerExit);
        }
    }
    // The enters also run from the deepest object up, and an object destroyed by an earlier
    // handler is skipped.
    for (const Ref<GameObject>& entered : newChain) {
        if (entered && !Contains(oldChain, entered)) {
            Execute<IPointerEnterHandler>(entered.Get(), data, &IPointerEnterHandler::OnPointerEnter);
        }
    }
}

}  // namespace engine::ui
