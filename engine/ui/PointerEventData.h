#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {

// What the event system knows about one pointer (a finger or the mouse) while it routes its events.
// The same record travels with the pointer from press to release; handlers may read it but the event
// system owns the fields.
struct PointerEventData {
    // The touch's finger id; the mouse's left button is -1.
    int pointerId = 0;
    // Screen pixels, (0, 0) at the lower left.
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    // Where the pointer went down.
    Vector2 pressPosition;
    // The topmost object hit at the current position (null over nothing).
    Ref<GameObject> currentRaycast;
    // The object the pointer is over: the deepest one that received an enter.
    Ref<GameObject> pointerEnter;
    // Every object the pointer entered, deepest first (pointerEnter and its ancestors).
    std::vector<Ref<GameObject>> hovered;
    // The object that received the down (the handler found up the hierarchy from the hit).
    Ref<GameObject> pointerPress;
    // The object hit at the down, whether or not it handled it.
    Ref<GameObject> rawPointerPress;
    // The object that receives the drag events of this press.
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    // True while a release over the pressed object would still count as a click.
    bool eligibleForClick = false;
    int clickCount = 0;
};

}  // namespace engine::ui
