#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSnapshot.h"

namespace engine {

class Runtime;

// The one input state of the process, behind the Input (read) and InputInjector (write) facades.
//
// Each frame of the current runtime begins with a new snapshot, taken by an Input-phase hook that the
// state installs on the runtime at first use. The snapshot is the next queued one when a test queued
// whole frames; otherwise it is built from the persistent state (fingers, mouse, held keys, axes) plus
// the one-shot events injected since the previous frame (key taps, typed text).
//
// Invariant: the state belongs to one runtime. When a different runtime becomes current (or the one it
// belonged to was destroyed) everything is forgotten, so tests never see each other's fingers.
class InputState {
  public:
    static InputState& Instance();

    // Binds the state to the current runtime (installing its Input-phase hook), forgetting everything
    // when that runtime changed. Every other call does this first.
    void Attach();
    // Takes this frame's snapshot unless it was already taken in this frame.
    void EnsureFrame();

    const InputSnapshot& Current();
    const InputSnapshot& Previous();

    void QueueFrame(InputSnapshot snapshot);
    int QueuedFrames();

    // Simulated fingers: each call takes effect in the next frame's snapshot.
    bool BeginTouch(int fingerId, Vector2 position);
    bool MoveTouch(int fingerId, Vector2 position);
    bool EndTouch(int fingerId, bool canceled);
    bool IsTouchDown(int fingerId);

    void SetMousePosition(Vector2 position);
    void SetMouseButton(int button, bool held);
    void SetMousePresent(bool present);
    void SetAxis(std::string name, float value);
    void SetKey(KeyCode key, bool held);
    void TapKey(KeyCode key);
    void TypeText(std::string_view text);

    // Forgets every snapshot, queued frame and persistent value (the runtime binding stays).
    void Reset();

  private:
    struct Finger {
        int id;
        Vector2 position;
        Vector2 reported;  // the position of the previous snapshot, for the delta
        bool pendingBegin = true;
        bool pendingEnd = false;
        bool canceled = false;
    };

    void BeginFrame();
    InputSnapshot BuildFromPersistentState();
    Finger* FindFinger(int fingerId);

    Runtime* _runtime = nullptr;
    // Held only by the hook installed on `_runtime`: it expires when that runtime is destroyed.
    std::weak_ptr<int> _runtimeToken;
    int _frame = -1;

    InputSnapshot _current;
    InputSnapshot _previous;
    std::deque<InputSnapshot> _queued;

    std::vector<Finger> _fingers;
    Vector2 _mousePosition;
    std::array<bool, InputSnapshot::MouseButtonCount> _mouseButtons{};
    bool _mousePresent = false;
    std::vector<KeyCode> _keysHeld;
    std::vector<KeyCode> _keyTaps;
    std::map<std::string, float, std::less<>> _axes;
    std::string _typed;
};

}  // namespace engine
