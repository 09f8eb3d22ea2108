#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputSnapshot.h"
#include "engine/input/KeyCode.h"

namespace engine {

// Feeds Input: tests, autoplay and the desktop window call it. Everything takes effect in the next
// frame's snapshot, never in the frame being run.
//
// Two ways, not meant to be mixed in one frame:
// - QueueFrame: whole snapshots, one per coming frame, taken as they stand;
// - persistent state: fingers that stay down until ended, the mouse, held keys and axes, plus one-shot
//   key taps and typed text. A frame is built from it whenever no queued snapshot is waiting.
class InputInjector {
  public:
    static void QueueFrame(InputSnapshot snapshot);
    static int QueuedFrames();

    // A finger goes down: Began in the next frame, then Stationary or Moved until it is ended. A finger
    // id that is already down, or not down for Move / End, is refused with an error line (answers false).
    static bool BeginTouch(int fingerId, Vector2 position);
    static bool MoveTouch(int fingerId, Vector2 position);
    // Ended (or Canceled) in the next frame after its Began frame, at its latest position.
    static bool EndTouch(int fingerId);
    static bool CancelTouch(int fingerId);
    static bool IsTouchDown(int fingerId);

    // Setting the mouse marks it present.
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool held);
    static void SetMousePresent(bool present);

    // Clamped to -1..1; stays until set again.
    static void SetAxis(std::string name, float value);
    static void SetKey(KeyCode key, bool held);
    // Held for exactly the next frame: GetKeyDown answers true in it.
    static void TapKey(KeyCode key);
    // Appears in the next frame's InputString.
    static void TypeText(std::string_view text);

    // Forgets every queued frame, finger, key, axis and the mouse.
    static void Reset();
};

}  // namespace engine
